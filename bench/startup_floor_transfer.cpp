// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for the Windows program's size: the bare Qt window of startup_floor.cpp, linked with
// the same transfer libraries as the program (libcurl with FTP, FTPS and SFTP, libssh2, OpenSSL)
// and Qt Network's UDP, which RCON uses. Given a URL, it fetches it, and given a host and a port
// as well, it sends a datagram there, so that the code of both stays in.
#include "StartUntilPainted.h"

#include <QHostInfo>
#include <QLabel>
#include <QMainWindow>
#include <QUdpSocket>

#include <curl/curl.h>

int main(int argc, char *argv[])
{
    if (argc > 3) {
        QCoreApplication app(argc, argv);
        QUdpSocket socket;
        socket.connectToHost(
            QHostInfo::fromName(QString::fromLocal8Bit(argv[2])).addresses().value(0),
            quint16(QByteArray(argv[3]).toUInt()));
        socket.write(argv[1]);
        return socket.waitForReadyRead(1000) ? 0 : 1;
    }
    if (argc > 1) {
        CURL *curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, argv[1]);
        const CURLcode code = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        return code == CURLE_OK ? 0 : 1;
    }
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("ZOLVYR")));
    return showUntilPainted(app, window);
}
