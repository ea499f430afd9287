/*
 * Turns the output options' values into an OutputOptions and writes the stage's picture after the
 * ticks they choose. Ticks gather in a sorted set, so repeated and overlapping ranges give one
 * picture each. StagePictures then looks every tick up in that set, with prepare called before the
 * first afterTick so that the folder exists. Failures come back as false with a message in error;
 * nothing here prints.
 */
#include "tools/kestrimo-movie/play_outputs.h"

#include <QImage>
#include <QString>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "game/player/render/movie_art.h"
#include "game/player/render/stage_view.h"

namespace kestrimo::movie_tool {

namespace {

// Pictures past this many pixels a side are refused: they are mistakes.
constexpr int kMaxPictureSide = 8192;
// A range may not ask for more pictures than this.
constexpr long kMaxPictures = 100000;

// The whole text must be one number: empty text and trailing characters give nullopt. A minus sign
// is accepted, so callers check the lower bound themselves.
std::optional<long> wholeNumber(std::string_view text) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "N", "A-B" (each tick from A to B) or "A-B/S" (every S-th from A).
bool addTicks(std::string_view item, std::set<long>& ticks, std::string& error) {
    const auto bad = [&] {
        error = "--png-at takes ticks from 1 as N, A-B or A-B/STEP, comma-separated, not '" + std::string(item) + "'";
        return false;
    };
    long step = 1;
    // The step is cut off first, so that the dash search below sees only the range.
    if (const auto slash = item.find('/'); slash != std::string_view::npos) {
        const auto s = wholeNumber(item.substr(slash + 1));
        if (!s || *s < 1) return bad();
        step = *s;
        item = item.substr(0, slash);
    }
    const auto dash = item.find('-');
    // Without a dash, substr takes the whole item and last equals first, so "90" is the range 90
    // to 90. In "-5" the text before the dash is empty, which is refused.
    const auto first = wholeNumber(item.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : wholeNumber(item.substr(dash + 1));
    if (!first || !last || *first < 1 || *last < *first) return bad();
    // The division gives one less than the number of ticks, hence >=: 1-300/30 gives 9 for the ten
    // ticks 1, 31 to 271. Checking before the loop keeps a huge range from filling the set. Ticks
    // already chosen count again here.
    if (std::size_t((*last - *first) / step) + ticks.size() >= std::size_t(kMaxPictures)) {
        error = "--png-at asks for more than " + std::to_string(kMaxPictures) + " pictures";
        return false;
    }
    for (long t = *first; t <= *last; t += step) ticks.insert(t);
    return true;
}

}  // namespace

const char* const kOutputUsage =
    "                          [--png-at TICKS] [--png-size WxH] [--png-dir DIR] [--wav FILE]\n"
    "  --png-at 90,120 or 1-300/30 writes DIR/tick-NNNNNN.png after each of those ticks,\n"
    "  the stage fitted into WxH (default: the stage's size) as the window shows it;\n"
    "  --wav writes the mix of the whole run, 44,100 Hz 16-bit stereo, 1470 frames a tick.\n";

bool isOutputOption(const std::string& name) {
    return name == "--png-at" || name == "--png-size" || name == "--png-dir" || name == "--wav";
}

bool parseOutputOption(const std::string& name, const std::string& value, OutputOptions& o, std::string& error) {
    if (name == "--png-dir") {
        o.pictureDir = value;
    } else if (name == "--wav") {
        o.wav = value;
    } else if (name == "--png-at") {
        std::stringstream list(value);
        // Empty items are skipped, so "90,,120" is two ticks.
        for (std::string item; std::getline(list, item, ',');)
            if (!item.empty() && !addTicks(item, o.pictureTicks, error)) return false;
        if (o.pictureTicks.empty()) {
            error = "--png-at names no tick";
            return false;
        }
    } else if (name == "--png-size") {
        const auto x = value.find('x');
        const auto w = wholeNumber(std::string_view(value).substr(0, x));
        // A missing x needs its own case: npos + 1 wraps to 0, and "640" would be read as the
        // height too.
        const auto h = x == std::string::npos ? std::nullopt : wholeNumber(std::string_view(value).substr(x + 1));
        if (!w || !h || *w < 1 || *h < 1 || *w > kMaxPictureSide || *h > kMaxPictureSide) {
            error =
                "--png-size takes WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxPictureSide) + ", not '" + value + "'";
            return false;
        }
        // The range check above makes these narrowing casts lossless.
        o.pictureWidth = int(*w);
        o.pictureHeight = int(*h);
    }
    return true;
}

// Only a reference to options is kept, so the caller's OutputOptions must outlive this object.
StagePictures::StagePictures(std::shared_ptr<const swf::Movie> movie, double stageWidth, double stageHeight,
                             const OutputOptions& options, player::TraceSink* warnings)
    : art_(std::make_unique<player::render::MovieArt>(std::move(movie))), stageWidth_(stageWidth),
      stageHeight_(stageHeight), options_(options) {
    art_->setWarnings(warnings);
}

// Defined here because the header only forward-declares MovieArt, and unique_ptr needs the
// complete type to delete it.
StagePictures::~StagePictures() = default;

bool StagePictures::prepare(std::string& error) {
    std::error_code ec;
    // The return value is false for a folder that already exists, so success is judged by ec and
    // by what is there afterwards.
    std::filesystem::create_directories(options_.pictureDir, ec);
    if (ec || !std::filesystem::is_directory(options_.pictureDir)) {
        error = "cannot make the picture folder " + options_.pictureDir;
        return false;
    }
    return true;
}

bool StagePictures::afterTick(long tick, const player::Player& player, std::string& error) {
    if (!options_.pictureTicks.count(tick)) return true;
    const QSize size = options_.pictureWidth > 0 ? QSize(options_.pictureWidth, options_.pictureHeight)
                                                 : QSizeF(stageWidth_, stageHeight_).toSize();
    player.buildRenderTree(tree_);
    const QImage picture = player::render::stagePicture(size, {stageWidth_, stageHeight_}, *art_, tree_);
    char name[32];
    // Six digits keep the files in tick order by name, as in tick-000090.png; longer numbers are
    // not cut and still fit the buffer.
    std::snprintf(name, sizeof name, "tick-%06ld.png", tick);
    const std::string path = (std::filesystem::path(options_.pictureDir) / name).string();
    if (picture.isNull() || !picture.save(QString::fromStdString(path), "PNG")) {
        error = "cannot write the picture " + path;
        return false;
    }
    return true;
}

}  // namespace kestrimo::movie_tool
