#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

// A webhook receiver on a loopback address: answers every POST with the given status and
// keeps the bodies (its path carries a token, as real hook addresses do). A test may answer
// on its own instead (respond: the socket, once the whole request has arrived).
class HookServer final : public QObject {
public:
    HookServer(const QHostAddress &host, int status) : m_status(status)
    {
        m_server.listen(host, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                auto *buffer = new QByteArray;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
                    if (headerEnd < 0)
                        return;
                    const QByteArray head = buffer->left(headerEnd).toLower();
                    const qsizetype at = head.indexOf("content-length:");
                    const int length =
                        at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toInt();
                    if (buffer->size() < headerEnd + 4 + length)
                        return;
                    bodies.append(buffer->mid(headerEnd + 4, length));
                    buffer->clear();
                    if (respond) {
                        respond(socket);
                        return;
                    }
                    socket->write("HTTP/1.1 " + QByteArray::number(m_status) +
                                  " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
                    delete buffer;
                    socket->deleteLater();
                });
            }
        });
    }
    QString url() const
    {
        return QStringLiteral("http://%1:%2/hook/secret-token")
            .arg(m_server.serverAddress().toString())
            .arg(m_server.serverPort());
    }

    QList<QByteArray> bodies;
    std::function<void(QTcpSocket *)> respond;

private:
    QTcpServer m_server;
    int m_status;
};
