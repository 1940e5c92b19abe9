#pragma once
// The text layer: rich text laid out by the toolkit at the layer's own resolution, optionally in
// a fixed box and under a free transform, rendered into a pixel plane in the document's format
// whose alpha carries the text's coverage. The render graph draws that plane like any pixel
// layer's. The content sits in a shared copy-on-write holder; whoever changes it detaches the
// holder and renders it (RenderToPlane) itself: nothing renders by itself.

#include "document/Layer.h"
#include "frame/Rect.h"
#include "frame/RectList.h"
#include "frame/RefCounted.h"
#include "pixels/PixelPlane.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>

#include <cstdint>

class QFont;
class QTextDocument;

namespace Zenfa::Document {

class NameMapTriple;

class TextLayer : public Layer {
public:
    class sDataHolder : public base_data_holder_t {
    public:
        using ptr_t = Zenfa::IntrusivePtr<sDataHolder>;

        // An empty left-aligned, word-wrapped document laid out on PaintDevice.
        sDataHolder();
        // The same document with the default font, the text width (when above 0) and the
        // resolution given before its first layout, for a reader that fills it at once: the blank
        // document is not laid out again on PaintDevice, since the filling lays it all out.
        sDataHolder(const QFont& defaultFont, qreal textWidth, double dpiX, double dpiY);
        // A new tag; the settings copied, the document cloned and laid out again on this
        // holder's own paint device, the plane copied with shared channels.
        sDataHolder(const sDataHolder& other);
        sDataHolder& operator=(const sDataHolder&) = delete;
        ~sDataHolder() override;

        // Sets the resolution and lays the text out again; the same values change nothing.
        void SetDPI(double x, double y);
        // The box when it counts (both sides above 0), else the laid-out size truncated, (0, 0)
        // when a side is not positive, each side at most 16000.
        ISize TextSize() const;
        bool BoxCounts() const { return BoxWidth > 0 && BoxHeight > 0; }

        uint8_t SpareFlag = 1;
        uint8_t Antialiasing = 1;
        int32_t BoxWidth = 0;
        int32_t BoxHeight = 0;
        float Angle = 0.0f;
        DPoint Scale{1.0, 1.0};
        DPoint Shear{0.0, 0.0};
        DPoint Perspective{0.0, 0.0};
        double DpiX = 0.0;
        double DpiY = 0.0;
        QImage PaintDevice;
        QTextDocument* TextDocument = nullptr;
        Zenfa::DataStorage::PixelPlane Plane;

    private:
        void relayout();
        // Sets DpiX, DpiY and the device's resolution; false when they were those already.
        bool setResolution(double x, double y);
    };
    using DataHandle = sDataHolder::ptr_t;

    TextLayer();
    TextLayer(const TextLayer& other);
    ~TextLayer() override;

    TextLayer* Clone() const override;
    BaseAutomationUI* CreateUI(Scriptable* owner) const override;
    int Kind() const override { return TextKind; }
    std::uint32_t Capabilities() const override { return TextCapabilities; }
    // Only the position changes: no flag, no render.
    void Move(const IPoint& offset, const ISize& canvas, const void* context, std::uint32_t mode) override;
    LayerGeometry Geometry(const void* context, bool withPosition) override;
    // Folds target's transform into the resolution (a "DPI" value of the render context, for a
    // transform without rotation, shear or perspective) or into the parameters, moves the layer
    // and renders the text again. A target with an empty rectangle, or a source that is not a
    // text layer with content, changes nothing.
    void Transform(Layer& source, const LayerGeometry& target, const ISize& canvas, const void* context,
                   std::uint32_t flags, DataStorage::ProgressData* progress) override;
    void UpdateBounds(const IRect* changed) override;
    const DataStorage::PixelPlane& PixelPlane() const override;
    // The base validation; then, unless maskOnly, the plane converted to the document's channels,
    // element type and profile, rendered again when the channel set differed.
    void Validate(const DocumentData& document, bool maskOnly) override;
    void Accept(LayerVisitor& visitor) override { visitor.VisitTextLayer(*this); }

    const DataHandle& Data() const { return m_data; }
    // Takes the holder, then marks the content changed.
    void SetData(const DataHandle& data);

    // Renders the part of the text under dirty (text coordinates; empty for all of it) into the
    // holder's plane, resizing it in steps of 64. context's palette and clip rectangle are
    // changed. changed, when given, receives the plane rectangles whose pixels changed.
    static void RenderToPlane(sDataHolder& data, const RectList& dirty,
                              QAbstractTextDocumentLayout::PaintContext& context, RectList* changed);

private:
    void detachData();

    DataHandle m_data;
};

// Copies a block of premultiplied ARGB32 pixels from one image into the same place of another,
// un-premultiplied as the toolkit does it (alpha 0 gives 0, alpha 255 is copied).
void unpremultiplyBlock(const QImage& from, QImage& to, int row, int width, int height);

} // namespace Zenfa::Document
