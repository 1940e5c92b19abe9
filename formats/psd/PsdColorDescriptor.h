#pragma once
// The colour of a descriptor's "Clr " item: an object of class "RGBC" (0..255), "LbCl" (L 0..100,
// a and b -128..127), "CMYC" or "Grsc" (percent), read into a colour value without profile and
// written from one. Values are neither rounded nor clamped, and no conversion between colour
// models takes place.

#include "formats/DataTree.h"
#include "pixels/ColorExchange.h"

namespace Zenfa::Document::FileFormat {

// The colour of the "Clr " container: the first present class of "RGBC", "LbCl", "CMYC", "Grsc",
// missing components 0, alpha 1; opaque RGB black without any.
Zenfa::DataStorage::ColorExchange ReadColorDescriptor(const ContainerNodePtr& colour);
// A new "Clr " container typed for the descriptor writer; plain and indexed colours give no class.
ContainerNodePtr WriteColorDescriptor(const Zenfa::DataStorage::ColorExchange& colour);

} // namespace Zenfa::Document::FileFormat
