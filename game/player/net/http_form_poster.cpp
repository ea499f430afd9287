#include "game/player/net/http_form_poster.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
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

HttpFormPoster::HttpFormPoster(QObject* parent) : HttpFormPoster(Options{}, parent) {}

HttpFormPoster::HttpFormPoster(Options options, QObject* parent)
    : QObject(parent), options_(options), manager_(new QNetworkAccessManager(this)) {}

// Posts still in flight are dropped without an answer: their replies go with
// the manager, and the connections to this object are cut first.
HttpFormPoster::~HttpFormPoster() = default;

namespace {

enum class Ending { Open, TooLarge, TimedOut };

struct Exchange {
    QByteArray body;
    Ending ending = Ending::Open;
    FormPoster::Done done;
};

}  // namespace

void HttpFormPoster::post(const std::string& url, const FormFields& fields, Done done) {
    const QUrl target(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() || (scheme != "http" && scheme != "https")) {
        PostResult result;
        result.status = PostStatus::BadUrl;
        result.error = "not an http address: " + url;
        // Answer later, never from inside post().
        QMetaObject::invokeMethod(
            this, [done = std::move(done), result] { done(result); }, Qt::QueuedConnection);
        return;
    }

    QNetworkRequest request(target);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    // The form goes to the address given and nowhere else: a redirect is a
    // failed post, not a second one to wherever the answer points.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = manager_->post(request, encodeForm(fields));

    auto exchange = std::make_shared<Exchange>();
    exchange->done = std::move(done);
    const std::int64_t maxBytes = options_.maxReplyBytes;

    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply, exchange] {
        if (exchange->ending == Ending::Open) exchange->ending = Ending::TimedOut;
        reply->abort();
    });
    timer->start(options_.timeoutMs);

    // A declared length past the bound fails before any body is read.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, exchange, maxBytes] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes && exchange->ending == Ending::Open) {
            exchange->ending = Ending::TooLarge;
            reply->abort();
        }
    });
    auto readSome = [reply, exchange, maxBytes] {
        if (exchange->ending != Ending::Open) return;
        const QByteArray chunk = reply->read(maxBytes - exchange->body.size() + 1);
        exchange->body += chunk;
        if (exchange->body.size() > maxBytes) {
            exchange->ending = Ending::TooLarge;
            exchange->body.clear();
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::readyRead, reply, readSome);

    connect(reply, &QNetworkReply::finished, this, [reply, exchange, readSome, url] {
        reply->deleteLater();
        readSome();
        PostResult result;
        result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (exchange->ending == Ending::TooLarge) {
            result.status = PostStatus::ReplyTooLarge;
            result.error = "the reply from " + url + " is too large";
        } else if (exchange->ending == Ending::TimedOut) {
            result.status = PostStatus::TimedOut;
            result.error = "no answer in time from " + url;
        } else if (result.httpStatus >= 300) {
            result.status = PostStatus::HttpError;
            result.error = "HTTP " + std::to_string(result.httpStatus) + " from " + url;
        } else if (reply->error() != QNetworkReply::NoError) {
            result.status = PostStatus::NetworkError;
            result.error = reply->errorString().toStdString();
        } else {
            result.reply = decodeForm(exchange->body);
        }
        auto done = std::move(exchange->done);
        if (done) done(std::move(result));
    });
}

}  // namespace kestrimo::player
