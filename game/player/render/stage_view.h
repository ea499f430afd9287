// The stage as it is shown: the one drawing entry the window and the
// headless tool's pictures share, so a picture of a tick is what the window
// showed on that tick.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include "game/player/render/movie_art.h"
#include "game/player/render_tree.h"

namespace kestrimo::player::render {

// Where a stage of `stage` pixels goes in `box`: scaled uniformly to fit,
// centred (the rest of the box is the page around it).
QRectF fitStageRect(const QSizeF& stage, const QRectF& box);

// Paints `tree` over the movie's background (white when it sets none) into
// `target`, the stage of `stage` pixels scaled to fill it, clipped to it.
// Leaves everything outside `target` as it was. On a device with more pixels
// than logical ones (a high-density screen) the stage is drawn at the
// device's own resolution, filter layers included.
void paintStage(QPainter& painter, const QRectF& target, const QSizeF& stage, const MovieArt& art,
                const RenderNode& tree);

// A picture of a box of `size` pixels as the window shows it: a white page
// with the stage fitted and centred in it.
QImage stagePicture(const QSize& size, const QSizeF& stage, const MovieArt& art, const RenderNode& tree);

}  // namespace kestrimo::player::render
