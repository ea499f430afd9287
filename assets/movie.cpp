#include "assets/movie.h"

#include <map>

#include "assets/art_kit.h"
#include "assets/drawings.h"
#include "assets/generators.h"
#include "assets/screens.h"
#include "assets/shape_recorder.h"
#include "assets/sound/define_sounds.h"
#include "assets/timeline.h"

namespace kestrimo::assets {

namespace ch = game::character;

namespace {

// Root frame 1: the scanline overlay, laid over everything at depth 150 with
// its top left at (-10.9, -6.0).
void defineScanline(Dictionary& dict) {
    const QImage lines = scanlineImage();
    dict.add(losslessBitmap(ch::kScanlineBitmap, lines));
    dict.add(drawShape(
        ch::kScanlineShape,
        [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QBrush(lines));
            p.drawRect(QRectF(0, 0, lines.width(), lines.height()));
        },
        [&](ShapeRecorder& r) { r.registerBitmap(lines, ch::kScanlineBitmap, swf::FillType::NonSmoothedClippedBitmap); }));
}

void showFrame(std::vector<swf::Tag>& tags) { tags.emplace_back(swf::ShowFrame{}); }

}  // namespace

swf::Movie buildMovie(const QString& artDir, const std::vector<swf::DefineSound>& sounds) {
    swf::Movie movie;
    movie.compressed = true;
    movie.version = 11;
    movie.frameSize = swf::Rect{0, kStageWidthTwips, 0, kStageHeightTwips};
    movie.frameRate = 30 << 8;
    movie.frameCount = kRootFrames;

    Dictionary dict(artDir);
    auto& tags = dict.tags();
    tags.emplace_back(swf::FileAttributes{0});
    tags.emplace_back(swf::SetBackgroundColor{swf::Rgba{255, 255, 255, 255}});
    // The sounds, the swish's export among them.
    sound::defineSounds(dict, sounds);

    // 1 Start: the overlay, above everything any frame places.
    defineScanline(dict);
    dict.add(place({.depth = kScanlineDepth, .id = ch::kScanlineShape, .x = -10.9, .y = -6.0}));
    showFrame(tags);

    // 2 Title.
    defineTitle(dict);
    for (const Placement& p : {
             Placement{.depth = 1, .id = ch::kCloudLoop, .scaleX = 2, .scaleY = 2},
             Placement{.depth = 4, .id = ch::kTitleGirl, .x = 201, .y = 125.7, .scaleX = 1.735, .scaleY = 1.735},
             Placement{.depth = 12, .id = ch::kTitleCaption, .x = 153.9, .y = 48.05},
             Placement{.depth = 14, .id = ch::kStartButton, .x = 556.95, .y = 314.3},
             Placement{.depth = 18, .id = ch::kHintLine, .x = 313.1, .y = 434.1},
             Placement{.depth = 20, .id = ch::kHowToPlayButton, .x = 556.75, .y = 372.7},
             Placement{.depth = 24, .id = ch::kTitleMusicHolder, .x = -54.5, .y = -0.75, .name = "intm"},
             Placement{.depth = 26, .id = ch::kHowToPlayPanel, .x = 323, .y = 238.4, .name = "how"},
         })
        dict.add(place(p));
    showFrame(tags);

    // 3: every title item goes but the hint line; 4 and 5 hold nothing new.
    for (std::uint16_t depth : {1, 4, 12, 14, 20, 24, 26}) dict.add(removeAt(depth));
    showFrame(tags);
    showFrame(tags);
    showFrame(tags);

    // 6 Introduction.
    defineIntroduction(dict);
    dict.add(removeAt(18));
    for (const Placement& p : {
             Placement{.depth = 1, .id = ch::kIntroBackground},
             Placement{.depth = 2, .id = ch::kFlashingRays, .x = -4, .y = -5},
             Placement{.depth = 4, .id = ch::kPortraitStrip, .x = 48, .y = 73.15},
             Placement{.depth = 9, .id = ch::kVsBurst, .x = 169.65, .y = 92.9},
         })
        dict.add(place(p));
    showFrame(tags);

    // 7 Match: the arena under the HUD.
    defineMatch(dict);
    for (std::uint16_t depth : {1, 2, 4, 9}) dict.add(removeAt(depth));
    for (const Placement& p : {
             Placement{.depth = 1, .id = ch::kArena, .name = "zone"},
             Placement{.depth = 50, .id = ch::kEnergyGauge, .x = 130.95, .y = 35.45},
             Placement{.depth = 59, .id = ch::kEnergyGauge, .x = 509.35, .y = 35.45, .scaleX = -1},
             Placement{.depth = 72, .id = ch::kClockMedallion},
             Placement{.depth = 73, .id = ch::kClockDisplay, .x = 319.95, .y = 32.25, .scaleX = 1.35, .scaleY = 1.35, .name = "tim"},
             Placement{.depth = 79, .id = ch::kBottomBar},
             Placement{.depth = 80, .id = ch::kLogoPicture, .x = 14.9, .y = 397.5, .scaleX = 0.224, .scaleY = 0.224},
             Placement{.depth = 82, .id = ch::kLogoCaption, .x = 15.95, .y = 456.15, .scaleX = 0.224, .scaleY = 0.224},
             Placement{.depth = 84, .id = ch::kSuperDial, .x = 579.55, .y = 409.4},
             Placement{.depth = 93, .id = ch::kReadyLamp, .x = 571.6, .y = 389.3},
             Placement{.depth = 95, .id = ch::kGameOver, .x = 289, .y = 166.75, .name = "ovm"},
             Placement{.depth = 97, .id = ch::kFightCall, .x = 332, .y = 241.95, .name = "fht"},
             Placement{.depth = 99, .id = ch::kRoundAnnouncement, .x = 287.65, .y = 214, .name = "rrr"},
             Placement{.depth = 105, .id = ch::kResultPanel, .x = 329, .y = 263, .name = "res"},
             Placement{.depth = 120, .id = ch::kKnockout, .x = 306, .y = 223.75, .name = "kom"},
             Placement{.depth = 122, .id = ch::kScoreLabel, .x = -133, .y = -334.55, .scaleX = 0.845, .scaleY = 0.845},
             Placement{.depth = 124, .id = ch::kScoreDisplay, .x = 184.05, .y = 55.3, .scaleX = 0.609, .scaleY = 0.609, .name = "scom"},
             Placement{.depth = 146, .id = ch::kMatchMusicHolder, .x = -124, .y = 278.25, .name = "mbgm"},
             Placement{.depth = 148, .id = ch::kPaperOverlay, .x = 4, .y = 1.4, .scaleX = 1.194, .scaleY = 1.194},
         })
        dict.add(place(p));
    showFrame(tags);
    tags.emplace_back(swf::End{});

    movie.tags = std::move(tags);
    return movie;
}

std::optional<game::CharacterKind> definedKind(const swf::Tag& tag) {
    using K = game::CharacterKind;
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
    std::map<std::uint16_t, game::CharacterKind> defined;
    for (const swf::Tag& tag : movie.tags) {
        const auto id = definedId(tag);
        const auto kind = definedKind(tag);
        if (!id || !kind) continue;
        if (!defined.emplace(*id, *kind).second)
            problems.push_back("character " + std::to_string(*id) + " is defined twice");
    }
    for (const game::CharacterEntry& entry : game::kBoundCharacters) {
        const auto it = defined.find(entry.id);
        const std::string what = std::string(entry.name) + " (" + std::string(player::toString(entry.kind)) + " " +
                                 std::to_string(entry.id) + ")";
        if (it == defined.end())
            problems.push_back("missing " + what);
        else if (it->second != entry.kind)
            problems.push_back("wrong kind for " + what + ": the movie defines a " +
                               std::string(player::toString(it->second)));
    }
    return problems;
}

}  // namespace kestrimo::assets
