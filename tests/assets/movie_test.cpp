// The built movie as the launcher carries it, read back with our reader.
#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "assets/layouts.h"
#include "assets/movie.h"
#include "assets/shell/layout.h"
#include "assets/sound/make_sounds.h"
#include "game/characters.h"
#include "game/fight/arena_frames.h"
#include "game/player/services/keys.h"
#include "game/player/swf/swf.h"
#include "game/shell/root_frames.h"
#include "launcher/movie_array.h"

namespace kestrimo::assets {
namespace {

namespace ch = game::character;

// Reads the whole file unformatted; the {} is the end-of-stream iterator. A file that cannot be
// opened gives empty bytes rather than an error.
swf::Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return swf::Bytes((std::istreambuf_iterator<char>(in)), {});
}

// Joins four bytes, lowest first: 08 01 00 00 gives 264. The top byte is made unsigned before its
// shift, since 0x80 or more would not fit a signed int there. The caller makes sure that at + 3 is
// inside the span.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Loads the movie once for the whole suite and keeps two forms of it, the raw bytes and the parsed
// tags. The tests share both, so they must only read them; CharacterCheck, which alters tags,
// builds its own movie.
class BuiltMovie : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        file_ = new swf::Bytes(readBytes(KESTRIMO_TEST_MOVIE));
        auto parsed = swf::read(*file_);
        ASSERT_TRUE(parsed.ok()) << parsed.error().message();
        movie_ = new swf::Movie(std::move(*parsed));
    }
    static void TearDownTestSuite() {
        delete movie_;
        delete file_;
    }

    // Finds the first tag of kind T with this id, or null when there is none. The pointer refers
    // into movie_, so it stays valid until the suite is torn down.
    template <class T>
    static const T* defined(std::uint16_t id) {
        for (const auto& tag : movie_->tags)
            if (const auto* t = std::get_if<T>(&tag); t && t->id == id) return t;
        return nullptr;
    }

    // A timeline's control tags split into its frames (0: the root's).
    static std::vector<std::vector<swf::Tag>> framesOf(std::uint16_t id) {
        const std::vector<swf::Tag>* tags = &movie_->tags;
        if (id != 0) {
            const auto* s = defined<swf::DefineSprite>(id);
            if (!s) return {};
            tags = &s->tags;
        }
        // Starts with one open frame; each ShowFrame closes it and opens the next, so n ShowFrames
        // leave n + 1 entries. Place, ShowFrame, Remove, ShowFrame, End gives three, the last of
        // them empty, and dropping it leaves two frames.
        std::vector<std::vector<swf::Tag>> frames(1);
        for (const auto& tag : *tags) {
            if (std::holds_alternative<swf::ShowFrame>(tag))
                frames.emplace_back();
            else if (std::holds_alternative<swf::PlaceObject>(tag) || std::holds_alternative<swf::RemoveObject2>(tag) ||
                     std::holds_alternative<swf::StartSound>(tag))
                frames.back().push_back(tag);
        }
        frames.pop_back();  // what follows the last ShowFrame: only End
        return frames;
    }
    static std::vector<std::vector<swf::Tag>> rootFrames() { return framesOf(0); }

    static inline swf::Bytes* file_ = nullptr;
    static inline swf::Movie* movie_ = nullptr;
};

TEST_F(BuiltMovie, ContainerFields) {
    ASSERT_GE(file_->size(), 8u);
    EXPECT_EQ(std::string(file_->begin(), file_->begin() + 3), "CWS");
    EXPECT_TRUE(movie_->compressed);
    EXPECT_EQ(movie_->version, 11);
    // Sizes are in twips, 20 to a pixel: 12800 by 9600 is a stage of 640 by 480. The frame rate
    // below is 8.8 fixed point, so 30 << 8 means 30 frames a second.
    EXPECT_EQ(movie_->frameSize, (swf::Rect{0, 12800, 0, 9600}));
    EXPECT_EQ(movie_->frameRate, 30 << 8);
    EXPECT_EQ(movie_->frameCount, game::root_frames::kCount);
}

// The name a replay gives the movie, worked out when the movie was built,
// is the digest of the very bytes the program carries.
TEST_F(BuiltMovie, IdentityIsTheSha256OfTheFileCarried) {
    const auto file = launcher::movieFile();
    const QByteArray hex =
        QCryptographicHash::hash(QByteArrayView(file.data(), qsizetype(file.size())), QCryptographicHash::Sha256)
            .toHex();
    EXPECT_EQ(launcher::movieIdentity(), "sha256:" + hex.toStdString());
}

TEST_F(BuiltMovie, ArrayCarriesTheFileAndInflatesToTheDeclaredLength) {
    const auto array = launcher::movieArray();
    ASSERT_GE(array.size(), 8u);
    // The array is the file behind an 8-byte header of two little-endian words, 1 and the file's
    // length; movieFile() must be the same data without that header.
    EXPECT_EQ(le32(array, 0), 1u);
    EXPECT_EQ(le32(array, 4), file_->size());
    EXPECT_EQ(array.size(), file_->size() + 8);
    EXPECT_TRUE(std::equal(file_->begin(), file_->end(), launcher::movieFile().begin(), launcher::movieFile().end()));

    const auto movie = launcher::movieFile();
    // The length in a SWF header counts the unpacked movie including its first 8 bytes, which are
    // not compressed. A declared 1000 therefore means 992 bytes out of the zlib stream, which
    // starts at offset 8.
    const std::uint32_t declared = le32(movie, 4);
    // One spare byte: a stream that inflates to more than declared shows up.
    swf::Bytes body(declared - 8 + 1);
    z_stream z{};
    ASSERT_EQ(inflateInit(&z), Z_OK);
    z.next_in = const_cast<Bytef*>(movie.data() + 8);
    z.avail_in = static_cast<uInt>(movie.size() - 8);
    z.next_out = body.data();
    z.avail_out = static_cast<uInt>(body.size());
    // One call with Z_FINISH is enough, because all the input and enough room are given up front.
    // Z_STREAM_END also means that the checksum closing the stream matched.
    const int status = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    EXPECT_EQ(status, Z_STREAM_END);
    EXPECT_EQ(z.total_out, declared - 8);
    EXPECT_EQ(z.avail_in, 0u) << "the zlib stream ends before the file does";
    EXPECT_EQ(movie[8], 0x78);
    EXPECT_EQ(movie[9], 0xDA);
}

TEST_F(BuiltMovie, FirstTagsAndTheSwish) {
    const auto& tags = movie_->tags;
    ASSERT_GE(tags.size(), 4u);
    // Each std::get on these tags relies on an assert before it, as it throws when the tag is of
    // another kind. CharacterCheck inserts its extra tags at index 4, just behind the four pinned
    // here.
    ASSERT_TRUE(std::holds_alternative<swf::FileAttributes>(tags[0]));
    EXPECT_EQ(std::get<swf::FileAttributes>(tags[0]).flags, 0u);
    ASSERT_TRUE(std::holds_alternative<swf::SetBackgroundColor>(tags[1]));
    const auto bg = std::get<swf::SetBackgroundColor>(tags[1]).color;
    EXPECT_EQ(std::tie(bg.r, bg.g, bg.b), std::make_tuple(255, 255, 255));
    // The export names a sound already defined.
    ASSERT_TRUE(std::holds_alternative<swf::DefineSound>(tags[2]));
    ASSERT_TRUE(std::holds_alternative<swf::ExportAssets>(tags[3]));
    EXPECT_EQ(std::get<swf::ExportAssets>(tags[3]).assets, (std::vector<swf::ExportAsset>{{ch::kSwishSound, "huk"}}));

    const auto& sound = std::get<swf::DefineSound>(tags[2]);
    EXPECT_EQ(sound.id, ch::kSwishSound);
    EXPECT_EQ(sound.format, swf::SoundFormat::Mp3);
    EXPECT_EQ(sound.rate, 1);  // 11 kHz
    EXPECT_TRUE(sound.is16Bit);
    EXPECT_FALSE(sound.stereo);
    EXPECT_EQ(sound.sampleCount, 1632u);
    // Seek samples, then an MPEG 2.5 layer III frame header at 11025 Hz, mono.
    ASSERT_GT(sound.data.size(), 6u);
    // The seek samples take the first two bytes, so the frame header starts at index 2. In its
    // second byte the mask 0xFE drops the protection bit: 0xE2 and 0xE3 both pass.
    EXPECT_EQ(sound.data[2], 0xFF);
    EXPECT_EQ(sound.data[3] & 0xFE, 0xE2);     // sync, version 2.5, layer III
    EXPECT_EQ((sound.data[4] >> 2) & 0x3, 0);  // 11025 Hz in version 2.5
    EXPECT_EQ(sound.data[5] >> 6, 3);          // single channel
}

TEST_F(BuiltMovie, ScanlineBitmapRows) {
    const auto* bitmap = defined<swf::DefineBitsLossless>(ch::kScanlineBitmap);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->version, 2);
    EXPECT_EQ(bitmap->format, 5);
    ASSERT_EQ(bitmap->width, 789);
    ASSERT_EQ(bitmap->height, 518);
    auto pixels = swf::decodeLossless(*bitmap);
    ASSERT_TRUE(pixels.ok()) << pixels.error().message();
    ASSERT_EQ(pixels->size(), 789u * 518u);
    // Even rows are lines with a clear pixel at each end; odd rows are clear throughout. A line
    // pixel is 78 << 24, or 0x4E000000: alpha 78 and no colour. The inner loops assert, so a wrong
    // image reports its first bad pixel and not thousands.
    for (int y = 0; y < 518; ++y) {
        const std::uint32_t* row = pixels->data() + static_cast<std::size_t>(y) * 789;
        if (y % 2 == 1) {
            for (int x = 0; x < 789; ++x) ASSERT_EQ(row[x], 0u) << "odd row " << y << " pixel " << x;
            continue;
        }
        EXPECT_EQ(row[0], 0u);
        EXPECT_EQ(row[788], 0u);
        for (int x = 1; x < 788; ++x) ASSERT_EQ(row[x], 78u << 24) << "even row " << y << " pixel " << x;
    }
}

TEST_F(BuiltMovie, ScanlineOverlayLiesOverEveryFrame) {
    const auto* shape = defined<swf::DefineShape>(ch::kScanlineShape);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->bounds, (swf::Rect{0, 789 * 20, 0, 518 * 20}));
    ASSERT_EQ(shape->styles.fills.size(), 1u);
    const auto& fill = shape->styles.fills[0];
    EXPECT_EQ(fill.type, swf::FillType::NonSmoothedClippedBitmap);
    EXPECT_EQ(fill.bitmapId, ch::kScanlineBitmap);
    // The matrix scale is 16.16 fixed point, so 20 << 16 is a factor of 20: one bitmap pixel
    // covers 20 twips, exactly one stage pixel, and the lines stay one pixel high.
    EXPECT_EQ(fill.matrix.scaleX, 20 << 16);
    EXPECT_EQ(fill.matrix.scaleY, 20 << 16);
    EXPECT_EQ(fill.matrix.translateX, 0);
    EXPECT_EQ(fill.matrix.translateY, 0);

    const auto frames = rootFrames();
    const swf::PlaceObject* overlay = nullptr;
    for (const auto& tag : frames.at(0))
        if (const auto* p = std::get_if<swf::PlaceObject>(&tag); p && p->depth == game::root_depths::kScanline)
            overlay = p;
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->characterId, ch::kScanlineShape);
    ASSERT_TRUE(overlay->matrix);
    // In twips, so the overlay starts 10.9 pixels left of the stage's edge and 6 above it. It
    // still covers the stage: 15780 - 218 = 15562 reaches past 12800, and 10360 - 120 = 10240 past
    // 9600.
    EXPECT_EQ(overlay->matrix->translateX, -218);
    EXPECT_EQ(overlay->matrix->translateY, -120);
    EXPECT_FALSE(overlay->matrix->hasScale);
    EXPECT_FALSE(overlay->matrix->hasRotate);
    for (const auto& frame : frames)
        for (const auto& tag : frame) {
            if (const auto* r = std::get_if<swf::RemoveObject2>(&tag)) {
                EXPECT_NE(r->depth, game::root_depths::kScanline);
            }
            if (const auto* p = std::get_if<swf::PlaceObject>(&tag)) {
                EXPECT_LE(p->depth, game::root_depths::kScanline);
            }
        }
}

// Every timeline is laid out as its structure says: its frame count, and on
// each frame the structure's removals, placements (character, name, place,
// scale, colour, clip depth), moves and sounds; named children come from the
// structure alone.
TEST_F(BuiltMovie, EveryTimelineFollowsItsStructure) {
    for (const TimelineLayout* layout : allLayouts()) {
        SCOPED_TRACE("timeline " + std::to_string(layout->id));
        const auto frames = framesOf(layout->id);
        // Also guards the lookup below: a missing sprite has no frames, so for a layout with at
        // least one the test stops before defined() could hand back null.
        ASSERT_EQ(frames.size(), static_cast<std::size_t>(layout->frameCount));
        if (layout->id != 0) {
            EXPECT_EQ(defined<swf::DefineSprite>(layout->id)->frameCount, layout->frameCount);
        }
        std::set<std::string> names;
        for (const auto& frame : frames)
            for (const auto& tag : frame)
                if (const auto* p = std::get_if<swf::PlaceObject>(&tag); p && p->name) names.insert(*p->name);
        const auto expectedNames = layout->names();
        EXPECT_EQ(names, std::set<std::string>(expectedNames.begin(), expectedNames.end()));
        for (const FrameLayout& f : layout->frames) {
            SCOPED_TRACE("frame " + std::to_string(f.frame));
            const auto& frame = frames.at(static_cast<std::size_t>(f.frame - 1));
            // Looks for an equal tag wherever it stands in the frame; the order within a frame is
            // not checked.
            auto has = [&](const swf::Tag& wanted) {
                return std::find(frame.begin(), frame.end(), wanted) != frame.end();
            };
            for (std::uint16_t depth : f.removes) EXPECT_TRUE(has(removeAt(depth))) << "removal at " << depth;
            // Taken by copy because the id may be filled in. An id of 0 leaves the character open:
            // it is read from the movie at that depth, so the comparison then tests the other
            // fields, such as place, scale and name.
            for (Placement p : f.places) {
                if (p.id == 0) {  // drawn by the art: whatever character stands there
                    for (const auto& tag : frame)
                        if (const auto* po = std::get_if<swf::PlaceObject>(&tag); po && po->depth == p.depth)
                            p.id = po->characterId.value_or(0);
                }
                EXPECT_TRUE(has(place(p))) << "placement at " << p.depth;
            }
            for (const Placement& m : f.moves)
                EXPECT_TRUE(has(moveTo(m.depth, m.x, m.y, m.scaleX, m.scaleY, m.color))) << "move at " << m.depth;
            for (const swf::StartSound& sound : f.sounds) EXPECT_TRUE(has(sound)) << "sound " << sound.soundId;
        }
    }
}

TEST(Structure, EveryBoundSpriteHasOne) {
    // layoutOf has to throw for an id without a structure; that is how a bound sprite lacking one
    // shows up here, by name.
    for (const game::CharacterEntry& e : game::kBoundCharacters) {
        if (e.kind != player::CharacterKind::Sprite) continue;
        EXPECT_NO_THROW(layoutOf(e.id)) << e.name;
    }
}

// A few numbers the screens depend on, as the player reads them back.
TEST_F(BuiltMovie, PlacementsTheScreensDependOn) {
    const auto frames = rootFrames();  // a range-for over a temporary's element would outlive it
    for (const auto& tag : frames[game::root_frames::kMatch - 1])
        if (const auto* p = std::get_if<swf::PlaceObject>(&tag); p && p->depth == game::root_depths::kOpponentGauge) {
            EXPECT_EQ(p->matrix->scaleX, -(1 << 16));  // the mirrored gauge
        }
    for (const auto& tag : frames[game::root_frames::kTitle - 1])
        if (const auto* p = std::get_if<swf::PlaceObject>(&tag); p && p->depth == game::root_depths::kTitleGirl) {
            // Twips again: 4020 is 201 pixels and 2514 is 125.7. The scale is rounded to its
            // fixed-point step, not cut: 1.735 * 65536 = 113704.96 gives 113705.
            EXPECT_EQ(p->matrix->translateX, 4020);
            EXPECT_EQ(p->matrix->translateY, 2514);
            EXPECT_EQ(p->matrix->scaleX, std::lround(1.735 * 65536));
        }
    // The arena's player clip stands where the fight expects it.
    for (const auto& t : defined<swf::DefineSprite>(ch::kArena)->tags)
        if (const auto* p = std::get_if<swf::PlaceObject>(&t); p && p->name == "mc") {
            EXPECT_EQ(p->depth, game::arena_depths::kPlayer);
            EXPECT_EQ(p->characterId, ch::kPlayerClip);
            EXPECT_EQ(p->matrix->translateX, 6400);
            EXPECT_EQ(p->matrix->translateY, 7610);
        }
}

TEST_F(BuiltMovie, ButtonsHaveTheirStatesAndConditions) {
    struct Case {
        std::uint16_t id;
        std::uint8_t key;
    };
    constexpr auto kSpace = static_cast<std::uint8_t>(player::KeyCode::Space);
    for (const Case c : {Case{ch::kStartButton, 0}, Case{ch::kHowToPlayButton, 0}, Case{ch::kFightButton, kSpace},
                         Case{ch::kReturnButton, 0}, Case{ch::kRestartButton, 0}}) {
        const auto* button = defined<swf::DefineButton2>(c.id);
        ASSERT_NE(button, nullptr) << c.id;
        std::uint8_t states = 0;
        // A record can serve several states at once, so they are joined over all records: one for
        // up and over plus one for down and hit test is enough to pass.
        for (const auto& r : button->records) states |= r.states;
        EXPECT_EQ(states, swf::kButtonUp | swf::kButtonOver | swf::kButtonDown | swf::kButtonHitTest) << c.id;
        ASSERT_EQ(button->actions.size(), 1u) << c.id;
        // The single action answers a release over the button, and of the five just the fight
        // button also has a key. Its action list is empty, so the movie carries no code for the
        // click.
        EXPECT_EQ(button->actions[0].conditions, swf::kCondOverDownToOverUp) << c.id;
        EXPECT_EQ(button->actions[0].keyPress, c.key) << c.id;
        EXPECT_TRUE(button->actions[0].actions.empty()) << c.id;
    }
}

// The buttons' sounds as the structure lists them, each after its button.
TEST_F(BuiltMovie, ButtonSoundsFollowTheirButtons) {
    ASSERT_FALSE(shell::buttonSounds().empty());
    for (const swf::DefineButtonSound& wanted : shell::buttonSounds()) {
        // Positions in the tag list, with -1 for not found. The last check covers a missing sound
        // too, since -1 is never greater than the button's position.
        std::ptrdiff_t button = -1, sounds = -1;
        for (std::size_t i = 0; i < movie_->tags.size(); ++i) {
            const auto& tag = movie_->tags[i];
            if (const auto* b = std::get_if<swf::DefineButton2>(&tag); b && b->id == wanted.buttonId)
                button = std::ptrdiff_t(i);
            if (const auto* s = std::get_if<swf::DefineButtonSound>(&tag); s && s->buttonId == wanted.buttonId) {
                EXPECT_EQ(*s, wanted);
                sounds = std::ptrdiff_t(i);
            }
        }
        EXPECT_GE(button, 0) << wanted.buttonId;
        EXPECT_GT(sounds, button) << wanted.buttonId;
    }
}

TEST_F(BuiltMovie, HoldsEveryBoundCharacter) { EXPECT_EQ(checkBoundCharacters(*movie_), std::vector<std::string>{}); }

// Damages a good movie in three ways, one at a time, and expects exactly one complaint for each.
// The undamaged movie is checked first, so a complaint must come from the damage.
TEST(CharacterCheck, NamesWhatIsMissingMisKindedOrDoubled) {
    const swf::Movie full = buildMovie(KESTRIMO_TEST_ART_DIR, sound::readSoundBank(KESTRIMO_TEST_SOUND_BANK));
    ASSERT_TRUE(checkBoundCharacters(full).empty());

    auto without = [&](std::uint16_t id) {
        swf::Movie m = full;
        std::erase_if(m.tags, [&](const swf::Tag& t) { return definedId(t) == id; });
        return m;
    };
    const auto missing = checkBoundCharacters(without(ch::kArena));
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].find("missing"), std::string::npos);
    EXPECT_NE(missing[0].find("463"), std::string::npos);

    // The real button is taken out first; with it left in, the id would be defined twice and the
    // case would no longer test the kind alone.
    swf::Movie misKinded = without(ch::kFightButton);
    swf::DefineSprite impostor;
    impostor.id = ch::kFightButton;
    impostor.frameCount = 1;
    impostor.tags = {swf::ShowFrame{}, swf::End{}};
    misKinded.tags.insert(misKinded.tags.begin() + 4, impostor);
    const auto wrong = checkBoundCharacters(misKinded);
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_NE(wrong[0].find("wrong kind"), std::string::npos);
    EXPECT_NE(wrong[0].find("199"), std::string::npos);

    swf::Movie doubled = full;
    // The tag is copied out of full and not out of doubled, whose own elements may move while the
    // insertion makes room.
    doubled.tags.insert(doubled.tags.begin() + 4,
                        *std::find_if(full.tags.begin(), full.tags.end(),
                                      [](const swf::Tag& t) { return definedId(t) == ch::kScanlineBitmap; }));
    const auto twice = checkBoundCharacters(doubled);
    ASSERT_EQ(twice.size(), 1u);
    EXPECT_NE(twice[0].find("defined twice"), std::string::npos);
}

// The builder program itself: same sources, same bytes; an incomplete
// build writes nothing.
TEST(Builder, SameSourcesGiveSameBytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<swf::Bytes> outputs;
    for (const char* name : {"a.swf", "b.swf"}) {
        const QString out = dir.filePath(QString::fromLatin1(name));
        QProcess builder;
        builder.start(QStringLiteral(KESTRIMO_TEST_BUILDER),
                      {out, QStringLiteral(KESTRIMO_TEST_ART_DIR), QStringLiteral(KESTRIMO_TEST_SOUND_BANK)});
        ASSERT_TRUE(builder.waitForFinished(120000));
        ASSERT_EQ(builder.exitCode(), 0) << builder.readAllStandardError().toStdString();
        outputs.push_back(readBytes(out.toStdString()));
    }
    ASSERT_FALSE(outputs[0].empty());
    EXPECT_EQ(outputs[0], outputs[1]);
    // Ties the movie the other tests read to the present sources: a stale one would differ from a
    // fresh build.
    EXPECT_EQ(outputs[0], readBytes(KESTRIMO_TEST_MOVIE));
}

TEST(Builder, WritesNothingWhenArtOrSoundsAreMissing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        QString art, sounds;
        const char* says;
    };
    // Each case breaks one input and keeps the other good, so the message on standard error has to
    // name the right one.
    const Case cases[] = {
        {dir.filePath(QStringLiteral("no-art-here")), QStringLiteral(KESTRIMO_TEST_SOUND_BANK), "missing drawing"},
        {QStringLiteral(KESTRIMO_TEST_ART_DIR), dir.filePath(QStringLiteral("no-sounds.swf")), "sound bank"},
    };
    for (const Case& c : cases) {
        const QString out = dir.filePath(QStringLiteral("movie.swf"));
        QProcess builder;
        builder.start(QStringLiteral(KESTRIMO_TEST_BUILDER), {out, c.art, c.sounds});
        ASSERT_TRUE(builder.waitForFinished(120000));
        EXPECT_NE(builder.exitCode(), 0) << c.says;
        EXPECT_NE(builder.readAllStandardError().indexOf(c.says), -1) << c.says;
        EXPECT_FALSE(QFile::exists(out)) << c.says;
    }
}

}  // namespace
}  // namespace kestrimo::assets
