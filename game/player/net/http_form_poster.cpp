#include "game/player/net/http_form_poster.h"

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <QMetaObject>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <optional>
#include <utility>

namespace kestrimo::player {

QByteArray encodeForm(const FormFields& fields) {
    // Byte for byte: everything but letters, digits and "-._~" is escaped
    // (so a '+' never reads as a space), and no text conversion can drop
    // or change a byte on the way.
    QByteArray body;
    for (const auto& [name, value] : fields.items()) {
        if (!body.isEmpty()) body += '&';
        body += QByteArray::fromStdString(name).toPercentEncoding();
        body += '=';
        body += QByteArray::fromStdString(value).toPercentEncoding();
    }
    return body;
}

FormFields decodeForm(const QByteArray& body) {
    QByteArray text = body;
    while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
    text.replace("+", "%20");  // form encoding writes spaces as '+'
    // Raw bytes outside printable ASCII are read as if percent-encoded, so a
    // reply decodes the same whether the server escaped them or not (Qt's
    // percent-decoding turns bad UTF-8 and noncharacters into U+FFFD; reading
    // them raw would keep some of them).
    QByteArray escaped;
    escaped.reserve(text.size());
    for (const char c : std::as_const(text)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            escaped += c;
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xf];
        }
    }
    QUrlQuery query;
    query.setQuery(QString::fromLatin1(escaped));
    FormFields fields;
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (name.isEmpty()) continue;
        fields.set(name.toStdString(), value.toStdString());
    }
    return fields;
}

namespace {

namespace http = boost::beast::http;

// What the socket is asked for at a time, and the most its own buffer holds.
constexpr qint64 kReadPiece = 16 * 1024;

}  // namespace

// One post under way, on its own socket: the request goes out, the reply is
// read as it comes, never holding more than its bounds, and the answer is
// given once. The reply is parsed by Boost.Beast's HTTP parser.
class HttpFormPoster::Exchange final : public QObject {
public:
    Exchange(HttpFormPoster& owner, QUrl target, std::string url, QByteArray form, Done done)
        : QObject(&owner), owner_(owner), target_(std::move(target)), url_(std::move(url)), done_(std::move(done)) {
        const Options& o = owner.options_;
        headerLeft_ = std::uint64_t(std::max<std::int64_t>(o.maxHeaderBytes, 0));
        newParser();
        const bool secure = target_.scheme().toLower() == QLatin1String("https");
        socket_ = secure ? new QSslSocket(this) : new QTcpSocket(this);
        // The socket reads no further ahead than this: what the server sends
        // beyond waits in the system's buffers, or is never taken.
        socket_->setReadBufferSize(kReadPiece);
        QByteArray path = target_.path(QUrl::FullyEncoded).toLatin1();
        if (path.isEmpty()) path = "/";
        if (target_.hasQuery()) path += "?" + target_.query(QUrl::FullyEncoded).toLatin1();
        request_ = "POST " + path +
                   " HTTP/1.1\r\nHost: " + target_.authority(QUrl::FullyEncoded | QUrl::RemoveUserInfo).toLatin1() +
                   "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                   QByteArray::number(form.size()) + "\r\nConnection: close\r\n\r\n" + form;
        connect(socket_, &QAbstractSocket::connected, this, [this] {
            if (!qobject_cast<QSslSocket*>(socket_)) socket_->write(request_);
        });
        if (auto* ssl = qobject_cast<QSslSocket*>(socket_))
            connect(ssl, &QSslSocket::encrypted, this, [this] { socket_->write(request_); });
        connect(socket_, &QAbstractSocket::readyRead, this, [this] { readSome(); });
        connect(socket_, &QAbstractSocket::disconnected, this, [this] { serverClosed(); });
        connect(socket_, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
            // The server closing after its reply is how a reply without a
            // length ends.
            if (e == QAbstractSocket::RemoteHostClosedError) return serverClosed();
            fail(PostStatus::NetworkError, socket_->errorString().toStdString() + " (" + url_ + ")");
        });
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this,
                [this] { fail(PostStatus::TimedOut, "no answer in time from " + url_); });
        timer_.start(o.timeoutMs);
        const quint16 port = quint16(target_.port(secure ? 443 : 80));
        if (auto* ssl = qobject_cast<QSslSocket*>(socket_))
            ssl->connectToHostEncrypted(target_.host(), port);
        else
            socket_->connectToHost(target_.host(), port);
    }

    // Gone at once, with its socket: the connection is cut, nothing waits.
    ~Exchange() override {
        if (socket_) socket_->disconnect(this);
    }

private:
    void newParser() {
        parser_.emplace();
        parser_->eager(true);
        // The headers of every answer count against one bound, informational
        // answers ("100 Continue") too, so that no run of them goes on for
        // ever; a declared length past the body's bound fails at once.
        parser_->header_limit(std::uint32_t(std::min<std::uint64_t>(headerLeft_, UINT32_MAX)));
        parser_->body_limit(std::uint64_t(std::max<std::int64_t>(owner_.options_.maxReplyBytes, 0)));
    }

    void readSome() {
        while (!answered_ && socket_->bytesAvailable() > 0) {
            const qint64 room = kReadPiece - qint64(pending_.size());
            if (room <= 0) break;
            pending_ += socket_->read(room);
            if (!parse()) return;
        }
    }

    // Hands what has come to the parser; false once answered.
    bool parse() {
        while (!answered_ && !pending_.isEmpty()) {
            boost::beast::error_code ec;
            const std::size_t used =
                parser_->put(boost::asio::buffer(pending_.constData(), std::size_t(pending_.size())), ec);
            if (!parser_->is_header_done()) headerLeft_ -= std::min<std::uint64_t>(headerLeft_, used);
            pending_.remove(0, qsizetype(used));
            if (ec == http::error::need_more) {
                // A header not yet whole is kept for the next bytes, within
                // the header bound.
                if (std::uint64_t(pending_.size()) > headerLeft_) return tooLarge();
                return true;
            }
            if (ec == http::error::header_limit || ec == http::error::body_limit) return tooLarge();
            if (ec) return fail(PostStatus::NetworkError, "no HTTP reply from " + url_ + ": " + ec.message());
            if (parser_->is_header_done() && parser_->get().result_int() / 100 == 1 && parser_->is_done()) {
                headerLeft_ -= std::min<std::uint64_t>(headerLeft_, used);
                newParser();
                continue;
            }
            if (parser_->is_done()) return finish();
            if (used == 0) return true;
        }
        return !answered_;
    }

    void serverClosed() {
        if (answered_) return;
        if (!pending_.isEmpty() && !parse()) return;
        boost::beast::error_code ec;
        parser_->put_eof(ec);
        if (!ec && parser_->is_done()) {
            finish();
            return;
        }
        fail(PostStatus::NetworkError, "the connection to " + url_ + " closed before a whole reply");
    }

    bool tooLarge() { return fail(PostStatus::ReplyTooLarge, "the reply from " + url_ + " is too large"); }

    bool finish() {
        PostResult result;
        result.httpStatus = parser_->get().result_int();
        if (result.httpStatus >= 300) {
            result.status = PostStatus::HttpError;
            result.error = "HTTP " + std::to_string(result.httpStatus) + " from " + url_;
        } else {
            const std::string& body = parser_->get().body();
            result.reply = decodeForm(QByteArray(body.data(), qsizetype(body.size())));
        }
        answer(std::move(result));
        return false;
    }

    bool fail(PostStatus status, std::string why) {
        PostResult result;
        result.status = status;
        result.error = std::move(why);
        if (parser_ && parser_->is_header_done()) result.httpStatus = parser_->get().result_int();
        answer(std::move(result));
        return false;
    }

    // Once: the connection is cut at once, and the answer comes from the
    // event loop; this goes with it.
    void answer(PostResult result) {
        if (answered_) return;
        answered_ = true;
        timer_.stop();
        socket_->disconnect(this);
        socket_->abort();
        owner_.answerLater(std::move(done_), std::move(result));
        deleteLater();
    }

    HttpFormPoster& owner_;
    QUrl target_;
    std::string url_;
    Done done_;
    QByteArray request_;
    QAbstractSocket* socket_ = nullptr;
    QTimer timer_;
    QByteArray pending_;  // read, not yet taken by the parser
    std::optional<http::response_parser<http::string_body>> parser_;
    std::uint64_t headerLeft_ = 0;
    bool answered_ = false;
};

HttpFormPoster::HttpFormPoster(QObject* parent) : HttpFormPoster(Options{}, parent) {}

HttpFormPoster::HttpFormPoster(Options options, QObject* parent) : QObject(parent), options_(options) {}

// Posts still under way are dropped without an answer, at once: their
// exchanges and sockets are children of this object.
HttpFormPoster::~HttpFormPoster() = default;

void HttpFormPoster::answerLater(Done done, PostResult result) {
    // Never from inside post(); an answer still waiting when the poster
    // goes is dropped.
    QMetaObject::invokeMethod(
        this,
        [done = std::move(done), result = std::move(result)]() mutable {
            if (done) done(std::move(result));
        },
        Qt::QueuedConnection);
}

void HttpFormPoster::post(const std::string& url, const FormFields& fields, Done done) {
    QUrl target(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() || (scheme != "http" && scheme != "https")) {
        PostResult result;
        result.status = PostStatus::BadUrl;
        result.error = "not an http address: " + url;
        answerLater(std::move(done), std::move(result));
        return;
    }
    // The form goes to the address given and nowhere else: a redirect is a
    // failed post, not a second one to wherever the answer points.
    new Exchange(*this, std::move(target), url, encodeForm(fields), std::move(done));
}

}  // namespace kestrimo::player
