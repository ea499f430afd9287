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

}  // namespace

// Where a line of text's plate goes over the stage shown in `stage`.
QRectF StageSigns::plateRect(const QRectF& stage, const QFont& font, const QString& text, Anchor anchor) {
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
    return QRectF(at, box);
}

void StageSigns::plate(QPainter& painter, const QRectF& stage, const QString& text, double size, bool bold,
                       Anchor anchor, std::size_t slot) const {
    if (plates_.size() <= slot) plates_.resize(slot + 1);
    Plate& kept = plates_[slot];
    // Drawn once into a picture of the device pixels it touches and then
    // only copied: the stage under it is painted again every tick, and
    // shaping and filling the letters cost more than the copy.
    const QPaintDevice* device = painter.device();
    const double dpr = device ? device->devicePixelRatioF() : 1.0;
    if (kept.picture.isNull() || kept.text != text || kept.size != size || kept.bold != bold || kept.anchor != anchor ||
        kept.stage != stage || kept.dpr != dpr) {
        const QFont font = signFont(stage.height() * size, bold);
        const QRectF r = plateRect(stage, font, text, anchor);
        const QRect pixels = QRectF(r.topLeft() * dpr, r.size() * dpr).toAlignedRect().adjusted(-1, -1, 1, 1);
        kept = Plate{text,
                     size,
                     bold,
                     anchor,
                     stage,
                     dpr,
                     QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied),
                     pixels.topLeft()};
        if (kept.picture.isNull()) return;
        kept.picture.fill(Qt::transparent);
        QPainter p(&kept.picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.translate(-pixels.topLeft());
        p.scale(dpr, dpr);
        const double pad = QFontMetricsF(font).height() * 0.35;
        QPainterPath path;
        path.addRoundedRect(r, pad, pad);
        p.fillPath(path, QColor(0, 0, 0, 170));
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, text);
        kept.picture.setDevicePixelRatio(dpr);
    }
    painter.drawImage(QPointF(kept.corner) / dpr, kept.picture);
}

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
    if (replay_) plate(painter, stage, *replay_, 0.032, false, Anchor::Bottom, 0);
    if (!banner_.isEmpty()) plate(painter, stage, banner_, 0.06, true, Anchor::Top, 1);
    if (!moment_.isEmpty()) plate(painter, stage, moment_, 0.045, false, Anchor::AboveBottom, 2);
    if (paused_) {
        // A veil over the whole stage says at a glance that nothing moves.
        painter.fillRect(stage, QColor(0, 0, 0, 90));
        plate(painter, stage, QStringLiteral("暂停"), 0.1, true, Anchor::Centre, 3);
        if (!paused_->isEmpty()) plate(painter, stage, *paused_, 0.045, false, Anchor::BelowCentre, 4);
    }
    painter.restore();
}

}  // namespace kestrimo::launcher
