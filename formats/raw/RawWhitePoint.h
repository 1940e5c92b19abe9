#pragma once
// The white point of a RAW development: the shot's white from its as-shot neutral, found by
// interpolating the camera's two calibrations by colour temperature; from it the camera-space
// white, the white-balance multipliers and the camera-to-XYZ (D50) matrix. Also the automatic
// neutral from the readers' histograms and the move of a mosaic's pattern to the image origin.
// Matrix failures (Zenfa::MatrixError) leave these functions and fail the load; what was written
// before stays in the record.

#include "formats/raw/RawChromaticity.h"
#include "linalg/MatrixRoutines.h"

#include <cstdint>
#include <list>
#include <vector>

namespace Zenfa::DataStorage {

struct RawImageRecord;

// White balance, camera white and CameraToPCS from the as-shot neutral (DefaultWhite without
// one); the as-shot and automatic temperatures and tints, rounded half away from zero. The
// automatic white is measured but not applied.
void ComputeWhitePoint(RawImageRecord& record);
// The white whose camera values are the neutral: a fixed-point search from D50 of at most 30
// passes, the last of which averages its two estimates. A one-element neutral gives D50.
XyCoord NeutralToWhiteXy(const RawImageRecord& record, const std::list<double>& neutral);
// The XYZ-to-camera matrix for the white, mixed from the two calibrations by the weight of the
// first; empty without ColorMatrix1. The out-matrices that are not null get the forward,
// reduction and calibration matrices for the same weight.
Zenfa::MatrixDynamic<double> InterpolateColorMatrices(const RawImageRecord& record, const XyCoord& white,
                                                      Zenfa::MatrixDynamic<double>* forward = nullptr,
                                                      Zenfa::MatrixDynamic<double>* reduction = nullptr,
                                                      Zenfa::MatrixDynamic<double>* calibration = nullptr);
// The weight of the first calibration for a temperature in kelvin.
double CalibrationWeight(const RawImageRecord& record, double temperature);
// Makes the white the development's white: CameraWhite, WhiteBalance and CameraToPCS.
void ApplyWhiteXy(RawImageRecord& record, const XyCoord& white);
// Inverse of a through the hint when their shapes fit a reduction; otherwise Invert(a).
Zenfa::MatrixDynamic<double> InvertWithHint(const Zenfa::MatrixDynamic<double>& a,
                                            const Zenfa::MatrixDynamic<double>& hint);
// One relative white per histogram (at most four): the bin at which the top 1/256 of the
// counts begins, less the colour's black level (0 when below it), divided by the largest such
// value. Empty when every value is 0, as for a black frame, so no automatic white is made.
std::vector<double> AutoNeutralFromHistograms(const RawImageRecord& record,
                                              const std::vector<std::vector<uint32_t>>& histograms,
                                              const std::list<uint16_t>& blackLevels);
// Shifts the CFA pattern by the top and left margins so that entry (0, 0) is the colour of the
// image's first element. A pattern shorter than its layout stays as it is.
void RebaseCfaPattern(RawImageRecord& record);

} // namespace Zenfa::DataStorage
