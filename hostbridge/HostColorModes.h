#pragma once
// What the host's image mode and embedded profile make of the document: the pixel format of the
// plane that receives the host image, and the colour profile the document carries.

#include "colour/cProfile.h"
#include "pixels/PixelFormat.h"

#include <cstdint>

namespace Zenfa::Glue {

// The colour model of an image mode: 1 gray, 2 RGB, 3 CMYK, 4 Lab; 0 for the float modes and the
// modes the filter refuses.
int hostColorModel(std::int16_t imageMode);

// The format of the plane that receives the host image: the mode's channels, with alpha when
// withAlpha is set or the host supplies input transparency, in the mode's sample type. An empty
// format (and a critical message) for a refused mode.
Zenfa::DataStorage::PixelFormat hostPixelFormat(bool withAlpha);

// The document's profile. Gray, CMYK and Lab documents always carry the system's virtual profile
// of their model; an RGB document the host's embedded profile when it is an sRGB profile, the
// system's sRGB profile for any other embedded one, and none when the host embeds none; float
// documents the embedded profile as it is, or none. The first profile found is kept for the rest
// of the process.
Zenfa::CMM::cProfile::ptr_t hostDocumentProfile();

} // namespace Zenfa::Glue
