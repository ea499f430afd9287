/*
 * Builds the movie as one ordered tag list and checks the character ids in it. buildMovie writes
 * the header tags and sounds, then walks the root frames, putting a screen's definitions ahead of
 * the frame tags that first need them. The definitions go through one shared Dictionary, whose
 * list becomes the movie's. checkBoundCharacters reads such a list back through definedId and
 * definedKind, which have to recognise the same tag types.
 */
#include "assets/movie.h"

#include <functional>
#include <map>

#include "assets/art_kit.h"
#include "assets/drawings.h"
#include "assets/generators.h"
#include "assets/screens.h"
#include "assets/shape_recorder.h"
#include "assets/shell/layout.h"
#include "assets/sound/define_sounds.h"
#include "assets/timeline.h"
#include "game/player/tick_rate.h"
#include "game/shell/root_frames.h"

namespace kestrimo::assets {

namespace ch = game::character;
namespace root_frames = game::root_frames;

namespace {

// The scanline overlay's bitmap and shape (root frame 1 places it over
// everything).
void defineScanline(Dictionary& dict) {
    const QImage lines = scanlineImage();
    // The bitmap goes in before the shape, whose fill refers to it by id.
    dict.add(losslessBitmap(ch::kScanlineBitmap, lines));
    dict.add(drawShape(
        ch::kScanlineShape,
        [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QBrush(lines));
            p.drawRect(QRectF(0, 0, lines.width(), lines.height()));
        },
        [&](ShapeRecorder& r) {
            r.registerBitmap(lines, ch::kScanlineBitmap, swf::FillType::NonSmoothedClippedBitmap);
        }));
}

// The buttons' sounds, each right after its button: a sound record may only
// name a button already defined.
void defineButtonSounds(Dictionary& dict) {
    for (const swf::DefineButtonSound& sounds : shell::buttonSounds()) {
        // This runs again after each screen, over all the sounds. A sound whose button is still to
        // come waits for a later call, and one already added is skipped, so a button gets at most
        // one record.
        bool button = false, done = false;
        for (const swf::Tag& tag : dict.tags()) {
            if (const auto* b = std::get_if<swf::DefineButton2>(&tag); b && b->id == sounds.buttonId) button = true;
            if (const auto* s = std::get_if<swf::DefineButtonSound>(&tag); s && s->buttonId == sounds.buttonId)
                done = true;
        }
        if (button && !done) dict.add(sounds);
    }
}

}  // namespace

swf::Movie buildMovie(const QString& artDir, const std::vector<swf::DefineSound>& sounds) {
    const TimelineLayout& root = shell::root();
    swf::Movie movie;
    movie.compressed = true;
    movie.version = 11;
    // Twips are twentieths of a pixel, so 12800 by 9600 is a stage of 640 by 480.
    movie.frameSize = swf::Rect{0, kStageWidthTwips, 0, kStageHeightTwips};
    movie.frameRate = player::kTicksPerSecond << 8;  // 8.8 fixed
    movie.frameCount = static_cast<std::uint16_t>(root.frameCount);

    Dictionary dict(artDir);
    // A reference, so tags appended here and characters added through dict land in the same list
    // in call order.
    auto& tags = dict.tags();
    // From SWF version 8 on, FileAttributes has to be the first tag.
    tags.emplace_back(swf::FileAttributes{0});
    tags.emplace_back(swf::SetBackgroundColor{swf::Rgba{255, 255, 255, 255}});
    // The sounds, the swish's export among them.
    sound::defineSounds(dict, sounds);

    // Each screen's characters are defined just before the root frame that
    // first places them.
    const std::map<int, std::function<void()>> definedBefore = {
        {root_frames::kStart, [&] { defineScanline(dict); }},
        {root_frames::kTitle, [&] { shell::defineTitle(dict); }},
        {root_frames::kIntroduction, [&] { shell::defineIntroduction(dict); }},
        {root_frames::kMatch,
         [&] {
             const std::uint16_t placeholder = placeholderShape(dict);
             // The HUD first: the arena's count display shows its clock digits.
             shell::defineHud(dict, placeholder);
             fight::defineArena(dict);
         }},
    };
    // Root frames count from 1. A frame with neither definitions nor a layout still gets its
    // ShowFrame, which keeps the timeline as long as the header's frameCount. A definedBefore key
    // past the last root frame would not run.
    for (int f = 1; f <= root.frameCount; ++f) {
        if (auto it = definedBefore.find(f); it != definedBefore.end()) {
            it->second();
            defineButtonSounds(dict);
        }
        if (const FrameLayout* frame = root.frame(f)) {
            for (swf::Tag& tag : frameTags(*frame)) tags.push_back(std::move(tag));
        }
        tags.emplace_back(swf::ShowFrame{});
    }
    tags.emplace_back(swf::End{});

    // This empties the list inside dict, so dict must not be used afterwards.
    movie.tags = std::move(tags);
    return movie;
}

std::optional<player::CharacterKind> definedKind(const swf::Tag& tag) {
    using K = player::CharacterKind;
    if (std::holds_alternative<swf::DefineSound>(tag)) return K::Sound;
    if (std::holds_alternative<swf::DefineBitsLossless>(tag) || std::holds_alternative<swf::DefineBitsJpeg>(tag))
        return K::Bitmap;
    if (std::holds_alternative<swf::DefineShape>(tag)) return K::Shape;
    if (std::holds_alternative<swf::DefineSprite>(tag)) return K::Sprite;
    if (std::holds_alternative<swf::DefineButton2>(tag)) return K::Button;
    return std::nullopt;
}

std::optional<std::uint16_t> definedId(const swf::Tag& tag) {
    return std::visit(
        [](const auto& t) -> std::optional<std::uint16_t> {
            using T = std::decay_t<decltype(t)>;
            // The choice is made at compile time because t.id must not be compiled for tag types
            // without that member. A new defining tag type belongs both here and in definedKind,
            // or checkBoundCharacters passes over it.
            if constexpr (std::is_same_v<T, swf::DefineSound> || std::is_same_v<T, swf::DefineBitsLossless> ||
                          std::is_same_v<T, swf::DefineBitsJpeg> || std::is_same_v<T, swf::DefineShape> ||
                          std::is_same_v<T, swf::DefineSprite> || std::is_same_v<T, swf::DefineButton2>)
                return t.id;
            else
                return std::nullopt;
        },
        static_cast<const swf::TagVariant&>(tag));
}

std::vector<std::string> checkBoundCharacters(const swf::Movie& movie) {
    std::vector<std::string> problems;
    std::map<std::uint16_t, player::CharacterKind> defined;
    for (const swf::Tag& tag : movie.tags) {
        const auto id = definedId(tag);
        const auto kind = definedKind(tag);
        if (!id || !kind) continue;
        // Ids share one space across kinds, so a sound 7 and a shape 7 collide. emplace keeps the
        // first, and the kind check below judges by that one.
        if (!defined.emplace(*id, *kind).second)
            problems.push_back("character " + std::to_string(*id) + " is defined twice");
    }
    for (const game::CharacterEntry& entry : game::kBoundCharacters) {
        const auto it = defined.find(entry.id);
        const std::string what = std::string(entry.name) + " (" + std::string(player::toString(entry.kind)) + " " +
                                 std::to_string(entry.id) + ")";
        // A bound sprite whose id the movie defines as a shape gives one wrong-kind line, not a
        // missing one as well. Ids that are defined but not bound are not reported.
        if (it == defined.end())
            problems.push_back("missing " + what);
        else if (it->second != entry.kind)
            problems.push_back("wrong kind for " + what + ": the movie defines a " +
                               std::string(player::toString(it->second)));
    }
    return problems;
}

}  // namespace kestrimo::assets
