// A way to draw a render tree into an image with QPainter and read its
// pixels back, over the small movies of movie_fixtures.h.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "game/player/render/movie_art.h"
#include "tests/player/render/movie_fixtures.h"

namespace kestrimo::player::render::test {

// Draws the tree on a `w` x `h` image, one stage pixel to one image pixel.
inline QImage draw(MovieArt& art, const RenderNode& root, int w = 64, int h = 64, QColor background = Qt::white) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(background);
    QPainter p(&img);
    art.drawTree(p, root, QTransform());
    p.end();
    return img;
}

inline QImage draw(const swf::Movie& movie, const RenderNode& root, int w = 64, int h = 64,
                   QColor background = Qt::white) {
    MovieArt art(movie);
    return draw(art, root, w, h, background);
}

// Channel-by-channel closeness, with the values in the failure message.
inline ::testing::AssertionResult near(const QImage& img, int x, int y, QColor want, int tolerance) {
    const QColor got = img.pixelColor(x, y);
    const int worst = std::max({std::abs(got.red() - want.red()), std::abs(got.green() - want.green()),
                                std::abs(got.blue() - want.blue()), std::abs(got.alpha() - want.alpha())});
    if (worst <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is "
                                         << got.name(QColor::HexArgb).toStdString() << ", want "
                                         << want.name(QColor::HexArgb).toStdString() << " within " << tolerance;
}

}  // namespace kestrimo::player::render::test
