// The window's side of the score portal (portal/README.md). When the
// portal host is set (KESTRIMO_PORTAL_HOST), each finished game's replay
// goes to the portal's /all/replay.php once the movie's own score post has
// been answered, with the score the movie posted and the player's name for
// the board; the portal proves the score by playing the replay again. The
// movie's post is not changed in any way. The name is a setting
// (PlaySettings), asked for once, before the first replay goes; an empty
// name is anonymous. The board opens in the user's browser.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/player/services/form_post.h"

namespace kestrimo::player {
class HttpFormPoster;
}

namespace kestrimo::launcher {

class PlaySettings;

class PortalLink {
public:
    // Asks the player for a name and calls back with it, or nullopt when
    // the player would not say (then the board shows anonymous).
    using AskName = std::function<void(std::function<void(std::optional<QString>)> answer)>;
    using OpenUrl = std::function<bool(const QUrl&)>;

    // `host` as the game's setting takes it (game::isPortalHost); anything
    // else leaves the link unset. `settings` keeps the name (null: always
    // anonymous, never asked). By default the name is asked in a small
    // dialog and the board opened by the desktop.
    PortalLink(QString host, PlaySettings* settings, AskName ask = {}, OpenUrl open = {});
    ~PortalLink();
    PortalLink(const PortalLink&) = delete;
    PortalLink& operator=(const PortalLink&) = delete;

    // The host from KESTRIMO_PORTAL_HOST.
    static QString hostFromEnvironment();

    bool set() const { return !host_.isEmpty(); }
    QUrl boardUrl() const;
    // Opens the board; false when no portal is set or it could not be opened.
    bool openBoard();

    // The movie has made its score post of `score`: `replay` is its game
    // up to that tick. Sent once the name is known.
    void gameFinished(std::string replay, std::string score);

    // The portal's answer to the last replay sent, for people: "proven …",
    // "refused: …", or why it did not get there; empty before any.
    const QString& lastAnswer() const { return lastAnswer_; }
    // Replays sent, and answered (any answer).
    int sent() const { return sent_; }
    int answered() const { return answered_; }

private:
    void send(const std::string& replay, const std::string& score, const QString& name);

    QString host_;
    PlaySettings* settings_;
    AskName ask_;
    OpenUrl open_;
    std::unique_ptr<player::HttpFormPoster> poster_;
    bool asking_ = false;
    QString lastAnswer_;
    int sent_ = 0;
    int answered_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Passes the movie's posts on to `inner` unchanged; for each score post
// (to /all/end.php), asks `seen` at once what to do once it is answered,
// and does it after the movie has had the answer.
class ScorePostWatcher final : public player::FormPoster {
public:
    using Seen = std::function<std::function<void()>(const player::FormFields& fields)>;
    ScorePostWatcher(player::FormPoster& inner, Seen seen) : inner_(inner), seen_(std::move(seen)) {}
    void post(const std::string& url, const player::FormFields& fields, Done done) override;

private:
    player::FormPoster& inner_;
    Seen seen_;
};

}  // namespace kestrimo::launcher
