// A tiny HTTP server on 127.0.0.1 for the browser tests: it answers GET for
// the pages a test gives it, counts the requests for each and keeps the
// Cookie header each came with.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

namespace orvane::testing {

class PageServer : public QObject {
public:
    struct Page {
        QByteArray body;
        // Further header lines, each ending in CR LF.
        QByteArray headers;
    };

    PageServer()
    {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        server_.listen(QHostAddress::LocalHost, 0);
    }

    bool listening() const { return server_.isListening(); }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }

    void serve(const QByteArray& path, Page page) { pages_.insert(path, std::move(page)); }
    int requests(const QByteArray& path) const { return requests_.value(path); }
    // The Cookie header of each request for path, in order ("" for none).
    QList<QByteArray> cookies(const QByteArray& path) const { return cookies_.value(path); }

private:
    void Answer(QTcpSocket* socket)
    {
        QByteArray& request = pending_[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> lines = request.left(request.indexOf("\r\n\r\n")).split('\n');
        pending_.remove(socket);
        const QList<QByteArray> line = lines.first().trimmed().split(' ');
        // The page's own path; a query string does not change which page it is.
        const QByteArray target = line.size() >= 2 ? line[1] : QByteArray();
        const QByteArray path = target.contains('?') ? target.left(target.indexOf('?')) : target;
        QByteArray cookie;
        for (const QByteArray& header : lines)
            if (header.toLower().startsWith("cookie:"))
                cookie = header.mid(7).trimmed();
        QByteArray status = "404 Not Found";
        Page page;
        if (line.size() >= 2 && line[0] == "GET" && pages_.contains(path)) {
            ++requests_[path];
            cookies_[path].append(cookie);
            status = "200 OK";
            page = pages_.value(path);
        }
        // No caching: each load must reach the server to be counted.
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                      + page.headers + "Connection: close\r\nContent-Length: " + QByteArray::number(page.body.size())
                      + "\r\n\r\n" + page.body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> pending_;
    QHash<QByteArray, Page> pages_;
    QHash<QByteArray, int> requests_;
    QHash<QByteArray, QList<QByteArray>> cookies_;
};

}  // namespace orvane::testing
