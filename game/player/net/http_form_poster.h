// The form poster over HTTP, with Qt Network. Lives at the player's edge: the
// core only sees FormPoster.
//
// Replies are untrusted: the body is bounded (the post fails with
// ReplyTooLarge past the bound), the whole exchange has a time-out, a
// redirect is not followed, and every failure is reported through the done
// callback, never thrown.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>

#include "game/player/services/form_post.h"

class QNetworkAccessManager;

namespace kestrimo::player {

// application/x-www-form-urlencoded, through QUrlQuery. '+' in the data is
// written as %2B, and '+' in a reply is read as a space, as form encoding
// wants (QUrlQuery alone treats '+' as a literal).
QByteArray encodeForm(const FormFields& fields);
FormFields decodeForm(const QByteArray& body);

class HttpFormPoster final : public QObject, public FormPoster {
    Q_OBJECT
public:
    struct Options {
        std::int64_t maxReplyBytes = 64 * 1024;
        int timeoutMs = 15000;
    };

    // Callbacks run on the thread that owns this object, from its event loop.
    explicit HttpFormPoster(QObject* parent = nullptr);
    HttpFormPoster(Options options, QObject* parent = nullptr);
    ~HttpFormPoster() override;

    void post(const std::string& url, const FormFields& fields, Done done) override;

private:
    Options options_;
    QNetworkAccessManager* manager_;
};

}  // namespace kestrimo::player
