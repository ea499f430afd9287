/*
 * Turns SVG files, lettering, images and painter code into SWF tags held by a Dictionary, and
 * hands back the character ids that placements use. A simple shape goes from a painter callback
 * through drawShape into the dictionary; the floor shadow, digits and plate button are built on
 * the ids of such shapes. Parts are added before whatever refers to them, because a SWF character
 * must be defined before its use. The dictionary holds the shared state: id counter, tag list and
 * map of reusable shapes. digitSprite and plateButton return their tag without adding it, so that
 * step is left to the caller.
 */
#include "assets/art_kit.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "assets/drawings.h"
#include "assets/generators.h"
#include "assets/shape_recorder.h"
#include "game/characters.h"
#include "game/player/swf/units.h"

namespace kestrimo::assets {

namespace {
// An id of 0 draws the next number from the dictionary (1000, 1001 and so on); any other is used
// as given. Clashes are not checked, so a fixed id must be unique and lie outside the numbers the
// counter hands out.
std::uint16_t take(Dictionary& dict, std::uint16_t id) { return id ? id : dict.newId(); }
}  // namespace

std::uint16_t svgShape(Dictionary& dict, const QString& file, std::uint16_t id) {
    id = take(dict, id);
    const QString path = dict.artFile(file);
    dict.add(drawShape(id, [&](QPainter& p) { paintSvg(p, path); }));
    return id;
}

// The id is remembered under the name exactly as passed, so two spellings of one path give two
// shapes. floorShadow keeps its entry in the same map.
std::uint16_t sharedSvgShape(Dictionary& dict, const QString& file) {
    auto& shared = dict.sharedShapes();
    if (const auto it = shared.find(file); it != shared.end()) return it->second;
    const std::uint16_t id = svgShape(dict, file);
    shared.emplace(file, id);
    return id;
}

std::uint16_t codeShape(Dictionary& dict, const std::function<void(QPainter&)>& paint, std::uint16_t id) {
    id = take(dict, id);
    dict.add(drawShape(id, paint));
    return id;
}

std::uint16_t letteringShape(Dictionary& dict, const QString& text, double pixelSize, const QBrush& fill, QColor rim,
                             std::uint16_t id) {
    const QPainterPath path = letteringPath(text, pixelSize);
    return codeShape(
        dict,
        [&](QPainter& p) {
            // The pen is a tenth of the lettering size but at least 1.5 wide, and the fill covers
            // its inner half: at size 30 the pen is 3 and 1.5 of it shows.
            if (rim.alpha() > 0) {
                // The rim goes under the fill so only its outer half shows and
                // thin strokes of a glyph stay readable.
                p.setPen(QPen(rim, std::max(1.5, pixelSize / 10), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.setBrush(Qt::NoBrush);
                p.drawPath(path);
            }
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawPath(path);
        },
        id);
}

// Adds the shape alone; the caller adds the tag that defines `bitmapId`, as effects::define does
// for the guard flash. The image must not be empty, because its width and height are divisors
// here.
std::uint16_t bitmapShape(Dictionary& dict, const QImage& image, std::uint16_t bitmapId, QRectF area,
                          std::uint16_t id) {
    id = take(dict, id);
    dict.add(drawShape(
        id,
        [&](QPainter& p) {
            QBrush brush(image);
            // Qt applies the left factor first, so the picture is scaled and then moved. An image
            // 110 wide over an area from -27.5 to 27.5 is scaled by 0.5, and its right edge lands
            // on 110 * 0.5 - 27.5 = 27.5.
            brush.setTransform(QTransform::fromScale(area.width() / image.width(), area.height() / image.height()) *
                               QTransform::fromTranslate(area.left(), area.top()));
            p.setPen(Qt::NoPen);
            p.setBrush(brush);
            p.drawRect(area);
        },
        [&](ShapeRecorder& r) { r.registerBitmap(image, bitmapId, swf::FillType::ClippedBitmap); }));
    return id;
}

std::uint16_t hatchShape(Dictionary& dict, const QPainterPath& area) {
    const QImage hatching = shadingImage();
    // The tag list itself tells whether the bitmap exists, so a definition that other code added
    // under this id counts too. This has to be settled before the shape is added, since its fill
    // refers to the bitmap.
    const bool defined = std::any_of(dict.tags().begin(), dict.tags().end(), [](const swf::Tag& tag) {
        const auto* b = std::get_if<swf::DefineBitsLossless>(&tag);
        return b && b->id == game::character::kShadingBitmap;
    });
    if (!defined) dict.add(losslessBitmap(game::character::kShadingBitmap, hatching));
    const std::uint16_t id = dict.newId();
    dict.add(drawShape(
        id,
        [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QBrush(hatching));
            p.drawPath(area);
        },
        [&](ShapeRecorder& r) {
            // A repeating fill tiles the hatching over areas larger than the picture, where
            // bitmapShape uses a clipped one.
            r.registerBitmap(hatching, game::character::kShadingBitmap, swf::FillType::RepeatingBitmap);
        }));
    return id;
}

std::uint16_t floorShadow(Dictionary& dict) {
    const QString key = QStringLiteral("floor shadow");
    auto& shared = dict.sharedShapes();
    if (const auto it = shared.find(key); it != shared.end()) return it->second;
    const std::uint16_t flat = codeShape(dict, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3A, 0x2A, 0x6E, 80));
        p.drawEllipse(QPointF(0, 0), 80, 14);
    });
    QPainterPath core;
    // The core sits off centre, from -54 to 66 across and -7 to 11 down, inside the flat ellipse's
    // -80 to 80 and -14 to 14.
    core.addEllipse(QPointF(6, 2), 60, 9);
    const std::uint16_t hatch = hatchShape(dict, core);
    const std::uint16_t id = dict.newId();
    Frames frames(1);
    // Frames are numbered from 1. The higher depth lays the hatching over the flat ellipse.
    frames[1] = {place({.depth = 1, .id = flat}), place({.depth = 2, .id = hatch})};
    dict.add(sprite(id, frames));
    shared.emplace(key, id);
    return id;
}

// Sets the fill alone, so ink, outline and gloss follow the defaults of LetteringStyle if those
// change.
LetteringStyle goldLettering() {
    LetteringStyle s;
    s.fill = {{0, QColor(0xFF, 0xFB, 0xD0)}, {0.45, QColor(0xFF, 0xD2, 0x1E)}, {1, QColor(0xFF, 0x7A, 0x10)}};
    return s;
}

// Shears, turns, measures the outline, fits, then paints from back to front: shadow, halo,
// outline, fill, gloss. Each step measures what the earlier ones left, so reordering them changes
// the sizes.
std::uint16_t styledLettering(Dictionary& dict, const QString& text, double pixelSize, const LetteringStyle& style,
                              QSizeF fitTo, std::uint16_t id) {
    QPainterPath glyphs = letteringPath(text, pixelSize);
    // The shear adds slant * y to x, and y grows downwards: at slant -0.2 a point 10 above the
    // origin moves 2 to the right.
    if (style.slant != 0) glyphs = QTransform(1, 0, style.slant, 1, 0, 0).map(glyphs);
    if (style.angle != 0) glyphs = QTransform().rotate(style.angle).map(glyphs);
    // Measured on the sheared and turned glyphs, with a floor of one pixel: glyphs 18 high at 1/9
    // get an outline of 2. The fitting below scales the path only, so this width stays as it is.
    const double outline =
        style.outline > 0 && style.ink.alpha() > 0 ? std::max(1.0, glyphs.boundingRect().height() * style.outline) : 0;
    if (!fitTo.isEmpty()) {
        const QRectF box = glyphs.boundingRect();
        // Strokes reach past the glyphs on both sides, so the glyphs get the target less this
        // margin: 100 x 40 with outline 2 and halo 3 leaves 90 x 30. The target must exceed the
        // margin, and the glyph box must have a width and a height, since both are divisors.
        const double margin = 2 * (outline + style.haloWidth);
        glyphs = QTransform::fromScale((fitTo.width() - margin) / box.width(), (fitTo.height() - margin) / box.height())
                     .map(glyphs.translated(-box.center()));
    }
    // Taken again after fitting, because the fill and the gloss run over the final height of the
    // glyphs.
    const QRectF box = glyphs.boundingRect();
    return codeShape(
        dict,
        [&](QPainter& p) {
            // Pen and brush share a colour, which makes a solid silhouette. A pen straddles its
            // path, so callers pass twice the width they want to see.
            auto stroke = [&](const QPainterPath& path, QColor colour, double width) {
                p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.setBrush(colour);
                p.drawPath(path);
            };
            if (!style.shadowOffset.isNull()) {
                QColor shade = style.ink;
                shade.setAlphaF(0.6);
                stroke(glyphs.translated(style.shadowOffset), shade, 2 * outline);
            }
            // The pen spans the outline as well, and the ink drawn next covers that part: outline
            // 2 and halo 3 make a pen 10 wide, of which the outer 3 stay in view.
            if (style.halo.alpha() > 0 && style.haloWidth > 0)
                stroke(glyphs, style.halo, 2 * (outline + style.haloWidth));
            // The outline goes under the fill, so only its outer half shows and
            // the counters of the glyphs stay open.
            if (outline > 0) stroke(glyphs, style.ink, 2 * outline);
            QLinearGradient fill(box.topLeft(), box.bottomLeft());
            fill.setStops(style.fill);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawPath(glyphs);
            if (style.gloss) {
                QPainterPath top;
                // The rectangle ends 42% down the glyphs (21 of 50) and starts 2 pixels outside
                // them at the top and sides, so the intersection cuts only along the lower edge.
                top.addRect(QRectF(box.left() - 2, box.top() - 2, box.width() + 4, box.height() * 0.42 + 2));
                QLinearGradient shine(box.topLeft(), QPointF(box.left(), box.top() + box.height() * 0.42));
                shine.setColorAt(0, QColor(255, 255, 255, 150));
                shine.setColorAt(1, QColor(255, 255, 255, 40));
                p.setBrush(shine);
                p.drawPath(glyphs.intersected(top));
            }
        },
        id);
}

namespace {
swf::Rgba rgba(QColor c) {
    return swf::Rgba{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                     static_cast<std::uint8_t>(c.blue()), static_cast<std::uint8_t>(c.alpha())};
}
}  // namespace

swf::Filter glowFilter(QColor colour, double blur, double strength, bool inner) {
    swf::GlowFilter g;
    g.color = rgba(colour);
    g.blurX = g.blurY = swf::fixed16(blur);
    // Strength is kept in 256ths in 16 signed bits: 1.4 becomes 358, and 128 or more does not fit.
    g.strength = static_cast<std::int16_t>(std::lround(strength * 256));
    g.inner = inner;
    g.passes = 1;
    return g;
}

swf::Filter dropShadowFilter(QColor colour, double blur, double distance, double angleDegrees, double strength) {
    swf::DropShadowFilter d;
    d.color = rgba(colour);
    d.blurX = d.blurY = swf::fixed16(blur);
    // The filter holds its angle in radians, so 45 degrees goes in as about 0.785.
    d.angle = swf::fixed16(angleDegrees * M_PI / 180);
    d.distance = swf::fixed16(distance);
    d.strength = static_cast<std::int16_t>(std::lround(strength * 256));
    d.passes = 1;
    return d;
}

swf::Filter blurFilter(double blur) {
    swf::BlurFilter b;
    b.blurX = b.blurY = swf::fixed16(blur);
    b.passes = 1;
    return b;
}

// Works on its own copy, so the caller's placement is unchanged. Version and filters go together,
// as the earlier place tags have no filter list; filters already on the placement are replaced.
swf::PlaceObject withFilters(swf::PlaceObject placement, std::vector<swf::Filter> filters) {
    placement.version = 3;
    placement.filters = std::move(filters);
    return placement;
}

std::uint16_t placeholderShape(Dictionary& dict) {
    return codeShape(dict, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 0));
        p.drawRect(QRectF(-5, -5, 10, 10));
    });
}

std::array<std::uint16_t, 10> digitShapes(Dictionary& dict, const LetteringStyle& style, double pixelSize) {
    std::array<std::uint16_t, 10> ids{};
    for (int d = 0; d < 10; ++d)
        ids[static_cast<std::size_t>(d)] = styledLettering(dict, QString::number(d), pixelSize, style);
    return ids;
}

// `layout.frameCount` must not exceed 10, since frame f reads digits[f - 1].
swf::DefineSprite digitSprite(const TimelineLayout& layout, const std::array<std::uint16_t, 10>& digits) {
    Frames frames(layout.frameCount);
    for (int f = 1; f <= frames.count(); ++f) {
        // A depth holds one character at a time, so the old digit leaves before the new one is
        // placed in the same frame.
        if (f > 1) frames[f].emplace_back(removeAt(1));
        frames[f].emplace_back(place({.depth = 1, .id = digits[static_cast<std::size_t>(f - 1)]}));
    }
    return sprite(layout, frames);
}

std::vector<swf::ButtonCondAction> onRelease(std::optional<player::KeyCode> key) {
    swf::ButtonCondAction a;
    a.conditions = swf::kCondOverDownToOverUp;
    // A key code of 0 means that no key triggers the action.
    a.keyPress = key ? static_cast<std::uint8_t>(*key) : 0;
    return {a};
}

swf::DefineButton2 plateButton(Dictionary& dict, std::uint16_t id, const PlateStyle& style,
                               std::vector<swf::ButtonCondAction> actions) {
    const QSizeF size = style.size;
    // The shadow: the plate's shape enlarged, a little down and right.
    const QSizeF shadowSize = size * style.shadowScale;
    QPainterPath shadowPath;
    // A 100 x 50 plate at scale 1.2 gets a 120 x 60 shadow from (-57, -26) to (63, 34), with
    // corners of radius 20.
    shadowPath.addRoundedRect(
        QRectF(-shadowSize.width() / 2 + 3, -shadowSize.height() / 2 + 4, shadowSize.width(), shadowSize.height()),
        shadowSize.height() / 3, shadowSize.height() / 3);
    const std::uint16_t shadow = codeShape(dict, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1B, 0x10, 0x26, 150));
        p.drawPath(shadowPath);
    });
    const std::uint16_t plate = codeShape(dict, [&](QPainter& p) { paintPlate(p, size, style.light, style.dark); });
    LetteringStyle captionStyle;
    captionStyle.fill = {{0, Qt::white}, {1, QColor(0xF2, 0xEC, 0xFF)}};
    captionStyle.outline = 1.0 / 12;
    captionStyle.gloss = false;
    if (style.captionShadow) captionStyle.shadowOffset = QPointF(1.5, 2);
    const std::uint16_t caption = styledLettering(dict, style.caption, style.captionPixels, captionStyle);
    // The hit area: a rectangle when the style gives one, else the shadow's
    // and the plate's shapes together.
    QPainterPath hitPath;
    if (!style.hitArea.isEmpty()) {
        const QSizeF hit = style.hitArea;
        hitPath.addRect(QRectF(-hit.width() / 2, -hit.height() / 2, hit.width(), hit.height()));
    } else {
        QPainterPath platePath;
        platePath.addRoundedRect(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()),
                                 size.height() / 3, size.height() / 3);
        // Uniting gives one region; with both outlines in one path, the odd-even rule would leave
        // a hole where they overlap.
        hitPath = shadowPath.united(platePath);
    }
    const std::uint16_t hitShape = codeShape(dict, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        // The colour is never seen, because the shape appears in the hit test state only.
        p.setBrush(Qt::black);
        p.drawPath(hitPath);
    });

    using namespace swf;
    auto record = [](std::uint8_t states, std::uint16_t character, std::uint16_t depth,
                     std::optional<std::vector<Filter>> filters = {}, int darken = 256) {
        ButtonRecord r;
        r.states = states;
        r.characterId = character;
        r.depth = depth;
        r.filters = std::move(filters);
        // The factor is in 256ths and applies to the three colours, not to alpha: 192 keeps three
        // quarters of each. At 256 the record carries no transform.
        if (darken != 256) {
            const auto m = static_cast<std::int16_t>(darken);
            r.colorTransform = ColorTransform{true, m, m, m, 256, false, 0, 0, 0, 0};
        }
        return r;
    };
    DefineButton2 button;
    button.id = id;
    const std::uint8_t shown = kButtonUp | kButtonOver | kButtonDown;
    button.records.push_back(record(shown, shadow, 1, std::vector<Filter>{blurFilter(5)}));
    auto lookOf = [&](QColor glow, double blur) -> std::optional<std::vector<Filter>> {
        // A transparent glow yields no filter list at all, rather than a glow that cannot be seen.
        if (glow.alpha() == 0) return std::nullopt;
        return std::vector<Filter>{glowFilter(glow, blur, 1.4)};
    };
    // The plate has one record per visible state, as its filters and darkening differ between
    // them. The states must not overlap, or two plates would share depth 4 in one state.
    button.records.push_back(record(kButtonUp, plate, 4));
    button.records.push_back(record(kButtonOver, plate, 4, lookOf(style.overGlow, style.overBlur), style.overDarken));
    button.records.push_back(record(kButtonDown, plate, 4, lookOf(style.downGlow, style.downBlur)));
    button.records.push_back(record(kButtonUp | kButtonDown, caption, 5));
    // The caption is darkened by the same factor as the plate, so both dim together; the shadow
    // keeps its look.
    button.records.push_back(record(kButtonOver, caption, 5, std::nullopt, style.overDarken));
    button.records.push_back(record(kButtonHitTest, hitShape, 6));
    button.actions = std::move(actions);
    return button;
}

}  // namespace kestrimo::assets
