// strip MOVIE OUT.png ID@X,Y,SX[,SY] ... : the movie's own drawings of
// chosen clips, frame after frame, as one picture of frames side by side.
// The clips are placed on an empty stage of their own (the movie's
// dictionary kept, its root timeline replaced) and play with no script
// bound, so each runs its frames in order; tick n shows their frame n. Art
// is looked at this way, a move at a glance, before it goes into the game.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "game/player/movie.h"
#include "game/player/player.h"
#include "game/player/render/movie_art.h"
#include "game/player/render/stage_view.h"
#include "game/player/swf/swf.h"
#include "game/player/swf/units.h"
#include "tools/kestrimo-movie/modes.h"

namespace kestrimo::movie_tool {

namespace {

const char* const kStripUsage =
    "usage: kestrimo-movie strip MOVIE OUT.png ID@X,Y,SX[,SY] ... [--frames N] [--crop X,Y,W,H]\n"
    "                            [--columns C] [--cell-scale S]\n"
    "  places each sprite ID at X,Y with scales SX and SY (SY = |SX| when left out; a negative\n"
    "  SX mirrors it), later ones over earlier ones, and draws frames 1 to N (default: the\n"
    "  longest clip) of the stage area X,Y,W,H (default: the whole stage) side by side\n";

// A larger --frames is refused, while a default taken from a longer clip is cut down to this.
constexpr int kMaxFrames = 400;

struct Clip {
    std::uint16_t id = 0;
    double x = 0, y = 0, sx = 1, sy = 1;
};

// Splits at commas and refuses the whole text if one piece is not a number. The loop runs while at
// <= size, so the empty piece after a trailing comma is seen and refused, as is empty text. A
// returned list therefore has at least one number.
std::optional<std::vector<double>> numbers(const std::string& text) {
    std::vector<double> out;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        double v = 0;
        const auto [end, ec] = std::from_chars(text.data() + at, text.data() + comma, v);
        if (ec != std::errc{} || end != text.data() + comma) return std::nullopt;
        out.push_back(v);
        at = comma + 1;
    }
    return out;
}

// "12@100,50,-1" gives id 12 at 100,50 with sx -1 and sy 1: mirrored, but not upside down. Ids
// that are 0 or do not fit 16 bits are refused.
std::optional<Clip> parseClip(const std::string& text) {
    const std::size_t atSign = text.find('@');
    if (atSign == std::string::npos) return std::nullopt;
    Clip c;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + atSign, c.id);
    if (ec != std::errc{} || end != text.data() + atSign || c.id == 0) return std::nullopt;
    const auto v = numbers(text.substr(atSign + 1));
    if (!v || v->size() < 3 || v->size() > 4) return std::nullopt;
    c.x = (*v)[0];
    c.y = (*v)[1];
    c.sx = (*v)[2];
    c.sy = v->size() == 4 ? (*v)[3] : std::abs(c.sx);
    return c;
}

// Only usage errors are followed by the usage text; a file error prints its message alone.
int fail(int code, const std::string& message) {
    std::fprintf(stderr, "kestrimo-movie strip: %s\n", message.c_str());
    if (code == kExitUsage) std::fputs(kStripUsage, stderr);
    return code;
}

}  // namespace

// Works in three steps: read the arguments, rebuild the movie's root around the chosen clips, then
// run one player and paint each tick into its cell. The output file is written only after the last
// frame is drawn.
int runStrip(const std::vector<std::string>& args) {
    if (args.size() < 3) return fail(kExitUsage, "needs a movie, an output file and a clip");
    std::vector<Clip> clips;
    // 0 frames stands for "not given" and is replaced by the longest clip's length once the movie
    // is loaded.
    int frames = 0, columns = 10;
    double cellScale = 0.5;
    QRectF crop(0, 0, 0, 0);
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--frames" || a == "--crop" || a == "--columns" || a == "--cell-scale") {
            if (i + 1 >= args.size()) return fail(kExitUsage, a + " needs a value");
            const auto v = numbers(args[++i]);
            if (!v || v->empty()) return fail(kExitUsage, a + " takes numbers, not '" + args[i] + "'");
            // The fraction is dropped, so 12.7 means 12 frames.
            if (a == "--frames") frames = int((*v)[0]);
            if (a == "--columns") columns = int((*v)[0]);
            if (a == "--cell-scale") cellScale = (*v)[0];
            if (a == "--crop") {
                if (v->size() != 4) return fail(kExitUsage, "--crop takes X,Y,W,H");
                crop = QRectF((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
            }
        } else if (const auto c = parseClip(a)) {
            clips.push_back(*c);
        } else {
            return fail(kExitUsage, "not a clip ID@X,Y,SX[,SY]: '" + a + "'");
        }
    }
    // The count check at the top can be met by options alone, so the clips are checked separately.
    if (clips.empty()) return fail(kExitUsage, "names no clip");
    if (columns < 1 || cellScale <= 0 || cellScale > 4 || frames < 0 || frames > kMaxFrames)
        return fail(kExitUsage, "--columns, --cell-scale or --frames out of range");

    // Frame numbers are lettered, which needs a GUI application; no window is
    // ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because the application keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "kestrimo-movie";
    static char* argv[] = {name, nullptr};
    // Declared before the images, font and painter, so it is destroyed after them. Qt allows one
    // application object at a time, hence the check for an existing one.
    std::optional<QGuiApplication> app;
    if (!QCoreApplication::instance()) app.emplace(argc, argv);

    auto read = swf::readFile(args[0]);
    if (!read) return fail(kExitBadFile, args[0] + ": " + read.error().message());
    swf::Movie movie = std::move(*read);
    // Keep the dictionary; the root's own frames are replaced by one frame
    // that places the chosen clips.
    std::vector<swf::Tag> tags;
    for (swf::Tag& tag : movie.tags) {
        // These tags make up the root's own timeline. Only the top-level list is filtered, so the
        // timelines inside sprites keep their frames.
        const bool control = std::holds_alternative<swf::PlaceObject>(tag) ||
                             std::holds_alternative<swf::RemoveObject2>(tag) ||
                             std::holds_alternative<swf::ShowFrame>(tag) || std::holds_alternative<swf::End>(tag) ||
                             std::holds_alternative<swf::DoAction>(tag) || std::holds_alternative<swf::StartSound>(tag);
        if (!control) tags.push_back(std::move(tag));
    }
    for (std::size_t k = 0; k < clips.size(); ++k) {
        swf::PlaceObject p;
        // Depths start at 1 and follow the argument order, which puts later clips over earlier
        // ones.
        p.depth = static_cast<std::uint16_t>(k + 1);
        p.characterId = clips[k].id;
        p.matrix = swf::placementMatrix(clips[k].x, clips[k].y, clips[k].sx, clips[k].sy);
        tags.emplace_back(p);
    }
    // The placements come after all kept definitions, and this single ShowFrame matches the
    // frameCount of 1 set below.
    tags.emplace_back(swf::ShowFrame{});
    tags.emplace_back(swf::End{});
    movie.tags = std::move(tags);
    movie.frameCount = 1;

    std::vector<std::string> warnings;
    const auto def = player::MovieDef::load(movie, &warnings);
    // Has to come before the default length is worked out, which uses each sprite without checking
    // it.
    for (const Clip& c : clips) {
        const player::TimelineDef* t = def->sprite(c.id);
        if (!t) return fail(kExitBadFile, "the movie has no sprite " + std::to_string(c.id));
    }
    if (frames == 0) {
        for (const Clip& c : clips) frames = std::max(frames, int(def->sprite(c.id)->frameCount()));
    }
    frames = std::min(frames, kMaxFrames);

    const auto stage = swf::stageSize(movie.frameSize);
    // A crop with no width or height, including the initial one, means the whole stage.
    if (crop.isEmpty()) crop = QRectF(0, 0, stage.width, stage.height);
    player::render::MovieArt art(movie);
    player::Player p(def);
    player::RenderNode tree;
    const QSize cell = (crop.size() * cellScale).toSize();
    // Fewer frames than columns make a narrower picture instead of blank cells. Rows are rounded
    // up: 25 frames in 10 columns give (25 + 9) / 10 = 3.
    const int cols = std::min(columns, frames);
    const int rows = (frames + cols - 1) / cols;
    QImage strip(cell.width() * cols, cell.height() * rows, QImage::Format_RGB32);
    // A new QImage holds uninitialized pixels; the fill also leaves unused cells of the last row
    // white.
    strip.fill(Qt::white);
    QPainter painter(&strip);
    QFont font;
    font.setPixelSize(12);
    painter.setFont(font);
    // The whole stage is drawn at cell scale and the crop is cut out of it, so this size does not
    // depend on --crop.
    const QSize full(int(std::lround(stage.width * cellScale)), int(std::lround(stage.height * cellScale)));
    // One player runs through all the frames, so the cells have to be drawn in order, one tick
    // each.
    for (int f = 1; f <= frames; ++f) {
        p.tick();
        p.buildRenderTree(tree);
        const QImage picture = player::render::stagePicture(full, {stage.width, stage.height}, art, tree);
        // The crop is in stage units and the picture in scaled pixels: a corner at 100,40 with
        // scale 0.5 is cut from 50,20.
        const QRect from(QPointF(crop.topLeft() * cellScale).toPoint(), cell);
        // Fills row by row: with 10 columns, frame 12 lands in the second column of the second
        // row.
        const QPoint to(((f - 1) % cols) * cell.width(), ((f - 1) / cols) * cell.height());
        painter.drawImage(to, picture, from);
        painter.setPen(QColor(200, 200, 200));
        // drawRect's outline reaches one pixel beyond the rectangle's width and height, so it is
        // shrunk by one to stay inside its cell.
        painter.drawRect(QRect(to, cell).adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        // The point is the text's baseline, so 14 pixels down keeps the 12-pixel digits inside the
        // cell's top edge.
        painter.drawText(to + QPoint(4, 14), QString::number(f));
    }
    // Painting is finished before the image is saved.
    painter.end();
    if (!strip.save(QString::fromStdString(args[1]), "PNG")) return fail(kExitBadFile, "cannot write " + args[1]);
    return kExitOk;
}

}  // namespace kestrimo::movie_tool
