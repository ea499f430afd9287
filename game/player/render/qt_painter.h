// The drawing interface (painter.h) on QPainter: the window's and the
// headless tool's drawing target.
//
// QtArtStore keeps the art in Qt's form: each registered path as a
// QPainterPath, with what its draws make of it kept beside it (its brush
// with no colour transform, a line's outline for a scale, a cut bitmap
// fill's area, a shape's mask); each registered bitmap as a QImage over the
// shared pixels, no copy. QtPainter draws on one QPainter with it; layers
// are images of their own (small ones drawn on scratch images kept from
// layer to layer, so a raster does not cost a new image and painter).
#pragma once

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "game/player/render/painter.h"

namespace kestrimo::player::render {

QTransform toQTransform(const Matrix& m);
Matrix toMatrix(const QTransform& t);

// Puts back what a draw may leave changed on a painter kept from frame to
// frame, as a new one with `hints` would have it (clips are set where they
// are needed).
void resetPainterState(QPainter& painter, QPainter::RenderHints hints);

class QtArtStore final : public ArtRegistry {
public:
    void addShape(std::uint16_t id, std::span<const ShapePath> paths) override;
    void dropShape(std::uint16_t id) override;
    BitmapKey addBitmap(SharedPixels pixels) override;
    void dropBitmap(BitmapKey key) override;
    // An image of Qt's own (a layer a painter kept), under a new key.
    BitmapKey addImage(QImage image);
    // Null when the key is not registered.
    const QImage* image(BitmapKey key) const;

    // A large bitmap whose every row is clear but for one run of a single
    // colour (a band of scanlines, a stripe), in a few colours: copied, it
    // is drawn as those runs filled, which reads no pixels of the bitmap
    // and skips its clear rows, to the same pixels as the copy.
    struct RowRun {
        QRect area;  // in the bitmap's pixels
        QRgb color;  // premultiplied, as in the bitmap
    };
    // Its runs, looked for once; null when it is not such a bitmap.
    const std::vector<RowRun>* rowRuns(BitmapKey key);

    struct PathEntry {
        QPainterPath path;
        PathUse use = PathUse::Fill;
        // The brush of a solid or gradient paint with no colour transform.
        std::optional<Paint> plainPaint;
        QBrush plainBrush;
        // A line's outline (the area it covers, filled instead of stroked),
        // for a pen; its scale is 0 when the width does not depend on it.
        std::optional<Pen> outlinePen;
        double outlineScale = 0;
        QPainterPath outline;
        // A cut bitmap fill's area: the path within the bitmap's grown copy.
        std::optional<BitmapPaint> limitedFor;
        QPainterPath limited;
    };
    PathEntry* path(PathRef ref);
    // Everything a shape's fills cover (twips); null when it is not registered.
    const QPainterPath* shapeMask(std::uint16_t id);

private:
    struct ShapeEntry {
        std::vector<PathEntry> paths;
        std::optional<QPainterPath> mask;
    };
    std::unordered_map<std::uint16_t, ShapeEntry> shapes_;
    std::unordered_map<BitmapKey, QImage> images_;
    std::unordered_map<BitmapKey, std::optional<std::vector<RowRun>>> rowRuns_;
    BitmapKey next_ = kNoBitmap;
};

class QtPainter final : public Painter {
public:
    // Whose clip and state the painter starts with:
    // - Caller: a painter the caller set up (its clip is kept, clips pushed
    //   cut within it; its state is saved and put back at the end);
    // - Own: a painter kept for drawing frames on a buffer, with no clip of
    //   its own; clips are set afresh, a rectangle alone switched back on
    //   rather than made again.
    enum class Start : std::uint8_t { Caller, Own };
    QtPainter(QPainter& painter, QtArtStore& store, Start start);
    ~QtPainter() override;
    QtPainter(const QtPainter&) = delete;
    QtPainter& operator=(const QtPainter&) = delete;

    void fillPath(PathRef path, const Paint& paint, const Matrix& toDevice, const ColorXform& color) override;
    void strokePath(PathRef path, const Paint& paint, const Pen& pen, const Matrix& toDevice,
                    const ColorXform& color) override;
    void drawBitmap(BitmapKey bitmap, const Matrix& toDevice, double opacity, bool smooth) override;
    void fillRect(const RectF& area, Rgba color) override;
    void clearRect(const IntRect& area) override;
    void pushClip(const RectF& area) override;
    void pushMask(std::uint64_t key, std::span<const MaskPart> parts) override;
    void popClip() override;
    void beginLayer(const IntRect& area) override;
    void endLayer(const LayerEffects& effects) override;
    KeptBitmap keepLayer(const LayerEffects& effects, bool trim) override;

    // Masks are kept by key from frame to frame; one not used since the
    // frame before goes.
    void nextFrame();

private:
    struct Clip {
        bool isRect = true;
        RectF rect;
        std::uint64_t key = 0;  // a mask's
    };
    // What is being drawn on: the caller's painter, or a layer.
    struct Surface {
        QPainter* painter = nullptr;  // null: a layer that could not be made, drawing nothing
        // A layer's own image and painter, unless it is drawn on a scratch
        // image's corner; held apart, as the painter holds the image's address.
        std::unique_ptr<QImage> image;
        std::unique_ptr<QPainter> owned;
        int scratch = -1;
        IntRect area;  // a layer's place on the device
        Start start = Start::Own;
        std::vector<Clip> clips;
        bool clipDirty = false;
        std::optional<RectF> appliedRect;  // the painter's clip, when that rectangle alone
    };
    struct Scratch {
        QImage image;
        std::unique_ptr<QPainter> painter;
        QPainter::RenderHints hints;
    };

    Surface& top() { return surfaces_.back(); }
    QPainter* ready();  // the surface drawn on, its clips applied; null: none
    void applyClips(Surface& s);
    QTransform toSurface(const Matrix& m) const;
    const QPainterPath& mask(std::uint64_t key, std::span<const MaskPart> parts);
    // Ends the top layer: its pixels filtered and transformed (part of a
    // scratch image, or an image of its own), and the opacity it goes with.
    struct Finished {
        // A scratch image (its painter kept: a copy of it would copy its
        // pixels, as Qt copies an image being painted on), or the layer's own.
        const QImage* scratch = nullptr;
        QImage own;
        QRect part;  // of image()
        IntRect area;
        double opacity = 1;
        const QImage& image() const { return scratch ? *scratch : own; }
    };
    std::optional<Finished> finishLayer(const LayerEffects& effects);
    // A bitmap's row runs (QtArtStore::rowRuns) filled with `at` as its corner.
    void fillRuns(QPainter& p, const std::vector<QtArtStore::RowRun>& runs, QPoint at);

    QtArtStore& store_;
    std::vector<QRect> runRects_;  // scratch for fillRuns
    std::vector<Surface> surfaces_;
    std::deque<Scratch> scratch_;  // by layer depth; a deque, as painters hold their images' addresses
    struct KeptMask {
        QPainterPath path;
        std::uint64_t lastUse = 0;
    };
    std::unordered_map<std::uint64_t, KeptMask> masks_;
    std::uint64_t frame_ = 0;
};

}  // namespace kestrimo::player::render
