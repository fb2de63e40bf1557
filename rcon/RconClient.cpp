// SPDX-License-Identifier: GPL-3.0-or-later
#include "RconClient.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>
#include <QtEndian>

namespace
{

// Four 0xff bytes open a packet that fits in one datagram; 0xfe in the first byte marks a piece of
// a longer one.
const QByteArray whole("\xff\xff\xff\xff", 4);
const QByteArray split("\xfe\xff\xff\xff", 4);

// The word is put into the command sent back to the server, so only a short run of digits passes.
// The empty word is tested apart, since all_of() is true for it.
bool isNumber(const QByteArray &word)
{
    return !word.isEmpty() && word.size() <= 20 &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// Expects a packet with its four-byte header still on, whether it came in one datagram or was
// joined from pieces.
void RconDatagrams::addWhole(const QByteArray &packet)
{
    // "l" and the text, ended by NUL; anything else (a late challenge's answer) is no text.
    if (!packet.startsWith(whole + 'l'))
        return;
    // Skips the four header bytes and the 'l'.
    QByteArray text = packet.mid(5);
    if (const qsizetype end = text.indexOf('\0'); end >= 0)
        text.truncate(end);
    // Only what still fits is added, so the gathered text never outgrows MaxAnswerBytes.
    gathered += text.left(RconChannel::MaxAnswerBytes - gathered.size());
}

void RconDatagrams::add(const QByteArray &datagram)
{
    if (full())
        return;
    if (datagram.startsWith(whole))
        return addWhole(datagram);
    // Nine bytes are the least a piece has: the header's four, the sequence's four and one for
    // part and count.
    if (!datagram.startsWith(split) || datagram.size() < 9)
        return;
    const qint32 sequence = qFromLittleEndian<qint32>(datagram.constData() + 4);
    // The high four bits are the part, from 0, and the low four the count: 0x12 is the second
    // piece of two. A packet thus has at most 15 pieces.
    const int part = quint8(datagram[8]) >> 4;
    const int count = quint8(datagram[8]) & 0x0f;
    if (count == 0 || part >= count)
        return;
    // A bound on what a server can make this keep.
    if (parts.size() >= 16 && !parts.contains(sequence))
        return;
    QHash<int, QByteArray> &pieces = parts[sequence];
    // Pieces may come in any order. One that comes twice replaces itself and does not count twice
    // towards completeness.
    pieces.insert(part, datagram.mid(9));
    if (pieces.size() < count)
        return;
    // Joined before parts.remove(), which leaves `pieces` dangling. The joined packet has a header
    // of its own, which addWhole() checks.
    QByteArray packet;
    for (int i = 0; i < count; ++i)
        packet += pieces.value(i);
    parts.remove(sequence);
    addWhole(packet);
}

// Nothing is sent or looked up here; the first send() connects. `cancelled` may be null; otherwise
// the flag must outlive the client.
RconClient::RconClient(const QString &host, quint16 port, const QByteArray &password,
                       const std::atomic_bool *cancelled)
    : host(host), port(port), password(password), cancelled(cancelled)
{
}

RconClient::~RconClient() = default;

void RconClient::throwIfCancelled() const
{
    if (cancelled && *cancelled)
        throw RconError(RconError::Cancelled, QStringLiteral("Отменено"));
}

// Always throws, which challenge() relies on to end without a return value.
void RconClient::noAnswer() const
{
    throw RconError(RconError::NoAnswer,
                    QStringLiteral("сервер %1:%2 не ответил за %3 с")
                        .arg(host, QString::number(port), QString::number(AnswerLimitMs / 1000)));
}

// The socket is kept from one command to the next. Connecting UDP sends nothing, but fixes the
// peer, so datagrams from other addresses are not delivered.
void RconClient::connectSocket()
{
    if (socket)
        return;
    QHostAddress address;
    if (!address.setAddress(host)) {
        const QHostInfo found = QHostInfo::fromName(host);
        if (found.addresses().isEmpty())
            throw RconError(RconError::NoAnswer,
                            QStringLiteral("адрес сервера %1 не найден").arg(host));
        address = found.addresses().constFirst();
    }
    socket = std::make_unique<QUdpSocket>();
    socket->connectToHost(address, port);
    if (!socket->waitForConnected(1000))
        throw RconError(RconError::NoAnswer, socket->errorString());
}

// Returns false when nothing came, so callers loop against their own clock. The cancel flag is
// read once for each wait, which is why they wait in slices.
bool RconClient::waitForDatagrams(int ms)
{
    throwIfCancelled();
    QElapsedTimer waited;
    waited.start();
    if (socket->waitForReadyRead(ms))
        return true;
    // Connected UDP hears the system's "port unreachable": nobody listens there.
    if (socket->error() == QAbstractSocket::ConnectionRefusedError)
        throw RconError(
            RconError::NoAnswer,
            QStringLiteral("на %1:%2 никто не принимает RCON").arg(host, QString::number(port)));
    // A wait that ends at once, on an error the socket keeps, must not spin.
    if (ms >= 10 && waited.elapsed() < ms / 2)
        QThread::msleep(ulong(ms) / 2);
    return false;
}

// Asks for the number that must go with the command. "challenge rcon 12345" yields "12345"; other
// replies are skipped until the time limit.
QByteArray RconClient::challenge()
{
    // What an earlier command's late datagrams left is not this answer.
    while (socket->hasPendingDatagrams())
        socket->receiveDatagram();
    socket->write(whole + "challenge rcon\n");
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < AnswerLimitMs) {
        if (!waitForDatagrams(WaitSliceMs))
            continue;
        while (socket->hasPendingDatagrams()) {
            QByteArray reply = socket->receiveDatagram(2048).data();
            if (!reply.startsWith(whole))
                continue;
            // NULs go before the trim, which would otherwise stop at one and leave the line feed
            // before it.
            reply = reply.mid(4).replace('\0', "").trimmed();
            const QList<QByteArray> words = reply.split(' ');
            if (words.size() == 3 && words[0] == "challenge" && words[1] == "rcon" &&
                isNumber(words[2]))
                return words[2];
        }
    }
    noAnswer();
}

// UDP marks no end of an answer, so it ends when QuietMs pass without a datagram, or at the time
// or size limit. What came by then is returned; a split packet still lacking pieces is not in it.
RconDatagrams RconClient::gather()
{
    RconDatagrams answer;
    QElapsedTimer clock, quiet;
    clock.start();
    bool heard = false;
    while (clock.elapsed() < AnswerLimitMs && !answer.full()) {
        // Short waits, so that a cancel is seen soon; the last one ends when the quiet does.
        const int wait = heard ? int(std::clamp<qint64>(QuietMs - quiet.elapsed(), 1, WaitSliceMs))
                               : WaitSliceMs;
        if (waitForDatagrams(wait)) {
            while (socket->hasPendingDatagrams())
                answer.add(socket->receiveDatagram(65536).data());
            heard = true;
            quiet.start();
        } else if (heard && quiet.elapsed() >= QuietMs) {
            break;
        }
    }
    if (!heard)
        noAnswer();
    return answer;
}

// Each command gets a fresh challenge first. It is sent once and not repeated, so a lost datagram
// ends in NoAnswer.
QByteArray RconClient::send(const QByteArray &command)
{
    connectSocket();
    const QByteArray number = challenge();
    socket->write(whole + "rcon " + number + " \"" + password + "\" " + command + '\n');
    const QByteArray text = gather().text();
    // The server refuses in plain text, like any answer, so refusals are told by how the text
    // begins. Any other text, even an empty one, is returned as the answer.
    if (text.startsWith("Bad rcon_password."))
        throw RconError(RconError::BadPassword, QStringLiteral("сервер не принял пароль RCON"));
    if (text.startsWith("No password set for this server."))
        throw RconError(RconError::NoPassword,
                        QStringLiteral("на сервере не задан пароль RCON (rcon_password)"));
    if (text.startsWith("Bad challenge."))
        throw RconError(RconError::Failed, QStringLiteral("сервер не принял запрос RCON"));
    return text;
}
