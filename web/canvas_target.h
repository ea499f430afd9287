// The drawing interface (painter.h) on a Canvas 2D: the page's drawing
// target. The art is registered with the page as it is made: each path once
// as a Path2D, each bitmap once as a canvas of its own. Draws are written as
// a list of commands in memory the page reads (page/canvas.js runs them at
// each flush), so a frame crosses into JavaScript a few times, not once a
// shape. Layers are canvases of their own; their filters and colour
// transforms run here, on their pixels, with the code every target shares.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "game/player/render/image_decoder.h"
#include "game/player/render/painter.h"

namespace kestrimo::web {

namespace render = player::render;

// The commands of the list, as page/canvas.js reads them (kOp there).
enum class CanvasOp : std::uint8_t {
    Fill = 1,
    Stroke,
    Bitmap,
    FillRect,
    ClearRect,
    ClipRect,
    ClipMask,
    PopClip,
    BeginLayer,
    EndLayer,
    KeepLayer,
};

// Paths and bitmaps registered with the page, apart from drawing them.
class CanvasArt final : public render::ArtRegistry {
public:
    ~CanvasArt() override;
    void addShape(std::uint16_t id, std::span<const render::ShapePath> paths) override;
    void dropShape(std::uint16_t id) override;
    render::BitmapKey addBitmap(render::SharedPixels pixels) override;
    // Let go once the commands written so far have run (a draw of it may be
    // among them); keys are never used again.
    void dropBitmap(render::BitmapKey key) override;
    void applyDrops();

    // A key for a layer the page keeps as a bitmap.
    render::BitmapKey newKey() { return ++next_; }

private:
    std::vector<render::BitmapKey> drops_;
    std::unordered_map<std::uint16_t, std::size_t> shapes_;  // id -> paths registered
    std::vector<std::uint8_t> rgba_;                         // a bitmap on its way to the page
    std::vector<double> points_;
    std::vector<std::uint8_t> verbs_;
    render::BitmapKey next_ = render::kNoBitmap;
};

class CanvasPainter final : public render::Painter {
public:
    explicit CanvasPainter(CanvasArt& art) : art_(art) {}

    void fillPath(render::PathRef path, const render::Paint& paint, const render::Matrix& toDevice,
                  const player::ColorXform& color) override;
    void strokePath(render::PathRef path, const render::Paint& paint, const render::Pen& pen,
                    const render::Matrix& toDevice, const player::ColorXform& color) override;
    void drawBitmap(render::BitmapKey bitmap, const render::Matrix& toDevice, double opacity, bool smooth) override;
    void fillRect(const render::RectF& area, render::Rgba color) override;
    void clearRect(const render::IntRect& area) override;
    void pushClip(const render::RectF& area) override;
    void pushMask(std::uint64_t key, std::span<const render::MaskPart> parts) override;
    void popClip() override;
    void beginLayer(const render::IntRect& area) override;
    void endLayer(const render::LayerEffects& effects) override;
    render::KeptBitmap keepLayer(const render::LayerEffects& effects, bool trim) override;

    // Runs the commands written so far on the page.
    void flush();
    // Layers whose pixels went through the filters (each a read and a write
    // of the page's canvas), for measurements.
    std::uint64_t filteredLayers() const { return filtered_; }

private:
    void op(CanvasOp o) { cmds_.push_back(double(static_cast<std::uint8_t>(o))); }
    void matrix(const render::Matrix& m);
    void rgba(const render::Rgba& c);
    // The paint under `color`; false when it draws nothing.
    bool paint(const render::Paint& p, const player::ColorXform& color);
    // The top layer's filters and colour transform, on its pixels; the
    // opacity it is then composited with.
    double finish(const render::LayerEffects& effects);

    CanvasArt& art_;
    std::vector<double> cmds_;
    std::vector<render::IntRect> layers_;  // areas of the layers begun
    std::vector<std::uint8_t> rgba_;
    render::Pixels pixels_;
    std::uint64_t filtered_ = 0;
};

// JPEG data decoded by the browser before the movie is drawn (decoding in
// a page is asynchronous; the art asks for pixels at once). The page is
// handed each image's bytes in turn, and gives back its pixels or nothing.
class BrowserImages final : public render::ImageDecoder {
public:
    // The JPEG data of `movie`'s image bitmaps, as the art will ask for it.
    explicit BrowserImages(const swf::Movie& movie);
    std::size_t count() const { return images_.size(); }
    std::span<const std::uint8_t> bytes(std::size_t i) const { return images_[i].bytes; }
    // The size the data announces (its frame header); 0 x 0 when it cannot
    // be read or passes the art's bounds, and the page does not decode it.
    std::pair<int, int> announcedSize(std::size_t i) const;
    // What the page made of image `i`: straight RGBA rows, or none.
    void decoded(std::size_t i, const std::uint8_t* rgba, int width, int height);

    Result decode(std::span<const std::uint8_t> bytes, int maxSide, std::int64_t maxPixels) override;

private:
    struct Image {
        std::span<const std::uint8_t> bytes;
        render::Pixels pixels;
    };
    std::vector<Image> images_;
};

}  // namespace kestrimo::web
