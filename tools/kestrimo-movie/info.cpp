// info FILE: what a movie file holds, read with the format library.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "game/player/swf/swf.h"
#include "tools/kestrimo-movie/modes.h"

namespace kestrimo::movie_tool {
namespace {

namespace swf = kestrimo::swf;

// Prints a plain-text report on one movie: header, tag counts, characters, sprites and what each
// root frame does. runInfo parses the file first and writes to standard output only once that has
// worked, so a bad file yields just an error line and an exit code. The section printers then run
// in a fixed order; they share no state, and all but the header's make their own pass over the
// movie's root tags. Small helpers turn tag codes, twips and placements into text, and a tag code
// without a name keeps its number, so different unknown codes stay apart.
std::string tagLabel(std::uint16_t code) {
    const char* name = swf::tagName(code);
    return name ? name : "Unknown(" + std::to_string(code) + ")";
}

// Whole pixels print without decimals and others with two: at 20 twips to the pixel, 12800 gives
// "640" and 12810 gives "640.50".
std::string pixels(std::int32_t twips) {
    char buf[32];
    if (twips % swf::kTwipsPerPixel == 0)
        std::snprintf(buf, sizeof buf, "%d", twips / swf::kTwipsPerPixel);
    else
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(twips) / swf::kTwipsPerPixel);
    return buf;
}

// The stage size is the difference of the rectangle's edges, because a stage need not begin at 0;
// the raw twips follow so that an offset stays visible.
void printHeader(const swf::Movie& m, std::size_t declaredLength, std::ostream& out) {
    const auto& r = m.frameSize;
    out << "signature:      " << (m.compressed ? "CWS (zlib-compressed body)" : "FWS (uncompressed)") << "\n"
        << "version:        " << int{m.version} << "\n"
        << "declared length: " << declaredLength << " bytes\n"
        << "stage:          " << pixels(r.xMax - r.xMin) << " x " << pixels(r.yMax - r.yMin) << " px (twips " << r.xMin
        << ".." << r.xMax << " x " << r.yMin << ".." << r.yMax << ")\n";
    char rate[32];
    // The rate is 8.8 fixed point: 7680 / 256.0 prints as 30.00. Dividing by an integer 256 would
    // drop the fraction.
    std::snprintf(rate, sizeof rate, "%.2f", m.frameRate / 256.0);
    out << "frame rate:     " << rate << " fps\n"
        << "frame count:    " << m.frameCount << "\n";
}

// Tag counts by name, on the root timeline and inside sprites.
void printTagCounts(const swf::Movie& m, std::ostream& out) {
    struct Count {
        int root = 0, inSprites = 0;
    };
    // The map sorts the report by name, and its operator[] starts a new label at zero in both
    // columns. A sprite's own tag counts under root, the tags it contains under sprites.
    std::map<std::string, Count> counts;
    for (const auto& t : m.tags) {
        ++counts[tagLabel(swf::tagCodeOf(t))].root;
        if (const auto* s = std::get_if<swf::DefineSprite>(&t))
            for (const auto& inner : s->tags) ++counts[tagLabel(swf::tagCodeOf(inner))].inSprites;
    }
    out << "\ntags (root / in sprites):\n";
    for (const auto& [name, c] : counts) {
        char line[96];
        // A name of up to 22 characters makes a 39-byte line, well inside the buffer. A longer
        // name is not cut by %-22s but pushes the numbers to the right.
        std::snprintf(line, sizeof line, "  %-22s %6d %6d\n", name.c_str(), c.root, c.inSprites);
        out << line;
    }
}

void printCharacters(const swf::Movie& m, std::ostream& out) {
    // Indexed by shape version, 1 to 4. Slot 0 takes versions above 4, which keeps the index
    // inside the array; the total below adds up slots 1 to 4 only.
    int shapes[5] = {};
    int lossless = 0, lossless2 = 0, jpeg2 = 0, jpeg3 = 0, sounds = 0, buttons = 0, buttonSounds = 0, sprites = 0;
    for (const auto& t : m.tags) {
        // A tag holds exactly one alternative, so at most one branch counts it. The conditional
        // expressions yield the counter itself, not a copy, which is why ++ can be applied to
        // them.
        if (const auto* s = std::get_if<swf::DefineShape>(&t))
            ++shapes[s->version <= 4 ? s->version : 0];
        else if (const auto* b = std::get_if<swf::DefineBitsLossless>(&t))
            ++(b->version == 2 ? lossless2 : lossless);
        else if (const auto* j = std::get_if<swf::DefineBitsJpeg>(&t))
            ++(j->version == 3 ? jpeg3 : jpeg2);
        else if (std::holds_alternative<swf::DefineSound>(t))
            ++sounds;
        else if (std::holds_alternative<swf::DefineButton2>(t))
            ++buttons;
        else if (std::holds_alternative<swf::DefineButtonSound>(t))
            ++buttonSounds;
        else if (std::holds_alternative<swf::DefineSprite>(t))
            ++sprites;
    }
    const int shapeTotal = shapes[1] + shapes[2] + shapes[3] + shapes[4];
    out << "\ncharacters:\n"
        << "  shapes:  " << shapeTotal << " (v1 " << shapes[1] << ", v2 " << shapes[2] << ", v3 " << shapes[3]
        << ", v4 " << shapes[4] << ")\n"
        << "  bitmaps: " << lossless + lossless2 + jpeg2 + jpeg3 << " (lossless " << lossless
        << ", lossless with alpha " << lossless2 << ", jpeg " << jpeg2 << ", jpeg with alpha " << jpeg3 << ")\n"
        << "  sounds:  " << sounds << "\n"
        << "  buttons: " << buttons << " (" << buttonSounds << " with sounds)\n"
        << "  sprites: " << sprites << "\n";
}

void printSprites(const swf::Movie& m, std::ostream& out) {
    // Holds the heading back until the first sprite turns up, so a movie without sprites prints no
    // section at all.
    bool any = false;
    for (const auto& t : m.tags) {
        const auto* s = std::get_if<swf::DefineSprite>(&t);
        if (!s) continue;
        if (!any) out << "\nsprites (id: frames):\n";
        any = true;
        out << "  " << s->id << ": " << s->frameCount << "\n";
    }
}

// The move flag and the character id together choose the verb: both mean replace, the flag alone
// means move, and no flag means place. Optional parts are tested for presence, not value, so a
// character id of 0 would still be printed.
std::string describe(const swf::PlaceObject& p) {
    std::ostringstream s;
    s << (p.move ? (p.characterId ? "replace" : "move") : "place") << " depth " << p.depth;
    if (p.characterId) s << " character " << *p.characterId;
    if (p.name) s << " name \"" << *p.name << "\"";
    if (p.clipDepth) s << " mask to " << *p.clipDepth;
    return s.str();
}

// What each root frame does to the display list (and which sounds and
// scripts it starts), frame by frame.
void printRootTimeline(const swf::Movie& m, std::ostream& out) {
    out << "\nroot timeline:\n";
    int frame = 1;
    std::vector<std::string> events;
    // Prints the collected events under the current number and empties the list for the next
    // frame. It leaves the number alone; the caller advances it.
    auto flush = [&] {
        out << "  frame " << frame << ":" << (events.empty() ? " (no changes)" : "") << "\n";
        for (const auto& e : events) out << "    " << e << "\n";
        events.clear();
    };
    // Tags build up a frame until ShowFrame closes it, so events are held rather than printed at
    // once. Other tags, such as definitions, are passed over. Two ShowFrame tags in a row make the
    // second frame print "(no changes)".
    for (const auto& t : m.tags) {
        if (const auto* p = std::get_if<swf::PlaceObject>(&t)) {
            events.push_back(describe(*p));
        } else if (const auto* r = std::get_if<swf::RemoveObject2>(&t)) {
            events.push_back("remove depth " + std::to_string(r->depth));
        } else if (const auto* s = std::get_if<swf::StartSound>(&t)) {
            events.push_back(std::string(s->info.syncStop ? "stop" : "start") + " sound " + std::to_string(s->soundId));
        } else if (const auto* a = std::get_if<swf::DoAction>(&t)) {
            events.push_back("actions (" + std::to_string(a->actions.size()) + " bytes)");
        } else if (const auto* l = std::get_if<swf::FrameLabel>(&t)) {
            events.push_back("label \"" + l->name + "\"");
        } else if (std::holds_alternative<swf::ShowFrame>(t)) {
            flush();
            ++frame;
        }
    }
    // Events after the last ShowFrame still get an entry. Without any, nothing is printed, so a
    // movie that ends in ShowFrame and End shows no extra empty frame.
    if (!events.empty()) flush();
}

}  // namespace

int runInfo(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::cerr << "usage: kestrimo-movie info FILE\n";
        return kExitUsage;
    }
    const auto movie = swf::readFile(args[0]);
    if (!movie) {
        std::cerr << "kestrimo-movie: " << args[0] << ": " << movie.error().message() << "\n";
        return kExitBadFile;
    }
    // The reader has checked the declared length against the body; the
    // number itself is read from the header here.
    std::size_t declared = 0;
    if (std::ifstream in(args[0], std::ios::binary); in) {
        unsigned char head[8] = {};
        in.read(reinterpret_cast<char*>(head), sizeof head);
        // Bytes 4 to 7 hold the length, lowest byte first, hence the walk from 7 down: 54 0 0 0
        // gives 54. The header stays uncompressed even in a CWS file, so no inflating is needed.
        // The zeroed array and starting value leave 0 if the file cannot be opened again.
        for (int i = 7; i >= 4; --i) declared = (declared << 8) | head[i];
    }
    std::cout << "file:           " << args[0] << "\n";
    printHeader(*movie, declared, std::cout);
    printTagCounts(*movie, std::cout);
    printCharacters(*movie, std::cout);
    printSprites(*movie, std::cout);
    printRootTimeline(*movie, std::cout);
    return kExitOk;
}

}  // namespace kestrimo::movie_tool
