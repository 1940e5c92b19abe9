/*
 * Turns a projective or affine transform between a source and a target image into the integer and
 * matrix quantities a resampling pass needs. The matrix step rejects transforms that cannot be
 * inverted; the inverse it yields is the direction that the scale factors and the target extent
 * are computed from. Strong shrinking is expressed as whole block factors, which also drive the
 * grid expansion and the in-place box reduction. Nothing here keeps state between calls; results
 * go out through return values and reference parameters.
 */
#include "document/ResamplingGeometry.h"

#include "geometry/MapBoundingRect.h"
#include "linalg/MatrixRoutines.h"

#include <algorithm>
#include <cmath>

namespace Zenfa::Document {

namespace {

constexpr double kEpsilon = double(1e-6f);
// The width given to an extent that collapsed to a line.
constexpr double kDegenerateWidth = double(1e-5f);
// Coordinates are kept within this bound so that sizes, unions and the alignment below stay in
// 32 bits.
constexpr double kCoordinateLimit = double(1 << 29);

double snap(double v)
{
    const double r = std::round(v); // halves away from zero
    return std::fabs(v - r) <= kEpsilon ? r : v;
}

// Clamps before the cast, because converting an out-of-range double to an integer is undefined.
// NaN has to be ruled out by the caller.
std::int32_t toCoordinate(double v)
{
    return std::int32_t(std::max(-kCoordinateLimit, std::min(kCoordinateLimit, v)));
}

// Uses floor rather than integer division so that negatives also move down: -10 becomes -64, not
// 0.
std::int32_t alignDown64(std::int32_t v)
{
    return std::int32_t(std::floor(double(v) / 64.0) * 64.0);
}

bool finiteMatrix(const DAffineTransform& m)
{
    const double v[9] = {m.m11, m.m12, m.m13, m.m21, m.m22, m.m23, m.m31, m.m32, m.m33};
    for (double x : v)
        if (!std::isfinite(x))
            return false;
    return true;
}

} // namespace

// Leaves out untouched when it returns false, which happens for a non-finite matrix or inverse and
// for a zero or non-finite determinant.
bool resamplingMatrices(const DAffineTransform& targetToSource, ResamplingMatrices& out)
{
    const double det = targetToSource.determinant();
    const DAffineTransform inverse = targetToSource.inverted();
    if (!finiteMatrix(targetToSource) || det == 0.0 || !std::isfinite(det) || !finiteMatrix(inverse))
        return false;
    out.sourceToTarget = inverse;
    out.divide = !targetToSource.isAffine();
    // Unlike divide, this tolerates perspective terms up to kEpsilon.
    out.affine = std::fabs(targetToSource.m13) <= kEpsilon && std::fabs(targetToSource.m23) <= kEpsilon;
    return true;
}

ReductionFactors reductionFactors(const DAffineTransform& sourceToTarget)
{
    // Factors beyond this gain nothing (the whole source is one block long before) and would
    // overflow the margins.
    constexpr double kMaxFactor = 65536.0;
    constexpr double kEpsilon = double(1e-6f);
    double sx = 0.0, sy = 0.0;
    DataStorage::projectiveScaleFactors(sourceToTarget, &sx, &sy);
    ReductionFactors r;
    // The step is source pixels per target pixel and keeps the sign of the scale; a vanishing or
    // non-finite scale falls back to 1.
    r.stepX = std::fabs(sx) <= kEpsilon || !std::isfinite(sx) ? 1.0 : 1.0 / sx;
    r.stepY = std::fabs(sy) <= kEpsilon || !std::isfinite(sy) ? 1.0 : 1.0 / sy;
    // Truncation never overshoots the real reduction: scale 0.3 gives step 3.33 and factor 3,
    // while enlarging by 2 gives step 0.5 and is raised to 1.
    r.fx = std::max(1, int(std::min(std::fabs(r.stepX), kMaxFactor)));
    r.fy = std::max(1, int(std::min(std::fabs(r.stepY), kMaxFactor)));
    return r;
}

IRect expandToReductionGrid(const IRect& s, int mx, int my, int fx, int fy)
{
    IRect e(s.left - mx, s.top - my, s.right + mx, s.bottom + my);
    // Edges move outward to whole blocks: with fx 4, left 13 becomes 12 and right 13 becomes 16. A
    // factor of 1 needs no alignment.
    if (fx >= 2) {
        if (e.left % fx > 0)
            e.left -= e.left % fx;
        if (e.right % fx > 0)
            e.right += fx - e.right % fx;
    }
    if (fy >= 2) {
        if (e.top % fy > 0)
            e.top -= e.top % fy;
        if (e.bottom % fy > 0)
            e.bottom += fy - e.bottom % fy;
    }
    return e;
}

// Bit 0x800 counts only when 0x2 is set: 0x802 is bilinear, 0x2 nearest, and 0x800 alone bicubic.
ResampleMode resampleModeFromFlags(std::uint32_t flags)
{
    if (!(flags & 0x2))
        return ResampleMode::Bicubic;
    return (flags & 0x800) ? ResampleMode::Bilinear : ResampleMode::Nearest;
}

// targetSize is read in both modes but changed only when clipToTarget is false, where it grows to
// hold old and new content.
void transformedExtent(const IRect& source, const DAffineTransform& sourceToTarget, bool clipToTarget,
                       IRect& targetRect, ISize& targetSize, IPoint& originShift, IPoint& placement)
{
    DRect b;
    if (clipToTarget && !sourceToTarget.isAffine()) {
        double outMap[9], inMap[9], bounds[4];
        sourceToTarget.toArray(outMap);
        sourceToTarget.inverted().toArray(inMap);
        const double clip[4] = {double(source.left), double(source.top), double(source.right),
                                double(source.bottom)};
        const double target[4] = {0.0, 0.0, double(targetSize.width), double(targetSize.height)};
        clipProjectedRect(outMap, inMap, clip, target, bounds);
        b = DRect(bounds[0], bounds[1], bounds[2], bounds[3]);
    } else {
        b = GPU::MapBoundingRect(sourceToTarget, source);
    }
    // Without snapping, rounding noise such as 10.0000004 would be taken up to 11 by ceil and add
    // an empty column.
    b = DRect(snap(b.x1), snap(b.y1), snap(b.x2), snap(b.y2));
    // A line at x = 5 thus spans 5 to 6 after floor and ceil instead of being empty.
    if (b.x1 == b.x2)
        b.x2 += kDegenerateWidth;
    if (b.y1 == b.y2)
        b.y2 += kDegenerateWidth;

    if (std::isfinite(b.x1) && std::isfinite(b.y1) && std::isfinite(b.x2) && std::isfinite(b.y2))
        targetRect = IRect(toCoordinate(std::floor(b.x1)), toCoordinate(std::floor(b.y1)),
                           toCoordinate(std::ceil(b.x2)), toCoordinate(std::ceil(b.y2)));
    else
        targetRect = IRect();

    if (clipToTarget) {
        originShift = IPoint(0, 0);
        placement = targetRect.topLeft();
        return;
    }
    if (targetRect.isEmpty()) {
        originShift = IPoint(0, 0);
        placement = IPoint(0, 0);
        return;
    }

    IRect u;
    if (targetSize.width <= 0 || targetSize.height <= 0) {
        // Nothing to keep: the new extent is the rectangle itself, placed where the transform puts
        // it once the shift is aligned below.
        u = targetRect;
        originShift = targetRect.topLeft();
    } else {
        // The union includes the old extent, so existing content is never cropped.
        u = IRect(std::min(targetRect.left, 0), std::min(targetRect.top, 0),
                  std::max(targetRect.right, targetSize.width),
                  std::max(targetRect.bottom, targetSize.height));
        originShift = IPoint(std::min(targetRect.left, 0), std::min(targetRect.top, 0));
    }
    targetSize = u.size();
    placement = IPoint(targetRect.left - u.left, targetRect.top - u.top);

    // The old content, at -originShift in the new extent, then starts on a tile boundary.
    const IPoint aligned(alignDown64(originShift.x), alignDown64(originShift.y));
    // Size and placement grow by the distance the origin moved. With old width 100 and a target
    // from -10 to 50, the shift goes from -10 to -64, d.x is 54, the width 110 becomes 164 and the
    // placement 54.
    const IPoint d = originShift - aligned;
    targetSize = ISize(targetSize.width + d.x, targetSize.height + d.y);
    placement = placement + d;
    originShift = aligned;
}

template <class T>
void reduceBoxedInPlace(int fx, int fy, int width, int height, T* buffer,
                        std::vector<DataStorage::BlockSumT<T>>& accumulator)
{
    if (fx < 1 || fy < 1 || width < 1 || height < 1 || !buffer)
        return;
    // Rounds up so a partial last block keeps its own output pixel: width 10 with fx 4 gives 3.
    // Widening to 64 bits keeps the sum from overflowing.
    const std::size_t lw = std::size_t((std::int64_t(width) + fx - 1) / fx);
    DataStorage::reduceBlockChannel<T>(fx, fy, width, height, buffer, 1, 0, buffer, lw, accumulator);
}

// The template body is visible only here, so each pixel type used elsewhere needs an
// instantiation.
template void reduceBoxedInPlace<std::uint8_t>(int, int, int, int, std::uint8_t*,
                                               std::vector<DataStorage::BlockSumT<std::uint8_t>>&);
template void reduceBoxedInPlace<std::uint16_t>(int, int, int, int, std::uint16_t*,
                                                std::vector<DataStorage::BlockSumT<std::uint16_t>>&);
template void reduceBoxedInPlace<float>(int, int, int, int, float*,
                                        std::vector<DataStorage::BlockSumT<float>>&);

} // namespace Zenfa::Document
