#pragma once
// The parts of a document that the working-image utilities read: its size, its layers (each
// with the pixel plane it shows) and its selections (an 8-bit mask placed at an offset).

#include "document/LayerVisitor.h"
#include "frame/Rect.h"
#include "frame/RefCounted.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelPlane.h"

#include <QString>

#include <cstdint>
#include <map>

namespace Zenfa::Document {

class Layer : public Zenfa::RefCounted<Zenfa::MultiThreadedLocks> {
public:
    using ptr_t = Zenfa::IntrusivePtr<Layer>;

    Layer();
    ~Layer() override;

    // The layer's pixels; a layer without pixels answers a shared empty plane.
    virtual DataStorage::PixelPlane& ImagePlane();
    // Calls the one visitor operation of the layer's kind; the base kind calls VisitLayer.
    virtual void Accept(LayerVisitor& visitor) { visitor.VisitLayer(*this); }
    void SetExtraFlags(int flags) { m_extraFlags = flags; }
    int ExtraFlags() const { return m_extraFlags; }

private:
    int m_extraFlags = 0;
};

class RasterLayer : public Layer {
public:
    void Accept(LayerVisitor& visitor) override { visitor.VisitRasterLayer(*this); }
    DataStorage::PixelPlane& ImagePlane() override { return m_plane; }
    void SetPixelPlane(const DataStorage::PixelPlane& plane) { m_plane = plane; }

private:
    DataStorage::PixelPlane m_plane;
};

// Placeholders of the other layer kinds, so that visitors can tell them apart; the group's walk
// over its children belongs to the group itself.
class LayerGroup : public Layer {};
class AdjustLayer : public Layer {
public:
    void Accept(LayerVisitor& visitor) override { visitor.VisitAdjustLayer(*this); }
};
class ShapesLayer : public Layer {
public:
    void Accept(LayerVisitor& visitor) override { visitor.VisitShapesLayer(*this); }
};
class TextLayer : public Layer {
public:
    void Accept(LayerVisitor& visitor) override { visitor.VisitTextLayer(*this); }
};
class TextOnPathLayer : public Layer {
public:
    void Accept(LayerVisitor& visitor) override { visitor.VisitTextOnPathLayer(*this); }
};

class Selection : public Zenfa::RefCounted<Zenfa::MultiThreadedLocks> {
public:
    using ptr_t = Zenfa::IntrusivePtr<Selection>;

    // Empty: no mask, offset (0, 0), id 0.
    Selection();
    ~Selection() override;

    void SetName(const QString& name) { m_name = name; }
    const QString& Name() const { return m_name; }
    void SetOffset(int x, int y) { m_offset = IPoint{x, y}; }
    const IPoint& Offset() const { return m_offset; }
    // An empty (0 x 0) or null mask is dropped and the selection becomes empty.
    void SetMask(const DataStorage::DataChannel::shared_ptr_t& mask);
    // The mask channel, 8-bit, sized to the mask's extent; a 0 x 0 channel when empty.
    const DataStorage::DataChannel& Mask() const;
    bool IsEmpty() const;
    uint32_t Id() const { return m_id; }
    void SetId(uint32_t id) { m_id = id; }

private:
    QString m_name;
    IPoint m_offset;
    DataStorage::DataChannel::shared_ptr_t m_mask;
    uint32_t m_id = 0;
};

class DocumentData : public Zenfa::RefCounted<Zenfa::MultiThreadedLocks> {
public:
    using ptr_t = Zenfa::IntrusivePtr<DocumentData>;

    DocumentData();
    ~DocumentData() override;

    void SetSize(const ISize& size) { m_size = size; }
    const ISize& Size() const { return m_size; }

    // Null when there is no layer with that id.
    Layer::ptr_t FindLayer(uint32_t id) const;
    // Gives the layer that id, replacing any layer that had it.
    void InsertLayer(uint32_t id, const Layer::ptr_t& layer);
    // Null when there is none, and with nonEmptyOnly also when the selection is empty.
    Selection::ptr_t FindSelection(uint32_t id, bool nonEmptyOnly) const;
    // Gives the selection a new id when it has none and stores it; returns the id.
    uint32_t InsertSelection(const Selection::ptr_t& selection);

private:
    ISize m_size;
    std::map<uint32_t, Layer::ptr_t> m_layers;
    std::map<uint32_t, Selection::ptr_t> m_selections;
    uint32_t m_nextId = 1;
};

} // namespace Zenfa::Document
