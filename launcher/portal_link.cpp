/*
 * Sends a finished game's replay and score to the portal's board, under the player's name if there
 * is one, and opens the board's page. gameFinished() settles the name, asking for it the first
 * time, and send() posts the form and turns the reply into lastAnswer_. Questions and posts are
 * answered through callbacks that may come late, so these first check that the link still exists.
 * ScorePostWatcher is separate: it wraps another poster and reports the score posts that pass
 * through it.
 */
#include "launcher/portal_link.h"

#include <QApplication>
#include <QDesktopServices>
#include <QInputDialog>

#include <cstdio>
#include <cstdlib>

#include "game/player/net/http_form_poster.h"
#include "game/player/printable.h"
#include "game/shell/score_post.h"
#include "launcher/play_settings.h"

namespace kestrimo::launcher {

namespace {

// The default question: a small dialog over the window, not waited for.
void askInDialog(std::function<void(std::optional<QString>)> answer) {
    auto* dialog = new QInputDialog(QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("排行榜"));
    dialog->setLabelText(QStringLiteral("你在排行榜上的名字（留空则匿名）："));
    // Runs on both accepting and cancelling, so the caller hears back either way. An accepted
    // empty text stays distinct from a cancelled dialog, which gives no value.
    QObject::connect(dialog, &QInputDialog::finished, [dialog, answer](int result) {
        answer(result == QDialog::Accepted ? std::optional<QString>(dialog->textValue()) : std::nullopt);
    });
    dialog->open();
}

}  // namespace

PortalLink::PortalLink(QString host, PlaySettings* settings, AskName ask, OpenUrl open)
    : settings_(settings), ask_(std::move(ask)), open_(std::move(open)),
      poster_(std::make_unique<player::HttpFormPoster>()) {
    // A host that fails the check is dropped and host_ keeps its initial value.
    if (game::isPortalHost(host.toStdString())) host_ = std::move(host);
    if (!ask_) ask_ = askInDialog;
    if (!open_) open_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

PortalLink::~PortalLink() { *alive_ = false; }

QString PortalLink::hostFromEnvironment() {
    const char* host = std::getenv(game::kPortalHostSetting);
    return host ? QString::fromUtf8(host) : QString();
}

QUrl PortalLink::boardUrl() const { return set() ? QUrl(QStringLiteral("http://%1/").arg(host_)) : QUrl(); }

// The opener is not called at all unless a host is set.
bool PortalLink::openBoard() { return set() && open_(boardUrl()); }

void PortalLink::gameFinished(std::string replay, std::string score) {
    if (!set() || replay.empty()) return;
    // With no settings there is nowhere to keep a name, so the post goes without one and nothing
    // is asked.
    if (!settings_) return send(replay, score, {});
    if (settings_->playerNameChosen()) return send(replay, score, settings_->playerName());
    // Asked once: whatever the answer, it is the setting from now on. A
    // game that ends while the question is open goes anonymous.
    if (asking_) return send(replay, score, {});
    // Set before asking, because an ask_ that answers at once clears it inside the call; set
    // afterwards, it would stay true and later games would go unnamed.
    asking_ = true;
    ask_([this, alive = std::weak_ptr<bool>(alive_), replay = std::move(replay),
          score = std::move(score)](std::optional<QString> name) {
        // Tested before any member is touched, as the answer may come after this object is
        // destroyed.
        if (alive.expired()) return;
        asking_ = false;
        // Cancelling stores an empty name, which counts as chosen, so the question does not
        // return. The post below reads the name back as the settings cleaned it.
        settings_->setPlayerName(name.value_or(QString()));
        send(replay, score, settings_->playerName());
    });
}

void PortalLink::send(const std::string& replay, const std::string& score, const QString& name) {
    player::FormFields fields;
    fields.set("replay", replay);
    fields.set("score", score);
    // For an anonymous post the field is left out, not sent empty.
    if (!name.isEmpty()) fields.set("name", name.toStdString());
    const std::string url = "http://" + host_.toStdString() + "/all/replay.php";
    // Counted before posting and answered_ on reply, so the difference is the number of posts
    // still waiting.
    ++sent_;
    poster_->post(url, fields, [this, alive = std::weak_ptr<bool>(alive_)](player::PostResult r) {
        if (alive.expired()) return;
        ++answered_;
        if (r.status == player::PostStatus::Ok) {
            const std::string* result = r.reply.get("result");
            const std::string* rank = r.reply.get("rank");
            const std::string* proven = r.reply.get("score");
            // A successful request alone is not proof: the reply must say "proven" and carry both
            // rank and score. A score of 1200 and a rank of 3 give "proven: 1200, rank 3".
            lastAnswer_ = result && *result == "proven" && rank && proven
                              ? QStringLiteral("proven: %1, rank %2")
                                    .arg(QString::fromStdString(*proven), QString::fromStdString(*rank))
                              : QStringLiteral("an answer that says nothing of a proof");
        } else if (r.status == player::PostStatus::HttpError) {
            // Status 422 is told apart as the portal's refusal of the replay itself; other HTTP
            // errors show only their number.
            lastAnswer_ = r.httpStatus == 422 ? QStringLiteral("refused (the portal could not prove the replay)")
                                              : QStringLiteral("not taken (HTTP %1)").arg(r.httpStatus);
        } else {
            lastAnswer_ = QStringLiteral("not sent (%1): %2")
                              .arg(QString::fromLatin1(player::toString(r.status)),
                                   QString::fromStdString(player::printable(r.error)));
        }
        std::fprintf(stderr, "kestrimo: the game's replay on the board: %s\n", lastAnswer_.toLocal8Bit().constData());
    });
}

void ScorePostWatcher::post(const std::string& url, const player::FormFields& fields, Done done) {
    if (url.find("/all/end.php") == std::string::npos) return inner_.post(url, fields, std::move(done));
    // seen_ looks at the fields before the post starts, and what it returns, if anything, runs
    // once the reply is in.
    auto after = seen_ ? seen_(fields) : std::function<void()>();
    inner_.post(url, fields, [done = std::move(done), after = std::move(after)](player::PostResult r) {
        // The caller's own handler goes first, so the follow-up runs after the reply has been
        // dealt with.
        done(std::move(r));
        if (after) after();
    });
}

}  // namespace kestrimo::launcher
