/*
 * Turns a tag signature into the kind of decoded object that a profile may hold under it, and
 * instantiates the eight tag object classes in one place. The switch looks at the signature of the
 * tag, not at the type word inside its element; readers and writers check that word themselves.
 */
#include "colour/IccTagObject.h"

namespace Zenfa::CMM {

// These lines pair one for one with the extern template lines of the header. A pair missing here
// leaves its users with unresolved symbols at link time.
template class tTagObject<sCIEXYZ, TagKind::XYZ>;
template class tTagObject<Matrix3, TagKind::AdaptationMatrix>;
template class tTagObject<cCurve, TagKind::Curve>;
template class tTagObject<cLUT, TagKind::LUT>;
template class tTagObject<sChromaticity, TagKind::Chromaticity>;
template class tTagObject<QDateTime, TagKind::DateTime>;
template class tTagObject<QString, TagKind::Text>;
template class tTagObject<std::vector<uint8_t>, TagKind::Unknown>;

TagKind tagKindFor(uint32_t signature)
{
    switch (signature) {
    case iccSignature("wtpt"):
    case iccSignature("bkpt"):
    case iccSignature("rXYZ"):
    case iccSignature("gXYZ"):
    case iccSignature("bXYZ"):
        return TagKind::XYZ;
    case iccSignature("chad"):
        return TagKind::AdaptationMatrix;
    case iccSignature("rTRC"):
    case iccSignature("gTRC"):
    case iccSignature("bTRC"):
    case iccSignature("kTRC"):
        return TagKind::Curve;
    case iccSignature("A2B0"):
    case iccSignature("A2B1"):
    case iccSignature("A2B2"):
    case iccSignature("B2A0"):
    case iccSignature("B2A1"):
    case iccSignature("B2A2"):
    // Preview and gamut tags hold the same table object as the A2B and B2A tags.
    case iccSignature("pre0"):
    case iccSignature("pre1"):
    case iccSignature("pre2"):
    case iccSignature("gamt"):
        return TagKind::LUT;
    case iccSignature("chrm"):
        return TagKind::Chromaticity;
    case iccSignature("calt"):
        return TagKind::DateTime;
    case iccSignature("desc"):
    case iccSignature("cprt"):
    case iccSignature("dmnd"):
    case iccSignature("dmdd"):
    case iccSignature("vued"):
    case iccSignature("targ"):
        return TagKind::Text;
    default:
        return TagKind::Unknown;
    }
}

} // namespace Zenfa::CMM
