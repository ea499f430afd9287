// The SWF container as plain data: what the reader produces and the writer
// consumes. No behaviour here beyond defaults and equality, so that one table
// of cases can drive both directions of the format tests.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kestrimo::swf {

using Bytes = std::vector<std::uint8_t>;

// Twips: 1/20 of a pixel. Every coordinate in the format is in twips.
constexpr int kTwipsPerPixel = 20;

struct Rect {
    std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    bool operator==(const Rect&) const = default;
};

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// MATRIX record. Scale and rotate/skew are 16.16 fixed; translation in twips.
// Maps (x, y) to (scaleX*x + rotateSkew1*y + translateX,
//                 rotateSkew0*x + scaleY*y + translateY).
struct Matrix {
    bool hasScale = false;
    std::int32_t scaleX = 1 << 16, scaleY = 1 << 16;
    bool hasRotate = false;
    std::int32_t rotateSkew0 = 0, rotateSkew1 = 0;
    std::int32_t translateX = 0, translateY = 0;
    bool operator==(const Matrix&) const = default;
};

// CXFORM / CXFORMWITHALPHA. Multipliers are 8.8 fixed (256 = 1.0); the
// record's context decides whether the alpha terms are written.
struct ColorTransform {
    bool hasMult = false;
    std::int16_t multR = 256, multG = 256, multB = 256, multA = 256;
    bool hasAdd = false;
    std::int16_t addR = 0, addG = 0, addB = 0, addA = 0;
    bool operator==(const ColorTransform&) const = default;
};

// ---- Filters (PlaceObject3, DefineButton2 records) ----

struct DropShadowFilter {
    Rgba color;
    std::int32_t blurX = 0, blurY = 0;  // 16.16
    std::int32_t angle = 0;             // 16.16 radians
    std::int32_t distance = 0;          // 16.16 pixels
    std::int16_t strength = 256;        // 8.8
    bool inner = false, knockout = false, compositeSource = true;
    std::uint8_t passes = 1;  // 5 bits
    bool operator==(const DropShadowFilter&) const = default;
};

struct BlurFilter {
    std::int32_t blurX = 0, blurY = 0;  // 16.16
    std::uint8_t passes = 1;            // 5 bits
    bool operator==(const BlurFilter&) const = default;
};

struct GlowFilter {
    Rgba color;
    std::int32_t blurX = 0, blurY = 0;  // 16.16
    std::int16_t strength = 256;        // 8.8
    bool inner = false, knockout = false, compositeSource = true;
    std::uint8_t passes = 1;  // 5 bits
    bool operator==(const GlowFilter&) const = default;
};

// Any other filter kind, kept as its id and body bytes so a movie that uses
// one still reads and writes back unchanged.
struct OtherFilter {
    std::uint8_t id = 0;
    Bytes body;
    bool operator==(const OtherFilter&) const = default;
};

using Filter = std::variant<DropShadowFilter, BlurFilter, GlowFilter, OtherFilter>;

// ---- Shapes ----

struct GradientRecord {
    std::uint8_t ratio = 0;
    Rgba color;
    bool operator==(const GradientRecord&) const = default;
};

struct Gradient {
    std::uint8_t spreadMode = 0;         // 0 pad, 1 reflect, 2 repeat
    std::uint8_t interpolationMode = 0;  // 0 normal RGB, 1 linear RGB
    std::vector<GradientRecord> records;
    std::int16_t focalPoint = 0;  // 8.8; focal gradients only
    bool operator==(const Gradient&) const = default;
};

enum class FillType : std::uint8_t {
    Solid = 0x00,
    LinearGradient = 0x10,
    RadialGradient = 0x12,
    FocalGradient = 0x13,
    RepeatingBitmap = 0x40,
    ClippedBitmap = 0x41,
    NonSmoothedRepeatingBitmap = 0x42,
    NonSmoothedClippedBitmap = 0x43,
};

struct FillStyle {
    FillType type = FillType::Solid;
    Rgba color;                  // Solid
    Matrix matrix;               // gradients and bitmaps
    Gradient gradient;           // gradients
    std::uint16_t bitmapId = 0;  // bitmaps; 0xFFFF means none
    bool operator==(const FillStyle&) const = default;
};

// LINESTYLE (shape versions 1-3: width and colour only) or LINESTYLE2
// (version 4: the rest as well).
struct LineStyle {
    std::uint16_t width = 0;  // twips
    Rgba color;
    std::uint8_t startCap = 0, join = 0, endCap = 0;  // 0 round, 1 none/bevel, 2 square/miter
    bool noHScale = false, noVScale = false, pixelHinting = false, noClose = false;
    std::uint16_t miterLimit = 0;   // 8.8; join == 2 only
    std::optional<FillStyle> fill;  // LINESTYLE2 with HasFillFlag
    bool operator==(const LineStyle&) const = default;
};

struct Styles {
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
    bool operator==(const Styles&) const = default;
};

// An optional value held on the heap, copied and compared as a value. For
// a field that few records set but that is large when set: inline, it
// would make every record as large.
template <class T>
class Boxed {
public:
    Boxed() = default;
    Boxed(T value) : p_(std::make_unique<T>(std::move(value))) {}
    Boxed(const Boxed& o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(const Boxed& o) { return *this = Boxed(o); }
    Boxed& operator=(Boxed&&) noexcept = default;

    bool has_value() const { return p_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    T& operator*() { return *p_; }
    const T& operator*() const { return *p_; }
    T* operator->() { return p_.get(); }
    const T* operator->() const { return p_.get(); }
    bool operator==(const Boxed& o) const { return p_ && o.p_ ? *p_ == *o.p_ : p_ == o.p_; }

private:
    std::unique_ptr<T> p_;
};

// Style indices are 1-based into the current style arrays; 0 means none.
// Shapes hold tens of thousands of these records, few of them bringing new
// styles: those are boxed, so that a record takes 56 bytes rather than 104.
struct StyleChange {
    std::optional<std::int32_t> moveX, moveY;  // both set or neither
    std::optional<std::uint32_t> fill0, fill1, line;
    Boxed<Styles> newStyles;  // shape versions 2-4
    bool operator==(const StyleChange&) const = default;
};

struct StraightEdge {
    std::int32_t dx = 0, dy = 0;
    bool operator==(const StraightEdge&) const = default;
};

struct CurvedEdge {
    std::int32_t controlDx = 0, controlDy = 0, anchorDx = 0, anchorDy = 0;
    bool operator==(const CurvedEdge&) const = default;
};

using ShapeRecord = std::variant<StyleChange, StraightEdge, CurvedEdge>;

// DefineShape, DefineShape2, DefineShape3, DefineShape4 (version 1-4).
// Version 1 and 2 colours are RGB (alpha reads as 255 and is not written).
struct DefineShape {
    std::uint16_t id = 0;
    std::uint8_t version = 1;
    Rect bounds;
    Rect edgeBounds;  // version 4
    bool usesFillWindingRule = false, usesNonScalingStrokes = false,
         usesScalingStrokes = false;  // version 4
    Styles styles;
    std::vector<ShapeRecord> records;
    bool operator==(const DefineShape&) const = default;
};

// ---- Bitmaps (kept encoded; decoding is the player's business) ----

// DefineBitsLossless (version 1, no alpha) or DefineBitsLossless2 (version 2,
// premultiplied ARGB). `zlibData` is the zlib stream exactly as stored.
struct DefineBitsLossless {
    std::uint16_t id = 0;
    std::uint8_t version = 1;
    std::uint8_t format = 5;  // 3 colour-mapped, 4 15-bit (v1 only), 5 32-bit
    std::uint16_t width = 0, height = 0;
    std::uint8_t colorTableSize = 0;  // format 3: entries - 1
    Bytes zlibData;
    bool operator==(const DefineBitsLossless&) const = default;
};

// DefineBitsJPEG2 (no alphaZlib) or DefineBitsJPEG3 (with an alpha plane,
// zlib-compressed, one byte a pixel).
struct DefineBitsJpeg {
    std::uint16_t id = 0;
    std::uint8_t version = 2;  // 2 or 3
    Bytes imageData;           // JPEG (or PNG/GIF) bytes
    Bytes alphaZlib;           // version 3
    bool operator==(const DefineBitsJpeg&) const = default;
};

// ---- Sounds ----

struct SoundEnvelopePoint {
    std::uint32_t pos44 = 0;
    std::uint16_t leftLevel = 0, rightLevel = 0;
    bool operator==(const SoundEnvelopePoint&) const = default;
};

struct SoundInfo {
    bool syncStop = false;
    bool syncNoMultiple = false;
    std::optional<std::uint32_t> inPoint, outPoint;
    std::optional<std::uint16_t> loopCount;
    std::optional<std::vector<SoundEnvelopePoint>> envelope;
    bool operator==(const SoundInfo&) const = default;
};

enum class SoundFormat : std::uint8_t {
    UncompressedNative = 0,
    Adpcm = 1,
    Mp3 = 2,
    UncompressedLittleEndian = 3,
    Nellymoser16k = 4,
    Nellymoser8k = 5,
    Nellymoser = 6,
    Speex = 11,
};

struct DefineSound {
    std::uint16_t id = 0;
    SoundFormat format = SoundFormat::Mp3;
    std::uint8_t rate = 0;  // 0 5.5 kHz, 1 11 kHz, 2 22 kHz, 3 44 kHz
    bool is16Bit = true;
    bool stereo = false;
    std::uint32_t sampleCount = 0;
    Bytes data;  // for MP3: SeekSamples (SI16) then MP3 frames
    bool operator==(const DefineSound&) const = default;
};

struct StartSound {
    std::uint16_t soundId = 0;
    SoundInfo info;
    bool operator==(const StartSound&) const = default;
};

// SoundStreamHead (version 1) or SoundStreamHead2 (version 2).
struct SoundStreamHead {
    std::uint8_t version = 1;
    std::uint8_t playbackFlags = 0;  // reserved:4 rate:2 size:1 type:1
    std::uint8_t streamFlags = 0;    // format:4 rate:2 size:1 type:1
    std::uint16_t sampleCount = 0;
    std::int16_t latencySeek = 0;  // present only when the stream format is MP3
    bool operator==(const SoundStreamHead&) const = default;
};

// ---- Display list ----

// PlaceObject2 (version 2) or PlaceObject3 (version 3).
struct PlaceObject {
    std::uint8_t version = 2;
    bool move = false;
    std::uint16_t depth = 0;
    std::optional<std::uint16_t> characterId;
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> colorTransform;  // with alpha
    std::optional<std::uint16_t> ratio;
    std::optional<std::string> name;
    std::optional<std::uint16_t> clipDepth;
    // Version 3 only:
    std::optional<std::string> className;
    bool hasImage = false;
    std::optional<std::vector<Filter>> filters;
    std::optional<std::uint8_t> blendMode;
    std::optional<std::uint8_t> bitmapCache;
    std::optional<std::uint8_t> visible;
    std::optional<Rgba> backgroundColor;
    // Clip event actions (bytecode), kept raw: we never run them.
    std::optional<Bytes> clipActions;
    bool operator==(const PlaceObject&) const = default;
};

struct RemoveObject2 {
    std::uint16_t depth = 0;
    bool operator==(const RemoveObject2&) const = default;
};

struct ShowFrame {
    bool operator==(const ShowFrame&) const = default;
};

struct FrameLabel {
    std::string name;
    bool anchor = false;
    bool operator==(const FrameLabel&) const = default;
};

// ---- Buttons ----

// Button state bits of a BUTTONRECORD.
enum ButtonState : std::uint8_t {
    kButtonUp = 1,
    kButtonOver = 2,
    kButtonDown = 4,
    kButtonHitTest = 8,
};

struct ButtonRecord {
    std::uint8_t states = 0;  // ButtonState bits
    std::uint16_t characterId = 0;
    std::uint16_t depth = 0;
    Matrix matrix;
    ColorTransform colorTransform;  // with alpha
    std::optional<std::vector<Filter>> filters;
    std::optional<std::uint8_t> blendMode;
    bool operator==(const ButtonRecord&) const = default;
};

// Condition bits of a BUTTONCONDACTION (low bit first as stored after the
// key code byte is split out).
enum ButtonCondition : std::uint16_t {
    kCondIdleToOverUp = 1 << 0,
    kCondOverUpToIdle = 1 << 1,
    kCondOverUpToOverDown = 1 << 2,
    kCondOverDownToOverUp = 1 << 3,  // release inside
    kCondOverDownToOutDown = 1 << 4,
    kCondOutDownToOverDown = 1 << 5,
    kCondOutDownToIdle = 1 << 6,
    kCondIdleToOverDown = 1 << 7,
    kCondOverDownToIdle = 1 << 8,
};

struct ButtonCondAction {
    std::uint16_t conditions = 0;  // ButtonCondition bits
    std::uint8_t keyPress = 0;     // 0 none; 32 Space, ...
    Bytes actions;                 // action bytecode, kept raw (may be empty)
    bool operator==(const ButtonCondAction&) const = default;
};

struct DefineButton2 {
    std::uint16_t id = 0;
    bool trackAsMenu = false;
    std::vector<ButtonRecord> records;
    std::vector<ButtonCondAction> actions;
    bool operator==(const DefineButton2&) const = default;
};

// Sounds for the four transitions; soundId 0 means none.
struct ButtonSound {
    std::uint16_t soundId = 0;
    SoundInfo info;
    bool operator==(const ButtonSound&) const = default;
};

struct DefineButtonSound {
    std::uint16_t buttonId = 0;
    ButtonSound overUpToIdle, idleToOverUp, overUpToOverDown, overDownToOverUp;
    bool operator==(const DefineButtonSound&) const = default;
};

// ---- Movie-level tags ----

struct FileAttributes {
    std::uint32_t flags = 0;
    bool operator==(const FileAttributes&) const = default;
};

struct SetBackgroundColor {
    Rgba color;  // alpha not stored
    bool operator==(const SetBackgroundColor&) const = default;
};

struct ExportAsset {
    std::uint16_t id = 0;
    std::string name;
    bool operator==(const ExportAsset&) const = default;
};

struct ExportAssets {
    std::vector<ExportAsset> assets;
    bool operator==(const ExportAssets&) const = default;
};

struct DoAction {
    Bytes actions;
    bool operator==(const DoAction&) const = default;
};

struct End {
    bool operator==(const End&) const = default;
};

// Any tag this library does not model, kept byte for byte.
struct UnknownTag {
    std::uint16_t code = 0;
    Bytes body;
    bool operator==(const UnknownTag&) const = default;
};

struct Tag;

// A sprite's control tags (ShowFrame, PlaceObject, RemoveObject2, StartSound,
// SoundStreamHead, FrameLabel, DoAction, End). `tags` includes the closing End.
struct DefineSprite {
    std::uint16_t id = 0;
    std::uint16_t frameCount = 0;
    std::vector<Tag> tags;
    bool operator==(const DefineSprite&) const;
};

using TagVariant =
    std::variant<End, ShowFrame, DefineShape, PlaceObject, RemoveObject2, DefineBitsLossless, DefineBitsJpeg,
                 DefineSound, StartSound, SoundStreamHead, DefineButton2, DefineButtonSound, FileAttributes,
                 SetBackgroundColor, ExportAssets, FrameLabel, DoAction, DefineSprite, UnknownTag>;

// One tag. A struct rather than an alias so that a sprite can hold tags.
// std::visit, std::get and std::holds_alternative work on it as on the variant.
struct Tag : TagVariant {
    using TagVariant::TagVariant;
    bool operator==(const Tag& other) const {
        return static_cast<const TagVariant&>(*this) == static_cast<const TagVariant&>(other);
    }
};

inline bool DefineSprite::operator==(const DefineSprite&) const = default;

// Tag codes of the format.
enum class TagCode : std::uint16_t {
    End = 0,
    ShowFrame = 1,
    DefineShape = 2,
    PlaceObject = 4,
    RemoveObject = 5,
    DefineBits = 6,
    DefineButton = 7,
    JpegTables = 8,
    SetBackgroundColor = 9,
    DoAction = 12,
    DefineSound = 14,
    StartSound = 15,
    DefineButtonSound = 17,
    SoundStreamHead = 18,
    SoundStreamBlock = 19,
    DefineBitsLossless = 20,
    DefineBitsJpeg2 = 21,
    DefineShape2 = 22,
    PlaceObject2 = 26,
    RemoveObject2 = 28,
    DefineShape3 = 32,
    DefineButton2 = 34,
    DefineBitsJpeg3 = 35,
    DefineBitsLossless2 = 36,
    DefineSprite = 39,
    FrameLabel = 43,
    SoundStreamHead2 = 45,
    ExportAssets = 56,
    FileAttributes = 69,
    PlaceObject3 = 70,
    DefineShape4 = 83,
};

// The header and every top-level tag in order; `tags` includes the closing End.
struct Movie {
    bool compressed = true;  // CWS when true, FWS otherwise
    std::uint8_t version = 11;
    Rect frameSize;
    std::uint16_t frameRate = 30 << 8;  // 8.8 fixed
    std::uint16_t frameCount = 1;
    std::vector<Tag> tags;
    bool operator==(const Movie&) const = default;
};

}  // namespace kestrimo::swf
