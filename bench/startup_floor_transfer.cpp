// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for the Windows program's size: the bare Qt window of startup_floor.cpp, linked with
// the same transfer libraries as the program (libcurl with FTP, FTPS and SFTP, libssh2, OpenSSL).
// Given a URL, it fetches it, so that the whole transfer code stays in.
#include "StartUntilPainted.h"

#include <QLabel>
#include <QMainWindow>

#include <curl/curl.h>

int main(int argc, char *argv[])
{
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
