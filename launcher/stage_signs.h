// What the launcher itself shows over the stage, in its own lettering and
// never in the movie's art: the paused sign in the middle, the replay's sign
// along the bottom, a banner along the top (a new best score) and a line
// above the bottom shown for a moment (mute toggled). The movie under
// them plays on as it would without them.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class QFont;
class QPainter;

namespace kestrimo::launcher {

class StageSigns {
public:
    // How long a moment's line stays.
    static constexpr int kMomentMs = 1500;

    // `changed` is told whenever the signs shown change, also by themselves
    // (a moment's line going), so that the stage can be painted again.
    explicit StageSigns(std::function<void()> changed = {});

    // The paused sign, with a line saying how to go on; none: not paused.
    void setPaused(std::optional<QString> howToGoOn);
    // The replay's sign and its line (speed, keys); none: no replay.
    void setReplay(std::optional<QString> line);
    void setBanner(const QString& line);  // empty: none
    void showMoment(const QString& line);

    bool paused() const { return paused_.has_value(); }
    const std::optional<QString>& replayLine() const { return replay_; }
    const QString& banner() const { return banner_; }
    const QString& moment() const { return moment_; }
    bool empty() const { return !paused_ && !replay_ && banner_.isEmpty() && moment_.isEmpty(); }

    // Draws the signs over the stage shown in `stage` (painter coordinates).
    void paint(QPainter& painter, const QRectF& stage) const;

private:
    void tell();
    enum class Anchor { Centre, BelowCentre, Top, Bottom, AboveBottom };
    // A line of text on a dark rounded plate, as drawn for a stage; `size`
    // is the letters' height as a share of the stage's.
    struct Plate {
        QString text;
        double size = 0;
        bool bold = false;
        Anchor anchor = Anchor::Centre;
        QRectF stage;
        double dpr = 1;
        QImage picture;  // its device pixels, from `corner`
        QPoint corner;
    };
    static QRectF plateRect(const QRectF& stage, const QFont& font, const QString& text, Anchor anchor);
    // Draws a plate, kept in `slot` (one a sign).
    void plate(QPainter& painter, const QRectF& stage, const QString& text, double size, bool bold, Anchor anchor,
               std::size_t slot) const;

    std::function<void()> changed_;
    std::optional<QString> paused_;
    std::optional<QString> replay_;
    QString banner_;
    QString moment_;
    QTimer momentTimer_;
    mutable std::vector<Plate> plates_;
};

}  // namespace kestrimo::launcher
