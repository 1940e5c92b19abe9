/*
 * Sets text along a polyline and renders it into the layer's pixel plane. The holder keeps the
 * parameters and the plane; glyph outlines and their placement live in a cache in the render
 * context, shared by the holders used with it. Refresh ties the cache to a holder by its tag,
 * builds the glyphs, then places them, and the two bits of Dirty say which stage is due. An edit
 * to a holder that keeps its tag has to go through Sync. SyncLayerPosition moves the layer to the
 * text's corner, and RenderToPlane paints the outline in tiles.
 */
#include "document/TextOnPathLayer.h"

#include "document/DocumentData.h"
#include "document/NameMapTriple.h"
#include "document/RenderPlaneSize.h"
#include "document/ScratchImages.h"
#include "document/TextResolution.h"
#include "pixels/ColorConversion.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane_data.h"
#include "pixels/PixelPlane_ops.h"

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QPainter>
#include <QTextOption>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Zenfa::Document {

using DataStorage::ChannelSet;
using DataStorage::DataChannel;
using DataStorage::PixelFormat;
using Private::sTextOnPathLayerCache;

namespace {

constexpr double kEpsilon = double(1e-6f);
// Shorter steps are passed over by pointAtLength, which divides by the length to get a direction.
constexpr double kDegenerateSegment = double(0.001f);
constexpr double kDegrees = 57.29577951308232;
constexpr double kRadians = 0.017453292519943295;
constexpr ChannelSet kPlaneChannels = DataStorage::PixelPlane::AllChannels;
constexpr ChannelSet kDocumentChannels = 0x1FFFE;
// A text rectangle with a side longer than 65536 pixels, or with more pixels than 4096 x 4096, is
// not rendered and leaves the plane transparent: a few glyphs spread along a long path (a large
// start offset, letter spacing or justification) ask for a plane the size of their bounding box,
// painted, filled with the gradient and masked pixel by pixel, and a document from outside must
// not cost minutes that way. At the limit a gradient fill with an outline renders in about 2.5 s
// in the sanitizer build of the tests.
constexpr int64_t kTargetSideLimit = int64_t(1) << 16;
constexpr int64_t kTargetAreaLimit = int64_t(1) << 24;
// Layout coordinates are kept within this, so that rectangles built from them fit in 32 bits.
constexpr double kCoordinateLimit = double(1 << 30);

// Toward zero, NaN as 0 and kept within the coordinate range.
int64_t truncated(double v)
{
    // std::clamp hands NaN back unchanged, and converting NaN to an integer is undefined, so it is
    // caught first.
    if (std::isnan(v))
        return 0;
    return int64_t(std::trunc(std::clamp(v, -kCoordinateLimit, kCoordinateLimit)));
}

int32_t coordinate(double v)
{
    return int32_t(truncated(v));
}

// Negated so that a box with a NaN side counts as empty too, as does a box without width or
// height.
bool emptyBox(const QRectF& r)
{
    return !(r.left() < r.right() && r.top() < r.bottom());
}

// Compares exactly, since QPointF's own operator is tolerant and would let a tiny move of a path
// point go unnoticed.
bool samePoint(const QPointF& a, const QPointF& b)
{
    return a.x() == b.x() && a.y() == b.y();
}

// A laid-out text is placed only while its rectangle, the outline's margin included, lies within
// this distance of the document's origin, so that its corner (the layer position), its size and
// the two added fit in 32 bits with room to spare. A path far out, or offsets, spacing or a margin
// that carry the glyphs there, leave the text unplaced, as an empty text is: nothing is positioned
// or painted.
constexpr double kPlacementLimit = double(1 << 29);

// Whether bounds grown by m and moved by (dx, dy) lie within the placement limit; never for NaN.
bool placeable(const double bounds[4], int32_t m, double dx, double dy)
{
    // Rounds outwards before the margin is added: bounds from 10.4 to 20.2 with m = 3 reach from 7
    // to 24.
    const double l = std::floor(bounds[0]) - m + dx, t = std::floor(bounds[1]) - m + dy;
    const double r = std::ceil(bounds[2]) + m + dx, b = std::ceil(bounds[3]) + m + dy;
    return l >= -kPlacementLimit && t >= -kPlacementLimit && r <= kPlacementLimit && b <= kPlacementLimit;
}

// Rounds as placeable does, so that partly covered edge pixels lie inside. Callers check placeable
// first; otherwise coordinate could clamp a side and cut the rectangle short.
IRect marginRect(const double bounds[4], int32_t m)
{
    return IRect(coordinate(std::floor(bounds[0]) - m), coordinate(std::floor(bounds[1]) - m),
                 coordinate(std::ceil(bounds[2]) + m), coordinate(std::ceil(bounds[3]) + m));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Holder

TextOnPathLayer::sDataHolder::sDataHolder() = default;

TextOnPathLayer::sDataHolder::~sDataHolder() = default;

void TextOnPathLayer::sDataHolder::SetPath(uint32_t sourceId, const std::vector<QPointF>& points,
                                           NameMapTriple& context)
{
    // Refreshing first ties the cache to this holder and leaves Dirty clear. The Sync below then
    // sets NeedsRender for new points, while an equal path leaves it as it was. Rendering is left
    // to the caller.
    sTextOnPathLayerCache& cache = sTextOnPathLayerCache::Refresh(*this, context);
    PathSourceId = sourceId;
    Path = points;
    cache.Sync(*this, sTextOnPathLayerCache::SyncPolyline, context);
    cache.BuildGlyphs();
    cache.PlaceGlyphs();
}

LayerGeometry TextOnPathLayer::sDataHolder::Geometry(NameMapTriple& context, const IPoint* position)
{
    const sTextOnPathLayerCache& cache = sTextOnPathLayerCache::Refresh(*this, context);
    LayerGeometry g;
    // The cached rectangle starts at (0, 0) after a layout, so just its size is taken; without a
    // position the result starts at (0, 0) as well.
    g.SetRect(position ? *position : IPoint(), cache.Rect.size());
    return g;
}

IRect TextOnPathLayer::sDataHolder::TextRect(NameMapTriple& context, bool withMargin)
{
    const sTextOnPathLayerCache& cache = sTextOnPathLayerCache::Refresh(*this, context);
    if (withMargin)
        return cache.Rect;
    // Bounds are relative to the corner of the rectangle with margin. Text from 10.4 to 20.2 with
    // a margin of 3 is held as 3.4 to 13.2, which gives 3 to 14 here against 0 to 17 with the
    // margin.
    return IRect(coordinate(std::floor(cache.Bounds[0])), coordinate(std::floor(cache.Bounds[1])),
                 coordinate(std::ceil(cache.Bounds[2])), coordinate(std::ceil(cache.Bounds[3])));
}

// Adds up the cached copy of the path, whose order may be reversed without changing the sum. Paths
// of no or one point give 0.
double TextOnPathLayer::sDataHolder::PathLength(NameMapTriple& context)
{
    const sTextOnPathLayerCache& cache = sTextOnPathLayerCache::Refresh(*this, context);
    double length = 0.0;
    for (std::size_t i = 1; i < cache.Path.size(); ++i) {
        const QPointF d = cache.Path[i] - cache.Path[i - 1];
        length += std::hypot(d.x(), d.y());
    }
    return length;
}

void TextOnPathLayer::sDataHolder::SyncLayerPosition(Layer& layer, NameMapTriple& context)
{
    sTextOnPathLayerCache& cache = sTextOnPathLayerCache::Refresh(*this, context);
    // Empty or unplaced text has all bounds at 0; the layer then keeps its position.
    if (!(cache.Bounds[0] < cache.Bounds[2] && cache.Bounds[1] < cache.Bounds[3]))
        return;
    // The margin follows the style, and a change of style does not start a new layout. This call
    // is what brings the rectangle and the origin in line with a new margin.
    const int32_t m = cache.StrokeMargin();
    if (!placeable(cache.Bounds, m, double(cache.Origin.x), double(cache.Origin.y))) {
        // A margin grown since the layout carries the rectangle out of reach: nothing is placed
        // or painted. Origin, Bounds and Outline stay as they are, so that a smaller margin
        // places the text again from them.
        cache.Rect = IRect();
        cache.OriginFromLayout = 0;
        return;
    }
    // With an unchanged margin this gives the cached rectangle again. If the margin grows from 0
    // to 6, the corner becomes (-6, -6): Origin moves by -6 on both axes and the outline by +6, so
    // the glyphs stay where they are in the document.
    const IRect r = marginRect(cache.Bounds, m);
    if (r != cache.Rect) {
        // Origin is where (0, 0) of the moved coordinates lies in the document, whether the
        // last layout or the last call set it: the new rectangle's corner moves it alike.
        cache.Rect = r;
        cache.Origin = cache.Origin + r.topLeft();
        if (r.topLeft() != IPoint(0, 0)) {
            cache.Outline.translate(-r.left, -r.top);
            cache.Bounds[0] -= r.left;
            cache.Bounds[1] -= r.top;
            cache.Bounds[2] -= r.left;
            cache.Bounds[3] -= r.top;
            cache.Rect = IRect(IPoint(0, 0), r.size());
        }
    }
    if (cache.Origin != layer.Position())
        layer.SetPosition(cache.Origin);
    cache.OriginFromLayout = 0;
}

void TextOnPathLayer::sDataHolder::RenderToPlane(const ISize& documentSize, const IPoint& layerPosition,
                                                 NameMapTriple& context, RectList* changed)
{
    NeedsRender = 0;
    sTextOnPathLayerCache* cache = &sTextOnPathLayerCache::Refresh(*this, context);
    const int64_t w = cache->Rect.width(), h = cache->Rect.height();
    const bool fills = Style.FillMode != ShapeStyle::NoFill && Style.GradientFill.Opacity != 0;
    // The sides are 64-bit because 65536 x 65536 no longer fits in 32 bits.
    const bool oversized = w > kTargetSideLimit || h > kTargetSideLimit || w * h > kTargetAreaLimit;
    // With nothing to paint the plane keeps its size and loses its alpha, so that text rendered
    // earlier disappears.
    if (w <= 0 || h <= 0 || oversized || (!fills && !Style.PenEnabled)) {
        if (Plane.width() > 0 && Plane.height() > 0) {
            RectList all;
            all.unite(IRect(IPoint(), Plane.size()));
            clearPlaneAlpha(Plane, all);
            if (changed)
                *changed = all;
        }
        return;
    }

    // Brush and pens: A paints, B draws only the outline's mask of a gradient fill.
    QPen penA(Qt::NoPen), penB(Qt::NoPen);
    QBrush brush(Qt::NoBrush);
    if (Style.FillMode == ShapeStyle::SolidFill || Style.FillMode == ShapeStyle::GradientFillMode) {
        // A gradient fill is painted in white because just the alpha is read from the image;
        // RenderFill supplies the colours later. The opacity is a percentage for both fill modes:
        // 50 gives an alpha of 0.5.
        QColor colour = Style.FillMode == ShapeStyle::SolidFill ? Style.FillColor.toQColor() : QColor(Qt::white);
        colour.setAlphaF(std::clamp(double(Style.GradientFill.Opacity) / 100.0, 0.0, 1.0));
        brush = QBrush(colour);
    }
    if (Style.PenEnabled) {
        // For a gradient the outline goes to penB, which keeps it out of the fill's coverage. In
        // the other modes penA draws it together with the fill in one pass.
        if (Style.FillMode == ShapeStyle::GradientFillMode)
            penB = outlinePen(Style, Qt::white);
        else
            penA = outlinePen(Style, Style.PenColor.toQColor());
    }

    const IRect target(0, 0, int32_t(w), int32_t(h));
    RectList stale;
    // Collects what the old plane holds outside the new text. It has to be measured before the
    // plane is replaced below, so that changed also reports areas a smaller plane no longer has.
    if (Plane.width() > 0 && Plane.height() > 0) {
        stale.unite(IRect(IPoint(), Plane.size()));
        stale.subtract(target);
    }
    {
        const ISize size = renderPlaneSize(Plane.size(), w, h);
        if (size != Plane.size()) {
            // The old pixels need not be copied, since each tile of the target is either painted
            // below or added to stale and cleared.
            DataStorage::PixelPlane fresh(Plane.channels(kPlaneChannels), Plane.channelType(0), size,
                                          Plane.profile());
            Plane.swap(fresh);
        }
    }

    DataChannel* planeAlpha = nullptr;
    DataChannel* strokeAlpha = nullptr;
    // The results choose the route for the pixels below. With planeAlpha just coverage is copied
    // and RenderFill colours it after the loop; with a conversion the pixels pass through it;
    // otherwise they are stored as bgra8.
    const DataStorage::ProcessingPtr convert =
        ShapesLayer::PrepareRenderTargets(Style, context, Plane, planeAlpha, strokeAlpha);

    QImage& image = threadScratchImage(ISize(int(w), int(h)), false);
    // The scratch image may be smaller than the text, which is then painted in tiles. With an
    // image 1024 wide, text 2500 wide needs (2500 + 1023) / 1024 = 3 columns, the last one 452
    // wide.
    const int tw = int(std::min<int64_t>(w, image.width()));
    const int th = int(std::min<int64_t>(h, image.height()));
    const int64_t across = (w + tw - 1) / tw;
    const int64_t down = (h + th - 1) / th;
    uchar* bits = image.bits();
    const int bytesPerLine = image.bytesPerLine();

    // The context was passed to PrepareRenderTargets, so the cache is looked up again before a
    // reference to its outline is held for the whole loop.
    cache = &sTextOnPathLayerCache::Refresh(*this, context);
    const QPainterPath& outline = cache->Outline;
    QPainter painter(&image);
    painter.setPen(penA);
    painter.setBrush(brush);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, Antialiasing != 0);
    const int32_t m = cache->StrokeMargin();
    const bool several = across * down > 1;

    RectList painted;
    for (int64_t ty = 0; ty < down; ++ty) {
        for (int64_t tx = 0; tx < across; ++tx) {
            const IRect tile =
                IRect(IPoint(int32_t(tx * tw), int32_t(ty * th)), ISize(tw, th)).intersected(target);
            if (tile.isEmpty())
                continue;
            // The outline is the centre line of the pen, so ink can reach m beyond it. Testing the
            // bare tile would miss tiles that hold nothing but part of a stroke.
            const QRectF reach(tile.left - m, tile.top - m, tile.width() + 2.0 * m, tile.height() + 2.0 * m);
            if (outline.isEmpty() || !outline.intersects(reach)) {
                // No ink falls here, but the plane may still show older text, so the tile is
                // cleared at the end.
                stale.unite(tile);
                continue;
            }
            // Brings the tile's corner to the image's corner: in a tile starting at 1024, text at
            // x = 1030 is drawn at x = 6.
            painter.setTransform(QTransform::fromTranslate(-double(tile.left), -double(tile.top)));
            // The clip is given in text coordinates, as the transform is already set. It replaces
            // the previous one, because intersecting the clips of neighbouring tiles would leave
            // nothing.
            if (several)
                painter.setClipRect(QRect(tile.left, tile.top, tile.width(), tile.height()), Qt::ReplaceClip);
            // The image is reused between tiles and renders, and SourceOver would blend the new
            // text with whatever is left in it.
            clearImageBlock(bits, 0, 0, tile.width(), tile.height(), bytesPerLine);
            painter.drawPath(outline);
            if (planeAlpha) {
                copyAlphaFromImage(*planeAlpha, image, tile, 3, 4);
                // A second pass over the same tile draws the outline alone, giving it a mask apart
                // from the fill's. The brush and penA are restored afterwards, or the next tile's
                // fill pass would use the outline's settings.
                if (strokeAlpha) {
                    painter.setBrush(Qt::NoBrush);
                    painter.setPen(penB);
                    clearImageBlock(bits, 0, 0, tile.width(), tile.height(), bytesPerLine);
                    painter.drawPath(outline);
                    copyAlphaFromImage(*strokeAlpha, image, tile, 3, 4);
                    painter.setBrush(brush);
                    painter.setPen(penA);
                }
            } else if (convert) {
                DataStorage::setDataConverted(Plane, tile, bits, unsigned(bytesPerLine), *convert);
            } else {
                DataStorage::tSetData<DataStorage::PixelPlane>(Plane, tile, bits, unsigned(bytesPerLine),
                                                               PixelFormat::bgra8());
            }
            painted.unite(tile);
        }
    }
    painter.end();

    // Runs after the loop because it needs the masks of all tiles complete.
    if (planeAlpha)
        ShapesLayer::RenderFill(documentSize, layerPosition, Style, context, strokeAlpha, Plane, planeAlpha);
    if (changed) {
        // The report covers painted and cleared areas, so it is put together before the painted
        // tiles are taken out of stale.
        RectList result = painted;
        result.unite(stale);
        changed->swap(result);
    }
    // A rectangle in stale that also covers a painted tile would wipe the new text when its alpha
    // is cleared.
    for (const IRect& r : painted)
        stale.subtract(r);
    clearPlaneAlpha(Plane, stale);
}

// ---------------------------------------------------------------------------------------------
// Layer

TextOnPathLayer::TextOnPathLayer()
{
    setObjectName(QStringLiteral("TextOnPathLayer"));
}

// The copy shares the holder with the original; detachData separates them at the first edit made
// through either layer.
TextOnPathLayer::TextOnPathLayer(const TextOnPathLayer& other) : Layer(other), m_data(other.m_data) {}

TextOnPathLayer::~TextOnPathLayer() = default;

TextOnPathLayer* TextOnPathLayer::Clone() const
{
    return new TextOnPathLayer(*this);
}

BaseAutomationUI* TextOnPathLayer::CreateUI(Scriptable*) const
{
    return nullptr;
}

void TextOnPathLayer::SetData(const DataHandle& data)
{
    m_data = data;
    MarkContentChanged();
}

// Without a context a new one is stored in own, so the caller has to keep own alive as long as it
// uses the reference. Such a context starts with an empty cache, and the text is laid out from
// scratch. A given context must really be a NameMapTriple.
NameMapTriple& TextOnPathLayer::contextOf(const void* context, std::unique_ptr<NameMapTriple>& own) const
{
    if (context)
        return *static_cast<NameMapTriple*>(const_cast<void*>(context));
    own = std::make_unique<NameMapTriple>();
    return *own;
}

void TextOnPathLayer::detachData()
{
    if (m_data && m_data->refCount() >= 2)
        m_data = DataHandle(new sDataHolder(*m_data));
}

// Gives a holder that no other layer shares, or null without content. The caller has to pass its
// edits on through Sync with the matching parts, because Refresh compares nothing but the tag, and
// then has to render.
TextOnPathLayer::sDataHolder* TextOnPathLayer::DataForEdit()
{
    if (!m_data)
        return nullptr;
    MarkContentChanged();
    detachData();
    return m_data.get();
}

void TextOnPathLayer::Transform(Layer& source, const LayerGeometry& target, const ISize& canvas,
                                const void* context, std::uint32_t, DataStorage::ProgressData*)
{
    auto* from = dynamic_cast<TextOnPathLayer*>(&source);
    if (target.rect.isEmpty() || !m_data || !from || !from->m_data)
        return;
    std::unique_ptr<NameMapTriple> own;
    NameMapTriple& ctx = contextOf(context, own);
    const double* dpi = static_cast<const double*>(ctx.GetValueBuffer(QStringLiteral("DPI"), 1, false));
    // Angle, shear and perspective must all be practically zero before a transform may be
    // expressed as a new resolution.
    const bool rigid = std::fabs(double(target.angle)) <= kEpsilon && std::fabs(target.shear.x) <= kEpsilon &&
                       std::fabs(target.shear.y) <= kEpsilon && std::fabs(target.projective.x) <= kEpsilon &&
                       std::fabs(target.projective.y) <= kEpsilon;
    const bool resolution = dpi && std::fabs(*dpi - from->m_data->DpiY) > kEpsilon && rigid;
    const double sy = target.scale.y;
    // Just the vertical scale counts, without its sign. A plain move or a mirroring at scale 1
    // ends here, and the layer's position is not changed by this method at all.
    if (!resolution && !(std::fabs(std::fabs(sy) - 1.0) > kEpsilon))
        return;
    MarkContentChanged();
    detachData();
    sDataHolder& data = *m_data;
    if (resolution) {
        // The point size stays and the glyphs grow with the resolution instead; one value serves
        // both axes.
        data.DpiX = data.DpiY = *dpi;
    } else {
        // Rounds to whole points: 12 at a scale of 1.5 becomes 18, and 12 at 0.1 becomes 1.
        // Results below 2 and NaN give 1, so the size cannot reach 0, and the upper limit keeps
        // the conversion to 32 bits in range.
        const double size = std::round(std::fabs(sy) * double(data.FontPointSize));
        data.FontPointSize = size < 2.0 || std::isnan(size) ? 1 : int32_t(std::min(size, 1.0e6));
    }
    // Text tied to a path source just has its parameters changed here; this call brings neither
    // the cache nor the plane up to date.
    if (data.PathSourceId != 0)
        return;
    // The resolution as well: a holder that was not shared keeps its tag, so only the parts
    // named here reach the cache.
    sTextOnPathLayerCache::Get(ctx).Sync(data, sTextOnPathLayerCache::SyncFormat |
                                                   sTextOnPathLayerCache::SyncResolution, ctx);
    data.RenderToPlane(canvas, Position(), ctx, nullptr);
}

void TextOnPathLayer::Validate(const DocumentData& document, bool maskOnly)
{
    Layer::Validate(document, maskOnly);
    if (maskOnly || !m_data)
        return;
    const DataStorage::PixelPlane& plane = m_data->Plane;
    // Profiles are compared by identity, so an equal profile held in another object still leads to
    // a conversion.
    if (plane.channelType(0) == document.DataType() && plane.channels(kDocumentChannels) == document.Channels() &&
        plane.profile().get() == document.Profile().get())
        return;
    DataStorage::PixelPlane converted(document.Channels(), document.DataType(), plane.size(), document.Profile());
    if (plane.width() > 0 && plane.height() > 0)
        DataStorage::copyRectConverted(converted, plane, IRect(IPoint(), plane.size()), IPoint());
    // The conversion is finished by now. detachData may give the layer another holder, while plane
    // still refers to the old one, so plane is not used from here on.
    MarkContentChanged();
    detachData();
    m_data->Plane.swap(converted);
}

void TextOnPathLayer::Move(const IPoint& offset, const ISize&, const void*, std::uint32_t)
{
    const std::uint32_t flags = Flags();
    SetPosition(Position() + offset);
    // Puts back the flags from before SetPosition, so that a move does not count as a change
    // needing other work.
    SetFlags(flags);
}

LayerGeometry TextOnPathLayer::Geometry(const void* context, bool withPosition)
{
    if (!m_data)
        return LayerGeometry();
    std::unique_ptr<NameMapTriple> own;
    NameMapTriple& ctx = contextOf(context, own);
    const IPoint position = Position();
    return m_data->Geometry(ctx, withPosition ? &position : nullptr);
}

void TextOnPathLayer::UpdateBounds(const IRect* changed)
{
    // Bounds come from the alpha channel, where the text's coverage is; without a plane area there
    // is no channel to pass.
    if (m_data && m_data->Plane.width() > 0 && m_data->Plane.height() > 0)
        UpdateBoundsFrom(m_data->Plane.channel(DataStorage::ChannelAlpha), changed);
    else
        UpdateBoundsFrom(nullptr, nullptr);
}

const DataStorage::PixelPlane& TextOnPathLayer::PixelPlane() const
{
    return m_data ? m_data->Plane : Layer::PixelPlane();
}

// ---------------------------------------------------------------------------------------------
// Layout cache

sTextOnPathLayerCache::sTextOnPathLayerCache() : PaintDevice(1, 1, QImage::Format_Mono)
{
    // Where glyph contours overlap, the default odd-even rule would cut holes; the winding rule
    // keeps them filled. PlaceGlyphs sets it again whenever it starts a new path.
    Outline.setFillRule(Qt::WindingFill);
}

// The cache is found by name, so all text-on-path holders used with one context take turns in it.
// HolderTag tells whose data it has at the moment.
sTextOnPathLayerCache& sTextOnPathLayerCache::Get(NameMapTriple& context)
{
    return context.GetCache<sTextOnPathLayerCache>(QStringLiteral("TextOnPathLayerCache"));
}

sTextOnPathLayerCache& sTextOnPathLayerCache::Refresh(TextOnPathLayer::sDataHolder& holder, NameMapTriple& context)
{
    sTextOnPathLayerCache& cache = Get(context);
    if (cache.HolderTag != uint32_t(holder.tag()))
        cache.Sync(holder, SyncAll, context);
    // The order matters: building glyphs marks the placement as due, and PlaceGlyphs then clears
    // that mark. Both return at once when their bit is not set.
    cache.BuildGlyphs();
    cache.PlaceGlyphs();
    return cache;
}

void sTextOnPathLayerCache::Sync(TextOnPathLayer::sDataHolder& holder, uint32_t mask, NameMapTriple&)
{
    if (mask == 0)
        return;
    // Data from another holder cannot be updated in part, so a different tag widens the request to
    // everything. Each part is still compared, and equal values cause no new layout.
    if (HolderTag != uint32_t(holder.tag())) {
        HolderTag = uint32_t(holder.tag());
        mask = SyncAll;
    }
    if (mask & SyncFormat) {
        QTextCharFormat format;
        format.setFontFamily(holder.FontFamily);
        format.setFontPointSize(double(holder.FontPointSize));
        format.setFontWeight(holder.FontWeight);
        format.setFontItalic(holder.FontItalic);
        format.setProperty(QTextFormat::FontCapitalization, holder.FontCapitalization);
        format.setProperty(QTextFormat::TextVerticalAlignment, holder.VerticalAlignment);
        if (!(format == CharFormat)) {
            CharFormat = format;
            Dirty = 3;
        }
    }
    if ((mask & SyncText) && Text != holder.Text) {
        Text = holder.Text;
        Dirty = 3;
    }
    if (mask & SyncResolution) {
        const int x = dotsPerMetre(holder.DpiX);
        const int y = dotsPerMetre(holder.DpiY);
        // Whole dots per metre are compared, so a change of resolution too small to alter them
        // keeps the glyphs.
        if (x != PaintDevice.dotsPerMeterX() || y != PaintDevice.dotsPerMeterY()) {
            PaintDevice.setDotsPerMeterX(x);
            PaintDevice.setDotsPerMeterY(y);
            Dirty = 3;
        }
    }
    if (mask & SyncLayout) {
        if (Alignment != holder.Alignment || StartOffset != holder.StartOffset ||
            BaselineOffset != holder.BaselineOffset || LetterSpacing != holder.LetterSpacing) {
            Alignment = holder.Alignment;
            StartOffset = holder.StartOffset;
            BaselineOffset = holder.BaselineOffset;
            LetterSpacing = holder.LetterSpacing;
            Dirty = 3;
        }
    }
    if (mask & SyncPolyline) {
        const bool reversed = PathFlags & 4;
        if (SyncPath(holder.Path) && reversed) {
            // The fresh copy is in the holder's order: reversed again below when asked for.
            PathFlags &= ~4u;
            mask |= SyncPathFlags;
        }
    }
    if (mask & SyncPathFlags) {
        // The bits differ when the cached order is not the one asked for. With 4 on both sides
        // nothing is turned; after a fresh copy the cached bit is 0, and against a wanted 4 the
        // points are reversed once.
        if ((PathFlags ^ holder.PathFlags) & 4)
            std::reverse(Path.begin(), Path.end());
        PathFlags = holder.PathFlags;
        Dirty |= 2;
    }
    if (mask & SyncStyle) {
        if (Antialiasing != holder.Antialiasing) {
            Antialiasing = holder.Antialiasing;
            holder.NeedsRender = 1;
        }
        // A style change needs a new render but no new layout: the outline stays the same, and
        // SyncLayerPosition applies a changed margin.
        if (Style != holder.Style) {
            Style = holder.Style;
            holder.NeedsRender = 1;
        }
    }
    if (Dirty)
        holder.NeedsRender = 1;
}

// Returns whether the points were copied. The cache may hold them reversed, so the comparison
// reads the holder's points from the end in that case: of three points, the first cached one is
// checked against the third.
bool sTextOnPathLayerCache::SyncPath(const std::vector<QPointF>& points)
{
    if (Path.size() == points.size()) {
        const std::size_t n = points.size();
        const bool reversed = PathFlags & 4;
        bool equal = true;
        for (std::size_t i = 0; i < n && equal; ++i)
            equal = samePoint(Path[i], points[reversed ? n - 1 - i : i]);
        if (equal)
            return false;
    }
    Path = points;
    Dirty |= 2;
    return true;
}

void sTextOnPathLayerCache::BuildGlyphs()
{
    if (!(Dirty & 1))
        return;
    if (Text.isEmpty()) {
        // Clears the glyph bit and sets the placement bit, so that PlaceGlyphs resets the
        // rectangle of the text that was there before.
        Dirty = (Dirty & ~3u) | 2;
        Glyphs.clear();
        return;
    }
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // The font is tied to the paint device because its resolution turns points into pixels: 12
    // points are 12 pixels at 72 dpi and 24 at 144.
    const QFont font(CharFormat.font(), &PaintDevice);
    QTextLayout::FormatRange range;
    range.start = 0;
    range.length = Text.size();
    range.format = CharFormat;

    const QFontMetricsF metrics(font, &PaintDevice);
    SpaceWidth = coordinate(metrics.horizontalAdvance(QLatin1Char(' ')));
    // Two thirds of the font's height, from which PlaceGlyphs takes its shifts for superscript and
    // subscript: an ascent of 9 and a descent of 3 give 8.
    ScriptShift = coordinate((metrics.ascent() + metrics.descent()) * 2.0 / 3.0);

    QTextLayout layout(Text, font, &PaintDevice);
    layout.setCacheEnabled(true);
    layout.setTextOption(option);
    layout.setFormats(QVector<QTextLayout::FormatRange>{range});
    layout.beginLayout();
    // A single line is made, so the whole text runs along the path without wrapping.
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(16000.0);
    layout.endLayout();

    Dirty = (Dirty & ~3u) | 2;
    Glyphs.clear();
    std::vector<std::pair<unsigned, Zenfa::sGlyphPath>> outlines;
    Zenfa::TextLayout2Path(&layout, QPointF(0.0, 0.0), QRectF(), outlines);
    // The order is kept because PlaceGlyphs multiplies the letter step by a glyph's index.
    Glyphs.reserve(outlines.size());
    for (auto& entry : outlines)
        Glyphs.push_back(std::move(entry.second));
}

// Returns the point at distance d along the path and the unit direction there. On (0,0), (10,0),
// (10,10) a d of 15 gives (10,5) heading (0,1). Distances outside the path continue its end
// segments in a straight line: -3 gives (-3,0) and 25 gives (10,15).
std::pair<QPointF, QPointF> sTextOnPathLayerCache::pointAtLength(const std::vector<QPointF>& p, double d)
{
    const std::size_t n = p.size();
    if (n == 0)
        return {QPointF(), QPointF(1.0, 0.0)};
    if (n < 2)
        return {p[0], QPointF(1.0, 0.0)};
    std::size_t a = 0;
    double acc = 0.0;
    std::size_t lastTo = 0;
    QPointF lastDirection(1.0, 0.0);
    for (std::size_t i = 1; i < n; ++i) {
        const QPointF delta = p[i] - p[a];
        const double seg = std::hypot(delta.x(), delta.y());
        // The anchor a stays put, so tiny steps add up until they are long enough: two steps of
        // 0.0006 in one direction count together as 0.0012.
        if (seg < kDegenerateSegment)
            continue;
        acc += seg;
        const QPointF u = delta / seg;
        if (d <= acc)
            return {p[a] + (d - acc + seg) * u, u};
        lastTo = i;
        lastDirection = u;
        if (i != n - 1)
            a = i;
    }
    // A path this short has no dependable direction, so the text runs horizontally from the
    // anchor. The negation also sends a NaN length here.
    if (!(acc >= 0.01))
        return {p[a], QPointF(1.0, 0.0)};
    return {p[lastTo] + (d - acc) * lastDirection, lastDirection};
}

int32_t sTextOnPathLayerCache::StrokeMargin() const
{
    if (!Style.PenEnabled || Style.PenWidth < 2)
        return 0;
    // Derived from the point size: 25 points give 12, or 24 when the join style is 0.
    const int64_t half = truncated(CharFormat.fontPointSize()) / 2;
    return int32_t(Style.PenJoinStyle != 0 ? half : truncated(2.0 * double(half)));
}

void sTextOnPathLayerCache::PlaceGlyphs()
{
    if (!(Dirty & 2))
        return;
    Dirty &= ~2u;
    PlacedGlyphs.clear();
    Outline = QPainterPath();
    Outline.setFillRule(Qt::WindingFill);
    // The empty rectangle makes RenderToPlane clear the plane, and the zero bounds make
    // SyncLayerPosition leave the layer alone.
    if (Glyphs.empty()) {
        std::fill(std::begin(Bounds), std::end(Bounds), 0.0);
        Rect = IRect(0, 0, 0, 0);
        Origin = IPoint(0, 0);
        OriginFromLayout = 1;
        return;
    }

    // Without a path the glyphs stay where the line layout put them; alignment, offsets and letter
    // spacing do not apply.
    if (Path.empty()) {
        for (const Zenfa::sGlyphPath& g : Glyphs)
            PlacedGlyphs.push_back(g.Path);
    } else {
        const std::size_t n = Glyphs.size();
        std::vector<QRectF> boxes(n);
        for (std::size_t i = 0; i < n; ++i)
            boxes[i] = Glyphs[i].Path.boundingRect();

        // The text's width: the last inked glyph's right edge and a space for each glyph after it.
        double W = 0.0;
        for (std::size_t i = n; i-- > 0;) {
            if (!emptyBox(boxes[i])) {
                const double k = double(n - 1 - i);
                // Of five glyphs with the fourth the last inked one, a right edge of 40.6 and a
                // space of 4 give 40.6 + 1 + 4 = 45.6, cut to 45. Text made of blanks keeps 0.
                W = double(truncated(boxes[i].right() + 1.0 + k * double(SpaceWidth)));
                break;
            }
        }
        double L = 0.0;
        for (std::size_t i = 1; i < Path.size(); ++i) {
            const QPointF d = Path[i] - Path[i - 1];
            L += std::hypot(d.x(), d.y());
        }
        const double T = W + double(n - 1) * double(LetterSpacing);
        const bool reversed = PathFlags & 4;

        double s = 0.0;
        double step = double(LetterSpacing);
        // On a reversed path distances count from the other end, so the start is mirrored. With L
        // = 100, T = 40 and an offset of 10 the text covers 10 to 50; reversed it starts at 50 and
        // covers 50 to 90, the same stretch of the original path.
        if (Alignment == 0) {
            s = reversed ? double(truncated(L - (T + StartOffset))) : double(StartOffset);
        } else if (Alignment == 2) {
            const double e = double(truncated(L + StartOffset - T));
            s = reversed ? double(truncated(L - (T + e))) : e;
        } else if (Alignment == 1) {
            s = StartOffset + (L - T) * 0.5;
            if (reversed)
                s = L - (s + T);
        } else {
            double g = 0.0;
            double spread = T;
            if (n >= 2 && L > T) {
                // Spreads the free length over the gaps in whole units. Five glyphs with T = 40, L
                // = 100 and no offset get 60 / 4 = 15 more per gap. A large offset can make this
                // negative and draw the glyphs closer together.
                const int64_t e = truncated(L - (StartOffset + T));
                g = double(e / int64_t(n - 1));
                spread = T + double(e);
            }
            s = reversed ? L - (StartOffset + spread) : double(StartOffset);
            step = double(LetterSpacing) + g;
        }

        int32_t shift = BaselineOffset;
        const int vertical = CharFormat.intProperty(QTextFormat::TextVerticalAlignment);
        // A larger shift raises the glyph, since it is added to the baseline that is subtracted
        // from y. With a ScriptShift of 8, superscript goes up by 4 and subscript down by 2.
        if (vertical == 1)
            shift += ScriptShift / 2;
        else if (vertical == 2)
            shift -= ScriptShift / 3;

        const uint32_t flags = PathFlags;
        // The factors mirror a glyph about its centre and its baseline. Flag 4 alone gives -1 for
        // both, a half turn that makes up for the opposite direction of the reversed path; flags 1
        // and 2 together cancel out in v.
        const double h = ((flags & 4) && !(flags & 2)) ? -1.0 : 1.0;
        const double v = ((flags & 1) ? -1.0 : 1.0) * ((flags & 6) ? -1.0 : 1.0);

        for (std::size_t i = 0; i < n; ++i) {
            const QRectF& box = boxes[i];
            // A blank is not drawn, but its index still counts, so the glyphs after it keep their
            // distance.
            if (emptyBox(box))
                continue;
            const double si = s + double(i) * step;
            const double cx = (box.left() + box.right()) * 0.5;
            // The glyph's centre, not its left edge, is put on the path, so the glyph touches the
            // curve at its middle.
            const double d = cx + si;
            const std::pair<QPointF, QPointF> at = pointAtLength(Path, d);
            const QPointF P = at.first, D = at.second;
            const double b = Glyphs[i].Baseline + shift;
            const double theta = std::atan2(D.y(), D.x()) * kDegrees;
            QPainterPath placed = Glyphs[i].Path;
            placed.setFillRule(Qt::WindingFill);
            // An upright glyph without flags needs nothing but a shift, which spares the
            // trigonometry for each element.
            if (std::fabs(theta) <= kEpsilon && flags == 0) {
                placed.translate(P.x() - cx, P.y() - b);
            } else {
                const double c = std::cos(theta * kRadians), sn = std::sin(theta * kRadians);
                // Mirrors, turns and moves each element, control points included; the map is
                // affine, so curves keep their shape. On a path going straight down, a point 2 to
                // the right of the centre lands 2 below P.
                for (int k = 0; k < placed.elementCount(); ++k) {
                    const QPainterPath::Element e = placed.elementAt(k);
                    const double u = h * (e.x - cx), w = v * (e.y - b);
                    placed.setElementPositionAt(k, P.x() + u * c - w * sn, P.y() + u * sn + w * c);
                }
            }
            PlacedGlyphs.push_back(std::move(placed));
        }
    }

    std::fill(std::begin(Bounds), std::end(Bounds), 0.0);
    for (const QPainterPath& path : PlacedGlyphs) {
        const QRectF box = path.boundingRect();
        if (!emptyBox(box)) {
            // The first inked glyph sets the bounds outright; merging it with the initial zeros
            // would stretch them to the document's origin.
            if (!(Bounds[0] < Bounds[2] && Bounds[1] < Bounds[3])) {
                Bounds[0] = box.left();
                Bounds[1] = box.top();
                Bounds[2] = box.right();
                Bounds[3] = box.bottom();
            } else {
                Bounds[0] = std::min(Bounds[0], box.left());
                Bounds[1] = std::min(Bounds[1], box.top());
                Bounds[2] = std::max(Bounds[2], box.right());
                Bounds[3] = std::max(Bounds[3], box.bottom());
            }
        }
        Outline.addPath(path);
    }

    const int32_t m = StrokeMargin();
    // Out of reach or NaN: the text is reset to the same state as one without glyphs.
    if (!placeable(Bounds, m, 0.0, 0.0)) {
        PlacedGlyphs.clear();
        Outline = QPainterPath();
        Outline.setFillRule(Qt::WindingFill);
        std::fill(std::begin(Bounds), std::end(Bounds), 0.0);
        Rect = IRect(0, 0, 0, 0);
        Origin = IPoint(0, 0);
        OriginFromLayout = 1;
        return;
    }
    Rect = marginRect(Bounds, m);
    Origin = Rect.topLeft();
    OriginFromLayout = 1;
    // Moves the coordinates so that the rectangle starts at (0, 0) while Origin keeps its place in
    // the document. The shift is in whole pixels, so the outline's position within the pixel grid
    // is unchanged. PlacedGlyphs are not moved and stay in document coordinates.
    if (Origin != IPoint(0, 0)) {
        Rect = IRect(IPoint(0, 0), Rect.size());
        Bounds[0] -= Origin.x;
        Bounds[1] -= Origin.y;
        Bounds[2] -= Origin.x;
        Bounds[3] -= Origin.y;
        Outline.translate(-Origin.x, -Origin.y);
    }
}

} // namespace Zenfa::Document
