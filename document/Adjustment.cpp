/*
 * Supplies the neutral behaviour that concrete adjustments override: no parameters, an unchanged
 * format and a plain copy of the pixels.
 */
#include "document/Adjustment.h"

#include "pixels/ChannelRegions.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_ops.h"

#include <typeinfo>

namespace Zenfa::Document {

Adjustment::~Adjustment() = default;

BaseAutomationUI* Adjustment::CreateUI(Scriptable* owner) const
{
    // typeid of the dereferenced object yields its most derived class, so this one method finds
    // the panel of each subclass.
    return MakePanel(typeid(*this), *this, owner);
}

// A subclass has to override this, or its copy would be a plain Adjustment without its own data.
Adjustment* Adjustment::Clone() const
{
    return new Adjustment(*this);
}

bool Adjustment::IsApplicable(int colourModel) const
{
    if (colourModel == 0)
        return false;
    // The listed types refuse gray only: type 9 is false for model 1 and true for 5, whereas type
    // 0 accepts both.
    switch (m_typeId) {
    case 3:
    case 4:
    case 5:
    case 9:
    case 10:
    case 13:
    case 14:
        return colourModel != 1;
    default:
        return true;
    }
}

void Adjustment::Reset() {}

bool Adjustment::MixesChannels() const
{
    return true;
}

bool Adjustment::ChangesAlpha() const
{
    return false;
}

bool Adjustment::IsEqual(const Adjustment&) const
{
    return true;
}

void Adjustment::ProcessingFormat(DataStorage::ChannelSet&, int&, Zenfa::CMM::cProfile::ptr_t&) const {}

void Adjustment::Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                         const DataStorage::ChannelRegions& region, int, DataStorage::ProgressData*,
                         ProcessingCaches&) const
{
    // In place the pixels are already where they belong, so nothing is copied.
    if (&source != &destination)
        DataStorage::copyRegion(destination, source, region, IPoint());
}

} // namespace Zenfa::Document
