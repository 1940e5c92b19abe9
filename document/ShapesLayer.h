#pragma once
// The vector-shape layer: a set of paths with a fill (none, a solid colour or a gradient) and an
// optional outline, rendered by the toolkit's antialiased painter into a pixel plane in the
// document's format, which the render graph then draws like any pixel layer's. The content sits
// in a shared copy-on-write holder; whoever changes the paths or the style detaches the holder,
// realigns it (AlignToLayer) and renders it (RenderToPlane) itself: nothing renders by itself.

#include "document/GradientFill.h"
#include "document/Layer.h"
#include "document/ShapePaths.h"
#include "frame/Rect.h"
#include "frame/RectList.h"
#include "frame/RefCounted.h"
#include "gradient/GradientData.h"
#include "pixels/ColorConversion.h"
#include "pixels/ColorExchange.h"
#include "pixels/PixelPlane.h"

#include <QImage>
#include <QPen>

#include <cstdint>
#include <memory>
#include <vector>

namespace Zenfa::Document {

class NameMapTriple;

// The fill and outline settings of a shapes layer, also the style of the text-on-path layer.
// GradientFill.Opacity (percent) is the opacity of a solid fill too.
struct ShapeStyle {
    enum FillModes : int32_t { NoFill = 0, SolidFill = 1, GradientFillMode = 2 };

    ShapeStyle();

    int32_t FillMode = SolidFill;
    Zenfa::DataStorage::ColorExchange FillColor;
    GradientData Gradient;
    GradientFillSettings GradientFill;
    // 1: the gradient is laid out on the painted pixels and moves with the layer; 0: on the
    // whole document.
    uint8_t AlignWithLayer = 1;
    int32_t PenEnabled = 0;
    // Qt::PenStyle, Qt::PenCapStyle and Qt::PenJoinStyle values.
    int32_t PenStyle = 1;
    // Dash and gap lengths in pen widths, for PenStyle 6.
    std::vector<float> DashPattern;
    int32_t PenCapStyle = 0;
    int32_t PenJoinStyle = 0;
    int32_t PenWidth = 1;
    Zenfa::DataStorage::ColorExchange PenColor;
    // Kept and compared, not applied: the outline's alpha comes from PenColor.
    int32_t PenOpacity = 100;

    // Only the fields the fill mode and the pen use count (see the source file).
    bool operator==(const ShapeStyle& other) const;
    bool operator!=(const ShapeStyle& other) const { return !(*this == other); }
};

// The pen of the style's outline in colour: values the toolkit's pens do not know drawn as their
// defaults, a dash pattern that cannot repeat drawn solid, widths below 1 drawn 1 wide, miter
// limit 2.
QPen outlinePen(const ShapeStyle& style, const QColor& colour);

// Same count and pairwise equal stops: positions within the single-precision 1e-6, equal flags,
// opacity and colour.
bool sameGradientStops(const std::vector<GradientPoint>& a, const std::vector<GradientPoint>& b);

class ShapesLayer : public Layer {
public:
    using ptr_t = Zenfa::IntrusivePtr<ShapesLayer>;

    // The layer's content. Shapes lie in layer-local coordinates whose stroke-inclusive box
    // starts at (0, 0); Plane covers that box, with sides that are multiples of 64.
    class sDataHolder : public base_data_holder_t {
    public:
        using ptr_t = Zenfa::IntrusivePtr<sDataHolder>;

        // A new empty set named "ShapesLayer", the default style and an empty plane.
        sDataHolder();
        // A new tag; the set shared, the style copied, the plane copied with shared channels.
        sDataHolder(const sDataHolder& other);
        sDataHolder& operator=(const sDataHolder&) = delete;
        ~sDataHolder() override;

        // The pixels the outline reaches beyond the paths.
        int32_t StrokeMargin() const;
        // The paths' bounds grown by the margin.
        IRect Bounds(NameMapTriple& context) const;
        LayerGeometry Geometry(NameMapTriple& context, const IPoint* position) const;
        // Moves the paths so that their stroke-inclusive box starts at (0, 0) and the layer so
        // that they keep their place in the document under geometry (layer-local to document).
        void AlignToLayer(Layer& layer, const LayerGeometry& geometry, NameMapTriple& context);

        Shapes::ptr_t ShapeSet;
        ShapeStyle Style;
        Zenfa::DataStorage::PixelPlane Plane;
    };
    using DataHandle = sDataHolder::ptr_t;

    ShapesLayer();
    ShapesLayer(const ShapesLayer& other);
    ~ShapesLayer() override;

    ShapesLayer* Clone() const override;
    BaseAutomationUI* CreateUI(Scriptable* owner) const override;
    int Kind() const override { return ShapesKind; }
    std::uint32_t Capabilities() const override { return ShapesCapabilities; }
    // context: the NameMapTriple of the render, or null for a context of the call's own. Only a
    // gradient laid out on the document renders again; the move itself sets no flag.
    void Move(const IPoint& offset, const ISize& canvas, const void* context, std::uint32_t mode) override;
    LayerGeometry Geometry(const void* context, bool withPosition) override;
    // The paths become source's paths mapped through target's transform, then realigned and
    // rendered: the result depends on source and target alone. A null target, or a source that
    // is not a shapes layer with content, changes nothing.
    void Transform(Layer& source, const LayerGeometry& target, const ISize& canvas, const void* context,
                   std::uint32_t flags, DataStorage::ProgressData* progress) override;
    void UpdateBounds(const IRect* changed) override;
    const DataStorage::PixelPlane& PixelPlane() const override;
    // The base validation; then, unless maskOnly, the plane converted to the document's channels,
    // element type and profile when any of them differs.
    void Validate(const DocumentData& document, bool maskOnly) override;
    void Accept(LayerVisitor& visitor) override { visitor.VisitShapesLayer(*this); }

    const DataHandle& Data() const { return m_data; }
    // Marks the content changed, then takes the handle.
    void SetData(const DataHandle& data);
    // Marks the content changed and hands out the handle itself, for writers.
    DataHandle& DataForEdit();

    // Renders data's paths into its plane; changed, when given, receives the rectangles whose
    // pixels the render wrote or cleared (layer coordinates). A target box that maps to no finite
    // place, or beyond 2^18 pixels a side or 2^28 pixels, leaves everything as it was.
    static void RenderToPlane(sDataHolder& data, const ISize& documentSize, const IPoint& position,
                              NameMapTriple& context, RectList* changed);
    // The gradient fill of the covered pixels (alpha's non-zero area) and the outline composite.
    static void RenderFill(const ISize& documentSize, const IPoint& position, const ShapeStyle& style,
                           NameMapTriple& context, DataStorage::DataChannel* strokeAlpha,
                           DataStorage::PixelPlane& plane, DataStorage::DataChannel* planeAlpha);
    // The coverage targets of a gradient fill: the plane's alpha and the outline's alpha in the
    // context's stroke plane; both null unless the fill is a gradient (the second also without pen).
    static void PrepareFillTargets(const ShapeStyle& style, NameMapTriple& context,
                                   DataStorage::PixelPlane& plane, DataStorage::DataChannel*& planeAlpha,
                                   DataStorage::DataChannel*& strokeAlpha);
    // The targets of a render through the painter: those of PrepareFillTargets, the outline's
    // cleared so that parts a render does not paint show no earlier outline; and, for a plane
    // painted in colour, the conversion of the painter's BGRA pixels to the plane's channels and
    // profile (null where the fill paints the plane's alpha).
    static DataStorage::ProcessingPtr PrepareRenderTargets(const ShapeStyle& style, NameMapTriple& context,
                                                           DataStorage::PixelPlane& plane,
                                                           DataStorage::DataChannel*& planeAlpha,
                                                           DataStorage::DataChannel*& strokeAlpha);

private:
    NameMapTriple& contextOf(const void* context, std::unique_ptr<NameMapTriple>& own) const;
    void detachData();

    DataHandle m_data;
};

namespace Private {

// The rendered gradients (slot 0 laid out on the layer, slot 1 on the document) and the
// pen-coloured outline plane of one render cache context, kept under "ShapesLayerFillCache".
struct sShapesLayerFillCache : Zenfa::RefCounted<Zenfa::MultiThreadedLocks> {
    sShapesLayerFillCache();

    GradientData Gradients[2];
    GradientFillSettings GradientFills[2];
    Zenfa::DataStorage::PixelPlane GradientPlanes[2];
    // The tiles of each gradient plane filled so far: a plane is filled where a mask reads it.
    GradientTilePlan GradientTiles[2];
    Zenfa::DataStorage::PixelPlane StrokePlane;
    Zenfa::DataStorage::ColorExchange StrokeColor;

    static sShapesLayerFillCache& Get(NameMapTriple& context);
};

// How many gradients the shapes layers have rendered in the process.
uint64_t shapesGradientRenders();

} // namespace Private

// Copies one byte per pixel of the image (bytesPerPixel apart, byteOffset into each pixel) into
// the channel over rect, converted to the channel's element type; image pixel (0, 0) lands on
// rect's top-left. The part of rect outside the channel or the image is skipped.
void copyAlphaFromImage(DataStorage::DataChannel& channel, const QImage& image, const IRect& rect,
                        int byteOffset, int bytesPerPixel);

} // namespace Zenfa::Document
