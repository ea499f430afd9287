// A paint device that records what a QPainter draws on it and turns the
// recording into an SWF shape. Authored SVG drawings (through QSvgRenderer),
// drawings made in code and lettering (font outlines added to a
// QPainterPath) all take this one road into the movie.
#pragma once

#include <QImage>
#include <QPaintDevice>
#include <QPainterPath>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/player/swf/types.h"

namespace kestrimo::assets {

// Largest distance, in twips, between a drawn cubic curve and the quadratic
// curves that stand in for it (SWF shapes have quadratic edges only).
constexpr double kCurveToleranceTwips = 5.0;

// One recorded drawing operation, in stage pixels (the painter's transform
// already applied), with its SWF styles.
struct RecordedPath {
    QPainterPath path;
    std::optional<swf::FillStyle> fill;
    std::optional<swf::LineStyle> line;
};

class RecordingEngine;

class ShapeRecorder : public QPaintDevice {
public:
    // `size` only answers QPainter's questions about the device; drawing
    // outside it is recorded like anything else.
    explicit ShapeRecorder(QSize size = QSize(640, 480));
    ~ShapeRecorder() override;
    ShapeRecorder(const ShapeRecorder&) = delete;
    ShapeRecorder& operator=(const ShapeRecorder&) = delete;

    QPaintEngine* paintEngine() const override;

    // Fills whose brush is `image` (QBrush(image)) become fills of the SWF
    // bitmap `bitmapId` of the given fill type. Other textures are refused.
    void registerBitmap(const QImage& image, std::uint16_t bitmapId, swf::FillType type);

    const std::vector<RecordedPath>& paths() const;
    // Operations that have no shape equivalent (pixmaps, unregistered
    // textures); a drawing that produces any is faulty.
    const std::vector<std::string>& problems() const;

    // The recording as a DefineShape (version 3 or 4) with the given id; each
    // recorded operation is its own style group, stacked in drawing order.
    swf::DefineShape toShape(std::uint16_t id, std::uint8_t version = 3) const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize size_;
    std::unique_ptr<RecordingEngine> engine_;
};

// Converts one path (stage pixels) into shape records appended to `out`,
// starting with a style change that moves to the first point and selects the
// given 1-based style indices (0: none), bringing in `newStyles` first when
// given. `pen` is the current pen position in twips and is updated. Filled
// subpaths are closed.
void appendPathRecords(const QPainterPath& path, std::uint32_t fill, std::uint32_t line, bool closeSubpaths,
                       std::vector<swf::ShapeRecord>& out, QPoint& pen,
                       std::optional<swf::Styles> newStyles = std::nullopt);

// A cubic Bezier from p0 to p3 (twips) as quadratic (control, anchor) pairs
// within `tolerance` twips.
std::vector<std::pair<QPointF, QPointF>> cubicToQuadratics(QPointF p0, QPointF p1, QPointF p2, QPointF p3,
                                                           double tolerance);

// SWF MATRIX (16.16 scale and skew, twip translation) from a transform that
// already maps into twips.
swf::Matrix toSwfMatrix(const QTransform& t);

}  // namespace kestrimo::assets
