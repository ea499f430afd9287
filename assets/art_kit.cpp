#include "assets/art_kit.h"

#include <QPainterPath>

#include "assets/drawings.h"
#include "assets/shape_recorder.h"

namespace kestrimo::assets {

namespace {
std::uint16_t take(Dictionary& dict, std::uint16_t id) { return id ? id : dict.newId(); }
}  // namespace

std::uint16_t svgShape(Dictionary& dict, const QString& file, std::uint16_t id) {
    id = take(dict, id);
    const QString path = dict.artFile(file);
    dict.add(drawShape(id, [&](QPainter& p) { paintSvg(p, path); }));
    return id;
}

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

std::uint16_t letteringShape(Dictionary& dict, const QString& text, double pixelSize,
                             const QBrush& fill, QColor rim, std::uint16_t id) {
    const QPainterPath path = letteringPath(text, pixelSize);
    return codeShape(dict, [&](QPainter& p) {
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
    }, id);
}

std::uint16_t placeholderShape(Dictionary& dict) {
    return codeShape(dict, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 0));
        p.drawRect(QRectF(-5, -5, 10, 10));
    });
}

std::array<std::uint16_t, 10> digitShapes(Dictionary& dict) {
    std::array<std::uint16_t, 10> ids{};
    const QBrush fill(twoTone(QLinearGradient(0, -10, 0, 10), QColor(255, 255, 255), QColor(255, 214, 90)));
    for (int d = 0; d < 10; ++d)
        ids[static_cast<std::size_t>(d)] = letteringShape(dict, QString::number(d), 20, fill, QColor(60, 20, 10));
    return ids;
}

swf::DefineSprite digitSprite(const TimelineLayout& layout, const std::array<std::uint16_t, 10>& digits) {
    Frames frames(layout.frameCount);
    for (int f = 1; f <= frames.count(); ++f) {
        if (f > 1) frames[f].emplace_back(removeAt(1));
        frames[f].emplace_back(place({.depth = 1, .id = digits[static_cast<std::size_t>(f - 1)]}));
    }
    return sprite(layout, frames);
}

std::vector<swf::ButtonCondAction> onRelease(std::optional<player::KeyCode> key) {
    swf::ButtonCondAction a;
    a.conditions = swf::kCondOverDownToOverUp;
    a.keyPress = key ? static_cast<std::uint8_t>(*key) : 0;
    return {a};
}

swf::DefineButton2 plateButton(Dictionary& dict, std::uint16_t id, const PlateStyle& style,
                               std::vector<swf::ButtonCondAction> actions) {
    const QSizeF size = style.size;
    const std::uint16_t shadow = codeShape(dict, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        const QSizeF s = size * 1.2;
        p.drawRoundedRect(QRectF(-s.width() / 2 + 3, -s.height() / 2 + 4, s.width(), s.height()),
                          s.height() / 3, s.height() / 3);
    });
    auto glow = [&](QColor c) {
        return codeShape(dict, [&, c](QPainter& p) {
            QRadialGradient g(QPointF(0, 0), size.width() * 0.75);
            g.setColorAt(0.55, c);
            QColor clear = c;
            clear.setAlpha(0);
            g.setColorAt(1, clear);
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(QPointF(0, 0), size.width() * 0.75, size.height() * 1.1);
        });
    };
    const std::uint16_t over = glow(QColor(255, 255, 255, 200));
    const std::uint16_t down = glow(QColor(255, 40, 40, 210));
    const std::uint16_t plate = codeShape(dict, [&](QPainter& p) { paintPlate(p, size, style.light, style.dark); });
    const std::uint16_t caption =
        letteringShape(dict, style.caption, style.captionPixels, QBrush(Qt::white), style.dark.darker(160));
    const QSizeF hit = style.hitArea.isEmpty() ? size : style.hitArea;
    const std::uint16_t hitShape = codeShape(dict, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRect(QRectF(-hit.width() / 2, -hit.height() / 2, hit.width(), hit.height()));
    });

    using namespace swf;
    auto record = [](std::uint8_t states, std::uint16_t character, std::uint16_t depth) {
        ButtonRecord r;
        r.states = states;
        r.characterId = character;
        r.depth = depth;
        return r;
    };
    DefineButton2 button;
    button.id = id;
    const std::uint8_t shown = kButtonUp | kButtonOver | kButtonDown;
    button.records = {record(shown, shadow, 1), record(kButtonOver, over, 2), record(kButtonDown, down, 3),
                      record(shown, plate, 4), record(shown, caption, 5), record(kButtonHitTest, hitShape, 6)};
    button.actions = std::move(actions);
    return button;
}

}  // namespace kestrimo::assets
