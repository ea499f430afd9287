// Writes a one-frame fixture movie (solid, gradient and bitmap fills, a line,
// a hole, a curve, a rotation, colour transforms, a mask, a glow, a shadow,
// a JPEG with an alpha plane) and our
// drawing of it, so the two can be compared with another player's picture.
//
//   kestrimo_render_fixture_dump OUT_DIR   ->  OUT_DIR/fixture.swf, OUT_DIR/ours.png
#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>

#include "fixtures.h"
#include "game/player/render/movie_art.h"
#include "game/player/swf/swf.h"

using namespace kestrimo;
using namespace kestrimo::player::render::test;

namespace {

// Builds a file-format matrix from plain factors and a shift in pixels. Scale and skew are rounded
// to 16.16 fixed point, so 1.5 becomes 98304, while the translation goes through px() into twips.
// The flags are set just where a part differs from the identity; a reader must take 1 for a
// missing scale and 0 for a missing rotation, as transformOf() does.
swf::Matrix matrix(double sx, double sy, double r0, double r1, double txPx, double tyPx) {
    swf::Matrix m;
    m.hasScale = sx != 1 || sy != 1;
    m.scaleX = static_cast<std::int32_t>(std::lround(sx * 65536));
    m.scaleY = static_cast<std::int32_t>(std::lround(sy * 65536));
    m.hasRotate = r0 != 0 || r1 != 0;
    m.rotateSkew0 = static_cast<std::int32_t>(std::lround(r0 * 65536));
    m.rotateSkew1 = static_cast<std::int32_t>(std::lround(r1 * 65536));
    m.translateX = px(txPx);
    m.translateY = px(tyPx);
    return m;
}

// Makes a version 2 placement. Callers that attach filters raise the version to 3 themselves,
// since the older tag has no field for a filter list.
swf::PlaceObject place(std::uint16_t depth, std::uint16_t id, swf::Matrix m) {
    swf::PlaceObject po;
    po.version = 2;
    po.depth = depth;
    po.characterId = id;
    po.matrix = m;
    return po;
}

// Undoes the fixed point of matrix() for the render tree. A part whose flag is off falls back to
// the identity, whatever its fields hold. The translation is copied without scaling, so it stays
// in twips.
player::Transform transformOf(const swf::Matrix& m) {
    player::Transform t;
    t.a = m.hasScale ? m.scaleX / 65536.0 : 1;
    t.d = m.hasScale ? m.scaleY / 65536.0 : 1;
    t.b = m.hasRotate ? m.rotateSkew0 / 65536.0 : 0;
    t.c = m.hasRotate ? m.rotateSkew1 / 65536.0 : 0;
    t.tx = m.translateX;
    t.ty = m.translateY;
    return t;
}

// Multipliers are 8.8 fixed point, where 256 means 1.0, and become fractions; the added terms stay
// on the 0..255 scale. A group whose flag is off keeps the defaults of ColorXform.
player::ColorXform colorOf(const swf::ColorTransform& c) {
    player::ColorXform x;
    if (c.hasMult) {
        x.rMult = c.multR / 256.0, x.gMult = c.multG / 256.0;
        x.bMult = c.multB / 256.0, x.aMult = c.multA / 256.0;
    }
    if (c.hasAdd) x.rAdd = c.addR, x.gAdd = c.addG, x.bAdd = c.addB, x.aAdd = c.addA;
    return x;
}

// Assembles the tag list: each character is defined before the placement that names its id, and
// one ShowFrame ends the frame. Placements put the characters side by side on a 640 x 480 stage,
// so a difference can be traced to one feature. When adding one, take an unused id and depth,
// because treeOf() turns each placement into a node of its own.
swf::Movie fixtureMovie() {
    std::vector<swf::Tag> tags;
    // The format expects this tag ahead of the others in the file.
    tags.push_back(swf::FileAttributes{0});
    tags.push_back(swf::SetBackgroundColor{swf::Rgba{255, 255, 255, 255}});

    // 1: red square with a 4 px black outline.
    {
        swf::DefineShape s = rectShape(1, 0, 0, px(80), px(80), solid(220, 30, 30));
        // The outline is centred on the edge, so half of its 4 px lies outside the square and the
        // bounds grow by 2 px on each side.
        s.bounds = swf::Rect{-px(2), px(82), -px(2), px(82)};
        swf::LineStyle line;
        line.width = px(4);
        line.color = swf::Rgba{0, 0, 0, 255};
        s.styles.lines.push_back(line);
        // Style indexes count from 1, with 0 for no line. This relies on the first record of
        // rectShape() being a style change; std::get throws otherwise.
        std::get<swf::StyleChange>(s.records[0]).line = 1;
        tags.push_back(s);
    }
    // 2: linear gradient, red to blue, over 160 px.
    {
        swf::FillStyle f;
        f.type = swf::FillType::LinearGradient;
        // The gradient square is 32768 twips wide and centred on the origin. Scaled to 160 px it
        // covers -80..80, and the shift of 80 px brings it to 0..160, the width of the shape.
        f.matrix = matrix(px(160) / 32768.0, px(160) / 32768.0, 0, 0, 80, 0);
        f.gradient.records = {{0, {255, 0, 0, 255}}, {128, {255, 255, 0, 255}}, {255, {0, 0, 255, 255}}};
        tags.push_back(rectShape(2, 0, 0, px(160), px(60), f));
    }
    // 3: radial gradient, white centre to dark green edge.
    {
        swf::FillStyle f;
        f.type = swf::FillType::RadialGradient;
        // Here the scale maps the half-width 16384 to the radius, 60 px. The corners of the 120 px
        // shape lie about 85 px from the centre, past the radius, and so show the end colour.
        f.matrix = matrix(px(60) / 16384.0, px(60) / 16384.0, 0, 0, 60, 60);
        f.gradient.records = {{0, {255, 255, 255, 255}}, {255, {0, 100, 0, 255}}};
        tags.push_back(rectShape(3, 0, 0, px(120), px(120), f));
    }
    // 4: a 4 x 4 checker bitmap with alpha; 5: a shape filled with it, repeated.
    {
        swf::Bytes argb;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const bool on = (x + y) % 2 == 0;
                // Bytes run alpha, red, green, blue, with the colours already multiplied by the
                // alpha. The second pixel, 128 red at alpha 128, is therefore full red at half
                // opacity; a colour byte should not exceed its alpha.
                const swf::Bytes p = on ? swf::Bytes{255, 0, 128, 255} : swf::Bytes{128, 128, 64, 0};
                argb.insert(argb.end(), p.begin(), p.end());
            }
        swf::DefineBitsLossless b;
        b.id = 4;
        b.version = 2;
        b.format = 5;
        b.width = b.height = 4;
        b.zlibData = swf::deflate(argb);
        tags.push_back(b);
        // At 10 px per bitmap pixel a tile is 40 px, so the 100 x 60 shape shows two and a half
        // tiles across and one and a half down.
        tags.push_back(
            rectShape(5, 0, 0, px(100), px(60), bitmapFill(swf::FillType::NonSmoothedRepeatingBitmap, 4, 10)));
    }
    // 6: a blue ring with a curved top.
    {
        std::vector<swf::ShapeRecord> recs;
        recs.push_back(moveTo(0, px(100)));
        recs.push_back(sides(0, 1));
        edgesTo(recs, {0, px(100)}, {{0, px(40)}});
        // Both pairs are relative: the control point, then the end point from there. From (0, 40)
        // the control is (50, -40) and the end (100, 40), so the curve peaks at y = 0.25 * 40 -
        // 0.5 * 40 + 0.25 * 40 = 0, just touching the top of the declared bounds.
        recs.push_back(swf::CurvedEdge{px(50), px(-80), px(50), px(80)});
        // edgesTo() is given its start point explicitly, so it has to match where the curve ended.
        edgesTo(recs, {px(100), px(40)}, {{px(100), px(100)}, {0, px(100)}});
        // The two sides are swapped compared with the stripes of shape 8, which puts the fill
        // outside this rectangle and leaves a hole.
        rectRecords(recs, px(30), px(50), px(70), px(85), 1, 0);
        tags.push_back(shapeWith(6, swf::Rect{0, px(100), 0, px(100)}, {solid(40, 60, 200)}, recs));
    }
    // 7: a disc-ish mask (octagon) and 8: stripes it cuts.
    {
        std::vector<swf::ShapeRecord> recs;
        recs.push_back(moveTo(px(30), 0));
        recs.push_back(sides(0, 1));
        edgesTo(recs, {px(30), 0},
                {{px(70), 0},
                 {px(100), px(30)},
                 {px(100), px(70)},
                 {px(70), px(100)},
                 {px(30), px(100)},
                 {0, px(70)},
                 {0, px(30)},
                 {px(30), 0}});
        tags.push_back(shapeWith(7, swf::Rect{0, px(100), 0, px(100)}, {solid(0, 255, 0)}, recs));
        std::vector<swf::ShapeRecord> stripes;
        // Bars 10 px high with gaps of 10 px; the last one covers y = 100..110.
        for (int i = 0; i < 6; ++i) rectRecords(stripes, 0, px(i * 20), px(140), px(i * 20 + 10), 0, 1);
        tags.push_back(shapeWith(8, swf::Rect{0, px(140), 0, px(120)}, {solid(120, 0, 160)}, stripes));
    }

    // 10: a JPEG with an alpha plane rising from left to right; 11: a shape
    // showing it twice its size. 12: the checker clipped, in a shape larger
    // than the bitmap.
    {
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(QColor(200, 40, 40));
        QByteArray jpeg;
        QBuffer buf(&jpeg);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPEG", 95);
        swf::Bytes alpha(32 * 32);
        // One alpha byte per pixel, row by row. The ramp runs from 0 to 31 * 8 = 248, which still
        // fits a byte; a wider image would wrap round with this step.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) alpha[y * 32 + x] = static_cast<std::uint8_t>(x * 8);
        swf::DefineBitsJpeg j;
        j.id = 10;
        j.version = 3;
        j.imageData.assign(jpeg.begin(), jpeg.end());
        j.alphaZlib = swf::deflate(alpha);
        tags.push_back(j);
        tags.push_back(rectShape(11, 0, 0, px(64), px(64), bitmapFill(swf::FillType::ClippedBitmap, 10, 2)));
        // The bitmap covers 40 px of the 60 px shape; the remaining 20 px to the right and below
        // are there to show how a clipped fill carries on past its edge.
        tags.push_back(rectShape(12, 0, 0, px(60), px(60), bitmapFill(swf::FillType::NonSmoothedClippedBitmap, 4, 10)));
    }

    tags.push_back(place(1, 1, matrix(1, 1, 0, 0, 30, 30)));
    tags.push_back(place(2, 2, matrix(1, 1, 0, 0, 150, 30)));
    tags.push_back(place(3, 3, matrix(1, 1, 0, 0, 350, 20)));
    // Rotated by 30 degrees and scaled 1.5.
    const double a = M_PI / 6;
    // Cosine and sine carry the factor 1.5 too: the scales are about 1.299 and the skews 0.75 and
    // -0.75. With y pointing down, this sign order turns the shape clockwise.
    tags.push_back(
        place(4, 5, matrix(1.5 * std::cos(a), 1.5 * std::cos(a), 1.5 * std::sin(a), -1.5 * std::sin(a), 520, 40)));
    tags.push_back(place(5, 6, matrix(1, 1, 0, 0, 30, 180)));
    {
        swf::PlaceObject tinted = place(6, 6, matrix(1, 1, 0, 0, 160, 180));
        swf::ColorTransform c;
        c.hasMult = true;
        // With the addition below, the ring's (40, 60, 200) becomes 40 * 0.5 + 100 = 120 red, 60
        // green and 200 * 0.25 = 50 blue.
        c.multR = 128, c.multG = 256, c.multB = 64, c.multA = 256;
        c.hasAdd = true;
        c.addR = 100, c.addG = 0, c.addB = 0, c.addA = 0;
        tinted.colorTransform = c;
        tags.push_back(tinted);
    }
    {
        swf::PlaceObject mask = place(7, 7, matrix(1, 1, 0, 0, 310, 190));
        // The mask sits at depth 7 and cuts what lies above it up to and including depth 8, which
        // is just the stripes. They reach 20 px past it on the left and right, so the cut is
        // visible there.
        mask.clipDepth = 8;
        tags.push_back(mask);
        tags.push_back(place(8, 8, matrix(1, 1, 0, 0, 290, 180)));
    }
    {
        swf::PlaceObject glowing = place(9, 1, matrix(1, 1, 0, 0, 480, 220));
        glowing.version = 3;
        swf::GlowFilter g;
        g.color = swf::Rgba{255, 200, 0, 255};
        // Blur sizes are 16.16 fixed point, here 10 px, while the strength is 8.8, here 2.0.
        g.blurX = g.blurY = 10 << 16;
        g.strength = 2 * 256;
        g.passes = 1;
        glowing.filters = std::vector<swf::Filter>{g};
        tags.push_back(glowing);
    }
    {
        swf::PlaceObject shadowed = place(10, 6, matrix(1, 1, 0, 0, 60, 330));
        shadowed.version = 3;
        swf::DropShadowFilter d;
        d.color = swf::Rgba{0, 0, 0, 200};
        d.blurX = d.blurY = 6 << 16;
        // The angle is in radians as 16.16 fixed point. At 45 degrees the distance of 8 px moves
        // the shadow about 5.7 px right and 5.7 px down.
        d.angle = static_cast<std::int32_t>(M_PI / 4 * 65536);
        d.distance = 8 << 16;
        d.passes = 1;
        shadowed.filters = std::vector<swf::Filter>{d};
        tags.push_back(shadowed);
    }
    tags.push_back(place(11, 11, matrix(1, 1, 0, 0, 300, 340)));
    tags.push_back(place(12, 12, matrix(1, 1, 0, 0, 200, 340)));
    {
        swf::PlaceObject faded = place(13, 1, matrix(1, 1, 0, 0, 420, 340));
        swf::ColorTransform c;
        c.hasMult = true;
        c.multA = 128;
        faded.colorTransform = c;
        tags.push_back(faded);
    }
    // Glows under colour transforms: faded to half, and darkened.
    for (int i = 0; i < 2; ++i) {
        swf::PlaceObject po = place(static_cast<std::uint16_t>(14 + i), 1, matrix(0.5, 0.5, 0, 0, 530 + 60 * i, 350));
        po.version = 3;
        swf::GlowFilter g;
        g.color = swf::Rgba{0, 160, 255, 255};
        g.blurX = g.blurY = 8 << 16;
        g.strength = 2 * 256;
        po.filters = std::vector<swf::Filter>{g};
        swf::ColorTransform c;
        c.hasMult = true;
        if (i == 0)
            c.multA = 128;
        else
            c.multR = c.multG = c.multB = 77;
        po.colorTransform = c;
        tags.push_back(po);
    }
    // 15: a focal gradient, its brightest point right of centre.
    {
        swf::FillStyle f;
        f.type = swf::FillType::FocalGradient;
        f.matrix = matrix(px(25) / 16384.0, px(25) / 16384.0, 0, 0, 25, 25);
        f.gradient.records = {{0, {255, 255, 255, 255}}, {255, {120, 0, 60, 255}}};
        // In 8.8 fixed point 179 / 256 is about 0.7, so the brightest point lies 0.7 * 25 = 17.5
        // px right of the centre, at x = 42.5 within the shape.
        f.gradient.focalPoint = 179;  // 0.7
        tags.push_back(rectShape(15, 0, 0, px(50), px(50), f));
        tags.push_back(place(30, 15, matrix(1, 1, 0, 0, 585, 270)));
    }
    // A row of filter variants on small copies of the square: a three-pass
    // blur, an inner glow, a knocked-out glow, an inner shadow, a three-pass
    // glow.
    {
        std::vector<swf::Filter> variants;
        swf::BlurFilter blur;
        blur.blurX = blur.blurY = 8 << 16;
        blur.passes = 3;
        variants.push_back(blur);
        swf::GlowFilter g;
        g.color = swf::Rgba{0, 160, 255, 255};
        g.blurX = g.blurY = 8 << 16;
        g.strength = 2 * 256;
        // The variants are copied from g, which itself stays unchanged, so each glow differs from
        // it in a single setting.
        swf::GlowFilter inner = g;
        inner.inner = true;
        variants.push_back(inner);
        swf::GlowFilter knocked = g;
        knocked.knockout = true;
        variants.push_back(knocked);
        swf::DropShadowFilter shadow;
        shadow.color = swf::Rgba{0, 0, 0, 255};
        shadow.blurX = shadow.blurY = 4 << 16;
        shadow.distance = 4 << 16;
        shadow.angle = static_cast<std::int32_t>(M_PI / 4 * 65536);
        shadow.inner = true;
        variants.push_back(shadow);
        swf::GlowFilter three = g;
        three.passes = 3;
        variants.push_back(three);
        for (std::size_t i = 0; i < variants.size(); ++i) {
            // Depths 20 to 24. The outlined square shrinks to about 34 px, which leaves some 26 px
            // between neighbours for the glows to spread.
            swf::PlaceObject po =
                place(static_cast<std::uint16_t>(20 + i), 1, matrix(0.4, 0.4, 0, 0, 200 + 60.0 * i, 436));
            po.version = 3;
            po.filters = std::vector<swf::Filter>{variants[i]};
            tags.push_back(po);
        }
    }
    tags.push_back(swf::ShowFrame{});
    swf::Movie m = movieOf(tags);
    // Leaves the body of the written file uncompressed; the bitmap data inside it is deflated all
    // the same.
    m.compressed = false;
    return m;
}

// The tree the player would hand over for frame 1 of this movie.
player::RenderNode treeOf(const swf::Movie& movie) {
    // Walks the tags once and makes a child of each placement that names a character. There is no
    // handling of moves, removals or later frames, so it fits this one-frame movie and not movies
    // in general. Children keep tag order, not depth order: depth 30 comes before 20 to 24, and
    // those shapes lie far apart.
    player::RenderNode root;
    for (const swf::Tag& t : movie.tags) {
        const auto* po = std::get_if<swf::PlaceObject>(&t);
        if (!po || !po->characterId) continue;
        player::RenderNode n = node(*po->characterId, po->depth);
        if (po->matrix) n.transform = transformOf(*po->matrix);
        if (po->colorTransform) n.color = colorOf(*po->colorTransform);
        if (po->clipDepth) n.clipDepth = *po->clipDepth;
        if (po->filters) n.filters = *po->filters;
        root.children.push_back(std::move(n));
    }
    return root;
}

}  // namespace

// Exits with 2 on wrong usage and 1 when an output cannot be written. OUT_DIR has to exist
// already, as opening a file does not create its directory.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const swf::Movie movie = fixtureMovie();
    // The file and the picture come from the same movie object. Our drawing is made from memory,
    // not by reading the file back.
    const swf::Bytes bytes = swf::write(movie);
    QFile file(out.filePath("fixture.swf"));
    // A short write counts as a failure too, hence the comparison with the full size.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return 1;
    }
    file.close();

    player::render::MovieArt art(movie);
    QImage img(640, 480, QImage::Format_ARGB32_Premultiplied);
    img.fill(art.background().value_or(Qt::white));
    QPainter p(&img);
    art.drawTree(p, treeOf(movie), QTransform());
    // The painter must let go of the image before it is saved.
    p.end();
    if (!img.save(out.filePath("ours.png"))) {
        std::fprintf(stderr, "cannot write ours.png\n");
        return 1;
    }
    std::printf("%s\n%s\n", qPrintable(file.fileName()), qPrintable(out.filePath("ours.png")));
    return 0;
}
