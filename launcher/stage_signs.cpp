#include "launcher/stage_signs.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>

namespace kestrimo::launcher {

namespace {

// The menu's lettering, which covers Chinese and Latin.
QFont signFont(double pixels, bool bold) {
    QFont font(QStringLiteral("Droid Sans Fallback"));
    font.setPixelSize(std::max(1, int(pixels)));
    font.setBold(bold);
    // Unhinted, as the font's outlines are (at these sizes, on a plate, no
    // different to see): the automatic hinter would first measure sample
    // glyphs spread over the whole font file for its Chinese letters,
    // which keeps 1.7 MB of that file in memory.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

enum class Anchor { Centre, BelowCentre, Top, Bottom, AboveBottom };

// A line of text on a dark rounded plate; `size` is the letters' height as
// a share of the stage's.
void plate(QPainter& painter, const QRectF& stage, const QString& text, double size, bool bold, Anchor anchor) {
    const QFont font = signFont(stage.height() * size, bold);
    const QFontMetricsF metrics(font);
    const double pad = metrics.height() * 0.35;
    const QSizeF box(metrics.horizontalAdvance(text) + 2 * pad, metrics.height() + pad);
    const double margin = stage.height() * 0.025;
    QPointF at;
    switch (anchor) {
    case Anchor::Centre: at = stage.center() - QPointF(box.width() / 2, box.height()); break;
    case Anchor::BelowCentre: at = stage.center() + QPointF(-box.width() / 2, margin); break;
    case Anchor::Top: at = QPointF(stage.center().x() - box.width() / 2, stage.top() + margin); break;
    case Anchor::Bottom:
        at = QPointF(stage.center().x() - box.width() / 2, stage.bottom() - margin - box.height());
        break;
    case Anchor::AboveBottom:
        at = QPointF(stage.center().x() - box.width() / 2, stage.bottom() - stage.height() * 0.16 - box.height());
    }
    const QRectF r(at, box);
    QPainterPath path;
    path.addRoundedRect(r, pad, pad);
    painter.fillPath(path, QColor(0, 0, 0, 170));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(r, Qt::AlignCenter, text);
}

}  // namespace

StageSigns::StageSigns(std::function<void()> changed) : changed_(std::move(changed)) {
    momentTimer_.setSingleShot(true);
    momentTimer_.setInterval(kMomentMs);
    QObject::connect(&momentTimer_, &QTimer::timeout, [this] {
        moment_.clear();
        tell();
    });
}

void StageSigns::tell() {
    if (changed_) changed_();
}

void StageSigns::setPaused(std::optional<QString> howToGoOn) {
    if (howToGoOn == paused_) return;
    paused_ = std::move(howToGoOn);
    tell();
}

void StageSigns::setReplay(std::optional<QString> line) {
    if (line == replay_) return;
    replay_ = std::move(line);
    tell();
}

void StageSigns::setBanner(const QString& line) {
    if (line == banner_) return;
    banner_ = line;
    tell();
}

void StageSigns::showMoment(const QString& line) {
    moment_ = line;
    momentTimer_.start();
    tell();
}

void StageSigns::paint(QPainter& painter, const QRectF& stage) const {
    if (empty() || stage.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(stage, Qt::IntersectClip);
    if (replay_) plate(painter, stage, *replay_, 0.032, false, Anchor::Bottom);
    if (!banner_.isEmpty()) plate(painter, stage, banner_, 0.06, true, Anchor::Top);
    if (!moment_.isEmpty()) plate(painter, stage, moment_, 0.045, false, Anchor::AboveBottom);
    if (paused_) {
        // A veil over the whole stage says at a glance that nothing moves.
        painter.fillRect(stage, QColor(0, 0, 0, 90));
        plate(painter, stage, QStringLiteral("暂停"), 0.1, true, Anchor::Centre);
        if (!paused_->isEmpty()) plate(painter, stage, *paused_, 0.045, false, Anchor::BelowCentre);
    }
    painter.restore();
}

}  // namespace kestrimo::launcher
