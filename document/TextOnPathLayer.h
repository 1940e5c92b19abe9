#pragma once
// The text-on-path layer: one line of text laid along a polyline and painted with the fill and
// outline of a shapes layer into a pixel plane, which the render graph draws like any pixel
// layer's. The content sits in a shared copy-on-write holder; the layout (glyph outlines and
// their places on the path) lives in a cache of the render context that serves one holder at a
// time and is refreshed by every holder operation.

#include "document/Layer.h"
#include "document/ShapesLayer.h"
#include "frame/Rect.h"
#include "frame/RectList.h"
#include "frame/RefCounted.h"
#include "pixels/PixelPlane.h"
#include "platform/TextLayout2Path.h"

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QTextCharFormat>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Zenfa::Document {

class NameMapTriple;

class TextOnPathLayer : public Layer {
public:
    class sDataHolder : public base_data_holder_t {
    public:
        using ptr_t = Zenfa::IntrusivePtr<sDataHolder>;

        sDataHolder();
        // A new tag; every field copied, the plane sharing its channels.
        sDataHolder(const sDataHolder& other) = default;
        sDataHolder& operator=(const sDataHolder&) = delete;
        ~sDataHolder() override;

        // Stores the polyline (document coordinates) and where it came from (0: the layer's own),
        // then lays the text out again. A text laid out beyond 2^29 pixels from the document's
        // origin, its margin included, is not placed: its rectangle is empty, as an empty text's.
        void SetPath(uint32_t sourceId, const std::vector<QPointF>& points, NameMapTriple& context);
        // Identity transforms over the text rectangle, at position (null for (0, 0)).
        LayerGeometry Geometry(NameMapTriple& context, const IPoint* position);
        // The text rectangle with the outline's margin, or the glyphs' integer bounds without.
        IRect TextRect(NameMapTriple& context, bool withMargin);
        // The polyline's length.
        double PathLength(NameMapTriple& context);
        // Paints the laid-out text into Plane (plane coordinates, the text rectangle at (0, 0));
        // documentSize and layerPosition place a gradient laid out on the document. changed,
        // when given, receives the rectangles painted or cleared. A text too large for any plane
        // leaves everything as it was.
        void RenderToPlane(const ISize& documentSize, const IPoint& layerPosition, NameMapTriple& context,
                           RectList* changed);
        // Puts the layer where the laid-out text's rectangle starts in the document, taking a
        // changed outline margin into the rectangle first. A text that the margin carries out of
        // the placement range leaves the layer where it is, with an empty rectangle.
        void SyncLayerPosition(Layer& layer, NameMapTriple& context);

        uint32_t PathSourceId = 0;
        QString Text;
        QString FontFamily = QStringLiteral("Arial");
        int32_t FontPointSize = 10;
        int32_t FontWeight = 50;
        bool FontItalic = false;
        ShapeStyle Style;
        int32_t FontCapitalization = 0;
        int32_t VerticalAlignment = 0;
        // Bits 0 and 1 flip the glyphs; bit 2 runs the path in reverse.
        uint32_t PathFlags = 0;
        uint8_t Antialiasing = 1;
        // 0 start, 1 centre, 2 end, any other value spreads the glyphs over the path.
        int32_t Alignment = 0;
        int32_t StartOffset = 0;
        int32_t BaselineOffset = 0;
        int32_t LetterSpacing = 0;
        double DpiX = 72.0;
        double DpiY = 72.0;
        std::vector<QPointF> Path;
        uint8_t NeedsRender = 1;
        Zenfa::DataStorage::PixelPlane Plane;
    };
    using DataHandle = sDataHolder::ptr_t;

    TextOnPathLayer();
    TextOnPathLayer(const TextOnPathLayer& other);
    ~TextOnPathLayer() override;

    TextOnPathLayer* Clone() const override;
    BaseAutomationUI* CreateUI(Scriptable* owner) const override;
    int Kind() const override { return TextOnPathKind; }
    std::uint32_t Capabilities() const override { return TextCapabilities; }
    // Only the position changes.
    void Move(const IPoint& offset, const ISize& canvas, const void* context, std::uint32_t mode) override;
    LayerGeometry Geometry(const void* context, bool withPosition) override;
    // A "DPI" value of the render context for a transform without rotation, shear or
    // perspective sets the resolution; otherwise a vertical scale scales the font size. The
    // text is laid out and rendered again when the path is the layer's own.
    void Transform(Layer& source, const LayerGeometry& target, const ISize& canvas, const void* context,
                   std::uint32_t flags, DataStorage::ProgressData* progress) override;
    void UpdateBounds(const IRect* changed) override;
    const DataStorage::PixelPlane& PixelPlane() const override;
    // The base validation; then, unless maskOnly, the plane converted to the document's channels,
    // element type and profile when any of them differs.
    void Validate(const DocumentData& document, bool maskOnly) override;
    void Accept(LayerVisitor& visitor) override { visitor.VisitTextOnPathLayer(*this); }

    const DataHandle& Data() const { return m_data; }
    // Takes the holder, then marks the content changed.
    void SetData(const DataHandle& data);
    // Marks the content changed and hands out the holder, made private first, for writers; null
    // without one.
    sDataHolder* DataForEdit();

private:
    NameMapTriple& contextOf(const void* context, std::unique_ptr<NameMapTriple>& own) const;
    void detachData();

    DataHandle m_data;
};

namespace Private {

// The layout of one text-on-path holder in a render context, kept under "TextOnPathLayerCache".
struct sTextOnPathLayerCache : Zenfa::RefCounted<Zenfa::MultiThreadedLocks> {
    // Parts of a holder for Sync.
    enum SyncBits : uint32_t {
        SyncFormat = 1,
        SyncLayout = 2,
        SyncStyle = 4,
        SyncText = 8,
        SyncResolution = 16,
        SyncPolyline = 32,
        SyncPathFlags = 64,
        SyncAll = 127
    };

    sTextOnPathLayerCache();

    static sTextOnPathLayerCache& Get(NameMapTriple& context);
    // Brings the cache to the holder: Sync of everything on a holder of another tag, then the
    // glyphs and their places when they are stale.
    static sTextOnPathLayerCache& Refresh(TextOnPathLayer::sDataHolder& holder, NameMapTriple& context);

    // Copies the parts of holder named by mask (every part for another holder).
    void Sync(TextOnPathLayer::sDataHolder& holder, uint32_t mask, NameMapTriple& context);
    // Copies the polyline when it differs; true when it did.
    bool SyncPath(const std::vector<QPointF>& points);
    void BuildGlyphs();
    void PlaceGlyphs();
    // The outline's reach beyond the glyphs.
    int32_t StrokeMargin() const;

    // The point at distance d along the polyline and the direction there; beyond either end the
    // first or last segment continues straight.
    static std::pair<QPointF, QPointF> pointAtLength(const std::vector<QPointF>& polyline, double d);

    uint32_t HolderTag = 0;
    // Bit 0: the glyph outlines are stale; bit 1: their places are.
    uint32_t Dirty = 3;
    QImage PaintDevice;
    QTextCharFormat CharFormat;
    int32_t Alignment = 0;
    int32_t StartOffset = 0;
    int32_t BaselineOffset = 0;
    int32_t LetterSpacing = 0;
    QString Text;
    ShapeStyle Style;
    uint8_t Antialiasing = 0;
    std::vector<QPointF> Path;
    uint32_t PathFlags = 0;
    int32_t SpaceWidth = 0;
    int32_t ScriptShift = 0;
    std::vector<Zenfa::sGlyphPath> Glyphs;
    std::vector<QPainterPath> PlacedGlyphs;
    QPainterPath Outline;
    double Bounds[4] = {0.0, 0.0, 0.0, 0.0};
    IRect Rect{0, 0, 0, 0};
    IPoint Origin{0, 0};
    uint8_t OriginFromLayout = 1;
};

} // namespace Private

} // namespace Zenfa::Document
