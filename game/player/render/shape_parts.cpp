/*
 * Turns a shape definition's edge records into painter paths, and joins its fills into a single
 * mask path on request. convertShape walks the records with a running position and the current
 * fill and line indices, and drops each edge into the lists of the newest style array. Once the
 * records are read, chain makes closed contours from a fill's edges and strokes makes subpaths
 * from a line's. The bounds grow as each group is finished. maskPathOf works later on the finished
 * parts and keeps its result in them.
 */
#include "shape_parts.h"

#include <unordered_map>

namespace kestrimo::player::render {

namespace {

struct Point {
    std::int64_t x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// `control` is read only for a curved edge; a straight one just carries its start point there.
struct Edge {
    Point from, control, to;
    bool curved = false;
    // A quadratic curve with its ends swapped and the same control point covers the same points,
    // so neighbouring fills meet exactly.
    Edge reversed() const { return Edge{to, control, from, curved}; }
};

// Edges collected for one style array while reading the records.
struct EdgeGroup {
    swf::Styles styles;
    std::vector<std::vector<Edge>> fillEdges;  // by fill style index - 1
    std::vector<std::vector<Edge>> lineEdges;  // by line style index - 1
    // One list per style, so a style index n from the records belongs in slot n - 1.
    explicit EdgeGroup(const swf::Styles& s) : styles(s), fillEdges(s.fills.size()), lineEdges(s.lines.size()) {}
};

// x goes in the high half and y in the low half. The casts to 32 bits come before widening, or a
// negative y would spill ones over x: (1, -1) gives 0x00000001FFFFFFFF.
std::uint64_t key(const Point& p) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) | static_cast<std::uint32_t>(p.y);
}

// The path must already stand at `e.from`, which is not added here; chain and strokes see to that
// with moveTo.
void append(QPainterPath& path, const Edge& e) {
    if (e.curved)
        path.quadTo(QPointF(e.control.x, e.control.y), QPointF(e.to.x, e.to.y));
    else
        path.lineTo(QPointF(e.to.x, e.to.y));
}

// Chains a fill's edges into closed contours. Greedy: from each unused edge,
// keep taking an unused edge that starts where the last one ended. Passing
// through the start point again only joins two closed loops into one subpath,
// which fills the same under either fill rule.
QPainterPath chain(const std::vector<Edge>& edges, Qt::FillRule rule) {
    QPainterPath path;
    path.setFillRule(rule);
    if (edges.empty()) return path;
    std::unordered_multimap<std::uint64_t, std::size_t> byStart;
    byStart.reserve(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) byStart.emplace(key(edges[i].from), i);
    std::vector<bool> used(edges.size(), false);

    for (std::size_t first = 0; first < edges.size(); ++first) {
        if (used[first]) continue;
        used[first] = true;
        const Edge* cur = &edges[first];
        path.moveTo(QPointF(cur->from.x, cur->from.y));
        append(path, *cur);
        for (;;) {
            auto [it, end] = byStart.equal_range(key(cur->to));
            const Edge* next = nullptr;
            for (; it != end; ++it) {
                // An edge taken as `first` is still in the map, so being found there does not mean
                // it is free.
                if (!used[it->second]) {
                    used[it->second] = true;
                    next = &edges[it->second];
                    // Taken edges leave the map so that later lookups at this point do not walk
                    // over them again. The iterator is dead after this, hence the break.
                    byStart.erase(it);
                    break;
                }
            }
            if (!next) break;
            append(path, *next);
            cur = next;
        }
        // If no edge continued the chain back to its start, this adds a straight line to it; a
        // chain that already returned is just closed.
        path.closeSubpath();
    }
    return path;
}

// Keeps the record order and starts a new subpath only where an edge does not begin at the last
// end, so that connected edges get joins instead of two caps.
QPainterPath strokes(const std::vector<Edge>& edges) {
    QPainterPath path;
    bool open = false;
    Point last;
    for (const Edge& e : edges) {
        if (!open || !(e.from == last)) path.moveTo(QPointF(e.from.x, e.from.y));
        append(path, e);
        last = e.to;
        open = true;
    }
    return path;
}

}  // namespace

ShapeParts convertShape(const swf::DefineShape& shape) {
    std::vector<EdgeGroup> groups;
    groups.emplace_back(shape.styles);
    Point pos;
    std::uint32_t fill0 = 0, fill1 = 0, line = 0;

    // Looks up the newest group on each call, because adding a group may move the others in
    // memory. Index 0 means no style, and an index past the array is ignored.
    auto addEdge = [&](const Edge& e) {
        EdgeGroup& g = groups.back();
        // With the same fill on both sides the edge bounds nothing; adding it forwards and
        // reversed would only put two cancelling edges in one fill.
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
                // Cleared before this record's own indices are read below, so those survive while
                // ones for the old array do not. The position carries on.
                fill0 = fill1 = line = 0;
            }
            if (sc->moveX && sc->moveY) pos = Point{*sc->moveX, *sc->moveY};
            if (sc->fill0) fill0 = *sc->fill0;
            if (sc->fill1) fill1 = *sc->fill1;
            if (sc->line) line = *sc->line;
        } else if (const auto* se = std::get_if<swf::StraightEdge>(&rec)) {
            const Point to{pos.x + se->dx, pos.y + se->dy};
            addEdge(Edge{pos, pos, to, false});
            pos = to;
        } else if (const auto* ce = std::get_if<swf::CurvedEdge>(&rec)) {
            // The control point is relative to the current position and the anchor to the control
            // point: from (100, 100), deltas (50, 0) and (0, 50) give control (150, 100) and end
            // (150, 150).
            const Point control{pos.x + ce->controlDx, pos.y + ce->controlDy};
            const Point to{control.x + ce->anchorDx, control.y + ce->anchorDy};
            addEdge(Edge{pos, control, to, true});
            pos = to;
        }
    }

    const Qt::FillRule rule = (shape.version >= 4 && shape.usesFillWindingRule) ? Qt::WindingFill : Qt::OddEvenFill;
    ShapeParts parts;
    parts.version = shape.version;
    parts.bounds = QRectF(QPointF(shape.bounds.xMin, shape.bounds.yMin), QPointF(shape.bounds.xMax, shape.bounds.yMax))
                       .normalized();
    for (const EdgeGroup& g : groups) {
        StyleGroup out;
        for (std::size_t i = 0; i < g.fillEdges.size(); ++i) {
            // Skipped styles make a part's place in the list differ from its style index, so the
            // part takes its own copy of the style.
            if (g.fillEdges[i].empty()) continue;
            FillPart part;
            part.style = g.styles.fills[i];
            part.path = chain(g.fillEdges[i], rule);
            out.fills.push_back(std::move(part));
        }
        for (std::size_t i = 0; i < g.lineEdges.size(); ++i) {
            if (g.lineEdges[i].empty()) continue;
            LinePart line;
            line.style = g.styles.lines[i];
            line.path = strokes(g.lineEdges[i]);
            out.lines.push_back(std::move(line));
        }
        // Must run before `out` is moved into the groups below.
        for (const FillPart& f : out.fills) parts.bounds |= f.path.boundingRect();
        for (const LinePart& l : out.lines) {
            // Half the width lies on each side of the path, plus one twip of margin: a width of 20
            // widens the box by 11.
            const double half = l.style.width / 2.0 + 1;
            parts.bounds |= l.path.boundingRect().adjusted(-half, -half, half, half);
        }
        if (!out.fills.empty() || !out.lines.empty()) parts.groups.push_back(std::move(out));
    }
    return parts;
}

// The reference points into `parts` and lasts no longer than it does. A shape without fills gets
// an empty path, which is kept as ready too.
const QPainterPath& maskPathOf(ShapeParts& parts) {
    if (parts.maskPathReady) return parts.maskPath;
    QPainterPath all;
    bool first = true;
    for (const StyleGroup& g : parts.groups) {
        for (const FillPart& f : g.fills) {
            if (first) {
                all = f.path;
                first = false;
            } else {
                // A real union, since overlapping subpaths merely added to one odd-even path would
                // cut holes in the mask.
                all = all.united(f.path);
            }
        }
    }
    parts.maskPath = std::move(all);
    parts.maskPathReady = true;
    return parts.maskPath;
}

}  // namespace kestrimo::player::render
