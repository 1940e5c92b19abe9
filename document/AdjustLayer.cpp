/*
 * Ties an adjustment to the layer interface and, on validation, checks it against the colour model
 * derived from the document's channels.
 */
#include "document/AdjustLayer.h"

#include "document/DocumentData.h"

namespace Zenfa::Document {

int adjustmentColourModel(DataStorage::ChannelSet set)
{
    // The mask drops bit 0 and the bits from 13 up, so 0x201C still counts as 0x1C and gives 2.
    // The match is exact: 0xC, with one of the three bits absent, gives 0.
    switch (set & 0x1FFEu) {
    case 0x2u:
        return 1;
    case 0x1Cu:
        return 2;
    case 0x1E0u:
        return 3;
    case 0xE00u:
        return 4;
    case 0x1000u:
        return 5;
    default:
        return 0;
    }
}

AdjustLayer::AdjustLayer()
{
    setObjectName(QStringLiteral("AdjustLayer"));
}

AdjustLayer::AdjustLayer(const AdjustLayer& other) : Layer(other), m_adjustment(other.m_adjustment) {}

AdjustLayer::~AdjustLayer() = default;

AdjustLayer* AdjustLayer::Clone() const
{
    return new AdjustLayer(*this);
}

BaseAutomationUI* AdjustLayer::CreateUI(Scriptable*) const
{
    if (!m_adjustment)
        return nullptr;
    return m_adjustment->CreateUI(const_cast<AdjustLayer*>(this));
}

void AdjustLayer::Move(const IPoint&, const ISize&, const void*, std::uint32_t)
{
    SetFlags(Flags() & ~Moved);
}

void AdjustLayer::UpdateBounds(const IRect*)
{
    SetBounds(IRect(), true);
}

void AdjustLayer::Validate(const DocumentData& document, bool maskOnly)
{
    Layer::Validate(document, maskOnly);
    if (maskOnly || !m_adjustment)
        return;
    if (!m_adjustment->IsApplicable(adjustmentColourModel(document.Channels()))) {
        // Copying a layer shares its adjustment, so it is detached first; a reset without that
        // would also change the layers that hold the same object.
        DetachForWrite(m_adjustment);
        m_adjustment->Reset();
    }
}

} // namespace Zenfa::Document
