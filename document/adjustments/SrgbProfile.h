#pragma once
// The built-in profile of the RGB model ("*sRGB"), in which several adjustments process; null
// once the registry was destroyed at process exit.

#include "colour/ProfileRegistry.h"

namespace Zenfa::Document {

inline Zenfa::CMM::cProfile::ptr_t builtInRgbProfile()
{
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::instance();
    return registry ? registry->GetProfile(DataStorage::cManagerCMM_Profile::DefaultProfileName(2))
                    : Zenfa::CMM::cProfile::ptr_t();
}

} // namespace Zenfa::Document
