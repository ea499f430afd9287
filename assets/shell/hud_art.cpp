// The HUD's drawings and the announcements': gauges, clock, dial, lamp,
// logo, score, paper overlay; the fight call, the knockout, the game over,
// the round announcement, the result panel and the match music holder. The
// structure they fill is in hud_layout.cpp (the HUD) and layout.cpp (the
// announcements).
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <stdexcept>

#include "assets/art_kit.h"
#include "assets/drawings.h"
#include "assets/generators.h"
#include "assets/layouts.h"
#include "assets/screens.h"
#include "assets/shell/layout.h"
#include "game/characters.h"
#include "game/shell/announcement_frames.h"
#include "game/shell/hud_frames.h"

namespace kestrimo::assets::shell {

namespace ch = game::character;

namespace {

// Of the navy backgrounds here only the gauge's slot uses this shade; the result panel, the
// clock's medallion and the bottom bar spell out a lighter and a darker navy of their own.
const QColor kNavy(0x16, 0x14, 0x3A);

// Builds the energy gauge from a frame (depth 1), a fill (5) and a gloss (7). The layout adds
// `bar` at depth 4 with clip depth 6, so `bar` cuts the fill while the frame and the gloss stay
// whole. Moving a drawing to another depth can take it into or out of that mask.
void defineGauge(Dictionary& dict) {
    // 182.35 wide and 27.8 high, with its middle at y = -16.75. The right edge, x = 123.95, is the
    // inner end. The same two numbers appear in the translation of `bar` below and in the gauge's
    // entry in hud_layout.cpp, so all three must change together.
    const QRectF fillArea(QPointF(-58.4, -30.65), QPointF(123.95, -2.85));
    const std::uint16_t frame = codeShape(dict, [fillArea](QPainter& p) {
        const QRectF outer(QPointF(-65.4, -36.3), QPointF(131.8, 5.05));
        const QLinearGradient gold = goldGradient(outer.topLeft(), outer.bottomLeft());
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(gold);
        p.drawRoundedRect(outer, 9, 9);
        // The slot the fill runs in, dark glass.
        p.setPen(QPen(kInk, 1.5));
        QLinearGradient slot(fillArea.topLeft(), fillArea.bottomLeft());
        slot.setColorAt(0, QColor(0x08, 0x06, 0x1A));
        slot.setColorAt(1, kNavy);
        p.setBrush(slot);
        // Grown by 1.5 on each side, so the slot's 1.5 wide outline, which straddles its path,
        // stays 0.75 clear of the fill.
        p.drawRoundedRect(fillArea.adjusted(-1.5, -1.5, 1.5, 1.5), 5, 5);
        // Studs at the outer end.
        p.setPen(QPen(kInk, 1));
        p.setBrush(kGoldLight);
        // x = -61.9 is halfway between the frame's left edge (-65.4) and the fill's (-58.4).
        p.drawEllipse(QPointF(-61.9, -16.6), 2.2, 2.2);
    });
    // Shared by the visible fill and by `bar`, so the mask has the same outline as what it
    // uncovers.
    auto paintFill = [fillArea](QPainter& p) {
        paintGaugeFill(p, fillArea,
                       {{0, QColor(0xFF, 0x3B, 0x1E)}, {0.6, QColor(0xFF, 0x9A, 0x20)}, {1, QColor(0xFF, 0xD9, 0x3A)}},
                       QColor(0x9E, 0x14, 0x28, 110));
    };
    const std::uint16_t fill = codeShape(dict, paintFill);
    const std::uint16_t gloss = codeShape(dict, [fillArea](QPainter& p) {
        paintGloss(p, QRectF(fillArea.left() + 2, fillArea.top() + 2, fillArea.width() - 4, fillArea.height() * 0.38));
    });
    // `bar` draws the fill's own shape with its origin at the fill's inner end.
    const std::uint16_t barShape = codeShape(dict, [&](QPainter& p) {
        // Brings the inner end's middle (123.95, -16.75) to the origin, so the shape runs from x =
        // -182.35 to 0. The layout places `bar` at (123.95, -16.75), which lays it exactly over
        // the fill, and a change of its horizontal scale keeps the inner end fixed.
        p.translate(-123.95, 16.75);
        paintFill(p);
    });
    const std::uint16_t bar = dict.newId();
    dict.add(stillSprite(bar, barShape));
    Frames gauge(1);
    gauge[1] = {place({.depth = 1, .id = frame}), place({.depth = 5, .id = fill}), place({.depth = 7, .id = gloss})};
    // The layout's place named "bar" has no character id; this map supplies it.
    dict.add(sprite(layoutOf(ch::kEnergyGauge), gauge, {{"bar", bar}}));
}

// Builds the super dial: face (depth 1), segments (3) and rim (6). The layout adds the turning
// mask with clip depth 5, so it uncovers the segments but leaves the rim and its gloss alone.
void defineDial(Dictionary& dict) {
    const std::uint16_t face = codeShape(dict, [](QPainter& p) {
        QRadialGradient g(QPointF(-18, -22), 90);
        g.setColorAt(0, QColor(0x8A, 0x4A, 0xC0));
        g.setColorAt(0.6, QColor(0x5A, 0x2A, 0x8C));
        g.setColorAt(1, QColor(0x24, 0x10, 0x40));
        p.setPen(QPen(kInk, 2));
        p.setBrush(g);
        p.drawEllipse(QPointF(0, 0), 65, 70);
        // The empty track the segments light up on.
        QPainterPath track;
        track.arcMoveTo(QRectF(-60, -60, 120, 120), 180);
        // Qt counts angles anticlockwise from three o'clock, so a sweep of -90 from 180 goes from
        // the left over to the top. The next arc comes back along the inner radius with +90, and
        // arcTo joins the two with a straight edge.
        track.arcTo(QRectF(-60, -60, 120, 120), 180, -90);
        track.arcTo(QRectF(-38, -38, 76, 76), 90, 90);
        track.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x10, 0x06, 0x20, 170));
        p.drawPath(track);
    });
    const std::uint16_t segments = codeShape(dict, [](QPainter& p) {
        // A quarter ring of six segments from the left round to the top,
        // yellow to flame red, each with an ink edge.
        for (int i = 0; i < 6; ++i) {
            QPainterPath seg;
            // Each segment has 15 degrees, fills 13 and leaves 1 free at either end. The first
            // runs from 179 to 166, the second from 164 to 151 and the last from 104 to 91, so
            // neighbours are 2 degrees apart.
            const double a0 = 180 - i * 15.0 - 1, span = 13.0;
            seg.arcMoveTo(QRectF(-59, -59, 118, 118), a0);
            // Radii of 59 and 39 keep the segments one unit inside the track, which spans 60 to
            // 38.
            seg.arcTo(QRectF(-59, -59, 118, 118), a0, -span);
            seg.arcTo(QRectF(-39, -39, 78, 78), a0 - span, span);
            seg.closeSubpath();
            p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // The hue falls by 9 a step, from 52 for the leftmost segment to 7 for the topmost.
            p.setBrush(QColor::fromHsv(52 - i * 9, 220, 255));
            p.drawPath(seg);
        }
    });
    const std::uint16_t rim = codeShape(dict, [](QPainter& p) {
        QPainterPath ring;
        ring.addEllipse(QPointF(0, 0), 66, 71);
        // A QPainterPath fills by the odd-even rule unless told otherwise, so this second ellipse
        // cuts a hole and leaves a band 5 wide. The band's outer edge lies just past the face's 65
        // by 70 ellipse and covers its outline.
        ring.addEllipse(QPointF(0, 0), 61, 66);
        const QLinearGradient gold = goldGradient(QPointF(0, -71), QPointF(0, 71));
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(gold);
        p.drawPath(ring);
        // The glass: a gloss over the upper left.
        QPainterPath shine;
        shine.addEllipse(QRectF(-50, -58, 70, 40));
        QRadialGradient g(QPointF(-15, -38), 40);
        g.setColorAt(0, QColor(255, 255, 255, 90));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(shine);
    });
    // Half a disc: as it turns it uncovers more of the segments.
    const std::uint16_t half = codeShape(dict, [](QPainter& p) {
        QPainterPath d;
        d.moveTo(0, 0);
        // The arc runs from the left over the top to the right, which gives the upper half of an
        // ellipse centred on the origin. The flat side passes through the origin, the point the
        // mask turns about, so a turn sweeps that edge round like a clock hand.
        d.arcTo(QRectF(-119.5, -115.5, 239, 231), 180, -180);
        d.closeSubpath();
        p.setPen(Qt::NoPen);
        // The colour is never seen: an SWF clip layer cuts with its shape alone.
        p.setBrush(Qt::black);
        p.drawPath(d);
    });
    dict.add(stillSprite(ch::kSuperDialMask, half));
    Frames dial(1);
    dial[1] = {place({.depth = 1, .id = face}), place({.depth = 3, .id = segments}), place({.depth = 6, .id = rim})};
    dict.add(sprite(layoutOf(ch::kSuperDial), dial));
}

// Builds the ready lamp: a small still flame when unlit, and when lit a looping sprite in which
// two large flames take turns beside the caption.
void defineReadyLamp(Dictionary& dict) {
    // A flame in three cel layers (red, orange, yellow core) with an ink
    // outline; `lick` leans the tip.
    auto flame = [&](double size, double lick) {
        return codeShape(dict, [size, lick](QPainter& p) {
            // One closed flame outline for size `s`: the tip is at (lean * s, -s), and the curve
            // under the base reaches down to about 0.475 * s. The origin therefore lies inside the
            // flame, and the layers below can be scaled about it.
            auto tongue = [&](double s, double lean) {
                QPainterPath f;
                f.moveTo(lean * s, -s);
                f.cubicTo(s * 0.25 + lean * s * 0.5, -s * 0.55, s * 0.62, -s * 0.1, s * 0.5, s * 0.25);
                f.cubicTo(s * 0.4, s * 0.55, -s * 0.4, s * 0.55, -s * 0.5, s * 0.25);
                f.cubicTo(-s * 0.62, -s * 0.1, -s * 0.3 + lean * s * 0.5, -s * 0.45, lean * s, -s);
                return f;
            };
            // The outline grows with the flame but is at least 1 wide: size 13 would give 0.93 and
            // gets 1, size 32 gets about 2.3.
            p.setPen(QPen(kInk, std::max(1.0, size / 14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(QColor(0xE8, 0x32, 0x1E));
            p.drawPath(tongue(size, lick));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xFF, 0x9A, 0x20));
            // The inner layers are shrunk and then moved down so that they stay inside the red one
            // near the base. For size 32 the tips are at y = -32, -19.8 and -6.4, while the bases
            // end at about 15.2, 14.1 and 13.4. The orange layer leans against the other two.
            p.drawPath(tongue(size * 0.72, -lick * 0.5).translated(0, size * 0.1));
            p.setBrush(QColor(0xFF, 0xF0, 0x90));
            p.drawPath(tongue(size * 0.42, lick * 0.3).translated(0, size * 0.22));
        });
    };
    const std::uint16_t small = flame(13, 0.1);
    const std::uint16_t bigA = flame(32, 0.15);
    const std::uint16_t bigB = flame(36, -0.12);
    LetteringStyle promptStyle = goldLettering();
    promptStyle.outline = 1.0 / 12;
    promptStyle.shadowOffset = QPointF(1.5, 2);
    promptStyle.ink = QColor(0x6A, 0x08, 0x10);
    // The caption runs diagonally up to the right.
    promptStyle.angle = -20;
    const std::uint16_t promptShape = styledLettering(dict, QStringLiteral("点击空格键 释放查克拉"), 15, promptStyle);
    const std::uint16_t prompt = dict.newId();
    dict.add(stillSprite(prompt, promptShape));
    const std::uint16_t loop = dict.newId();
    Frames pulse(6);
    pulse[1] = {place({.depth = 1, .id = bigA}),
                place({.depth = 2, .id = prompt, .x = -65.15, .y = -73.65, .scaleX = 1.167, .scaleY = 1.167})};
    // An SWF depth holds one character, so the first flame must go before the second takes depth
    // 1. The caption stays at depth 2 and only jumps 7.95 right and down. Each flame shows for
    // three of the six frames.
    pulse[4] = {removeAt(1), place({.depth = 1, .id = bigB}), moveTo(2, -57.2, -65.7)};
    dict.add(sprite(loop, pulse));
    Frames lamp(layoutOf(ch::kReadyLamp).frameCount);
    lamp[game::ready_lamp_frames::kUnlit] = {place({.depth = 1, .id = small})};
    // The unlit flame gives up depth 1 to the loop, which is a sprite of its own and keeps running
    // while the lamp rests on this frame.
    lamp[game::ready_lamp_frames::kLit] = {removeAt(1), place({.depth = 1, .id = loop})};
    dict.add(sprite(layoutOf(ch::kReadyLamp), lamp));
}

// Lettering that zooms in from 0.1 on frame `start`, holds, and zooms out
// fading until frame `gone` takes it away (fight call and knockout).
swf::DefineSprite zoomAnnouncement(Dictionary& dict, std::uint16_t id, const QString& text, std::uint16_t placeholder,
                                   double frame8Scale, int start, int gone) {
    LetteringStyle style = goldLettering();
    style.slant = -0.12;
    style.shadowOffset = QPointF(3, 3);
    style.halo = Qt::white;
    style.haloWidth = 2.5;
    const std::uint16_t word = styledLettering(dict, text, 96, style);
    // The word is wrapped in a sprite of its own, and the moves below scale that sprite about its
    // origin.
    const std::uint16_t letters = dict.newId();
    dict.add(stillSprite(letters, word));
    // The lettering's scale on each frame from `start` to the one before `gone`.
    std::vector<double> scale = {0.1, 0.611, 0.944, 1.1, 0.998, 0.931, frame8Scale, 0.933, 0.967};
    while (scale.size() < 29) scale.push_back(1.0);
    // The nine opening scales, padded with 1.0 up to 29 entries, and these six make 35, one for
    // each frame shown.
    for (double s : {0.951, 0.925, 0.9, 1.443, 1.809, 2.0}) scale.push_back(s);
    // `gone - start` must therefore be exactly 35. Changing the frame constants without the scale
    // list stops the build of the movie here, before the loop could read past the list's end.
    if (gone - start != static_cast<int>(scale.size())) throw std::logic_error("a zoom announcement's length");
    const int fade[] = {131, 44, 0};  // its last three frames
    const TimelineLayout& layout = layoutOf(id);
    Frames frames(layout.frameCount);
    // Holds depth 1, well off to the upper left, until `start` clears it. `start` must come after
    // frame 1 for this to work.
    frames[1].emplace_back(place({.depth = 1, .id = placeholder, .x = -400, .y = -400}));
    frames[start].emplace_back(removeAt(1));
    // The opening scale is written out here. The loop begins one frame later and never reads
    // scale[0], so the two values of 0.1 must be kept equal by hand.
    frames[start].emplace_back(place({.depth = 2, .id = letters, .x = 11, .y = -3.85, .scaleX = 0.1, .scaleY = 0.1}));
    for (int f = start + 1; f < gone; ++f) {
        std::optional<swf::ColorTransform> c;
        // The colour stays unset until the last three frames. On frame gone - 2, for example, the
        // alpha is 44 of 256 while the scale is 1.809, so the word fades as it swells.
        if (f >= gone - 3) c = alpha(fade[f - (gone - 3)]);
        const double s = scale[static_cast<std::size_t>(f - start)];
        frames[f].emplace_back(moveTo(2, 11, -3.85, s, s, c));
    }
    frames[gone].emplace_back(removeAt(2));
    return sprite(layout, frames);
}

// Defines the announcement sprites and the buttons that go with them. `placeholder` is the id of a
// character the caller supplies; it fills resting frames and serves as the Space button's hit
// area.
void defineAnnouncements(Dictionary& dict, std::uint16_t placeholder) {
    dict.add(zoomAnnouncement(dict, ch::kFightCall, QStringLiteral("FIGHT"), placeholder, 0.9,
                              game::fight_call_frames::kStart, game::fight_call_frames::kFree));
    dict.add(zoomAnnouncement(dict, ch::kKnockout, QStringLiteral("K.O"), placeholder, 0.932,
                              game::knockout_frames::kStart, game::knockout_frames::kNext));

    // Game over: drops in white, bounces, holds, swells and shrinks away.
    LetteringStyle steel;
    steel.fill = {{0, Qt::white},
                  {0.48, QColor(0xD8, 0xDC, 0xF4)},
                  {0.52, QColor(0x9C, 0x9C, 0xD0)},
                  {1, QColor(0x8C, 0x8C, 0xC8)}};
    steel.slant = -0.12;
    steel.shadowOffset = QPointF(3, 3);
    steel.halo = QColor(0x3A, 0x2A, 0x6E);
    steel.haloWidth = 2;
    const std::uint16_t overWord = styledLettering(dict, QStringLiteral("GAME OVER"), 80, steel);
    const std::uint16_t overLetters = dict.newId();
    Frames lettersFrames(1);
    // This offset cancels the final resting position (-16.7, -15.4) used below, so the word comes
    // to rest centred on the announcement's origin. Scaling happens about a point up and to the
    // left of the word's middle, which is why the swell and the shrink also shift the position.
    lettersFrames[1].emplace_back(place({.depth = 1, .id = overWord, .x = 16.7, .y = 15.4}));
    dict.add(sprite(overLetters, lettersFrames));
    const TimelineLayout& overLayout = layoutOf(ch::kGameOver);
    Frames over(overLayout.frameCount);
    over[1].emplace_back(place({.depth = 1, .id = placeholder, .x = -400, .y = -400}));
    namespace gf = game::game_over_frames;
    // The moves that follow use literal frame numbers from 3 to 48. The lettering must be on depth
    // 2 before the first of them and must not be removed until after the last, so kStart and
    // kResult have to stay on either side of that range.
    over[gf::kStart] = {
        removeAt(1),
        place({.depth = 2, .id = overLetters, .x = -16.7, .y = -244.3, .scaleY = 0.444, .color = tint(0, 255)})};
    // y grows downwards: the word falls past its resting height of -15.4 to 45.7 while still
    // squashed to 0.444 of its height.
    const double drop[] = {-172.75, -76.1, 45.7};  // frames 3 to 5
    for (int f = 3; f <= 5; ++f) over[f].emplace_back(moveTo(2, -16.7, drop[f - 3], 1, 0.444, tint(0, 255)));
    // The word springs up to -65.4, sinks to -5.4, rises again to -23.4 and comes to rest at
    // -15.4. No move follows until frame 39, so it holds there.
    const double settle[] = {-65.4, -45.4, -25.4, -5.4, -11.4, -17.4, -23.4, -20.7, -18.05, -15.4};  // 6 to 15
    // In SWF a move without a colour transform keeps the one already set, so the white tint has to
    // be undone explicitly with a full multiplier and nothing added.
    for (int f = 6; f <= 15; ++f) over[f].emplace_back(moveTo(2, -16.7, settle[f - 6], 1, 1, tint(256, 0)));
    const double swell[] = {1.032, 1.064, 1.08, 1.096, 1.1, 1.064};  // 39 to 44
    // The position drifts a little with each step: by frame 44 it is (-16.45, -16.6) at scale
    // 1.064.
    for (int f = 39; f <= 44; ++f)
        over[f].emplace_back(moveTo(2, -16.6 + (f - 39) * 0.03, -16.0 - (f - 39) * 0.12, swell[f - 39], swell[f - 39]));
    const double shrinkX[] = {-16.85, -17.25, -18.05, -18.9}, shrinkY[] = {-13.95, -11.3, -6.05, -0.8};  // 45 to 48
    const double shrink[] = {0.92, 0.776, 0.488, 0.2};
    // As the scale falls, the inner offset of 15.4 shrinks with it, so y rises to make up for it.
    // At scale 0.2 the offset is 3.08 and y is -0.8, which leaves the word only about 2.3 below
    // the centre.
    for (int f = 45; f <= 48; ++f)
        over[f].emplace_back(moveTo(2, shrinkX[f - 45], shrinkY[f - 45], shrink[f - 45], shrink[f - 45]));
    over[gf::kResult].emplace_back(removeAt(2));
    dict.add(sprite(overLayout, over));

    // Round announcement: caption, two round digits flying together, the
    // Space prompt at the end.
    LetteringStyle roundStyle = goldLettering();
    roundStyle.slant = -0.12;
    roundStyle.shadowOffset = QPointF(2.5, 2.5);
    roundStyle.halo = Qt::white;
    roundStyle.haloWidth = 1.5;
    const std::uint16_t caption = styledLettering(dict, QStringLiteral("回合开始"), 48, roundStyle, QSizeF(209, 50));
    const std::uint16_t prompt = dict.newId();
    const std::uint16_t promptPlate = codeShape(
        dict, [](QPainter& p) { paintPlate(p, QSizeF(104, 40), QColor(0xFF, 0x5E, 0x4C), QColor(0xB8, 0x1C, 0x22)); });
    LetteringStyle promptStyle;
    promptStyle.fill = {{0, Qt::white}, {1, QColor(0xF2, 0xEC, 0xFF)}};
    promptStyle.outline = 1.0 / 12;
    promptStyle.gloss = false;
    promptStyle.shadowOffset = QPointF(1.5, 2);
    const std::uint16_t promptText = styledLettering(dict, QStringLiteral("空格"), 24, promptStyle);
    Frames promptFrames(1);
    promptFrames[1] = {place({.depth = 1, .id = promptPlate}), place({.depth = 2, .id = promptText})};
    dict.add(sprite(prompt, promptFrames));
    // The button draws nothing: its single record belongs to the hit-test state, which SWF never
    // displays. Its condition names the Space key rather than a mouse event.
    swf::DefineButton2 spaceKey;
    spaceKey.id = ch::kSpaceKeyButton;
    swf::ButtonRecord hit;
    hit.states = swf::kButtonHitTest;
    hit.characterId = placeholder;
    hit.depth = 1;
    spaceKey.records = {hit};
    swf::ButtonCondAction key;
    key.keyPress = static_cast<std::uint8_t>(player::KeyCode::Space);
    spaceKey.actions = {key};
    dict.add(spaceKey);

    // The caption and the Space prompt; the round digits and the Space key
    // button are structure.
    const TimelineLayout& roundLayout = layoutOf(ch::kRoundAnnouncement);
    Frames round(roundLayout.frameCount);
    namespace rd = game::round_depths;
    namespace rf = game::round_frames;
    round[rf::kCaption].emplace_back(place({.depth = rd::kCaption, .id = caption, .x = 33.125, .y = -28.8}));
    // The caption has to leave on the frame where the call begins; the prompt comes later, on a
    // depth of its own, and these frames never remove it.
    round[rf::kCall].emplace_back(removeAt(rd::kCaption));
    round[rf::kPrompt].emplace_back(place({.depth = rd::kPrompt, .id = prompt, .x = 26.5, .y = 43.25}));
    dict.add(sprite(roundLayout, round));

    // Result panel: a board, its caption and the restart button.
    const std::uint16_t board = codeShape(dict, [](QPainter& p) {
        const QRectF outer(-217, -153, 434, 279);
        const QLinearGradient gold = goldGradient(outer.topLeft(), outer.bottomLeft());
        p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(gold);
        // Pulled in by half the width of the 3 wide pen, so the outline ends exactly on `outer`.
        p.drawRoundedRect(outer.adjusted(1.5, 1.5, -1.5, -1.5), 20, 20);
        const QRectF inner = outer.adjusted(10, 10, -10, -10);
        QLinearGradient navy(inner.topLeft(), inner.bottomLeft());
        navy.setColorAt(0, QColor(0x2E, 0x28, 0x5A, 245));
        navy.setColorAt(1, QColor(0x0E, 0x0B, 0x22, 245));
        p.setPen(QPen(kInk, 2));
        p.setBrush(navy);
        p.drawRoundedRect(inner, 14, 14);
        // Faint rays behind the caption.
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 12; ++i) {
            QPainterPath ray;
            // Twelve rays start 30 degrees apart and are each about 12.9 degrees wide, which
            // leaves gaps of about 17.
            const double a0 = i * M_PI / 6, a1 = a0 + M_PI / 14;
            // Close to where the caption is placed below, (2.45, -78.65), so the rays seem to
            // spread from behind it. Move both together.
            const QPointF c(2, -79);
            ray.moveTo(c);
            ray.lineTo(c + 260 * QPointF(std::cos(a0), std::sin(a0)));
            ray.lineTo(c + 260 * QPointF(std::cos(a1), std::sin(a1)));
            ray.closeSubpath();
            QPainterPath clip;
            clip.addRoundedRect(inner.adjusted(4, 4, -4, -4), 12, 12);
            p.setBrush(QColor(0x6E, 0x3A, 0x9E, 70));
            // The ray is cut by path arithmetic because a recorded path carries only an outline, a
            // fill and a line, with no clip. Uncut rays would run across the gold border.
            p.drawPath(ray.intersected(clip));
        }
        QLinearGradient shine(inner.topLeft(), QPointF(inner.left(), inner.top() + 60));
        shine.setColorAt(0, QColor(255, 255, 255, 60));
        shine.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(shine);
        // Leaves a strip 60 high, from 4 to 64 below the inner top. The gradient has faded out at
        // 60, so the strip's lower edge does not show.
        p.drawRoundedRect(inner.adjusted(8, 4, -8, -inner.height() + 64), 12, 12);
    });
    LetteringStyle endStyle = goldLettering();
    endStyle.slant = -0.1;
    endStyle.shadowOffset = QPointF(3, 3);
    endStyle.halo = Qt::white;
    endStyle.haloWidth = 2;
    const std::uint16_t endWord = styledLettering(dict, QStringLiteral("结束"), 80, endStyle);
    const std::uint16_t endCaption = dict.newId();
    dict.add(stillSprite(endCaption, endWord));
    // The button is only defined here; the panel's frames below do not place it.
    dict.add(plateButton(dict, ch::kRestartButton,
                         {.size = QSizeF(140, 46),
                          .light = QColor(0x4A, 0xAE, 0xFF),
                          .dark = QColor(0x16, 0x50, 0xC8),
                          .caption = QStringLiteral("重新开始"),
                          .captionPixels = 22,
                          .overGlow = QColor(255, 255, 255),
                          .overBlur = 30,
                          .downGlow = QColor(255, 30, 30),
                          .downBlur = 20},
                         onRelease()));
    Frames result(layoutOf(ch::kResultPanel).frameCount);
    result[game::result_frames::kRest] = {place({.depth = 1, .id = placeholder, .x = -400, .y = -400})};
    // The placeholder on depth 1 goes as the board and its caption appear. The caption, lettered
    // at 80, shows at about 58 after scaling.
    result[game::result_frames::kShown] = {
        removeAt(1), place({.depth = 2, .id = board}),
        place({.depth = 3, .id = endCaption, .x = 2.45, .y = -78.65, .scaleX = 0.72, .scaleY = 0.72})};
    dict.add(sprite(layoutOf(ch::kResultPanel), result));

    Frames music(layoutOf(ch::kMatchMusicHolder).frameCount);
    music[game::match_music_frames::kRest] = {place({.depth = 1, .id = placeholder})};
    // Removing the character ends whatever it was doing on the holder's timeline; nothing takes
    // its place.
    music[game::match_music_frames::kOff] = {removeAt(1)};
    dict.add(sprite(layoutOf(ch::kMatchMusicHolder), music));
}

}  // namespace

// Adds the HUD's characters to `dict`, parts before the sprites that use them: digits before the
// clock and score displays, the paper bitmap before its shape. Each sprite joins the frames drawn
// here with the layout of the same id, so a sprite given empty frames gets all its content from
// the layout. `placeholder` is only passed on to the announcements.
void defineHud(Dictionary& dict, std::uint16_t placeholder) {
    defineGauge(dict);
    // Four digit styles: ice-white on the clock, gold for the round number,
    // white for the score, and the energy fill's red to yellow with a white
    // halo for the spare.
    LetteringStyle clockStyle;
    clockStyle.fill = {{0, Qt::white}, {0.5, QColor(0xE8, 0xF6, 0xFF)}, {1, QColor(0x9F, 0xD4, 0xFF)}};
    clockStyle.outline = 1.0 / 8;
    dict.add(digitSprite(layoutOf(ch::kDigitsClock), digitShapes(dict, clockStyle)));
    LetteringStyle roundStyle = goldLettering();
    roundStyle.slant = -0.12;
    roundStyle.shadowOffset = QPointF(1, 1.2);
    dict.add(digitSprite(layoutOf(ch::kDigitsRound), digitShapes(dict, roundStyle)));
    LetteringStyle scoreStyle;
    scoreStyle.fill = {{0, Qt::white}, {1, QColor(0xFF, 0xF2, 0xA8)}};
    scoreStyle.outline = 1.0 / 9;
    dict.add(digitSprite(layoutOf(ch::kDigitsScore), digitShapes(dict, scoreStyle)));
    LetteringStyle spareStyle;
    spareStyle.fill = {{0, QColor(0xFF, 0xF6, 0xB0)}, {0.45, QColor(0xFF, 0xD9, 0x3A)}, {1, QColor(0xFF, 0x3B, 0x1E)}};
    spareStyle.outline = 1.0 / 8;
    spareStyle.halo = Qt::white;
    spareStyle.haloWidth = 1.5;
    dict.add(digitSprite(layoutOf(ch::kDigitsSpare), digitShapes(dict, spareStyle)));

    // The clock's medallion: a gold badge with a navy face at the top centre.
    codeShape(
        dict,
        [](QPainter& p) {
            // Centred on x = 320, the line the wings are mirrored about.
            const QRectF outer(QPointF(240, -16), QPointF(400, 89));
            QPainterPath badge;
            badge.addRoundedRect(outer, 46, 46);
            const QLinearGradient gold = goldGradient(outer.topLeft(), outer.bottomLeft(), 0.55);
            p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(gold);
            p.drawPath(badge);
            // Wings: three gold feathers each side.
            for (int side : {-1, 1}) {
                for (int k = 0; k < 3; ++k) {
                    QPainterPath feather;
                    // The feathers start 16 apart, and each is 4 shorter than the one above. The
                    // right side's lowest runs from (398, 42) to a tip at (412, 46).
                    const double x0 = 320 + side * 78, y0 = 10 + k * 16;
                    feather.moveTo(x0, y0);
                    feather.quadTo(x0 + side * 14, y0 - 2, x0 + side * (22 - k * 4), y0 + 4);
                    feather.quadTo(x0 + side * 10, y0 + 10, x0, y0 + 10);
                    feather.closeSubpath();
                    p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                    p.setBrush(k == 1 ? kGold : kGoldDeep);
                    p.drawPath(feather);
                }
            }
            const QRectF face = outer.adjusted(14, 12, -14, -12);
            QLinearGradient navy(face.topLeft(), face.bottomLeft());
            navy.setColorAt(0, QColor(0x2E, 0x28, 0x5A));
            navy.setColorAt(1, QColor(0x0E, 0x0B, 0x22));
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(navy);
            p.drawRoundedRect(face, 36, 36);
            QLinearGradient shine(face.topLeft(), QPointF(face.left(), face.top() + face.height() * 0.45));
            shine.setColorAt(0, QColor(255, 255, 255, 70));
            shine.setColorAt(1, QColor(255, 255, 255, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(shine);
            // The strip ends at 45% of the face's height, where its gradient reaches full
            // transparency, so no edge shows.
            p.drawRoundedRect(face.adjusted(8, 3, -8, -face.height() * 0.55), 20, 20);
        },
        ch::kClockMedallion);
    // The frame is empty because both digits are structure and come from the layout.
    dict.add(sprite(layoutOf(ch::kClockDisplay), Frames(1)));
    // The bottom bar: navy with a gold edge along its top. Full height under
    // the studio logo and the super dial; between them it dips to a thin band,
    // so the boxer standing in the middle shows down to her trunks.
    codeShape(
        dict,
        [](QPainter& p) {
            const QRectF bar(QPointF(-1.25, 440.75), QPointF(645, 480));
            const double dip = 467;
            // The edge is symmetric about x = 320: the dips begin at 196 and 444 and level out at
            // 246 and 394. The bar is 39.25 high at its ends and 13 in the middle.
            QPainterPath edge(QPointF(bar.left(), bar.top()));
            edge.lineTo(196, bar.top());
            edge.cubicTo(222, bar.top(), 218, dip, 246, dip);
            edge.lineTo(394, dip);
            edge.cubicTo(422, dip, 418, bar.top(), 444, bar.top());
            edge.lineTo(bar.right(), bar.top());
            // Copied while still open: the body is closed round the bottom corners, but `edge`
            // stays a single line, so the rim below follows the top only.
            QPainterPath body = edge;
            body.lineTo(bar.bottomRight());
            body.lineTo(bar.bottomLeft());
            body.closeSubpath();
            QLinearGradient g(bar.topLeft(), bar.bottomLeft());
            g.setColorAt(0, QColor(0x2E, 0x28, 0x5A));
            g.setColorAt(1, QColor(0x0E, 0x0B, 0x22));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawPath(body);
            // Ink, gold, ink along the edge, drawn inside the bar.
            const QPainterPath rim = edge.translated(0, 2.5);
            // QPainter fills even an open path as if it were closed, so without this the rim would
            // paint over the dip.
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(kInk, 5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
            p.drawPath(rim);
            // The narrower gold goes over the middle of the 5 wide ink and leaves 1.25 of ink
            // showing on each side.
            p.setPen(QPen(kGold, 2.5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
            p.drawPath(rim);
        },
        ch::kBottomBar);
    dict.add(stillSprite(ch::kLogoPicture, svgShape(dict, "bear_logo.svg"), layoutOf(ch::kLogoPicture).frameCount));
    // The caption starts at its origin so it reads from the logo rightwards.
    LetteringStyle studioStyle;
    studioStyle.fill = {{0, Qt::white}, {1, QColor(0xE8, 0xE0, 0xFF)}};
    studioStyle.outline = 1.0 / 10;
    studioStyle.gloss = false;
    const QString studio = QStringLiteral("KESTRIMO STUDIO");
    // Must use the same text and size as the lettering below. Half this width plus 8 moves the
    // centred caption so that its letters begin 8 to the right of the origin.
    const double studioWidth = letteringPath(studio, 60).boundingRect().width();
    const std::uint16_t studioShape = styledLettering(dict, studio, 60, studioStyle);
    Frames studioFrames(layoutOf(ch::kLogoCaption).frameCount);
    studioFrames[1].emplace_back(place({.depth = 1, .id = studioShape, .x = studioWidth / 2 + 8, .y = 0}));
    dict.add(sprite(layoutOf(ch::kLogoCaption), studioFrames));
    defineDial(dict);
    defineReadyLamp(dict);
    defineAnnouncements(dict, placeholder);

    LetteringStyle labelStyle;
    labelStyle.fill = {{0, Qt::white}, {1, QColor(0xE8, 0xE0, 0xFF)}};
    labelStyle.outline = 1.0 / 10;
    labelStyle.gloss = false;
    const std::uint16_t label = styledLettering(dict, QStringLiteral("得分"), 26, labelStyle);
    Frames labelFrames(layoutOf(ch::kScoreLabel).frameCount);
    labelFrames[1].emplace_back(
        withFilters(place({.depth = 1, .id = label, .x = 284, .y = 461}), {glowFilter(Qt::white, 2, 20)}));
    dict.add(sprite(layoutOf(ch::kScoreLabel), labelFrames));
    dict.add(sprite(layoutOf(ch::kScoreDisplay), Frames(1)));

    // Worn paper flickering faintly over the whole match.
    const QImage paperPicture = paperImage();
    // The same image goes to the bitmap and to the shape, because a recorded texture fill is
    // matched to its SWF bitmap through the image it was registered with.
    dict.add(jpegBitmap(ch::kPaperBitmap, paperPicture, 50, true));
    const std::uint16_t paper = bitmapShape(dict, paperPicture, ch::kPaperBitmap, QRectF(0, 0, 550, 400));
    // Its opacity steps are structure.
    const TimelineLayout& overlayLayout = layoutOf(ch::kPaperOverlay);
    // The frames are empty: the layout places the art keyed hud::kPaper on frame 1 and changes its
    // alpha on each later frame. The key must match the one in the layout, or the shape has no
    // place to go.
    dict.add(sprite(overlayLayout, Frames(overlayLayout.frameCount), {{hud::kPaper, paper}}));
}

}  // namespace kestrimo::assets::shell
