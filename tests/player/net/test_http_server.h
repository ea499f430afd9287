// One-purpose HTTP servers on 127.0.0.1 for the form-post tests.
//
// TestHttpServer records each request and answers as configured: a normal
// reply, one without a length header, raw bytes that are no HTTP at all, a
// normal reply held back until the test lets it go, or never. Runs on the
// test's event loop.
//
// FloodServer is a hostile server on a thread of its own, as another
// program would be: it sends as fast as the client takes.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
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

// Answers every request with `head`, then `piece` again and again up to
// `bytes` in all (none: it holds the connection and sends nothing). Its
// sends block while the client does not read, so what went out (sent()) is
// what the client took, plus what the system's socket buffers hold (a few
// megabytes).
class FloodServer {
public:
    FloodServer(QByteArray head, QByteArray piece, qint64 bytes)
        : head_(std::move(head)), piece_(std::move(piece)), bytes_(bytes) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 && ::listen(listen_, 4) == 0 &&
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&at), &size) == 0)
            port_ = ntohs(at.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~FloodServer() {
        stop_ = true;
        thread_.join();
        ::close(listen_);
    }
    std::string url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    qint64 sent() const { return sent_; }

private:
    // Waits for `events` on `fd` a short while; false when stopped.
    bool ready(int fd, short events) {
        while (!stop_) {
            pollfd p{fd, events, 0};
            if (::poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }
    void serve() {
        while (ready(listen_, POLLIN)) {
            const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            // The request: its head, then the form, which is small.
            std::string request;
            char buf[4096];
            while (request.find("\r\n\r\n") == std::string::npos && ready(fd, POLLIN)) {
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, std::size_t(n));
            }
            bool open = send(fd, head_);
            while (open && sent_ < bytes_) open = send(fd, piece_);
            while (bytes_ == 0 && ready(fd, POLLIN) && ::recv(fd, buf, sizeof buf, 0) > 0) {
            }
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        }
    }
    bool send(int fd, const QByteArray& bytes) {
        for (qsizetype at = 0; at < bytes.size();) {
            if (!ready(fd, POLLOUT)) return false;
            const ssize_t n = ::send(fd, bytes.constData() + at, std::size_t(bytes.size() - at), MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += n;
            sent_ += n;
        }
        return true;
    }

    QByteArray head_, piece_;
    qint64 bytes_;
    int listen_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_ = false;
    std::atomic<qint64> sent_ = 0;
    std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens (it did a moment ago).
inline quint16 closedPort() {
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    return closed.serverPort();
}

}  // namespace kestrimo::player::test
