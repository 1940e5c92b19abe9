#pragma once
// The whole-pixel steps of the RAW development: the pixel-aspect scaling, the highlight roll-off
// and the colour conversions from the camera's colours to linear ProPhoto RGB and on to linear
// sRGB. The colour steps walk the tiles of float colour channels with one operator each; the
// 3 x 3 and 3 x 4 conversions run four pixels at a time with SSE2 and give the same floats as
// their one-pixel form.

#include "frame/Rect.h"
#include "linalg/MatrixRoutines.h"

namespace Zenfa::DataStorage {

class PixelPlane;
class ProgressData;
struct RawImageRecord;

// Square pixels: a pixel aspect r in (0, 1) with a known output size sets the record's scale of one
// axis (DefaultScaleH for output taller than wide, else DefaultScaleV) to 1 / r; the plane is
// resampled unless both scales are 1.
void ScaleRaw(RawImageRecord& record, PixelPlane& plane, ProgressData* progress);
// Bilinear resampling of channels 1 to 16 into a plane of round(size x scale) per axis, swapped in
// at the end; float values stay unclamped. A size CheckImageSize refuses throws its
// FileFormatError, and a cancel after a channel "Canceled by user"; the plane then stays as it was.
void ScalePlane(PixelPlane& plane, ProgressData* progress, float scaleH, float scaleV);
// Pixels with r^2 + g^2 + b^2 above 1.5 compressed towards 4 in the ProPhoto space of the camera
// matrix. Four-colour planes are left as they are.
void RollOffHighlights(const RawImageRecord& record, PixelPlane& plane, ProgressData* progress);
// Camera colours to linear ProPhoto RGB through the camera-to-XYZ matrix, unclamped: in place for
// three colours; four (green, cyan, magenta, yellow) give a new red, green, blue and alpha plane.
// More than four colour channels are left alone.
void CameraToProPhoto(PixelPlane& plane, const Zenfa::MatrixDynamic<double>& cameraToPcs,
                      ProgressData* progress);
// Linear ProPhoto RGB to linear sRGB, each result held to 0..1 (NaN gives 0).
void FromProPhoto(PixelPlane& plane, ProgressData* progress);
// Failures: a matrix the step cannot use throws Zenfa::MatrixError, and a plane without float
// red, green and blue (or green, cyan, magenta and yellow) channels throws FileFormatError
// "Unsupported color space!", both before any pixel changes. A cancel stops a colour step after
// its current tile.

} // namespace Zenfa::DataStorage
