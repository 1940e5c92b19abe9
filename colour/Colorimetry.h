#pragma once
// Colorimetric building blocks that need no profile: the Bradford cone matrix, rendering intents
// and their table tags, RGB-to-XYZ matrices from primaries, chromatic adaptation and illuminant
// names.

#include "colour/CIEMath.h"

#include <QString>
#include <cstdint>

namespace Zenfa::CMM {

// Rows of the Bradford cone-response matrix.
constexpr Matrix3 kBradford = {
    {{0.8951f, 0.2664f, -0.1614f}, {-0.7502f, 1.7135f, 0.0367f}, {0.0389f, -0.0685f, 1.0296f}}};

enum RenderingIntent : int32_t {
    IntentPerceptual = 0,
    IntentRelativeColorimetric = 1,
    IntentSaturation = 2,
    IntentAbsoluteColorimetric = 3,
};

// Table directions.
enum TableDirection : int32_t { DirectionInput = 0, DirectionOutput = 1, DirectionProof = 2 };

// The lookup-table tag of each direction (rows) and intent (columns); absolute colorimetric reads
// the colorimetric tag.
constexpr uint32_t kIntentTags[3][4] = {
    {iccSignature("A2B0"), iccSignature("A2B1"), iccSignature("A2B2"), iccSignature("A2B1")},
    {iccSignature("B2A0"), iccSignature("B2A1"), iccSignature("B2A2"), iccSignature("B2A1")},
    {iccSignature("pre0"), iccSignature("pre1"), iccSignature("pre2"), iccSignature("pre1")},
};

// The matrix whose columns are the primaries scaled so that RGB (1, 1, 1) maps to the white with
// Y = 1; not adapted to D50. False, output untouched, for collinear primaries.
bool RgbToXyzMatrix(Matrix3& out, const sCIExyY& white, const sCIExyY primaries[3]);
// Von Kries adaptation from one white to another in the cone space of `cone` (Bradford when
// null). False, output untouched, when the cone matrix is singular.
bool ChromaticAdaptationMatrix(Matrix3& out, const sCIEXYZ& from, const sCIEXYZ& to,
                               const Matrix3* cone = nullptr);
// Premultiplies the matrix by the Bradford adaptation from the white to D50.
void AdaptMatrixToD50(Matrix3& matrix, const sCIExyY& sourceWhite);
// One XYZ value adapted from the source white to the illuminant (Bradford).
void AdaptXYZ(sCIEXYZ& out, const sCIEXYZ& sourceWhite, const sCIEXYZ& illuminant, const sCIEXYZ& value);
// A named illuminant, else the correlated colour temperature ("6504K"), else empty.
QString IlluminantName(const sCIExyY& white);

Matrix3 operator*(const Matrix3& a, const Matrix3& b);
sCIEXYZ operator*(const Matrix3& m, const sCIEXYZ& v);

} // namespace Zenfa::CMM
