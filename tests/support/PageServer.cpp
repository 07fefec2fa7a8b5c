/*
 * Accepts connections in the event loop and answers each with a page from the table or a 404.
 * answer() runs again as data arrives and leaves the bytes in the socket until the headers are
 * complete. The socket deletes itself once disconnected, and a timer cuts off a client that is
 * still connected after ten seconds.
 */
#include "PageServer.h"

#include <QTcpSocket>
#include <QTimer>

namespace {
constexpr qsizetype longestRequest = 8 * 1024;
constexpr int slowestRequestMilliseconds = 10'000;

QByteArray response(const QByteArray& status, const QByteArray& type, const QByteArray& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}
}

PageServer::PageServer(const QHash<QByteArray, Page>& pages)
    : pages(pages)
{
    connect(&server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The socket is the timer's context, so a socket deleted earlier takes the pending
            // call with it.
            QTimer::singleShot(slowestRequestMilliseconds, socket, &QTcpSocket::abort);
        }
    });
}

bool PageServer::start()
{
    return server.listen(QHostAddress::LocalHost);
}

QUrl PageServer::url(const QByteArray& path) const
{
    // The port is known only once start() has succeeded, so call this afterwards.
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()) + QString::fromLatin1(path));
}

// Answers once the request line and headers are in; a request too long is cut off.
void PageServer::answer(QTcpSocket* socket)
{
    if (socket->bytesAvailable() > longestRequest) {
        socket->abort();
        return;
    }
    // peek() consumes nothing, so a request split over several packets is looked at from its
    // beginning each time.
    if (!socket->canReadLine() || !socket->peek(longestRequest).contains("\r\n\r\n"))
        return;
    const QList<QByteArray> request = socket->readLine().trimmed().split(' ');
    // "GET /a HTTP/1.1" splits into three parts and gives "/a"; another method or a malformed line
    // gives an empty path.
    const QByteArray path = request.size() == 3 && request[0] == "GET" ? request[1] : QByteArray();
    const auto page = pages.constFind(path);
    socket->write(page == pages.constEnd() ? response("404 Not Found", "text/plain", "not here\n")
                                           : response("200 OK", page->type, page->body));
    // The connection closes only after the written answer has been sent.
    socket->disconnectFromHost();
    // Data arriving while the socket closes must not bring a second answer.
    disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
}
