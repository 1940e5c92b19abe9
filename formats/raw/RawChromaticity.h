#pragma once
// Chromaticity of the RAW development: XYZ and CIE 1931 xy, the D50 white, correlated colour
// temperature and tint (Robertson's isotemperature lines), and the Bradford white adaptation.
// XYZ triples are vectors of three doubles; all functions are pure.

#include "linalg/MatrixRoutines.h"

#include <vector>

namespace Zenfa::DataStorage {

struct XyCoord {
    double x = 0.0;
    double y = 0.0;
};

struct TemperatureTint {
    double temperature = 0.0; // kelvin
    double tint = 0.0;        // signed distance from the Planckian locus
};

// A non-positive sum gives the D50 white.
XyCoord XyzToXy(const std::vector<double>& xyz);
// x and y are pinned to 1e-6..0.999999 and scaled down when their sum passes 0.999999, so Y = 1
// always gives finite X and Z.
std::vector<double> XyToXyz(const XyCoord& xy);
XyCoord D50WhiteXy();
std::vector<double> D50WhiteXyz();
void XyToTemperatureTint(TemperatureTint& out, const XyCoord& xy);
// Maps XYZ under white1 to XYZ under white2; each cone gain is held to 0.1..10.
Zenfa::MatrixDynamic<double> BradfordWhiteMatrix(const XyCoord& white1, const XyCoord& white2);

} // namespace Zenfa::DataStorage
