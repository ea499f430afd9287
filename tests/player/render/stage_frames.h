// Painting a stage view as the browser box does, and comparing the cached
// picture with the direct one within a stated tolerance.
#pragma once

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "game/player/render/stage_view.h"

namespace kestrimo::player::render::test {

// Asks the view what changed and repaints only that, over the picture the
// frame already holds; the page around the stage is white.
inline void paintChanged(StageView& view, const RenderNode& tree, QImage& frame) {
    const double dpr = frame.devicePixelRatio();
    const QRectF target(0, 0, frame.width() / dpr, frame.height() / dpr);
    const QRect changed = view.damage(tree, target, dpr);
    if (changed.isEmpty()) return;
    QPainter p(&frame);
    p.setClipRect(changed);
    p.fillRect(frame.rect(), Qt::white);
    view.paint(p, tree, target);
}

// The whole frame drawn afresh, without caches; `size` in device pixels.
inline QImage paintWhole(StageView& direct, const RenderNode& tree, QSize size, double dpr = 1) {
    QImage frame(size, QImage::Format_RGB32);
    frame.setDevicePixelRatio(dpr);
    frame.fill(Qt::white);
    QPainter p(&frame);
    direct.paint(p, tree, QRectF(0, 0, size.width() / dpr, size.height() / dpr));
    return frame;
}

// The tolerance between cached and direct drawing. A raster made for a
// shape that holds still lands exactly; one shared by a moving shape lands
// at most 1/8 + 1/16 pixel from the exact place (see RasterCache): along an
// antialiased edge a pixel takes a value between its neighbours', or past
// them by up to 3/16 of the edge's contrast where a line is thinner than a
// pixel or two; and compositing a raster rounds a little differently from
// filling in place (kRoundingLevels). So each channel of each cached pixel
// lies within the range of the direct picture's 3 x 3 pixels around it,
// widened by that much, and the mean difference stays under kMeanLevels. A
// trail left behind, a missing or misplaced shape or a wrong colour shows
// values that no neighbour has, over flat areas where nothing is allowed.
constexpr int kRoundingLevels = 6;
constexpr double kMeanLevels = 1.0;

inline ::testing::AssertionResult samePicture(const QImage& cached, const QImage& direct) {
    if (cached.size() != direct.size()) return ::testing::AssertionFailure() << "sizes differ";
    const QImage a = cached.convertToFormat(QImage::Format_RGB32);
    const QImage b = direct.convertToFormat(QImage::Format_RGB32);
    const int w = a.width(), h = a.height();
    auto channel = [](QRgb p, int c) { return c == 0 ? qRed(p) : c == 1 ? qGreen(p) : qBlue(p); };
    double sum = 0;
    long outside = 0;
    int worst = 0;
    QPoint worstAt;
    for (int y = 0; y < h; ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int got = channel(ra[x], c);
                int lo = 255, hi = 0;
                for (int yy = std::max(0, y - 1); yy <= std::min(h - 1, y + 1); ++yy) {
                    const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(yy));
                    for (int xx = std::max(0, x - 1); xx <= std::min(w - 1, x + 1); ++xx) {
                        lo = std::min(lo, channel(rb[xx], c));
                        hi = std::max(hi, channel(rb[xx], c));
                    }
                }
                sum += std::abs(got - channel(reinterpret_cast<const QRgb*>(b.constScanLine(y))[x], c));
                const int off = std::max(lo - got, got - hi) - (hi - lo) * 3 / 16;
                if (off > kRoundingLevels) ++outside;
                if (off > worst) worst = off, worstAt = QPoint(x, y);
            }
        }
    }
    const double mean = sum / (3.0 * w * h);
    if (outside == 0 && mean <= kMeanLevels) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "mean difference " << mean << " levels; " << outside
                                         << " channel values outside their neighbours' range, worst by " << worst
                                         << " at (" << worstAt.x() << "," << worstAt.y() << ")";
}

}  // namespace kestrimo::player::render::test
