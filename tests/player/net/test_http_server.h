// A one-purpose HTTP server on 127.0.0.1 for the form-post tests: records
// each request and answers as configured: a normal reply, one without a
// length header, raw bytes that are no HTTP at all, a normal reply held
// back until the test lets it go, or never. Runs on the test's event loop.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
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
    enum class Answer { Normal, NoLengthHeader, Raw, Held, Never };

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

    // Sends the held requests their normal replies.
    void releaseHeld() {
        for (QTcpSocket* socket : held_) {
            if (socket) reply(socket, true);
        }
        held_.clear();
    }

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
        switch (answer) {
        case Answer::Never: return;
        case Answer::Held: held_.emplace_back(socket); return;
        case Answer::Raw:
            socket->write(body);
            socket->disconnectFromHost();
            return;
        case Answer::Normal:
        case Answer::NoLengthHeader: reply(socket, answer == Answer::Normal); return;
        }
    }

    void reply(QTcpSocket* socket, bool withLength) {
        QByteArray head = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nConnection: close\r\n" + headers;
        if (withLength) head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        socket->write(head + "\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    std::vector<QPointer<QTcpSocket>> held_;
};

// A port on 127.0.0.1 where nothing listens (it did a moment ago).
inline quint16 closedPort() {
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    return closed.serverPort();
}

}  // namespace kestrimo::player::test
