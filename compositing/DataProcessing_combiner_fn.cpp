#include "compositing/DataProcessing_combiner_fn.h"

namespace Zenfa::DataStorage {

CombinerProcessing::~CombinerProcessing() = default;

void CombinerProcessing::setOpacity(float value)
{
    opacity = value;
    // NaN fails the first comparison and counts as 0.
    clampedOpacity = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

bool CombinerProcessing::alwaysCheckShortcut() const
{
    return clampedOpacity == 0.0f;
}

} // namespace Zenfa::DataStorage
