/*
 * Maps a colour-space signature to the program-wide colour kind with one switch; spaces such as
 * CMY end as ColorKindNone, and ColorKindIndexed is never returned.
 */
#include "colour/ColorFormat.h"

#include "colour/CIEMath.h"
#include "colour/CmmLog.h"

namespace Zenfa::CMM {

int colorKindFromSignature(uint32_t signature)
{
    switch (signature) {
    case iccSignature("GRAY"):
        return ColorKindGray;
    case iccSignature("RGB "):
        return ColorKindRGB;
    case iccSignature("CMYK"):
        return ColorKindCMYK;
    case iccSignature("Lab "):
        return ColorKindLab;
    default:
        return ColorKindNone;
    }
}

} // namespace Zenfa::CMM
