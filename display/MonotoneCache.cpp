#include "display/MonotoneCache.h"

namespace Zenfa::GPU {

void MonotoneCache::Init()
{
    entries = 0;
}

bool MonotoneCache::IsEmpty() const
{
    return entries == 0;
}

void MonotoneCache::Clear()
{
    entries = 0;
}

} // namespace Zenfa::GPU
