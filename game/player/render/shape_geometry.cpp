/*
 * Turns a shape's edge records into paths to fill and to stroke. convertShape walks the records
 * with a pen position and three current style indices, sorting edges into lists by the styles they
 * belong to. chain then joins each fill's edges into closed contours, and strokes links each
 * line's edges in the order drawn. The paths go into one flat list, where each part refers to its
 * own by index, and a record with new styles starts a new group.
 */
#include "game/player/render/shape_geometry.h"

#include <unordered_map>

#include "game/player/render/styles.h"

namespace kestrimo::player::render {

namespace {

// Whole-number coordinates let edge ends be matched exactly, which chain and strokes rely on.
struct EdgePoint {
    std::int64_t x = 0, y = 0;
    bool operator==(const EdgePoint&) const = default;
    Point point() const { return Point{double(x), double(y)}; }
};

struct Edge {
    EdgePoint from, control, to;
    bool curved = false;
    // A quadratic curve run backwards keeps its control point; only the ends swap.
    Edge reversed() const { return Edge{to, control, from, curved}; }
};

// Edges collected for one style array while reading the records.
struct EdgeGroup {
    swf::Styles styles;
    std::vector<std::vector<Edge>> fillEdges;  // by fill style index - 1
    std::vector<std::vector<Edge>> lineEdges;  // by line style index - 1
    explicit EdgeGroup(const swf::Styles& s) : styles(s), fillEdges(s.fills.size()), lineEdges(s.lines.size()) {}
};

std::uint64_t key(const EdgePoint& p) {
    // The inner casts to 32 bits keep a negative y from spreading its sign bits over x. chain
    // matches on this number alone, so coordinates have to fit in 32 bits.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) | static_cast<std::uint32_t>(p.y);
}

void append(Path& path, const Edge& e) {
    if (e.curved)
        path.quadTo(e.control.point(), e.to.point());
    else
        path.lineTo(e.to.point());
}

// Chains a fill's edges into closed contours. Greedy: from each unused edge,
// keep taking an unused edge that starts where the last one ended. Passing
// through the start point again only joins two closed loops into one subpath,
// which fills the same under either fill rule.
Path chain(const std::vector<Edge>& edges, FillRule rule) {
    Path path;
    path.rule = rule;
    if (edges.empty()) return path;
    std::unordered_multimap<std::uint64_t, std::size_t> byStart;
    byStart.reserve(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) byStart.emplace(key(edges[i].from), i);
    std::vector<bool> used(edges.size(), false);

    for (std::size_t first = 0; first < edges.size(); ++first) {
        if (used[first]) continue;
        used[first] = true;
        const Edge* cur = &edges[first];
        path.moveTo(cur->from.point());
        append(path, *cur);
        for (;;) {
            auto [it, end] = byStart.equal_range(key(cur->to));
            const Edge* next = nullptr;
            for (; it != end; ++it) {
                // An edge taken as the first of a contour is still in the map, so `used` has to be
                // checked. One taken here is erased, which invalidates `it`; the loop must end at
                // once.
                if (!used[it->second]) {
                    used[it->second] = true;
                    next = &edges[it->second];
                    byStart.erase(it);
                    break;
                }
            }
            if (!next) break;
            append(path, *next);
            cur = next;
        }
        // Closed even when the chain ran out of edges away from its start, so a fill with a gap
        // still gets a closed contour.
        path.close();
    }
    return path;
}

Path strokes(const std::vector<Edge>& edges) {
    Path path;
    bool open = false;
    EdgePoint last;
    for (const Edge& e : edges) {
        // A new subpath starts only where an edge does not begin at the last one's end, so
        // connected edges stay one line. Unlike in chain, nothing is reordered or closed.
        if (!open || !(e.from == last)) path.moveTo(e.from.point());
        append(path, e);
        last = e.to;
        open = true;
    }
    return path;
}

}  // namespace

ShapeGeometry convertShape(const swf::DefineShape& shape) {
    std::vector<EdgeGroup> groups;
    groups.emplace_back(shape.styles);
    EdgePoint pos;
    std::uint32_t fill0 = 0, fill1 = 0, line = 0;

    auto addEdge = [&](const Edge& e) {
        EdgeGroup& g = groups.back();
        // An edge with the same fill on both sides bounds nothing, though it may still carry a
        // line. Otherwise fill1 takes it as drawn and fill0 reversed, so that a fill's edges run
        // the same way round and chain can link end to start: with fill0 = 1 and fill1 = 2, an
        // edge A to B goes to style 2 as A to B and to style 1 as B to A. Index 0 means no style,
        // and one past the array is ignored.
        if (fill0 != fill1) {
            if (fill1 >= 1 && fill1 <= g.fillEdges.size()) g.fillEdges[fill1 - 1].push_back(e);
            if (fill0 >= 1 && fill0 <= g.fillEdges.size()) g.fillEdges[fill0 - 1].push_back(e.reversed());
        }
        if (line >= 1 && line <= g.lineEdges.size()) g.lineEdges[line - 1].push_back(e);
    };

    for (const swf::ShapeRecord& rec : shape.records) {
        if (const auto* sc = std::get_if<swf::StyleChange>(&rec)) {
            if (sc->newStyles) {
                // Indices in and after this record refer to the new arrays.
                groups.emplace_back(*sc->newStyles);
                // Has to come before this record's own indices are read below; a style it does not
                // set is then none, not an old index into the new array. The pen position carries
                // over.
                fill0 = fill1 = line = 0;
            }
            if (sc->moveX && sc->moveY) pos = EdgePoint{*sc->moveX, *sc->moveY};
            if (sc->fill0) fill0 = *sc->fill0;
            if (sc->fill1) fill1 = *sc->fill1;
            if (sc->line) line = *sc->line;
        } else if (const auto* se = std::get_if<swf::StraightEdge>(&rec)) {
            const EdgePoint to{pos.x + se->dx, pos.y + se->dy};
            // The control point of a straight edge is only a filler, which append does not read.
            addEdge(Edge{pos, pos, to, false});
            pos = to;
        } else if (const auto* ce = std::get_if<swf::CurvedEdge>(&rec)) {
            const EdgePoint control{pos.x + ce->controlDx, pos.y + ce->controlDy};
            // The anchor is relative to the control point, not the start: from (0, 0), deltas (10,
            // 0) and (0, 10) end at (10, 10).
            const EdgePoint to{control.x + ce->anchorDx, control.y + ce->anchorDy};
            addEdge(Edge{pos, control, to, true});
            pos = to;
        }
    }

    const FillRule rule = (shape.version >= 4 && shape.usesFillWindingRule) ? FillRule::NonZero : FillRule::EvenOdd;
    ShapeGeometry out;
    out.version = shape.version;
    out.bounds =
        RectF::fromEdges(shape.bounds.xMin, shape.bounds.yMin, shape.bounds.xMax, shape.bounds.yMax).normalized();
    auto addPath = [&](PathUse use, Path path) {
        out.paths.push_back(ShapePath{use, std::move(path)});
        return static_cast<std::uint16_t>(out.paths.size() - 1);
    };
    for (const EdgeGroup& g : groups) {
        StyleGroup group;
        for (std::size_t i = 0; i < g.fillEdges.size(); ++i) {
            // Parts hold 16-bit path indices, so once 65536 paths are stored the rest are skipped.
            // A style without edges gets no part, so a part's place in its group need not match
            // its style index.
            if (g.fillEdges[i].empty() || out.paths.size() > 0xFFFF) continue;
            const swf::FillStyle& style = g.styles.fills[i];
            FillPart part;
            part.path = addPath(PathUse::Fill, chain(g.fillEdges[i], rule));
            part.pathBounds = out.paths[part.path].path.bounds();
            part.paint = paintOf(style);
            part.isBitmap = isBitmapFill(style.type);
            part.bitmapId = part.isBitmap ? style.bitmapId : 0;
            out.bounds = out.bounds.united(part.pathBounds);
            group.fills.push_back(std::move(part));
        }
        for (std::size_t i = 0; i < g.lineEdges.size(); ++i) {
            if (g.lineEdges[i].empty() || out.paths.size() > 0xFFFF) continue;
            LinePart part;
            part.style = g.styles.lines[i];
            part.path = addPath(PathUse::Line, strokes(g.lineEdges[i]));
            if (part.style.fill) {
                part.paint = paintOf(*part.style.fill);
                part.isBitmap = isBitmapFill(part.style.fill->type);
                part.bitmapId = part.isBitmap ? part.style.fill->bitmapId : 0;
            } else {
                part.paint = part.style.color;
            }
            const double half = part.style.width / 2.0 + 1;
            out.bounds = out.bounds.united(out.paths[part.path].path.bounds().grownBy(half, half, half, half));
            group.lines.push_back(std::move(part));
        }
        if (!group.fills.empty() || !group.lines.empty()) out.groups.push_back(std::move(group));
    }
    return out;
}

}  // namespace kestrimo::player::render
