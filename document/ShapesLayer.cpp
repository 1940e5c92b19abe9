/*
 * Holds a layer of vector shapes and renders them with their fill and outline into the layer's
 * pixel plane. The set, style and plane live in a holder that layers share until one writes, so
 * the editing methods mark the content changed, detach the holder, change it and then call
 * RenderToPlane. That function sizes the plane to the transformed shapes, paints them in chunks
 * through a scratch image and copies the pixels over. With a gradient fill the chunks deliver only
 * alpha, and RenderFill then adds the gradient colours and lays the outline on top. Gradient and
 * outline planes are kept in the render context between calls.
 */
#include "document/ShapesLayer.h"

#include "compositing/CombineByMode.h"
#include "document/DocumentData.h"
#include "document/GradientFill.h"
#include "document/LayerCombiner.h"
#include "document/NameMapTriple.h"
#include "document/RenderPlaneSize.h"
#include "document/ScratchImages.h"
#include "frame/RoundHalfAwayExact.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/ColorConversion.h"
#include "pixels/DataChannel.h"
#include "pixels/DataConvert.h"
#include "pixels/DataProcessing_copy_not_zero.h"
#include "pixels/DataProcessing_mul.h"
#include "pixels/DataTypes.h"
#include "pixels/MaskBounds.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane_data.h"
#include "pixels/PixelPlane_ops.h"

#include <QBrush>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <typeinfo>

namespace Zenfa::Document {

using DataStorage::ChannelSet;
using DataStorage::ColorExchange;
using DataStorage::DataChannel;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;

namespace {

constexpr double kEpsilon = double(1e-6f);
constexpr ChannelSet kPlaneChannels = PixelPlane::AllChannels; // 0x7FFFFFFE
constexpr ChannelSet kDocumentChannels = 0x1FFFE;
// The bits 1 to 12, matching the ids that RenderFill copies from the gradient.
constexpr ChannelSet kColourChannels = 0x1FFE;
constexpr int kTile = 64;
// The outline's reach beyond the paths is kept within this, so that the grown bounds of paths
// at the coordinate limit of the sets still fit in 32 bits.
constexpr int64_t kMarginLimit = int64_t(1) << 27;
// A target with a longer side, or with more pixels than 16384 x 16384, is not rendered and
// leaves the plane as it is, as an empty one does: damaged paths or set terms would otherwise ask
// for planes and chunk walks beyond any memory.
constexpr int64_t kTargetSideLimit = int64_t(1) << 18;
constexpr int64_t kTargetAreaLimit = int64_t(1) << 28;
// Below that, a target of more pixels than 1024 x 1024 is rendered only within 16 times the
// document's area (four times its width and height): a set scale or a transform of a few bytes
// would otherwise have a small shape painted, converted and searched pixel by pixel over hundreds
// of times the canvas it is shown on (a thin strip of a few million pixels over a one-pixel
// document costs seconds per render).
constexpr int64_t kFreeTargetArea = int64_t(1) << 20;
constexpr int64_t kDocumentAreaFactor = 16;
// The widest outline drawn, the panel's largest width: a wider PenWidth (only a file can hold
// one) is drawn and measured for the margin as 1000, so that one field cannot ask for a plane
// thousands of times the shapes' size.
constexpr int32_t kPenWidthLimit = 1000;
// A custom dash pattern of more entries than this (the panel makes none; only a file can hold
// one) is drawn solid, as one that cannot repeat: the toolkit's dasher walks every entry.
constexpr std::size_t kDashEntryLimit = 64;

std::atomic<uint64_t> g_gradientRenders{0};

// The shift sits in the third row, so points are row vectors, and a product of transforms applies
// its left factor first.
DAffineTransform translation(double tx, double ty)
{
    return DAffineTransform(1, 0, 0, 0, 1, 0, tx, ty, 1);
}

bool finiteRect(const DRect& r)
{
    return std::isfinite(r.x1) && std::isfinite(r.y1) && std::isfinite(r.x2) && std::isfinite(r.y2);
}

// Coordinates half away from zero, kept inside half the 32-bit range; the caller checks finiteness.
constexpr int32_t kCoordinateLo = std::numeric_limits<int32_t>::min() / 2;
constexpr int32_t kCoordinateHi = std::numeric_limits<int32_t>::max() / 2;

// The limits are -2^30 and 2^30 - 1, so the difference of two rounded coordinates still fits in 32
// bits and the width and height of the result cannot overflow.
IRect roundRect(const DRect& r)
{
    return IRect(roundHalfAwayExact(r.x1, kCoordinateLo, kCoordinateHi),
                 roundHalfAwayExact(r.y1, kCoordinateLo, kCoordinateHi),
                 roundHalfAwayExact(r.x2, kCoordinateLo, kCoordinateHi),
                 roundHalfAwayExact(r.y2, kCoordinateLo, kCoordinateHi));
}

// A NaN term fails its comparison and makes the geometry count as not neutral; the target is then
// computed by mapping, where results that are not finite are refused.
bool neutralGeometry(const LayerGeometry& g)
{
    return std::fabs(g.angle) <= 1e-6f && std::fabs(g.scale.x - 1.0) <= kEpsilon &&
           std::fabs(g.scale.y - 1.0) <= kEpsilon && std::fabs(g.shear.x) <= kEpsilon &&
           std::fabs(g.shear.y) <= kEpsilon && std::fabs(g.projective.x) <= kEpsilon &&
           std::fabs(g.projective.y) <= kEpsilon;
}

QTransform toQTransform(const DAffineTransform& m)
{
    return QTransform(m.m11, m.m12, m.m13, m.m21, m.m22, m.m23, m.m31, m.m32, m.m33);
}

// Tells whether a cached gradient can stand for the wanted one. The offset may differ by the
// tolerance; the other fields must be equal.
bool sameSettings(const GradientFillSettings& a, const GradientFillSettings& b)
{
    return std::fabs(a.Offset[0] - b.Offset[0]) <= kEpsilon &&
           std::fabs(a.Offset[1] - b.Offset[1]) <= kEpsilon && a.Angle == b.Angle && a.Scale == b.Scale &&
           a.Type == b.Type && a.Opacity == b.Opacity && a.Mode == b.Mode && a.Reverse == b.Reverse &&
           a.Dither == b.Dither;
}

// Written as !(a == b), so a NaN entry counts as different even from itself.
bool dashPatternDiffers(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return true;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(a[i] == b[i]))
            return true;
    }
    return false;
}

// Values the toolkit's pens do not know are drawn as their defaults (solid, flat, miter); a
// custom dash pattern that cannot repeat (fewer than two entries, or an entry that is not a
// positive number) is drawn solid: the toolkit's dasher would otherwise walk it without end.
Qt::PenStyle drawnPenStyle(int32_t style, const std::vector<float>& dashes)
{
    if (style < Qt::NoPen || style > Qt::CustomDashLine)
        return Qt::SolidLine;
    if (style != Qt::CustomDashLine)
        return Qt::PenStyle(style);
    if (dashes.size() < 2 || dashes.size() > kDashEntryLimit)
        return Qt::SolidLine;
    for (float d : dashes) {
        if (!(d > 0.0f) || !std::isfinite(d))
            return Qt::SolidLine;
    }
    return Qt::CustomDashLine;
}

Qt::PenCapStyle drawnCapStyle(int32_t cap)
{
    return cap == Qt::SquareCap || cap == Qt::RoundCap ? Qt::PenCapStyle(cap) : Qt::FlatCap;
}

Qt::PenJoinStyle drawnJoinStyle(int32_t join)
{
    return join == Qt::BevelJoin || join == Qt::RoundJoin || join == Qt::SvgMiterJoin ? Qt::PenJoinStyle(join)
                                                                                      : Qt::MiterJoin;
}

} // namespace

QPen outlinePen(const ShapeStyle& style, const QColor& colour)
{
    const Qt::PenStyle penStyle = drawnPenStyle(style.PenStyle, style.DashPattern);
    QPen pen(colour);
    pen.setStyle(penStyle);
    pen.setCapStyle(drawnCapStyle(style.PenCapStyle));
    pen.setJoinStyle(drawnJoinStyle(style.PenJoinStyle));
    // A width of 0 would make the toolkit draw a cosmetic pen that ignores the transform, so the
    // width is at least 1. The upper limit and the miter limit below must stay the same as in
    // StrokeMargin, or the plane is too small for the outline.
    pen.setWidth(std::clamp(style.PenWidth, 1, kPenWidthLimit));
    pen.setMiterLimit(2.0);
    if (penStyle == Qt::CustomDashLine) {
        QVector<qreal> pattern;
        pattern.reserve(int(style.DashPattern.size()));
        for (float d : style.DashPattern)
            pattern.append(qreal(d));
        pen.setDashPattern(pattern);
    }
    return pen;
}

namespace {

// The part of the image block (0, 0, rect size) that lands inside the plane, with the byte
// offset of its first pixel.
bool clipBlock(const IRect& rect, const ISize& plane, IRect& clipped, std::ptrdiff_t& offset,
               int bytesPerLine)
{
    // The plane can be smaller than the block or the block can begin left of it or above it; what
    // lies outside is dropped.
    clipped = rect.intersected(IRect(IPoint(), plane));
    if (clipped.isEmpty())
        return false;
    // For a block at (-10,-3) with 400 bytes per line the visible part starts at (0,0), which is
    // 10 pixels and 3 lines into the image: 10 * 4 + 3 * 400 = 1240 bytes.
    offset =
        std::ptrdiff_t(clipped.left - rect.left) * 4 + std::ptrdiff_t(clipped.top - rect.top) * bytesPerLine;
    return true;
}

// The part of an image block (0, 0, size) that drawing reached: the rows and the 64-pixel columns
// holding a byte other than 0; empty when nothing was drawn. Compared a piece at a time against
// zeros, so that a block of mostly cleared pixels costs no per-pixel work.
IRect reachedPart(const uchar* bits, int bytesPerLine, const ISize& size)
{
    static const uchar zero[kTile * 4] = {};
    // Rounded up: a width of 130 gives 3 columns, the last one 2 pixels wide. The limits start out
    // inverted, so the first piece found sets all of them.
    const int columns = (size.width + kTile - 1) / kTile;
    int top = size.height, bottom = 0, left = columns, right = 0;
    for (int y = 0; y < size.height; ++y) {
        const uchar* row = bits + std::ptrdiff_t(y) * bytesPerLine;
        for (int c = 0; c < columns; ++c) {
            const int n = std::min(kTile, size.width - c * kTile);
            if (std::memcmp(row + std::ptrdiff_t(c) * kTile * 4, zero, std::size_t(n) * 4) == 0)
                continue;
            top = std::min(top, y);
            bottom = y + 1;
            left = std::min(left, c);
            right = std::max(right, c + 1);
        }
    }
    if (bottom == 0)
        return IRect();
    // The last column may be narrower than 64, so the right edge is cut to the image: something
    // drawn in column 2 of a 130-pixel block gives 128 to 130.
    return IRect(left * kTile, top, std::min(right * kTile, size.width), bottom);
}

// Fills rects of the plane with what a cleared (transparent) image block stores there when it is
// written through convert, or directly as 8-bit BGRA without one.
void fillTransparent(PixelPlane& plane, const RectList& rects, const DataStorage::ProcessingPtr& convert)
{
    if (rects.isEmpty())
        return;
    if (!convert) {
        DataStorage::fillRects(plane, rects, nullptr, PixelFormat::bgra8());
        return;
    }
    // A cleared pixel need not become zeros in the plane's format, so one such pixel is converted
    // and its bytes are used for the whole fill. The buffer holds up to 8 bytes per entry, and a
    // larger format is turned away first.
    const PixelFormat out = DataStorage::processingOutputFormat(*convert);
    const uchar clear[4] = {};
    uchar pixel[PixelFormat::MaxEntries * 8] = {};
    if (out.count() == 0 || out.pixelSize() > sizeof pixel)
        return;
    DataStorage::convertPixels(*convert, clear, pixel, 1);
    DataStorage::fillRects(plane, rects, pixel, out);
}

void clearAlpha(PixelPlane& plane, const RectList& region)
{
    if (region.isEmpty() || plane.width() <= 0 || plane.height() <= 0)
        return;
    // The format names the alpha channel alone, so the colour channels keep their values under the
    // cleared alpha.
    const uint32_t alphaOnly[] = {DataStorage::ChannelAlpha, PixelFormat::EndOfList};
    DataStorage::fillRects(plane, region, nullptr, PixelFormat(alphaOnly, DataStorage::TypeU8));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Style

ShapeStyle::ShapeStyle() : FillColor(ColorExchange::KindRGB), PenColor(ColorExchange::KindRGB)
{
    GradientFill.Mode = 2;
    GradientFill.Dither = 1;
}

// The stops are compared in list order, positions within the tolerance and the rest exactly. A NaN
// position counts as different, because the test asks for a small difference instead of ruling out
// a large one.
bool sameGradientStops(const std::vector<GradientPoint>& a, const std::vector<GradientPoint>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const GradientPoint& p = a[i];
        const GradientPoint& q = b[i];
        if (!(std::fabs(double(p.Position) - double(q.Position)) <= kEpsilon) ||
            p.ColorEnabled != q.ColorEnabled || p.OpacityEnabled != q.OpacityEnabled ||
            p.Opacity != q.Opacity || !(p.Color == q.Color))
            return false;
    }
    return true;
}

// Compares what the chosen modes make visible, so equal styles may still differ in unused fields:
// two styles without fill are equal whatever their fill colours, and with the pen off its colour,
// opacity and dashes are ignored. Such a result is no reason to treat the two objects as identical
// copies.
bool ShapeStyle::operator==(const ShapeStyle& o) const
{
    if (FillMode != o.FillMode)
        return false;
    if (FillMode == GradientFillMode) {
        if (!sameGradientStops(Gradient.Points, o.Gradient.Points) || Gradient.Smooth != o.Gradient.Smooth ||
            !sameSettings(GradientFill, o.GradientFill) || AlignWithLayer != o.AlignWithLayer)
            return false;
    } else if (FillMode == SolidFill) {
        // The solid fill takes its opacity from the gradient settings too, as RenderToPlane does
        // for its brush.
        if (!(FillColor == o.FillColor) || GradientFill.Opacity != o.GradientFill.Opacity)
            return false;
    }
    if (PenEnabled != o.PenEnabled || PenStyle != o.PenStyle || PenCapStyle != o.PenCapStyle ||
        PenJoinStyle != o.PenJoinStyle || PenWidth != o.PenWidth)
        return false;
    if (!PenEnabled)
        return true;
    if (!(PenColor == o.PenColor) || PenOpacity != o.PenOpacity)
        return false;
    return PenStyle != Qt::CustomDashLine || !dashPatternDiffers(DashPattern, o.DashPattern);
}

// ---------------------------------------------------------------------------------------------
// Holder

ShapesLayer::sDataHolder::sDataHolder() : ShapeSet(new Shapes("ShapesLayer")) {}

// The set's pointer is copied, so both holders refer to one set afterwards. Whoever changes paths
// has to detach the set as well as the holder.
ShapesLayer::sDataHolder::sDataHolder(const sDataHolder& other)
    : base_data_holder_t(other), ShapeSet(other.ShapeSet), Style(other.Style), Plane(other.Plane)
{
}

ShapesLayer::sDataHolder::~sDataHolder() = default;

// Tells how far the outline may reach beyond the paths. A width of 10 gives 5 with a round or
// bevel join and 20 with a miter join; a width of 1 gives 0. A PenWidth of 5000 counts as 1000,
// just as it is drawn.
int32_t ShapesLayer::sDataHolder::StrokeMargin() const
{
    if (!Style.PenEnabled || Style.PenWidth < 2)
        return 0;
    const int64_t width = std::min(Style.PenWidth, kPenWidthLimit);
    // A miter reaches out by the pen's miter limit, 2.0, times the width.
    const int64_t margin = Style.PenJoinStyle != Qt::MiterJoin ? width / 2 : int64_t(2.0 * double(width));
    return int32_t(std::min(margin, kMarginLimit));
}

// The set's box grown by the outline on all four sides; a holder without a set gives an empty
// rectangle, which RenderToPlane relies on before it uses the set.
IRect ShapesLayer::sDataHolder::Bounds(NameMapTriple& context) const
{
    if (!ShapeSet)
        return IRect();
    const IRect b = ShapeSet->Bounds(context);
    const int32_t m = StrokeMargin();
    return IRect(b.left - m, b.top - m, b.right + m, b.bottom + m);
}

LayerGeometry ShapesLayer::sDataHolder::Geometry(NameMapTriple& context, const IPoint* position) const
{
    if (!ShapeSet)
        return LayerGeometry();
    return ShapeSet->Geometry(position ? *position : IPoint(0, 0), StrokeMargin(), context);
}

// Shifts the paths so that their outlined box starts at (0,0) and moves the layer to where
// geometry puts that box's corner, so the picture stays in place. For a box (10,20,50,60) and
// margin 5 the paths move by (-5,-15); under a geometry that adds (100,100) the layer goes to
// (105,115). The caller must own the holder, since its set may be replaced.
void ShapesLayer::sDataHolder::AlignToLayer(Layer& layer, const LayerGeometry& geometry,
                                            NameMapTriple& context)
{
    const IRect b = ShapeSet ? ShapeSet->Bounds(context) : IRect();
    if (b.isEmpty()) {
        layer.SetPosition(IPoint(0, 0));
        return;
    }
    const int32_t m = StrokeMargin();
    const IRect grown(b.left - m, b.top - m, b.right + m, b.bottom + m);
    if (grown.left != 0 || grown.top != 0) {
        // The set may be shared with another holder even when this holder is not shared, so it is
        // detached before its slots are rewritten.
        Scriptable::DetachForWrite(ShapeSet);
        ShapeSet->TransformAll(translation(-double(grown.left), -double(grown.top)));
    }
    DRect mapped;
    // The box from before the shift is mapped, because geometry describes the paths as they were.
    geometry.MapRect(mapped, DRect(grown));
    // A geometry that maps the box to no finite place leaves the layer where it is.
    if (!std::isfinite(mapped.x1) || !std::isfinite(mapped.y1))
        return;
    const IPoint p(roundHalfAwayExact(mapped.x1, kCoordinateLo, kCoordinateHi),
                   roundHalfAwayExact(mapped.y1, kCoordinateLo, kCoordinateHi));
    if (p != layer.Position())
        layer.SetPosition(p);
}

// ---------------------------------------------------------------------------------------------
// Fill cache

namespace Private {

sShapesLayerFillCache::sShapesLayerFillCache() : StrokeColor(ColorExchange::KindRGB)
{
    const ShapeStyle defaults;
    GradientFills[0] = defaults.GradientFill;
    GradientFills[1] = defaults.GradientFill;
}

// The key is the same for all shapes layers, so layers rendered with one context share this entry.
// Its contents fit whichever style was rendered last, and each user compares them with its own
// style before reading them.
sShapesLayerFillCache& sShapesLayerFillCache::Get(NameMapTriple& context)
{
    return context.GetCache<sShapesLayerFillCache>(QStringLiteral("ShapesLayerFillCache"));
}

uint64_t shapesGradientRenders()
{
    return g_gradientRenders.load();
}

} // namespace Private

// ---------------------------------------------------------------------------------------------
// Layer

ShapesLayer::ShapesLayer()
{
    setObjectName(QStringLiteral("ShapesLayer"));
}

// Copying a layer copies no pixels or paths; both layers refer to one holder until detachData
// separates them.
ShapesLayer::ShapesLayer(const ShapesLayer& other) : Layer(other), m_data(other.m_data) {}

ShapesLayer::~ShapesLayer()
{
    m_data.reset();
}

ShapesLayer* ShapesLayer::Clone() const
{
    return new ShapesLayer(*this);
}

BaseAutomationUI* ShapesLayer::CreateUI(Scriptable* owner) const
{
    return MakePanel(typeid(ShapesLayer), *this, owner);
}

// Takes over the handle together with the plane it holds; nothing is rendered here.
void ShapesLayer::SetData(const DataHandle& data)
{
    m_data = data;
    MarkContentChanged();
}

// The content is marked ahead of the edit because later writes through the handle are not seen
// here. The holder is not detached, so a caller that shares it has to do that before writing.
ShapesLayer::DataHandle& ShapesLayer::DataForEdit()
{
    MarkContentChanged();
    return m_data;
}

// Must run before a write to the set, style or plane, or other layers with the same holder change
// too. It separates the holder only; the new one still shares the set.
void ShapesLayer::detachData()
{
    if (m_data && m_data->refCount() >= 2)
        m_data = DataHandle(new sDataHolder(*m_data));
}

// A given context must point to a NameMapTriple, as the cast is not checked. Without one a
// temporary context is created in own, which the caller keeps alive for as long as it uses the
// reference; what was cached in it is lost afterwards.
NameMapTriple& ShapesLayer::contextOf(const void* context, std::unique_ptr<NameMapTriple>& own) const
{
    if (context)
        return *static_cast<NameMapTriple*>(const_cast<void*>(context));
    own = std::make_unique<NameMapTriple>();
    return *own;
}

// Moving changes just the position unless the gradient is laid out over the document. Such a
// gradient stays fixed while the shapes move across it, so the plane has to be rendered again at
// the new position.
void ShapesLayer::Move(const IPoint& offset, const ISize& canvas, const void* context, std::uint32_t)
{
    // Saved and put back so that a plain move leaves no trace in the flags, whatever SetPosition
    // does to them.
    const std::uint32_t flags = Flags();
    SetPosition(Position() + offset);
    SetFlags(flags);
    if (!m_data || m_data->Style.FillMode != ShapeStyle::GradientFillMode || m_data->Style.AlignWithLayer)
        return;
    std::unique_ptr<NameMapTriple> own;
    NameMapTriple& ctx = contextOf(context, own);
    MarkContentChanged();
    detachData();
    RenderToPlane(*m_data, canvas, Position(), ctx, nullptr);
}

LayerGeometry ShapesLayer::Geometry(const void* context, bool withPosition)
{
    if (!m_data)
        return LayerGeometry();
    std::unique_ptr<NameMapTriple> own;
    NameMapTriple& ctx = contextOf(context, own);
    const IPoint position = Position();
    // Even a size can need the context: a set that subtracts or intersects builds its joined path
    // there to find its box.
    return m_data->Geometry(ctx, withPosition ? &position : nullptr);
}

// Maps the source's points into this layer's paths instead of mapping the layer's own points
// again, so repeated calls with the same source do not pile up rounding errors. Nothing changes
// for a null target, a source of another type or missing data.
void ShapesLayer::Transform(Layer& source, const LayerGeometry& target, const ISize& canvas,
                            const void* context, std::uint32_t, DataStorage::ProgressData*)
{
    auto* from = dynamic_cast<ShapesLayer*>(&source);
    if (target.IsNull() || !m_data || !from || !from->m_data || !from->m_data->ShapeSet)
        return;
    std::unique_ptr<NameMapTriple> own;
    NameMapTriple& ctx = contextOf(context, own);
    // Taken first: the source may be this layer itself, or share its holder and set.
    const Shapes::ptr_t sourceSet = from->m_data->ShapeSet;
    const LayerGeometry sourceGeometry = from->Geometry(&ctx, true);

    MarkContentChanged();
    detachData();
    if (!m_data->ShapeSet)
        m_data->ShapeSet = new Shapes("ShapesLayer");
    // sourceSet keeps a reference, so when source and target use one set this makes a separate
    // one, and the origin points stay unchanged while the loop runs.
    Scriptable::DetachForWrite(m_data->ShapeSet);

    // Read from left to right: from the source's shape coordinates to the document, relative to
    // the target rectangle's corner, through the target and back to shape coordinates. With a
    // source matrix adding (100,50), a rectangle at (100,50) and a target matrix adding (120,50),
    // the point (10,10) becomes (110,60), (10,10), (130,60) and finally (30,10).
    const DAffineTransform w = multiplyTransforms(
        multiplyTransforms(multiplyTransforms(sourceGeometry.matrix, translation(-double(target.rect.left),
                                                                                 -double(target.rect.top))),
                           target.matrix),
        sourceGeometry.inverse);
    std::vector<Shape_Elements::ptr_t>& elements = m_data->ShapeSet->Elements;
    const std::size_t common = std::min(elements.size(), sourceSet->Elements.size());
    for (std::size_t i = common; i-- > 0;) {
        const Shape_Elements* origin = sourceSet->Elements[i].get();
        Shape_Elements::ptr_t& e = elements[i];
        if (!origin || !e)
            continue;
        // A copied set still shares its paths, so each path is separated on its own before its
        // points are overwritten.
        if (e->refCount() >= 2 || e.get() == origin)
            e = new Shape_Elements(*e);
        // Only the points both paths have: a damaged pair of sets keeps the rest as it was.
        const std::size_t n = std::min(e->PathPoints.size(), origin->PathPoints.size());
        for (std::size_t k = 0; k < n; ++k) {
            const DPoint p = w.map(origin->PathPoints[k].x, origin->PathPoints[k].y);
            e->PathPoints[k].x = p.x;
            e->PathPoints[k].y = p.y;
        }
        // The points were written past the builders, so the new stamp and the stale box have to be
        // requested here; the calls below depend on both.
        e->MarkChanged(true);
    }
    // This can change the layer's position, so it comes before RenderToPlane, which is given the
    // position and needs the shifted paths.
    m_data->AlignToLayer(*this, sourceGeometry, ctx);
    RenderToPlane(*m_data, canvas, Position(), ctx, nullptr);
}

void ShapesLayer::UpdateBounds(const IRect* changed)
{
    // The bounds follow the plane's alpha. A plane without pixels passes null for both arguments,
    // so a changed rectangle has no effect there.
    if (m_data && m_data->Plane.width() > 0 && m_data->Plane.height() > 0)
        UpdateBoundsFrom(m_data->Plane.channel(DataStorage::ChannelAlpha), changed);
    else
        UpdateBoundsFrom(nullptr, nullptr);
}

const PixelPlane& ShapesLayer::PixelPlane() const
{
    return m_data ? m_data->Plane : Layer::PixelPlane();
}

// Brings the plane into the document's channels, data type and profile by converting the pixels it
// already has; the shapes are not rendered again. Profiles are compared by pointer, so an equal
// profile held in another object leads to a conversion too.
void ShapesLayer::Validate(const DocumentData& document, bool maskOnly)
{
    Layer::Validate(document, maskOnly);
    if (maskOnly || !m_data)
        return;
    const DataStorage::PixelPlane& plane = m_data->Plane;
    if (plane.channelType(0) == document.DataType() &&
        plane.channels(kDocumentChannels) == document.Channels() &&
        plane.profile().get() == document.Profile().get())
        return;
    DataStorage::PixelPlane converted(document.Channels(), document.DataType(), plane.size(),
                                      document.Profile());
    if (plane.width() > 0 && plane.height() > 0)
        DataStorage::copyRectConverted(converted, plane, IRect(IPoint(), plane.size()), IPoint());
    // The converted plane is finished before the holder is detached, and the swap goes into the
    // detached one, so layers that shared the old holder keep their plane. The reference plane may
    // name the old holder from here on and is not used again.
    MarkContentChanged();
    detachData();
    m_data->Plane.swap(converted);
}

// ---------------------------------------------------------------------------------------------
// Rendering

void copyAlphaFromImage(DataChannel& channel, const QImage& image, const IRect& rect, int byteOffset,
                        int bytesPerPixel)
{
    // The image's first pixel belongs at the rectangle's corner; the area is limited to what
    // rectangle, channel and image have in common, so neither side is accessed past its end.
    const IRect inImage = IRect(rect.topLeft(), ISize(image.width(), image.height()));
    const IRect area = rect.intersected(channel.rect()).intersected(inImage);
    if (area.isEmpty() || bytesPerPixel <= 0 || byteOffset < 0 || byteOffset >= bytesPerPixel)
        return;
    const int type = channel.type();
    const int element = int(DataStorage::elementSize(type));
    const uchar* bits = image.constBits();
    const int stride = image.bytesPerLine();
    const uint32_t across = channel.tilesAcross();
    // Walks just the tiles that the area touches; the area lies inside the channel, so the indices
    // are not negative.
    for (int ty = area.top / kTile; ty * kTile < area.bottom; ++ty) {
        for (int tx = area.left / kTile; tx * kTile < area.right; ++tx) {
            const IRect tile(tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile);
            const IRect block = tile.intersected(area);
            if (block.isEmpty())
                continue;
            DataChannel::TileReadWrite writer(&channel, uint32_t(ty) * across + uint32_t(tx));
            // The tile's memory is a full 64 x 64 square even at the channel's edge. With 2-byte
            // elements a block that starts at x = 70 in the tile from 64 to 128 begins (0 * 64 +
            // 6) * 2 = 12 bytes into it.
            auto* out = static_cast<uchar*>(writer.data()) +
                        (std::ptrdiff_t(block.top - tile.top) * kTile + (block.left - tile.left)) * element;
            const uchar* in = bits + std::ptrdiff_t(block.top - rect.top) * stride +
                              std::ptrdiff_t(block.left - rect.left) * bytesPerPixel + byteOffset;
            // The two sides step differently: one element per pixel and 64 elements per row in the
            // tile, bytesPerPixel and the image's stride in the source.
            DataStorage::convertBlock(out, in, type, DataStorage::TypeU8, block.width(), block.height(),
                                      element, bytesPerPixel, kTile * element, stride);
        }
    }
}

// Chooses how the chunks are drawn. Both pointers stay null unless the fill is a gradient, and
// strokeAlpha also needs the pen; RenderToPlane takes a null planeAlpha as the sign to copy full
// pixels.
void ShapesLayer::PrepareFillTargets(const ShapeStyle& style, NameMapTriple& context,
                                     DataStorage::PixelPlane& plane, DataChannel*& planeAlpha,
                                     DataChannel*& strokeAlpha)
{
    planeAlpha = nullptr;
    strokeAlpha = nullptr;
    if (style.FillMode != ShapeStyle::GradientFillMode)
        return;
    planeAlpha = plane.channelForWrite(DataStorage::ChannelAlpha);
    if (!style.PenEnabled)
        return;
    Private::sShapesLayerFillCache& fc = Private::sShapesLayerFillCache::Get(context);
    if (fc.StrokePlane.size() != plane.size() ||
        fc.StrokePlane.channels(kPlaneChannels) != plane.channels(kPlaneChannels)) {
        DataStorage::PixelPlane fresh(plane.channels(kPlaneChannels), DataStorage::TypeU8, plane.size(),
                                      plane.profile());
        fc.StrokePlane.swap(fresh);
        // A value no real colour should hold makes the comparison below fail, so the new plane is
        // filled with the pen's colour even if that colour has not changed.
        fc.StrokeColor.setComponent(0, -1.0f);
    }
    strokeAlpha = fc.StrokePlane.channelForWrite(DataStorage::ChannelAlpha);
    // The outline plane has one colour all over and only its alpha follows the shapes, so it is
    // filled again just when the colour or the plane changes.
    if (!(fc.StrokeColor == style.PenColor)) {
        fc.StrokeColor = style.PenColor;
        const PixelFormat colours = fc.StrokePlane.pixelFormat(kColourChannels);
        if (colours.count() > 0 && fc.StrokePlane.width() > 0 && fc.StrokePlane.height() > 0) {
            unsigned char pixel[PixelFormat::MaxEntries * 8] = {};
            style.PenColor.toPixel(colours, fc.StrokePlane.profile(), pixel);
            DataStorage::fillRect(fc.StrokePlane, IRect(IPoint(), fc.StrokePlane.size()), pixel, colours);
        }
    }
}

DataStorage::ProcessingPtr ShapesLayer::PrepareRenderTargets(const ShapeStyle& style, NameMapTriple& context,
                                                             DataStorage::PixelPlane& plane,
                                                             DataChannel*& planeAlpha,
                                                             DataChannel*& strokeAlpha)
{
    PrepareFillTargets(style, context, plane, planeAlpha, strokeAlpha);
    // The cached plane still carries the alpha of the last outline drawn with it, perhaps of
    // another layer. Chunks that are skipped later write nothing here, so all of it is cleared
    // first.
    if (strokeAlpha)
        strokeAlpha->fillRect(strokeAlpha->rect(), nullptr);
    // An empty result means that no colour conversion applies: either only alpha is copied, or the
    // plane has no colour channels and the image's bytes are stored as 8-bit BGRA.
    if (planeAlpha || plane.channels(kColourChannels) == 0)
        return {};
    Zenfa::CMM::cProfile::ptr_t sourceProfile;
    Zenfa::CMM::cProfile::ptr_t planeProfile = plane.profile();
    return DataStorage::makeCMMProcessing(PixelFormat::bgra8(), sourceProfile,
                                          plane.pixelFormat(kDocumentChannels), planeProfile);
}

namespace {

// The tiles of a plane of the given size, placed at origin, under the tiles of the alpha inside
// bounds that hold a value other than zero.
std::vector<uint32_t> tilesUnderAlpha(const DataChannel& alpha, const IRect& bounds, const IPoint& origin,
                                      const ISize& size)
{
    constexpr int side = DataChannel::TileSide;
    const IRect area = bounds.intersected(alpha.rect());
    const uint32_t across = uint32_t((size.width + side - 1) / side);
    // One mark per plane tile, so a tile reached from several alpha tiles appears once in the
    // result, and the result comes out in ascending order.
    std::vector<uint8_t> under(std::size_t(across) * std::size_t((size.height + side - 1) / side), 0);
    const IRect planeRect(IPoint(), size);
    for (int32_t ty = area.top / side; ty * side < area.bottom; ++ty) {
        for (int32_t tx = area.left / side; tx * side < area.right; ++tx) {
            const uint32_t tile = uint32_t(ty) * alpha.tilesAcross() + uint32_t(tx);
            if (alpha.isTileUniform(tile)) {
                unsigned char value[sizeof(double)] = {};
                alpha.tileValue(tile, value);
                // A uniform tile of zeros is skipped without reading its pixels. Tiles with mixed
                // values count as used without a closer look, which may name a tile too many but
                // never misses one.
                if (std::all_of(value, value + alpha.elementSize(), [](unsigned char b) { return b == 0; }))
                    continue;
            }
            // Goes from the alpha's coordinates to the plane's. With origin (10,0) the alpha tile
            // from x = 64 to 128 reads 54 to 118, which touches the plane's tiles 0 and 1.
            const IRect read = IRect(tx * side, ty * side, tx * side + side, ty * side + side)
                                   .intersected(area)
                                   .translated(IPoint(-origin.x, -origin.y))
                                   .intersected(planeRect);
            if (read.isEmpty())
                continue;
            for (int32_t y = read.top / side; y * side < read.bottom; ++y)
                for (int32_t x = read.left / side; x * side < read.right; ++x)
                    under[std::size_t(y) * across + std::size_t(x)] = 1;
        }
    }
    std::vector<uint32_t> tiles;
    for (std::size_t i = 0; i < under.size(); ++i)
        if (under[i])
            tiles.push_back(uint32_t(i));
    return tiles;
}

} // namespace

// Fills the drawn alpha with the gradient, then lays the outline over it. It expects planeAlpha to
// hold the painted coverage already, and does nothing for the other fill modes, whose colours were
// painted directly.
void ShapesLayer::RenderFill(const ISize& documentSize, const IPoint& position, const ShapeStyle& style,
                             NameMapTriple& context, DataChannel* strokeAlpha, DataStorage::PixelPlane& plane,
                             DataChannel* planeAlpha)
{
    if (!planeAlpha)
        return;
    const IRect mb = DataStorage::maskBounds(*planeAlpha, planeAlpha->rect());
    const bool aligned = style.AlignWithLayer != 0;
    // An aligned gradient spans the box of the drawn alpha, the other kind the whole document.
    // Each has a cache slot of its own, so two layers that differ in this do not push out each
    // other's gradient.
    const ISize fillSize = aligned ? mb.size() : documentSize;
    const int k = aligned ? 0 : 1;
    Private::sShapesLayerFillCache& fc = Private::sShapesLayerFillCache::Get(context);

    if (!mb.isEmpty() && fillSize.width > 0 && fillSize.height > 0) {
        DataStorage::PixelPlane& slot = fc.GradientPlanes[k];
        // The copy steps below read the slot alongside the plane, so size, data type, channels and
        // profile have to agree; any difference discards the slot along with its pixels.
        const bool replace = slot.size() != fillSize ||
                             slot.channelType(0) != plane.channelType(0) ||
                             slot.channels(kPlaneChannels) != plane.channels(kPlaneChannels) ||
                             slot.profile().get() != plane.profile().get();
        const bool render = replace || !sameGradientStops(fc.Gradients[k].Points, style.Gradient.Points) ||
                            fc.Gradients[k].Smooth != style.Gradient.Smooth ||
                            !sameSettings(fc.GradientFills[k], style.GradientFill);
        if (render) {
            DataStorage::PixelPlane fresh(plane.channels(kPlaneChannels), plane.channelType(0), fillSize,
                                          plane.profile());
            slot.swap(fresh);
            fc.Gradients[k] = style.Gradient;
            fc.GradientFills[k] = style.GradientFill;
            // The plan belongs to the pixels of the plane just replaced, so it is emptied together
            // with it; otherwise tiles of the new plane could pass for filled.
            fc.GradientTiles[k] = GradientTilePlan();
            g_gradientRenders.fetch_add(1);
        }

        // Says where the gradient's pixel (0,0) lies in the layer's plane. For a layer at (30,40)
        // with a gradient over the document that is (-30,-40), so the plane's pixel (0,0) reads
        // the gradient at (30,40).
        const IPoint origin = aligned ? mb.topLeft() : IPoint(-position.x, -position.y);
        // The gradient is read only where the alpha is not zero: its tiles under the alpha's
        // tiles that are not all zero are the ones filled.
        GradientFillParams params;
        const IRect whole(IPoint(), fillSize);
        gradientFillGeometry(params, fc.GradientFills[k], whole);
        renderGradientTiles(slot, fc.Gradients[k], params, tilesUnderAlpha(*planeAlpha, mb, origin, fillSize),
                            fc.GradientTiles[k]);
        DataStorage::ProcessingTarget target;
        target.region.unite(mb);
        DataStorage::ProcessingSource mask;
        mask.channel = planeAlpha;
        // The colours are copied while planeAlpha still holds the painted coverage that serves as
        // their mask; the multiplication further down overwrites that channel.
        for (uint32_t id = 1; id <= 12; ++id) {
            const DataChannel* gradient = slot.channel(id);
            if (!gradient || !plane.hasChannel(id))
                continue;
            DataChannel* channel = plane.channelForWrite(id);
            const DataStorage::BaseDataProcessing::shared_ptr_t op =
                DataStorage::makeCopyNotZeroProcessing(channel->type(), gradient->type(), planeAlpha->type());
            if (!op)
                continue;
            target.channel = channel;
            DataStorage::ProcessingSource from;
            from.channel = gradient;
            from.origin = origin;
            DataStorage::applyProcessing(*op, target, from, mask);
        }
        // Multiplies the coverage by the gradient's own alpha, so transparent stops let the layers
        // below show through inside the shape.
        if (const DataChannel* gradientAlpha = slot.channel(DataStorage::ChannelAlpha)) {
            const DataStorage::BaseDataProcessing::shared_ptr_t op =
                DataStorage::makeMulProcessing(planeAlpha->type(), planeAlpha->type(), gradientAlpha->type());
            if (op) {
                target.channel = planeAlpha;
                DataStorage::ProcessingSource from;
                from.channel = gradientAlpha;
                from.origin = origin;
                DataStorage::applyProcessing(*op, target, mask, from);
            }
        }
    }

    // The outline comes after the multiplication, so the gradient's transparency does not weaken
    // it and it lies above the fill. It is drawn even when the fill left no alpha, as with a fill
    // opacity of 0.
    if (strokeAlpha && fc.StrokePlane.width() > 0 && fc.StrokePlane.height() > 0) {
        RectList whole;
        whole.unite(IRect(IPoint(), fc.StrokePlane.size()));
        CombineIntoPlane(plane, whole, plane.channels(kPlaneChannels), fc.StrokePlane, *strokeAlpha, IPoint(),
                         IPoint(), BlendNormal, true, context.Buffers(), 0, 1.0f);
    }
}

// Renders the set into data.Plane. The caller must own the holder, because the plane is
// overwritten or replaced. The shapes are measured, the target is checked against the limits, the
// plane is sized, the chunks are painted, a gradient is added if there is one, and the alpha
// outside the result is cleared. When the function gives up on a target, the plane and changed
// stay as they were.
void ShapesLayer::RenderToPlane(sDataHolder& data, const ISize& documentSize, const IPoint& position,
                                NameMapTriple& context, RectList* changed)
{
    DataStorage::PixelPlane& plane = data.Plane;
    const ShapeStyle& style = data.Style;
    const IRect bounds = data.Bounds(context);
    // Calculated in 64 bits, because the sides of a box are differences of coordinates that may
    // lie far apart.
    const int64_t w = int64_t(bounds.right) - bounds.left;
    const int64_t h = int64_t(bounds.bottom) - bounds.top;
    const bool planeHasSize = plane.width() > 0 && plane.height() > 0;

    // The opacity of the gradient settings counts for solid fills too, so 0 there leaves nothing
    // but the outline to draw.
    const bool noFill = style.FillMode == ShapeStyle::NoFill || style.GradientFill.Opacity == 0;
    if (w < 1 || h < 1 || (noFill && !style.PenEnabled)) {
        // Nothing is visible any more: the plane keeps its size and colours, its alpha is cleared,
        // and the whole plane is reported as changed. A holder without a set ends here as well,
        // since its box is empty, so the set can be used further down without a check.
        if (planeHasSize) {
            const IRect whole(IPoint(), plane.size());
            RectList all;
            all.unite(whole);
            clearAlpha(plane, all);
            if (changed) {
                changed->clear();
                changed->unite(whole);
            }
        }
        return;
    }

    // Painting tools.
    QBrush brush(Qt::NoBrush);
    if (style.FillMode != ShapeStyle::NoFill) {
        // For a gradient the shape is painted white, because only its alpha is taken. An opacity
        // of 40 gives an alpha of 0.4, so the gradient fill receives the opacity through the
        // coverage.
        QColor colour =
            style.FillMode == ShapeStyle::GradientFillMode ? QColor(Qt::white) : style.FillColor.toQColor();
        colour.setAlphaF(std::clamp(double(style.GradientFill.Opacity) / 100.0, 0.0, 1.0));
        brush = QBrush(colour);
    }
    // At most one of the pens draws. With a gradient the first pass has no pen and maskPen draws
    // the outline in a pass of its own; otherwise strokePen paints it together with the fill.
    QPen strokePen(Qt::NoPen);
    QPen maskPen(Qt::NoPen);
    if (style.PenEnabled) {
        if (style.FillMode == ShapeStyle::GradientFillMode)
            maskPen = outlinePen(style, Qt::white);
        else
            strokePen = outlinePen(style, style.PenColor.toQColor());
    }

    // The target rectangle of the geometry at (0, 0).
    const LayerGeometry g = data.Geometry(context, nullptr);
    const bool neutral = neutralGeometry(g);
    // Under a neutral geometry the target is the box itself. A scale of 2 turns a box of 100 x 50
    // into a target of 200 x 100.
    IRect target(0, 0, int32_t(w), int32_t(h));
    if (!neutral) {
        DRect mapped;
        g.MapRect(mapped, DRect(0.0, 0.0, double(w), double(h)));
        if (!finiteRect(mapped))
            return;
        target = roundRect(mapped);
    }

    // Collects the parts of the plane that may hold pixels of an earlier render and are not
    // painted now; they are cleared at the end.
    RectList outside;
    if (planeHasSize)
        outside.unite(IRect(IPoint(), plane.size()));
    if (target.isEmpty())
        return;
    const int64_t tw = int64_t(target.right) - target.left;
    const int64_t th = int64_t(target.bottom) - target.top;
    if (tw > kTargetSideLimit || th > kTargetSideLimit || tw * th > kTargetAreaLimit)
        return;
    const int64_t documentArea =
        int64_t(std::max(documentSize.width, 0)) * int64_t(std::max(documentSize.height, 0));
    // A document of 1000 x 1000 allows 16,000,000 pixels, so a target of 4000 x 4000 is just
    // accepted. For 100 x 100 the product is 160,000 and the free area of 1,048,576 applies
    // instead.
    if (tw * th > std::max(kFreeTargetArea, kDocumentAreaFactor * documentArea))
        return;
    outside.subtract(target);

    // Plane size: a shrinking render keeps a plane that is larger both ways and less than 1.6
    // times the new area.
    {
        const ISize size = renderPlaneSize(plane.size(), tw, th);
        if (size != plane.size()) {
            // The new plane keeps the channels, type and profile but drops the old pixels. This
            // has to happen before the alpha pointers are fetched below, as they point into the
            // plane.
            DataStorage::PixelPlane fresh(plane.channels(kPlaneChannels), plane.channelType(0), size,
                                          plane.profile());
            plane.swap(fresh);
        }
    }

    DataChannel* planeAlpha = nullptr;
    DataChannel* strokeAlpha = nullptr;
    const DataStorage::ProcessingPtr convert =
        PrepareRenderTargets(style, context, plane, planeAlpha, strokeAlpha);

    QImage& image = threadScratchImage(ISize(int(tw), int(th)), false);
    // The scratch image may be smaller than the target, which is then painted in chunks of at most
    // the image's size; the chunk counts are rounded up, so 2500 pixels at 1024 per chunk need 3.
    const int cw = int(std::min<int64_t>(tw, image.width()));
    const int ch = int(std::min<int64_t>(th, image.height()));
    const int64_t nX = (tw + cw - 1) / cw;
    const int64_t nY = (th + ch - 1) / ch;
    // One chunk without a transform can be painted with the painter's default matrix; such a
    // target starts at (0,0), so shape and image coordinates are the same.
    const bool simple = nX < 2 && nY < 2 && neutral;

    const QPainterPath& path = data.ShapeSet->PainterPath(context);
    const int32_t m = data.StrokeMargin();
    // Fetched before the painter starts, because bits() makes a shared image copy its pixels and
    // the address would change.
    uchar* bits = image.bits();
    const int bytesPerLine = image.bytesPerLine();
    const IRect shapeRect(0, 0, int32_t(w), int32_t(h));

    QPainter painter(&image);
    painter.setPen(strokePen);
    painter.setBrush(brush);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, true);

    RectList painted;
    // Only the part of a chunk that the painter reached is converted pixel by pixel; the rest
    // of the chunk takes at once what its cleared pixels would store. A wide outline around small
    // shapes asks for a plane mostly left transparent.
    auto drawChunk = [&](const IRect& chunk) {
        // The image still holds the previous chunk or pass, and reachedPart takes whatever is not
        // zero for drawn, so the block is cleared before each drawing.
        clearImageBlock(bits, 0, 0, chunk.width(), chunk.height(), bytesPerLine);
        painter.drawPath(path);
        IRect reached = reachedPart(bits, bytesPerLine, chunk.size());
        const uchar* reachedBits = bits;
        // The pointer is advanced while reached is still in image coordinates, then the rectangle
        // moves to the plane's. In a chunk at (1024,0) a part (64,10,128,40) skips 10 lines and
        // 256 bytes and becomes (1088,10,1152,40).
        if (!reached.isEmpty()) {
            reachedBits += std::ptrdiff_t(reached.top) * bytesPerLine + std::ptrdiff_t(reached.left) * 4;
            reached = reached.translated(chunk.topLeft());
        }
        RectList rest;
        rest.unite(chunk);
        if (!reached.isEmpty())
            rest.subtract(reached);
        IRect clipped;
        std::ptrdiff_t offset = 0;
        if (!planeAlpha) {
            if (!reached.isEmpty() && clipBlock(reached, plane.size(), clipped, offset, bytesPerLine)) {
                if (convert)
                    DataStorage::setDataConverted(plane, clipped, reachedBits + offset,
                                                  unsigned(bytesPerLine), *convert);
                else
                    DataStorage::tSetData<DataStorage::PixelPlane>(
                        plane, clipped, reachedBits + offset, unsigned(bytesPerLine), PixelFormat::bgra8());
            }
            // The plane may hold older pixels where nothing was drawn, so the remainder of the
            // chunk is overwritten with transparent ones.
            fillTransparent(plane, rest, convert);
        } else {
            // Copies the drawn part's alpha and zeroes the remainder. It sees rest by reference,
            // so rest has to describe the same pass as part when it is called.
            const auto copyAlpha = [&](DataChannel& channel, const IRect& part, const uchar* from) {
                if (!part.isEmpty()) {
                    // The view wraps the scratch memory without copying it. The alpha is byte 3 of
                    // the 4 bytes of a BGRA pixel, hence the last two arguments below.
                    const QImage view(from, part.width(), part.height(), bytesPerLine, image.format());
                    copyAlphaFromImage(channel, view, part, 3, 4);
                }
                for (const IRect& r : rest)
                    channel.fillRect(r.intersected(channel.rect()), nullptr);
            };
            copyAlpha(*planeAlpha, reached, reachedBits);
            if (strokeAlpha) {
                // The outline is drawn without a fill into its own alpha, so that RenderFill can
                // give it the pen's colour and put it over the gradient.
                painter.setBrush(Qt::NoBrush);
                painter.setPen(maskPen);
                clearImageBlock(bits, 0, 0, chunk.width(), chunk.height(), bytesPerLine);
                painter.drawPath(path);
                IRect stroked = reachedPart(bits, bytesPerLine, chunk.size());
                const uchar* strokedBits = bits;
                if (!stroked.isEmpty()) {
                    strokedBits +=
                        std::ptrdiff_t(stroked.top) * bytesPerLine + std::ptrdiff_t(stroked.left) * 4;
                    stroked = stroked.translated(chunk.topLeft());
                }
                // The outline reaches other tiles than the fill, so the remainder is worked out
                // anew for this pass.
                rest.clear();
                rest.unite(chunk);
                if (!stroked.isEmpty())
                    rest.subtract(stroked);
                copyAlpha(*strokeAlpha, stroked, strokedBits);
                // The next chunk starts with the fill pass again and expects its brush and pen.
                painter.setBrush(brush);
                painter.setPen(strokePen);
            }
        }
        painted.unite(chunk);
    };

    for (int64_t j = 0; j < nY; ++j) {
        for (int64_t i = 0; i < nX; ++i) {
            const IRect chunk =
                IRect(IPoint(int32_t(target.left + i * cw), int32_t(target.top + j * ch)), ISize(cw, ch))
                    .intersected(target);
            if (chunk.isEmpty())
                continue;
            if (simple) {
                // Grown by the margin because an outline can reach into a chunk that its path does
                // not touch.
                const QRectF reach(chunk.left - m, chunk.top - m, chunk.width() + 2.0 * m,
                                   chunk.height() + 2.0 * m);
                if (path.isEmpty() || !path.intersects(reach)) {
                    // A skipped chunk may still show an earlier render, so it joins the parts
                    // whose alpha is cleared at the end.
                    outside.unite(chunk);
                    continue;
                }
                painter.resetTransform();
                drawChunk(chunk);
                continue;
            }
            // Takes the chunk back into shape coordinates, where the path lies, so that the
            // overlap test can use the path unchanged. r is the chunk itself and serves as the
            // clip; e adds the outline's reach and serves for the test.
            DRect r = neutral ? DRect(chunk) : Zenfa::GPU::MapBoundingRect(g.inverse, chunk);
            DRect e(r.x1 - m, r.y1 - m, r.x2 + m, r.y2 + m);
            const DRect limit(shapeRect);
            auto clamp = [&limit](DRect& x) {
                // An empty rectangle is left alone, so the cut below does not turn it into
                // something else before the emptiness test.
                if (x.isEmpty())
                    return;
                x = DRect(std::max(x.x1, limit.x1), std::max(x.y1, limit.y1), std::min(x.x2, limit.x2),
                          std::min(x.y2, limit.y2));
            };
            clamp(r);
            clamp(e);
            if (r.isEmpty() || !finiteRect(r) || !finiteRect(e) || path.isEmpty() ||
                !path.intersects(QRectF(e.x1, e.y1, e.x2 - e.x1, e.y2 - e.y1))) {
                outside.unite(chunk);
                continue;
            }
            // The left factor applies first: shape to target, then target to image. In a chunk
            // that starts at (1024,0) the target pixel (1030,5) lands on the image pixel (6,5).
            painter.setTransform(toQTransform(g.matrix) *
                                 QTransform::fromTranslate(-double(chunk.left), -double(chunk.top)));
            const double cx1 = std::floor(r.x1), cy1 = std::floor(r.y1);
            // The clip is given in shape coordinates, because the painter applies its current
            // transform to it; it therefore has to follow setTransform. It is rounded outward so
            // that pixels at the edge are not lost.
            painter.setClipRect(QRectF(cx1, cy1, std::ceil(r.x2) - cx1, std::ceil(r.y2) - cy1),
                                Qt::ReplaceClip);
            drawChunk(chunk);
        }
    }
    painter.end();

    if (planeAlpha)
        RenderFill(documentSize, position, style, context, strokeAlpha, plane, planeAlpha);

    // Reports the painted chunks and also the cleared parts, since pixels that disappear have
    // changed too. It has to come before the loop below, which cuts painted out of outside.
    if (changed) {
        RectList result = painted;
        if (result.isEmpty())
            result = outside;
        else
            result.unite(outside);
        changed->swap(result);
    }
    for (const IRect& r : painted)
        outside.subtract(r);
    // Comes last and touches alpha only: old plane areas beyond the target and skipped chunks
    // become transparent while the painted chunks keep what was just written.
    clearAlpha(plane, outside);
}

} // namespace Zenfa::Document
