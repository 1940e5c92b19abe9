#pragma once
// The 1D stage of the LUT editor as tone curves: the fit of curve points to a LUT's 1D table, the
// sampling of the curve records back into the three tables, and the comparison of two LUTs that
// tells whether an edit changed anything.

#include "document/adjustments/Adjustment_Curves.h"
#include "document/lut/LUT_1D3_3D.h"

#include <map>
#include <vector>

namespace Zenfa::Document {

using LUTCurveRecords = std::map<int, CurvesChannelData>;

// Control points for a table of n values read through the stage's scale and offset: the spline
// through the samples for 3 to 64 entries, otherwise 256 rounded samples, fitted by the curve
// editor's fit; 11 samples when the fit fails. NaN values, scales and offsets read as 0, and the
// samples are limited to 0..1, so nothing undefined reaches the integer table.
std::vector<CurvePoint> CurvePointsFromTable(const std::vector<float>& table, float scale, float offset);

// Rebuilds the LUT's three curves from the records of channels 2, 3 and 4 at n entries, the
// identity ramp for a channel without a curve; no record at all (or n below 2) empties them.
void CurvesIntoLUT(const LUTCurveRecords& records, int n, cLUT_1D3_3D& lut);

// Whether b holds what a holds in the stages a's format and tables name, values within 1e-6.
bool IsSameLUT(const cLUT_1D3_3D& a, const cLUT_1D3_3D& b);

} // namespace Zenfa::Document
