// Drawing a flattened frame (draw_list.h) through the drawing interface:
// the item painter draws one shape, its fills and lines, under a colour
// transform; the stage painter walks a DrawList in order, pushing and
// popping the masks each item shows through and drawing filtered objects
// through layers. Nothing is cached here: a caching view (StageView) adds
// rasters and kept layers on top, through the same pieces.
#pragma once

#include <cstdint>
#include <vector>

#include "game/player/render/draw_list.h"
#include "game/player/render/painter.h"

namespace kestrimo::player::render {

class ArtCache;

class ItemPainter {
public:
    // `stageScale`: device pixels to a stage pixel, for lines that keep
    // their width whatever their object's scale.
    ItemPainter(Painter& painter, ArtCache& art, double stageScale)
        : painter_(painter), art_(art), stageTwipsScale_(stageScale / swf::kTwipsPerPixel) {}

    // Shape `id` mapped by `toDevice` under `color` (composed down the tree).
    void shape(std::uint16_t id, const Matrix& toDevice, const ColorXform& color);

private:
    Painter& painter_;
    ArtCache& art_;
    double stageTwipsScale_;
};

class StagePainter {
public:
    StagePainter(Painter& painter, ArtCache& art, const DrawList& list);
    // Pops whatever it pushed.
    ~StagePainter();
    StagePainter(const StagePainter&) = delete;
    StagePainter& operator=(const StagePainter&) = delete;

    // Every item, in order: the frame drawn whole.
    void paintAll();
    // The masks of clip entry `clip` (and those it chains to) pushed, and no
    // others of the list's: what an item with that clip shows through. On
    // top of whatever was pushed before this painter.
    void setClip(int clip);
    void popClips();
    // One of the list's items, under the masks set now.
    void paintItem(const DrawItem& item);
    // A filtered layer's content, into a layer begun on the painter (over
    // the item's layerArea); the caller ends or keeps it.
    void paintLayerContent(const DrawItem& layer);
    ItemPainter& items() { return items_; }

private:
    // Items drawn under `above` (composed over their own colours), their
    // clips chained on top of the `base` entries pushed now.
    void paintItems(std::span<const DrawItem> items, const ColorXform& above, std::size_t base);
    void paintOne(const DrawItem& item, const ColorXform& above);
    void setClip(int clip, std::size_t base);
    void popTo(std::size_t size);

    Painter& painter_;
    ArtCache& art_;
    const DrawList& list_;
    ItemPainter items_;
    std::vector<int> pushed_;  // clip entries pushed by this painter, outermost first
    std::vector<int> chain_;
};

}  // namespace kestrimo::player::render
