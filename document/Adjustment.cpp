#include "document/Adjustment.h"

namespace Zenfa::Document {

Adjustment::~Adjustment() = default;

Adjustment* Adjustment::Clone() const
{
    return new Adjustment(*this);
}

bool Adjustment::IsApplicable(int colourModel) const
{
    if (colourModel == 0)
        return false;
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

} // namespace Zenfa::Document
