// A one-purpose HTTP server on 127.0.0.1 for the form-post tests: records
// each request and answers as configured: a normal reply, one without a
// length header, raw bytes that are no HTTP at all, or never. Runs on the
// test's event loop.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <string>
#include <vector>

namespace kestrimo::player::test {

class TestHttpServer {
public:
    struct Request {
        QByteArray method, path, contentType, body;
    };
    enum class Answer { Normal, NoLengthHeader, Raw, Never };

    QByteArray status = "200 OK";
    QByteArray headers;  // further header lines, each ending in "\r\n"
    QByteArray body;
    Answer answer = Answer::Normal;
    std::vector<Request> requests;

    TestHttpServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { accept(); });
    }
    bool listening() const { return server_.isListening(); }
    quint16 port() const { return server_.serverPort(); }
    std::string host() const { return "127.0.0.1:" + std::to_string(port()); }
    std::string url(const char* path) const { return "http://" + host() + path; }

private:
    void accept() {
        QTcpSocket* socket = server_.nextPendingConnection();
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
            *received += socket->readAll();
            const auto headerEnd = received->indexOf("\r\n\r\n");
            if (headerEnd < 0) return;
            Request request;
            qsizetype length = 0;
            const auto lines = received->left(headerEnd).split('\n');
            const auto first = lines[0].trimmed().split(' ');
            request.method = first.value(0);
            request.path = first.value(1);
            for (const auto& raw : lines.mid(1)) {
                const auto line = raw.trimmed();
                const auto colon = line.indexOf(':');
                const auto name = line.left(colon).trimmed().toLower();
                const auto value = line.mid(colon + 1).trimmed();
                if (name == "content-length") length = value.toLongLong();
                if (name == "content-type") request.contentType = value;
            }
            if (received->size() < headerEnd + 4 + length) return;
            request.body = received->mid(headerEnd + 4, length);
            received->clear();
            requests.push_back(request);
            respond(socket);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    void respond(QTcpSocket* socket) {
        if (answer == Answer::Never) return;
        if (answer == Answer::Raw) {
            socket->write(body);
            socket->disconnectFromHost();
            return;
        }
        QByteArray head = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nConnection: close\r\n" + headers;
        if (answer == Answer::Normal) head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        socket->write(head + "\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
};

// A port on 127.0.0.1 where nothing listens (it did a moment ago).
inline quint16 closedPort() {
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    return closed.serverPort();
}

}  // namespace kestrimo::player::test
