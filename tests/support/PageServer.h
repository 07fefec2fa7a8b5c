#pragma once

#include <QByteArray>
#include <QHash>
#include <QTcpServer>
#include <QUrl>

// A small web server on 127.0.0.1 for the browsers of a test: it serves the pages it was
// given and nothing else, reads at most a few kilobytes of each request, and closes every
// connection after one answer. It runs in the test's event loop and stops with the test.
class PageServer : public QObject {
    Q_OBJECT

public:
    struct Page {
        QByteArray type;
        QByteArray body;
    };

    explicit PageServer(const QHash<QByteArray, Page>& pages);

    // Listens on a free port of 127.0.0.1; false when it could not.
    bool start();
    QUrl url(const QByteArray& path) const;

private:
    void answer(QTcpSocket* socket);

    QHash<QByteArray, Page> pages;
    QTcpServer server;
};
