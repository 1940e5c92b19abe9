#include "pixels/BaseDataProcessing.h"

namespace Zenfa::DataStorage {

BaseDataProcessing::~BaseDataProcessing() = default;

void BaseDataProcessing::setOpacity(float value)
{
    opacity = value;
}

bool BaseDataProcessing::alwaysCheckShortcut() const
{
    return false;
}

int32_t BaseDataProcessing::checkShortcut(const void* u1)
{
    return u1 ? -1 : 0;
}

int32_t BaseDataProcessing::checkShortcut(const void* u1, const void* u2)
{
    return u1 && u2 ? -1 : 0;
}

int32_t BaseDataProcessing::checkShortcut(const void* u1, const void* u2, const void* u3)
{
    return u1 && u2 && u3 ? -1 : 0;
}

int32_t BaseDataProcessing::checkShortcut(const void* u1, const void* u2, const void* u3, const void* u4)
{
    return u1 && u2 && u3 && u4 ? -1 : 0;
}

int32_t BaseDataProcessing::checkShortcut(const void* u1, const void* u2, const void* u3, const void* u4,
                                          const void* u5)
{
    return u1 && u2 && u3 && u4 && u5 ? -1 : 0;
}

void BaseDataProcessing::processTile(void*, const void*, const ISize&, int32_t) {}

void BaseDataProcessing::processTile(void*, const void*, const void*, const ISize&, int32_t) {}

void BaseDataProcessing::processTile(void*, const void*, const void*, const void*, const ISize&, int32_t) {}

void BaseDataProcessing::processTile(void*, const void*, const void*, const void*, const void*, const ISize&,
                                     int32_t)
{
}

void BaseDataProcessing::processTile(void*, const void*, const void*, const void*, const void*, const void*,
                                     const ISize&, int32_t)
{
}

} // namespace Zenfa::DataStorage
