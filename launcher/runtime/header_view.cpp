/*
 * Copies a few numbers out of a movie's header, counts ticks against its frame count and paints
 * both as text. load() resets the counters and the held keys, advance() moves the clock, and
 * paint() draws whatever lines() makes of that state at the moment.
 */
#include "launcher/runtime/header_view.h"

#include <QPainter>
#include <QStringList>

#include <algorithm>

#include "game/player/swf/swf.h"

namespace kestrimo::runtime {

QString HeaderView::load(swf::Movie movie) {
    loaded_ = true;
    version_ = movie.version;
    stage_ = movie.frameSize;
    frameRate_ = movie.frameRate;
    frameCount_ = movie.frameCount;
    tagCount_ = movie.tags.size();
    ticks_ = 0;
    frame_ = 1;
    held_.clear();
    // An empty string tells the box that the movie was accepted.
    return {};
}

void HeaderView::advance(int ticks) {
    if (!loaded_) return;
    // ticks_ runs on while frame_ wraps: with 3 frames, frame 3 goes to 3 % 3 + 1 = 1. A count of
    // 0 stays on frame 1, as the remainder by zero is undefined.
    for (int i = 0; i < ticks; ++i) {
        ++ticks_;
        // Frames count from 1; the last frame is followed by frame 1 again.
        frame_ = frameCount_ > 0 ? frame_ % frameCount_ + 1 : 1;
    }
}

QStringList HeaderView::lines() const {
    if (!loaded_) return {QStringLiteral("No movie loaded")};
    // QSet has no fixed order, so sorting keeps the line steady between paints.
    QList<int> keys = held_.values();
    std::sort(keys.begin(), keys.end());
    QStringList keyNames;
    for (int k : keys) keyNames << QString::number(k);
    const swf::StageSize stage = swf::stageSize(stage_);
    // The rate is 8.8 fixed point, so 7680 / 256.0 shows as 30.
    return {
        QStringLiteral("Movie header (no player attached)"),
        QStringLiteral("SWF version %1").arg(version_),
        QStringLiteral("Stage %1 x %2 pixels").arg(stage.width).arg(stage.height),
        QStringLiteral("Frame rate %1 per second").arg(frameRate_ / 256.0),
        QStringLiteral("%1 frames, %2 tags").arg(frameCount_).arg(tagCount_),
        QStringLiteral("Clock: frame %1, tick %2").arg(frame_).arg(ticks_),
        QStringLiteral("Keys held: %1")
            .arg(keyNames.isEmpty() ? QStringLiteral("none") : keyNames.join(QLatin1Char(' '))),
    };
}

void HeaderView::paint(QPainter& painter, const QRectF& target) {
    painter.fillRect(target, QColor(0x20, 0x24, 0x30));
    painter.setPen(QColor(0xE8, 0xE8, 0xE8));
    QFont font = painter.font();
    // A stage 480 pixels high gets 20 pixel text; small stages stop at 8.
    font.setPixelSize(std::max(8, int(target.height() / 24)));
    painter.setFont(font);
    const QRectF inner =
        target.adjusted(target.width() / 16, target.height() / 16, -target.width() / 16, -target.height() / 16);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, lines().join(QLatin1Char('\n')));
}

}  // namespace kestrimo::runtime
