#pragma once

#include "testwaits.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTcpSocket>

#include <memory>

// How a connection that never logs in begins before it says no more.
enum class Stall {
    Nothing, // connects and sends nothing
    HalfHandshake, // the first bytes of a TLS ClientHello whose record announces 200 bytes that never come
    Nonsense, // a request of another protocol, no TLS at all
};

// A connection to the server's port on this machine from the address given (one of 127.0.0.0/8),
// begun as the stall says.
inline std::unique_ptr<QTcpSocket> stalledConnection(quint16 port, const QString &from, Stall stall)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->bind(QHostAddress(from));
    socket->connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket->waitForConnected(kHangMs) || stall == Stall::Nothing)
        return socket;
    socket->write(stall == Stall::HalfHandshake ? QByteArray::fromHex("16030100c8010000c40303") + QByteArray(32, '\x5a')
                                                : QByteArray("GET / HTTP/1.0\r\n\r\n"));
    socket->waitForBytesWritten(kHangMs);
    return socket;
}
