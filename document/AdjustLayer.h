#pragma once
// The layer kind that applies a colour or tone adjustment to what lies below it: no pixels,
// empty bounds, a position that moves never change, and an adjustment shared on copy.

#include "document/Adjustment.h"
#include "document/Layer.h"

namespace Zenfa::Document {

class AdjustLayer : public Layer {
public:
    using ptr_t = Zenfa::IntrusivePtr<AdjustLayer>;

    AdjustLayer();
    AdjustLayer(const AdjustLayer& other);
    ~AdjustLayer() override;

    AdjustLayer* Clone() const override;
    int Kind() const override { return AdjustKind; }
    std::uint32_t Capabilities() const override { return 0; }
    // The adjustment's panel, made for this layer; null without an adjustment.
    BaseAutomationUI* CreateUI(Scriptable* owner) const override;
    // Only clears the moved flag.
    void Move(const IPoint& offset, const ISize& canvas, const void* context, std::uint32_t mode) override;
    void UpdateBounds(const IRect* changed) override;
    // The base validation; then an adjustment that does not suit the document's colour model is
    // replaced by a reset copy (the shared one stays as it is for other versions).
    void Validate(const DocumentData& document, bool maskOnly) override;
    void Accept(LayerVisitor& visitor) override { visitor.VisitAdjustLayer(*this); }

    const Adjustment::ptr_t& GetAdjustment() const { return m_adjustment; }
    void SetAdjustment(const Adjustment::ptr_t& adjustment) { m_adjustment = adjustment; }

private:
    Adjustment::ptr_t m_adjustment;
};

// The colour-model code an adjustment is checked against, by the exact colour bits of the set:
// 1 Gray, 2 Red+Green+Blue, 3 Cyan+Magenta+Yellow+Black, 4 L+A+B, 5 Indexed, else 0.
int adjustmentColourModel(DataStorage::ChannelSet set);

} // namespace Zenfa::Document
