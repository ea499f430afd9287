// The form poster over HTTP: a Qt socket on the owning thread's event loop
// and Boost.Beast's parser for the reply. Lives at the player's edge: the
// core only sees FormPoster.
//
// Replies are untrusted: the body is bounded (the post fails with
// ReplyTooLarge past the bound, and no more than that is ever held), so
// are its headers, the whole exchange has a time-out, a redirect is not
// followed, and every failure is reported through the done callback, never
// thrown. Nothing runs on a thread of its own: a post is given up at once
// (when the poster goes, say), whatever the server is doing. (Qt Network's
// own HTTP client reads replies on a thread of its own past any bound set
// on them, and holds the program's end for seconds.)
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>

#include "game/player/services/form_post.h"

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
        std::int64_t maxReplyBytes = 64 * 1024;   // the body's
        std::int64_t maxHeaderBytes = 16 * 1024;  // all header lines, informational answers' too
        int timeoutMs = 15000;
    };

    // Callbacks run on the thread that owns this object, from its event loop.
    explicit HttpFormPoster(QObject* parent = nullptr);
    HttpFormPoster(Options options, QObject* parent = nullptr);
    ~HttpFormPoster() override;

    void post(const std::string& url, const FormFields& fields, Done done) override;

private:
    class Exchange;
    void answerLater(Done done, PostResult result);
    Options options_;
};

}  // namespace kestrimo::player
