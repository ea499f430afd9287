// The match frame: the arena with its boxers, the HUD displays and the
// announcements that rest over it.
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

#include "assets/art_kit.h"
#include "assets/drawings.h"
#include "assets/screens.h"
#include "game/characters.h"

namespace kestrimo::assets {

namespace ch = game::character;

namespace {

// Works from the inside out: the ten move clips come first, then the player clip that places them,
// then the opponents, and last the arena sprite that places player and opponents by id. A clip
// added here has to precede the sprite that places it.
void defineArena(Dictionary& dict) {
    // Move clips of the player clip, by frame, with their lengths.
    const std::uint16_t boxer = svgShape(dict, "boxer_back.svg");
    struct Move { std::uint16_t id; int frames; };
    // The order is the player clip's frame order, since the loop below puts moves[f] on frame f:
    // kMoveGuard at index 4 shows on the fifth frame. The moves share one drawing and differ only
    // in id and length.
    const Move moves[] = {{ch::kMoveStance, 11}, {ch::kMoveSway, 19}, {ch::kMovePunchZ, 12},
                          {ch::kMovePunchX, 15}, {ch::kMoveGuard, 16}, {ch::kMoveHit, 8},
                          {ch::kMoveHit2, 9}, {ch::kMoveSuperCombo, 17}, {ch::kMoveVictory, 60},
                          {ch::kMoveDazed, 30}};
    for (const Move& m : moves) dict.add(stillSprite(m.id, boxer, m.frames));
    // The 10 here and in the loop must match the number of entries in `moves`; a new move needs
    // both raised.
    std::vector<Frame> player(10);
    for (std::size_t f = 0; f < 10; ++f) {
        // Each move reuses depth 1, so the previous clip has to go before the next is placed.
        // Frame 0 finds the depth empty and has nothing to remove. Removing and placing, rather
        // than moving, starts each move as a fresh instance.
        if (f > 0) player[f].emplace_back(removeAt(1));
        player[f].emplace_back(place({.depth = 1, .id = moves[f].id}));
    }
    dict.add(sprite(ch::kPlayerClip, player));

    // Four opponents: one drawing in four colourings, eight pose frames each.
    const std::uint16_t body = svgShape(dict, "opponent.svg");
    const std::uint16_t ids[] = {ch::kOpponent1, ch::kOpponent2, ch::kOpponent3, ch::kOpponent4};
    // Indexed in step with `ids`, so it must hold at least four colours.
    const auto colours = opponentColours();
    for (int k = 0; k < 4; ++k) {
        // Only frame 0 carries a tag. What is placed stays on the display list, so the body stands
        // unchanged through the other seven poses.
        std::vector<Frame> poses(8);
        poses[0].emplace_back(place({.depth = 1, .id = body, .color = colours[k]}));
        dict.add(sprite(ids[k], poses));
    }

    const std::uint16_t ring = svgShape(dict, "arena.svg");
    // Higher depths draw in front: the ring drawing lies at the back, the opponents at 12 to 18
    // over it, and the player at 20 covers them all. The gaps leave depths free between the
    // boxers.
    dict.add(sprite(ch::kArena, {{
        place({.depth = 1, .id = ring}),
        place({.depth = 12, .id = ch::kOpponent1, .x = 749.05, .y = 221.85, .scaleX = 1.2, .scaleY = 1.2, .name = "e1"}),
        place({.depth = 14, .id = ch::kOpponent2, .x = 781.70, .y = 270.40, .scaleX = 1.2, .scaleY = 1.2, .name = "e2"}),
        place({.depth = 16, .id = ch::kOpponent3, .x = 912.55, .y = 268.00, .scaleX = 1.2, .scaleY = 1.2, .name = "e3"}),
        place({.depth = 18, .id = ch::kOpponent4, .x = 1146.90, .y = 180.15, .scaleX = 1.2, .scaleY = 1.2, .name = "e4"}),
        place({.depth = 20, .id = ch::kPlayerClip, .x = 320, .y = 380.5, .scaleX = 1.2, .scaleY = 1.2, .name = "mc"}),
    }}));
}

// Stacks a frame, a fill seen through a movable mask, and a gloss. The fill itself stays put;
// changing the instance named "bar" changes how much of it shows.
void defineGauge(Dictionary& dict) {
    // The fill measures 182.35 by 27.8. The gradient, the gloss and the mask are derived from this
    // rectangle, but the offsets of `bar` repeat its numbers by hand and must change with it.
    const QRectF fillArea(QPointF(-58.4, -30.65), QPointF(123.95, -2.85));
    const std::uint16_t frame = codeShape(dict, [](QPainter& p) {
        p.setPen(QPen(QColor(255, 230, 150), 2));
        p.setBrush(QColor(30, 20, 40));
        p.drawRoundedRect(QRectF(QPointF(-65.4, -36.3), QPointF(131.8, 5.05)), 8, 8);
    });
    // Painted twice, once as the visible fill and once as the mask's shape, so the two outlines
    // agree exactly.
    auto paintFill = [fillArea](QPainter& p) {
        const auto g = twoTone(QLinearGradient(fillArea.topLeft(), fillArea.topRight()),
                               QColor(255, 60, 30), QColor(255, 220, 40));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(fillArea);
    };
    const std::uint16_t fill = codeShape(dict, paintFill);
    const std::uint16_t gloss = codeShape(dict, [fillArea](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 70));
        // Half the height, so the pale sheen covers the upper 13.9 units only.
        p.drawRect(QRectF(fillArea.topLeft(), QSizeF(fillArea.width(), fillArea.height() / 2)));
    });
    // `bar` draws the fill's own shape with its origin at the fill's inner end.
    const std::uint16_t barShape = codeShape(dict, [&](QPainter& p) {
        // Moves the right edge, 123.95, to x = 0 and the middle height, (-30.65 - 2.85) / 2 =
        // -16.75, to y = 0. Scaling the bar in x then keeps its right end fixed: at half width,
        // placed at 123.95, it reaches from 32.775 to 123.95.
        p.translate(-123.95, 16.75);
        paintFill(p);
    });
    const std::uint16_t bar = dict.newId();
    dict.add(stillSprite(bar, barShape));
    // A clip depth of 6 makes the bar a mask for depths 5 and 6, so it cuts the fill but neither
    // the frame below it nor the gloss at 7. Its position undoes the shift inside `barShape`,
    // which lines mask and fill up at full scale.
    dict.add(sprite(ch::kEnergyGauge, {{
        place({.depth = 1, .id = frame}),
        place({.depth = 4, .id = bar, .x = 123.95, .y = -16.75, .name = "bar", .clipDepth = 6}),
        place({.depth = 5, .id = fill}),
        place({.depth = 7, .id = gloss}),
    }}));
}

// Layers a face, six coloured segments behind a turning mask, and a rim that the mask leaves
// alone.
void defineDial(Dictionary& dict) {
    const std::uint16_t face = codeShape(dict, [](QPainter& p) {
        const auto g = twoTone(QRadialGradient(QPointF(0, 0), 70), QColor(90, 40, 120), QColor(30, 10, 50));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QPointF(0, 0), 65, 70);
    });
    const std::uint16_t segments = codeShape(dict, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 6; ++i) {
            QPainterPath seg;
            // Qt counts angles anticlockwise from the right, so the negated values below run
            // clockwise on screen. Segment 0 covers 180 to 193, starting at the left; segment 5
            // covers 255 to 268, ending just short of the top. The 15 degree step less the 13
            // degree span leaves gaps of 2.
            const double a0 = 180 + i * 15.0, span = 13.0;
            seg.arcMoveTo(QRectF(-60, -60, 120, 120), -a0);
            seg.arcTo(QRectF(-60, -60, 120, 120), -a0, -span);
            // Returns along the inner circle in the opposite direction. arcTo joins the outer
            // arc's end to this one's start with a line, and closing the path draws the other
            // side, giving a block between radius 60 and 40.
            seg.arcTo(QRectF(-40, -40, 80, 80), -(a0 + span), span);
            seg.closeSubpath();
            // The hue falls from 40 to 5. A seventh segment would give -2, which is outside the
            // range Qt accepts.
            p.setBrush(QColor::fromHsv(40 - i * 7, 230, 255));
            p.drawPath(seg);
        }
    });
    const std::uint16_t rim = codeShape(dict, [](QPainter& p) {
        p.setPen(QPen(QColor(255, 210, 90), 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(0, 0), 64, 69);
    });
    // Half a disc: as it turns it uncovers more of the segments.
    const std::uint16_t half = codeShape(dict, [](QPainter& p) {
        QPainterPath d;
        d.moveTo(0, 0);
        // Starts at the left and sweeps clockwise over the top to the right, so the disc's upper
        // half is filled and the middle of its flat edge is the origin.
        d.arcTo(QRectF(-119.5, -115.5, 239, 231), 180, -180);
        d.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPath(d);
    });
    dict.add(stillSprite(ch::kSuperDialMask, half));
    // The mask acts on depths 3 to 5, which hold just the segments. It turns about its own origin
    // at (52.9, 48.15), below and to the right of the dial's centre, not about the centre itself.
    dict.add(sprite(ch::kSuperDial, {{
        place({.depth = 1, .id = face}),
        place({.depth = 2, .id = ch::kSuperDialMask, .x = 52.9, .y = 48.15, .clipDepth = 5}),
        place({.depth = 3, .id = segments}),
        place({.depth = 6, .id = rim}),
    }}));
}

// Builds a lamp of two frames: a small flame, then a looping clip of two larger flames with a
// prompt.
void defineReadyLamp(Dictionary& dict) {
    // The outline runs from the tip at -size down to 0.5 * size and back up the mirrored side, so
    // size 12 spans y from -12 to 6. The inner lambda copies its values and does not depend on
    // this call's locals.
    auto flame = [&](double size, QColor tip) {
        return codeShape(dict, [size, tip](QPainter& p) {
            QPainterPath f;
            f.moveTo(0, -size);
            f.cubicTo(size * 0.6, -size * 0.3, size * 0.6, size * 0.5, 0, size * 0.5);
            f.cubicTo(-size * 0.6, size * 0.5, -size * 0.6, -size * 0.3, 0, -size);
            const auto g = twoTone(QRadialGradient(QPointF(0, size * 0.2), size), QColor(255, 255, 200), tip);
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawPath(f);
        });
    };
    const std::uint16_t small = flame(12, QColor(255, 120, 0));
    const std::uint16_t bigA = flame(30, QColor(255, 60, 0));
    const std::uint16_t bigB = flame(34, QColor(255, 150, 0));
    const std::uint16_t prompt = letteringShape(dict, QStringLiteral("点击空格键 释放查克拉"), 16,
                                                QBrush(QColor(255, 240, 120)), QColor(120, 0, 0));
    const std::uint16_t loop = dict.newId();
    std::vector<Frame> pulse(6);
    // The first flame stands for frames 0 to 2 and the second for 3 to 5, when the clip loops. The
    // frames without tags keep what the last one placed.
    pulse[0] = {place({.depth = 1, .id = bigA}),
                place({.depth = 2, .id = prompt, .x = -65.15, .y = -73.65, .scaleX = 1.167, .scaleY = 1.167})};
    pulse[3] = {removeAt(1), place({.depth = 1, .id = bigB}), moveTo(2, -57.2, -65.7)};
    dict.add(sprite(loop, pulse));
    // Both frames use depth 1, so the small flame is removed before the loop takes its place.
    dict.add(sprite(ch::kReadyLamp, {{place({.depth = 1, .id = small})},
                                     {removeAt(1), place({.depth = 1, .id = loop})}}));
}

// Lettering that zooms in from 0.1, holds, and zooms out fading (fight call
// and knockout).
swf::DefineSprite zoomAnnouncement(Dictionary& dict, std::uint16_t id, const QString& text,
                                   std::uint16_t placeholder, double frame8Scale) {
    const auto g = twoTone(QLinearGradient(0, -40, 0, 40), QColor(255, 250, 160), QColor(255, 90, 20));
    const std::uint16_t word = letteringShape(dict, text, 96, QBrush(g), QColor(90, 0, 0));
    const std::uint16_t letters = dict.newId();
    dict.add(stillSprite(letters, word));
    // Frame f takes scale[f - 1]. Entry 6, `frame8Scale`, therefore lands on index 7, the eighth
    // frame, which is the one step where the two announcements differ.
    std::vector<double> scale = {0.1, 0.611, 0.944, 1.1, 0.998, 0.931, frame8Scale, 0.933, 0.967};
    while (scale.size() < 29) scale.push_back(1.0);
    // Nine opening values padded to 29 hold the word at full size on frames 10 to 29. These six
    // bring the total to 35, enough for the last read at frame 35, where the scale is 2.0.
    for (double s : {0.951, 0.925, 0.9, 1.443, 1.809, 2.0}) scale.push_back(s);
    const int fade[] = {131, 44, 0};
    std::vector<Frame> frames(37);
    frames[0].emplace_back(place({.depth = 1, .id = placeholder, .x = -400, .y = -400}));
    frames[1].emplace_back(removeAt(1));
    // The entry frame writes its 0.1 out, and the loop starts at scale[1], so a change to scale[0]
    // alone has no effect.
    frames[1].emplace_back(place({.depth = 2, .id = letters, .x = 11, .y = -3.85, .scaleX = 0.1, .scaleY = 0.1}));
    for (std::size_t f = 2; f < 36; ++f) {
        std::optional<swf::ColorTransform> c;
        // The colour stays unset until frame 33, so the letters keep their own look. The last
        // three growing frames, at 1.443, 1.809 and 2.0, take 131, 44 and 0.
        if (f >= 33) c = alpha(fade[f - 33]);
        frames[f].emplace_back(moveTo(2, 11, -3.85, scale[f - 1], scale[f - 1], c));
    }
    frames[36].emplace_back(removeAt(2));
    return sprite(id, frames);
}

// Each clip here is a table of positions, scales and colours turned into frames. A frame left
// empty holds the previous picture, so the arrays cover only the stretches with movement, and each
// loop's bounds must match its array's length.
void defineAnnouncements(Dictionary& dict, std::uint16_t placeholder) {
    dict.add(zoomAnnouncement(dict, ch::kFightCall, QStringLiteral("FIGHT"), placeholder, 0.9));
    dict.add(zoomAnnouncement(dict, ch::kKnockout, QStringLiteral("K.O"), placeholder, 0.932));

    // Game over: drops in white, bounces, holds, swells and shrinks away.
    const auto grey = twoTone(QLinearGradient(0, -40, 0, 40), QColor(230, 230, 255), QColor(90, 90, 140));
    const std::uint16_t overWord = letteringShape(dict, QStringLiteral("GAME OVER"), 80, QBrush(grey), QColor(20, 0, 40));
    const std::uint16_t overLetters = dict.newId();
    // This inner offset cancels the outer position: once the clip settles at (-16.7, -15.4) at
    // full scale, the word's origin sits at (0, 0).
    dict.add(sprite(overLetters, {{place({.depth = 1, .id = overWord, .x = 16.7, .y = 15.4})}}));
    std::vector<Frame> over(49);
    over[0].emplace_back(place({.depth = 1, .id = placeholder, .x = -400, .y = -400}));
    // The word enters squashed to 0.444 of its height, and keeps that squash through the fall to
    // 45.7 on frame 4.
    over[1] = {removeAt(1), place({.depth = 2, .id = overLetters, .x = -16.7, .y = -244.3, .scaleY = 0.444, .color = tint(0, 255)})};
    const double drop[] = {-172.75, -76.1, 45.7};
    for (int f = 2; f < 5; ++f) over[f].emplace_back(moveTo(2, -16.7, drop[f - 2], 1, 0.444, tint(0, 255)));
    // Frame 5 restores full height and, with tint(256, 0), the word's own colours. It sinks to
    // -5.4 on frame 8, rises to -23.4 on frame 11 and rests at -15.4 from frame 14 until the swell
    // begins at 38.
    const double settle[] = {-65.4, -45.4, -25.4, -5.4, -11.4, -17.4, -23.4, -20.7, -18.05, -15.4};
    for (int f = 5; f < 15; ++f) over[f].emplace_back(moveTo(2, -16.7, settle[f - 5], 1, 1, tint(256, 0)));
    // Peaks at 1.1 on frame 42. The position drifts by a small amount per frame alongside,
    // reaching (-16.45, -16.6) on frame 43.
    const double swell[] = {1.032, 1.064, 1.08, 1.096, 1.1, 1.064};
    for (int f = 38; f < 44; ++f) over[f].emplace_back(moveTo(2, -16.6 + (f - 38) * 0.03, -16.0 - (f - 38) * 0.12, swell[f - 38], swell[f - 38]));
    const double shrinkX[] = {-16.85, -17.25, -18.05, -18.9}, shrinkY[] = {-13.95, -11.3, -6.05, -0.8};
    const double shrink[] = {0.92, 0.776, 0.488, 0.2};
    for (int f = 44; f < 48; ++f) over[f].emplace_back(moveTo(2, shrinkX[f - 44], shrinkY[f - 44], shrink[f - 44], shrink[f - 44]));
    // The shrink stops at 0.2 on frame 47, so the word has to be removed outright to leave the
    // last frame empty.
    over[48].emplace_back(removeAt(2));
    dict.add(sprite(ch::kGameOver, over));

    // Round announcement: caption, two round digits flying together, the
    // Space prompt at the end.
    const std::uint16_t caption = letteringShape(dict, QStringLiteral("回合开始"), 48,
                                                 QBrush(QColor(255, 230, 90)), QColor(110, 20, 0));
    const std::uint16_t prompt = dict.newId();
    const std::uint16_t promptPlate = codeShape(dict, [](QPainter& p) {
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(QColor(200, 30, 30));
        p.drawRoundedRect(QRectF(-50, -20, 100, 40), 10, 10);
    });
    const std::uint16_t promptText = letteringShape(dict, QStringLiteral("空格"), 22, QBrush(Qt::white));
    dict.add(sprite(prompt, {{place({.depth = 1, .id = promptPlate}), place({.depth = 2, .id = promptText})}}));
    swf::DefineButton2 spaceKey;
    spaceKey.id = ch::kSpaceKeyButton;
    swf::ButtonRecord hit;
    // Only the hit-test state has a record, so the button draws nothing. It is there because a
    // button can take a key press, and 32 is Space.
    hit.states = swf::kButtonHitTest;
    hit.characterId = placeholder;
    hit.depth = 1;
    spaceKey.records = {hit};
    swf::ButtonCondAction key;
    key.keyPress = 32;
    spaceKey.actions = {key};
    dict.add(spaceKey);

    std::vector<Frame> round(38);
    round[0].emplace_back(place({.depth = 1, .id = caption, .x = 33.125, .y = -28.8}));
    // Eight points for each of two digits, read as f - 1 on frames 1 to 8. One comes from the
    // lower right, the other from the upper left, and they end at x 32.75 and 31.9 with the same
    // y, so they overlap almost exactly.
    const double ax[] = {380.85, 375.95, 361.85, 327.4, 267.4, 193.2, 114.45, 32.75};
    const double ay[] = {405.7, 327.1, 248.8, 175.6, 119.35, 83.55, 59.35, 51.75};
    const double bx[] = {-323.15, -308.15, -293.35, -255.8, -195.6, -122.9, -46.4, 31.9};
    const double by[] = {-264.1, -190.1, -116, -48.6, 1.4, 31.3, 49.65, 51.75};
    const double ds = 4.013;
    round[1].emplace_back(place({.depth = 3, .id = ch::kDigitsRound, .x = ax[0], .y = ay[0], .scaleX = ds, .scaleY = ds, .name = "b5"}));
    round[1].emplace_back(place({.depth = 4, .id = ch::kDigitsRound, .x = bx[0], .y = by[0], .scaleX = ds, .scaleY = ds, .name = "b5"}));
    for (int f = 2; f < 9; ++f) {
        round[f].emplace_back(moveTo(3, ax[f - 1], ay[f - 1], ds, ds));
        round[f].emplace_back(moveTo(4, bx[f - 1], by[f - 1], ds, ds));
    }
    const int fade[] = {214, 171, 129, 86, 44};
    // Only the digit at depth 3 fades, from 214 to 44. The one at depth 4 gets no tag and stays as
    // it was until frame 36.
    for (int f = 30; f < 35; ++f) round[f].emplace_back(moveTo(3, 32.75, 51.75, ds, ds, alpha(fade[f - 30])));
    // A plain move would keep the old instance. Removing and placing at the same depth swaps in a
    // new one, fully faded.
    round[35] = {removeAt(3), place({.depth = 3, .id = ch::kDigitsRound, .x = 32.75, .y = 51.75, .scaleX = ds,
                                     .scaleY = ds, .name = "b5", .color = alpha(0)})};
    // Clears the caption and both digits, the three depths in use, so the prompt comes up alone on
    // the next frame.
    round[36] = {removeAt(1), removeAt(3), removeAt(4)};
    // The key button enters together with the visible prompt. A button reacts to keys only while
    // it is on the display list, so Space does nothing through it on earlier frames.
    round[37] = {place({.depth = 6, .id = prompt, .x = 26.5, .y = 43.25}),
                 place({.depth = 8, .id = ch::kSpaceKeyButton, .x = -445.65, .y = -76})};
    dict.add(sprite(ch::kRoundAnnouncement, round));

    // Result panel: a board, its caption and the restart button.
    const std::uint16_t board = codeShape(dict, [](QPainter& p) {
        const auto g = twoTone(QLinearGradient(0, -153, 0, 126),
                               QColor(40, 30, 70, 235), QColor(15, 10, 30, 235));
        p.setPen(QPen(QColor(255, 200, 60), 4));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(-215, -151, 430, 275), 16, 16);
    });
    const std::uint16_t endWord = letteringShape(dict, QStringLiteral("结束"), 80, QBrush(QColor(255, 220, 80)), QColor(90, 20, 0));
    const std::uint16_t endCaption = dict.newId();
    dict.add(stillSprite(endCaption, endWord));
    dict.add(plateButton(dict, ch::kRestartButton,
                         {QSizeF(140, 46), QColor(90, 170, 255), QColor(20, 70, 190), QStringLiteral("重新开始"), 22, {}},
                         onRelease()));
    // The first frame holds just the placeholder; board, caption and button arrive together on the
    // second. The board sits at depth 2, behind the other two.
    dict.add(sprite(ch::kResultPanel, {{place({.depth = 1, .id = placeholder, .x = -400, .y = -400})},
                                       {removeAt(1), place({.depth = 2, .id = board}),
                                        place({.depth = 3, .id = endCaption, .x = 2.45, .y = -78.65, .scaleX = 0.72, .scaleY = 0.72}),
                                        place({.depth = 5, .id = ch::kRestartButton, .x = -2.6, .y = 55.35})}}));

    dict.add(sprite(ch::kMatchMusicHolder, {{place({.depth = 1, .id = placeholder})}, {removeAt(1)}, {}}));
}

// The digit sprites come before the clock, score and round displays that place them, so they have
// to stay ahead of defineAnnouncements as well.
void defineHud(Dictionary& dict, std::uint16_t placeholder) {
    defineGauge(dict);
    const auto digits = digitShapes(dict);
    // One set of shapes serves three sprites, so clock, round and score digits look alike yet have
    // separate ids.
    dict.add(digitSprite(ch::kDigitsClock, digits));
    dict.add(digitSprite(ch::kDigitsRound, digits));
    dict.add(digitSprite(ch::kDigitsScore, digits));

    // Drawn in its final coordinates, centred on x = 320, and stored under a given id, so the
    // returned one is not needed.
    codeShape(dict, [](QPainter& p) {
        const auto g = twoTone(QRadialGradient(QPointF(320, 30), 80),
                               QColor(255, 236, 150), QColor(190, 120, 20));
        p.setPen(QPen(QColor(90, 40, 0), 3));
        p.setBrush(g);
        p.drawEllipse(QRectF(QPointF(240, -16), QPointF(400, 89)));
    }, ch::kClockMedallion);
    const double clockScale = 1.619;
    // Names count from the right: b0 is the last digit and b1 the one before it, 32 units to the
    // left.
    dict.add(sprite(ch::kClockDisplay, {{
        place({.depth = 1, .id = ch::kDigitsClock, .x = -15.95, .y = -0.05, .scaleX = clockScale, .scaleY = clockScale, .name = "b1"}),
        place({.depth = 2, .id = ch::kDigitsClock, .x = 16.05, .y = -0.05, .scaleX = clockScale, .scaleY = clockScale, .name = "b0"}),
    }}));
    // Like the medallion, drawn where it is to appear. The gradient ends at the rectangle's own
    // top and bottom, 440.75 and 480, so both must move together.
    codeShape(dict, [](QPainter& p) {
        const auto g = twoTone(QLinearGradient(0, 440.75, 0, 480), QColor(60, 20, 70), QColor(10, 0, 20));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(QRectF(QPointF(-1.25, 440.75), QPointF(645, 480)));
    }, ch::kBottomBar);
    dict.add(stillSprite(ch::kLogoPicture, svgShape(dict, "bear_logo.svg")));
    dict.add(stillSprite(ch::kLogoCaption, letteringShape(dict, QStringLiteral("KESTRIMO STUDIO"), 60,
                                                           QBrush(Qt::white), QColor(40, 20, 0))));
    defineDial(dict);
    defineReadyLamp(dict);
    defineAnnouncements(dict, placeholder);

    const std::uint16_t label = letteringShape(dict, QStringLiteral("得分"), 26, QBrush(Qt::white), QColor(60, 60, 120));
    dict.add(sprite(ch::kScoreLabel, {{place({.depth = 1, .id = label, .x = 284, .y = 461})}}));
    std::vector<swf::Tag> score;
    // Steps of 28.2, nearly centred on zero. The loop names them b5 down to b0 from left to right,
    // so b0 is the last digit here too, while the depths run from 1 to 6.
    const double sx[] = {-70.45, -42.25, -14.05, 14.15, 42.35, 70.55};
    for (int i = 0; i < 6; ++i)
        score.emplace_back(place({.depth = static_cast<std::uint16_t>(i + 1), .id = ch::kDigitsScore, .x = sx[i], .y = -0.1,
                                  .scaleX = 1.672, .scaleY = 1.672, .name = "b" + std::to_string(5 - i)}));
    dict.add(sprite(ch::kScoreDisplay, {score}));

    // Paper texture flickering faintly over the whole match.
    const std::uint16_t paper = codeShape(dict, [](QPainter& p) {
        const auto g = twoTone(QRadialGradient(QPointF(275, 200), 340),
                               QColor(250, 240, 210), QColor(170, 140, 100));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(QRectF(0, 0, 550, 400));
    });
    // One value per frame, so the length must equal the 11 below. The final 36 is close to the
    // opening 33, which keeps the loop from jumping.
    const int flicker[] = {33, 37, 40, 44, 39, 33, 28, 36, 36, 36, 36};
    std::vector<Frame> overlay(11);
    overlay[0].emplace_back(place({.depth = 1, .id = paper, .color = alpha(flicker[0])}));
    // Starts at 1 because frame 0 used the first value when placing the paper. The same instance
    // is then only recoloured.
    for (int f = 1; f < 11; ++f) overlay[f].emplace_back(moveTo(1, 0, 0, 1, 1, alpha(flicker[f])));
    dict.add(sprite(ch::kPaperOverlay, overlay));
}

}  // namespace

// The placeholder shape is made once and passed down, so the announcements and the button's hit
// area share a single character.
void defineMatch(Dictionary& dict) {
    const std::uint16_t placeholder = placeholderShape(dict);
    defineArena(dict);
    defineHud(dict, placeholder);
}

}  // namespace kestrimo::assets
