#pragma once
// Wraps a colour transform into a pixel-conversion processor: a fixed processor for the common
// format pairs, the run-time processor for every other pair.

#include "colour/cProcessing.h"
#include "colour/cXForm.h"

namespace Zenfa::DataStorage {

// A new processor holding a reference on the transform; null, with a critical message, for a
// missing or invalid transform ("XForm not valid") or a planar or flavour word ("Pixel format
// not supported").
Zenfa::CMM::cProcessing::ptr_t createCMMProcessing(const Zenfa::CMM::cXForm::ptr_t& transform);

} // namespace Zenfa::DataStorage
