/*
 * Rescales a developed plane to its output proportions, softens its highlights and takes its
 * colours from the camera's space to linear ProPhoto RGB and on to linear sRGB. The colour steps
 * build one 3-row matrix in double, narrow it to float and run it over the plane tile by tile
 * through a shared walk. RollOffHighlights takes and returns camera colours, so it belongs before
 * CameraToProPhoto, and FromProPhoto expects the result of the latter. The number of colour
 * channels chooses between the three-colour and four-colour paths.
 */
#include "formats/raw/RawColorSteps.h"

#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/raw/RawColorSpace.h"
#include "formats/raw/RawImageRecord.h"
#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/InterpolatedRescale.h"
#include "pixels/PixelPlane.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>
#include <limits>

namespace Zenfa::DataStorage {

namespace {

using Zenfa::Document::FileFormat::ProgressSteps;

constexpr int kSide = DataChannel::TileSide;
// The order is part of the arithmetic: entry k is multiplied by column k of the matrix, and for
// RGB outputs entry r receives row r.
constexpr uint32_t kRgb[3] = {2, 3, 4};
constexpr uint32_t kGcmy[4] = {3, 5, 6, 7};

// The tile walk every colour operator shares: the tiles of the plane covering the rectangle row by
// row, one progress step before each, stopping after a tile once the record is cancelled. The
// member binds its accessors to a tile (switchTo) and computes a part of it (compute, coordinates
// inside the tile).
template <class Member>
class ColorTileOperator {
public:
    // Only a reference is kept, so the plane must outlive the operator. For Convert4 this is the
    // source plane; its target is walked with the same tile numbers and so must have the same
    // size.
    explicit ColorTileOperator(const PixelPlane& plane) : m_plane(plane) {}

    void run(const IPoint& origin, const ISize& size, ProgressData* progress)
    {
        m_rect = IRect(origin.x, origin.y, origin.x + size.width, origin.y + size.height);
        m_first[0] = uint32_t(std::max(0, origin.x)) / kSide;
        m_first[1] = uint32_t(std::max(0, origin.y)) / kSide;
        // At least one tile is visited in each direction. For an empty plane this gives a single
        // progress step, and the test on the part below keeps the tile from being touched.
        m_end[0] = std::max(m_first[0] + 1, uint32_t(std::max(0, size.width) + kSide - 1) / kSide);
        m_end[1] = std::max(m_first[1] + 1, uint32_t(std::max(0, size.height) + kSide - 1) / kSide);
        ProgressSteps steps(progress, int32_t((m_end[0] - m_first[0]) * (m_end[1] - m_first[1])));
        // The calls to switchTo and compute are bound at compile time, so Member must be the class
        // that actually derives from this base.
        auto& member = static_cast<Member&>(*this);
        const IRect inside = m_rect.intersected(IRect(0, 0, m_plane.width(), m_plane.height()));
        const uint32_t tileCount = m_plane.tilesAcross() * m_plane.tilesDown();
        for (m_tile[1] = m_first[1]; m_tile[1] < m_end[1]; ++m_tile[1])
            for (m_tile[0] = m_first[0]; m_tile[0] < m_end[0]; ++m_tile[0]) {
                if (progress)
                    progress->step();
                const int left = int(m_tile[0]) * kSide, top = int(m_tile[1]) * kSide;
                const IRect part = inside.intersected(IRect(left, top, left + kSide, top + kSide));
                const uint32_t tileNum = m_tile[1] * m_plane.tilesAcross() + m_tile[0];
                if (!part.isEmpty() && tileNum < tileCount) {
                    member.switchTo(tileNum);
                    // The part is moved from plane coordinates to tile coordinates, because
                    // compute indexes the tile's memory as y * kSide + x.
                    member.compute(IRect(part.left - left, part.top - top, part.right - left, part.bottom - top));
                }
                // Nothing is returned on a cancel and the remaining tiles stay unprocessed. A
                // caller can tell a cancelled run from a complete one only by the progress record.
                if (progressCancelled(progress))
                    return;
            }
    }

private:
    const PixelPlane& m_plane;
    uint32_t m_tile[2] = {0, 0};
    IRect m_rect;
    uint32_t m_first[2] = {0, 0};
    uint32_t m_end[2] = {0, 0};
};

// Throws "Unsupported color space!" unless the plane has all the channels, in float.
template <size_t N>
void requireFloatChannels(const PixelPlane& plane, const uint32_t (&ids)[N])
{
    // Callers run this before building an operator, since the operators read tile memory as float
    // without looking at the channel type.
    for (uint32_t id : ids)
        if (!plane.channel(id) || plane.channelType(id) != TypeFloat)
            Zenfa::Document::FileFormat::ThrowFileFormatError(
                QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
}

// The f32 coefficients of a matrix of the given size, row by row; a matrix of another size is
// refused like a product of unfit sizes.
template <size_t N>
void coefficients(const Zenfa::MatrixDynamic<double>& m, int rows, int columns, float (&out)[N])
{
    // This catches a camera matrix whose column count does not fit the path chosen by the channel
    // count, such as a 3 x 4 matrix for an RGB plane.
    if (m.rows() != rows || m.columns() != columns || size_t(rows * columns) > N)
        throw Zenfa::MatrixError("Matrix operator* error");
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            out[r * columns + c] = float(m.at(r, c));
}

int colourChannelCount(const PixelPlane& plane)
{
    // Only the number of channels is reported, not which they are. A plane with four others than
    // green, cyan, magenta and yellow takes the four-colour path and is refused there by
    // requireFloatChannels.
    int n = 0;
    for (uint32_t id = 1; id <= 12; ++id)
        n += plane.hasChannel(id) ? 1 : 0;
    return n;
}

// Holds the channels of one plane in place, bound tile by tile; `Write` accessors for in-place
// members.
template <size_t N>
struct InPlaceTiles {
    InPlaceTiles(PixelPlane& plane, const uint32_t (&ids)[N]) : plane(plane)
    {
        for (size_t i = 0; i < N; ++i)
            channels[i] = plane.channelForWrite(ids[i]);
    }
    void switchTo(uint32_t tileNum)
    {
        // The first call creates the accessors and later calls move them. The data pointers are
        // fetched again each time because they belong to the tile bound at that moment.
        for (size_t i = 0; i < N; ++i) {
            if (!tiles[i].channel())
                tiles[i] = DataChannel::TileReadWrite(channels[i], tileNum);
            else
                tiles[i].switchTo(tileNum);
            data[i] = tiles[i].template elements<float>();
        }
    }
    // Whether no two bound tiles share memory, so that whole groups of pixels may be loaded
    // before any is stored.
    bool distinct() const
    {
        for (size_t i = 0; i < N; ++i)
            for (size_t j = i + 1; j < N; ++j)
                if (data[i] == data[j])
                    return false;
        return true;
    }

    PixelPlane& plane;
    DataChannel* channels[N];
    DataChannel::TileReadWrite tiles[N];
    float* data[N] = {};
};

// A member that changes channels of its plane in place.
template <class Member, size_t N>
class InPlaceColorOperator : public ColorTileOperator<Member> {
public:
    InPlaceColorOperator(PixelPlane& plane, const uint32_t (&ids)[N])
        : ColorTileOperator<Member>(plane), m_tiles(plane, ids)
    {
    }
    void switchTo(uint32_t tileNum) { m_tiles.switchTo(tileNum); }

protected:
    InPlaceTiles<N> m_tiles;
};

// One output of a 3 x n product for pixel i: (m0 x0 + m1 x1) + m2 x2 [+ m3 x3], in f32.
template <int N>
float dot(const float* m, const float* const* in, int i)
{
    float s = m[0] * in[0][i] + m[1] * in[1][i];
    for (int k = 2; k < N; ++k)
        s = s + m[k] * in[k][i];
    return s;
}

template <int N>
__m128 dot4(const __m128* m, const __m128* x)
{
    // The additions follow the same order as in dot. Another order would round differently, so
    // pixels in a group of four and the leftover pixels of a row could differ for equal input.
    __m128 s = _mm_add_ps(_mm_mul_ps(m[0], x[0]), _mm_mul_ps(m[1], x[1]));
    for (int k = 2; k < N; ++k)
        s = _mm_add_ps(s, _mm_mul_ps(m[k], x[k]));
    return s;
}

float clampUnit(float v)
{
    // Written so that NaN fails the first comparison and becomes 0, as it does in the vector path.
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// The rows of a part of a tile: out = M x in for the three outputs, optionally held to 0..1;
// four pixels at a time where the memory of the outputs does not overlap the other rows, then
// one at a time.
template <int N>
void convertPart(const float (&m)[3 * N], const float* const in[N], float* const out[3], const IRect& part,
                 bool vector, bool clamp)
{
    __m128 mv[3][N];
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < N; ++k)
            mv[r][k] = _mm_set1_ps(m[r * N + k]);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    for (int y = part.top; y < part.bottom; ++y) {
        const int row = y * kSide;
        int x = part.left;
        if (vector) {
            // A part 10 pixels wide is done as two groups of four and two single pixels. The loads
            // and stores are unaligned because a part may begin at any column.
            for (; x + 4 <= part.right; x += 4) {
                __m128 xv[N];
                // All inputs are loaded before the first store, because for Convert3 the inputs
                // and outputs are the same memory.
                for (int k = 0; k < N; ++k)
                    xv[k] = _mm_loadu_ps(in[k] + row + x);
                for (int r = 0; r < 3; ++r) {
                    __m128 v = dot4<N>(mv[r], xv);
                    // The operand order matters: _mm_max_ps returns its second operand when either
                    // is NaN, so NaN becomes 0 here. With the operands exchanged it would pass
                    // through.
                    if (clamp)
                        v = _mm_min_ps(_mm_max_ps(v, zero), one);
                    _mm_storeu_ps(out[r] + row + x, v);
                }
            }
        }
        for (; x < part.right; ++x) {
            const int i = row + x;
            float v[3];
            // All three results are computed before any is written. In place, storing red first
            // would feed the converted red into green and blue.
            for (int r = 0; r < 3; ++r)
                v[r] = dot<N>(&m[r * N], in, i);
            for (int r = 0; r < 3; ++r)
                out[r][i] = clamp ? clampUnit(v[r]) : v[r];
        }
    }
}

// Red, green and blue through a 3 x 3 matrix in place; ProPhotoToSrgb holds the results to 0..1.
class Convert3 : public InPlaceColorOperator<Convert3, 3> {
public:
    Convert3(PixelPlane& plane, const Zenfa::MatrixDynamic<double>& m, bool clamp)
        : InPlaceColorOperator(plane, kRgb), m_clamp(clamp)
    {
        coefficients(m, 3, 3, m_m);
    }
    void compute(const IRect& part)
    {
        // These are the same pointers as the outputs; convertPart allows for this by reading a
        // whole pixel, or group of four, before writing it.
        const float* const in[3] = {m_tiles.data[0], m_tiles.data[1], m_tiles.data[2]};
        convertPart<3>(m_m, in, m_tiles.data, part, m_tiles.distinct(), m_clamp);
    }

private:
    float m_m[9];
    bool m_clamp;
};

// Green, cyan, magenta and yellow of a source plane into red, green and blue of a new plane.
class Convert4 : public ColorTileOperator<Convert4> {
public:
    Convert4(const PixelPlane& source, PixelPlane& target, const Zenfa::MatrixDynamic<double>& m)
        : ColorTileOperator(source)
    {
        coefficients(m, 3, 4, m_m);
        // The inputs start without a tile and get one in switchTo, which the walk calls before
        // each compute.
        for (int k = 0; k < 4; ++k)
            m_in[k] = DataChannel::TileReadOnly(source.channel(kGcmy[k]), DataChannel::NoTile);
        for (int r = 0; r < 3; ++r)
            m_outChannels[r] = target.channelForOverwrite(kRgb[r]);
    }
    void switchTo(uint32_t tileNum)
    {
        for (int k = 0; k < 4; ++k)
            m_in[k].switchTo(tileNum);
        // The old content of the output tiles may be dropped, since compute reads none of it and
        // writes red, green and blue for every pixel of its part.
        for (int r = 0; r < 3; ++r) {
            if (!m_out[r].channel())
                m_out[r] = DataChannel::TileReadWrite(m_outChannels[r], tileNum, DataChannel::TileReadWrite::QuickCheck,
                                                      DataChannel::TileReadWrite::OverwriteContent);
            else
                m_out[r].switchTo(tileNum, DataChannel::TileReadWrite::OverwriteContent);
        }
    }
    void compute(const IRect& part)
    {
        const float* in[4];
        for (int k = 0; k < 4; ++k)
            in[k] = m_in[k].elements<float>();
        float* out[3];
        for (int r = 0; r < 3; ++r)
            out[r] = m_out[r].elements<float>();
        const bool distinct = out[0] != out[1] && out[1] != out[2] && out[0] != out[2];
        convertPart<4>(m_m, in, out, part, distinct, false);
    }

private:
    float m_m[12];
    DataChannel::TileReadOnly m_in[4];
    DataChannel* m_outChannels[3];
    DataChannel::TileReadWrite m_out[3];
};

// Leaves pixels with r² + g² + b² up to 1.5 alone and draws brighter ones towards ProPhoto (4, 4,
// 4), a neutral white, then returns them to camera colours. m is camera to ProPhoto and n must be
// its inverse. At the threshold d is 0, so the lift and k are both 1 and the pixel comes back
// unchanged up to rounding: there is no step between treated and untouched pixels.
class HighlightRollOff3 : public InPlaceColorOperator<HighlightRollOff3, 3> {
public:
    HighlightRollOff3(PixelPlane& plane, const Zenfa::MatrixDynamic<double>& m,
                      const Zenfa::MatrixDynamic<double>& n)
        : InPlaceColorOperator(plane, kRgb)
    {
        coefficients(m, 3, 3, m_m);
        coefficients(n, 3, 3, m_n);
    }
    void compute(const IRect& part)
    {
        float* const* c = m_tiles.data;
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x) {
                const int i = y * kSide + x;
                const float r = c[0][i], g = c[1][i], b = c[2][i];
                const float s = r * r + g * g + b * b;
                // Equal channels of 0.7 give s = 1.47 and are skipped; equal channels of 0.71 give
                // 1.51 and are treated.
                if (s <= 1.5f)
                    continue;
                const float d = s - 1.5f;
                // For a pixel (1, 1, 1), s = 3 and d = 1.5, so green is lifted to 2 and k = 1 /
                // 2.125, about 0.47. A ProPhoto value p of 1 then becomes 4 - 3 x 0.47, about
                // 2.59. As d grows, k goes to 0 and every q approaches 4.
                const float lifted = g * (d / 1.5f + 1.0f);
                const float k = 1.0f / (d * d * 0.5f + 1.0f);
                const float v[3] = {r, lifted, b};
                float q[3];
                for (int j = 0; j < 3; ++j) {
                    const float p = m_m[j * 3] * v[0] + m_m[j * 3 + 1] * v[1] + m_m[j * 3 + 2] * v[2];
                    q[j] = 4.0f - (4.0f - p) * k;
                }
                for (int j = 0; j < 3; ++j)
                    c[j][i] = m_n[j * 3] * q[0] + m_n[j * 3 + 1] * q[1] + m_n[j * 3 + 2] * q[2];
            }
    }

private:
    float m_m[9];
    float m_n[9];
};

// The four-colour roll-off visits its channels' tiles for writing and changes no value.
class HighlightRollOff4 : public InPlaceColorOperator<HighlightRollOff4, 4> {
public:
    explicit HighlightRollOff4(PixelPlane& plane) : InPlaceColorOperator(plane, kGcmy) {}
    void compute(const IRect&) {}
};

const Zenfa::MatrixDynamic<double>& proPhotoFromPcs()
{
    return ColorSpace_ProPhoto::Instance().FromPcsMatrix();
}

void throwIfCanceled(const ProgressData* progress)
{
    if (progressCancelled(progress))
        Zenfa::Document::FileFormat::ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Canceled by user"));
}

// An axis's new extent, round(extent x scale) in f32, held to what CheckImageSize may see.
int64_t scaledExtent(int extent, float scale)
{
    // Adding 0.5 and cutting off the fraction rounds halves up: an extent of 3 at scale 1.5 gives
    // 4.5 + 0.5 = 5.
    const float v = float(extent) * scale + 0.5f;
    // The negated test also catches NaN, which like a negative value gives an extent of 0.
    if (!(v >= 0.0f))
        return 0;
    // Converting a float beyond the int64_t range is undefined, so such values, infinity included,
    // are replaced before the cast.
    if (v >= 9.0e18f)
        return std::numeric_limits<int64_t>::max();
    return int64_t(v);
}

} // namespace

void ScalePlane(PixelPlane& plane, ProgressData* progress, float scaleH, float scaleV)
{
    const int64_t width = scaledExtent(plane.width(), scaleH);
    const int64_t height = scaledExtent(plane.height(), scaleV);
    // The check must see the 64-bit extents: the next line narrows them to int, where a value that
    // is too large would no longer be recognisable.
    Zenfa::Document::FileFormat::CheckImageSize(width, height);
    const ISize size{int(width), int(height)};
    const PixelFormat format = plane.pixelFormat(0x1FFFE);
    PixelPlane scaled(format, size, plane.profile());
    ProgressStage stage(progress);
    const uint32_t count = format.count();
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t id = format.channelId(k);
        // Each channel gets an equal share of the stage, for example 0.25 each for four channels.
        if (progress)
            progress->setNextWeight(1.0 / double(count));
        rescaleBilinear(scaled.channelForWrite(id), plane.channel(id), IRect(0, 0, size.width, size.height),
                        IRect(0, 0, plane.width(), plane.height()), progress, false);
        // A cancel throws before the swap, so the caller's plane keeps its old size and content.
        // Without this check a partly scaled plane would replace it.
        throwIfCanceled(progress);
    }
    plane.swap(scaled);
}

void ScaleRaw(RawImageRecord& record, PixelPlane& plane, ProgressData* progress)
{
    const float r = record.PixelAspect;
    // Only an aspect strictly between 0 and 1 replaces the scales in the record; otherwise those
    // already there apply. For an aspect of 0.5 and an output of 4000 x 3000, the vertical scale
    // becomes 2 and the width is kept, while a portrait output would be widened instead. The
    // division can therefore only enlarge.
    if (r > 0.0f && r < 1.0f && int32_t(record.OutputWidth) > 0 && int32_t(record.OutputHeight) > 0) {
        const float inverse = 1.0f / r;
        if (int32_t(record.OutputHeight) > int32_t(record.OutputWidth)) {
            record.DefaultScaleH = inverse;
            record.DefaultScaleV = 1.0f;
        } else {
            record.DefaultScaleH = 1.0f;
            record.DefaultScaleV = inverse;
        }
    }
    // The scales stay in the record after use, so a second call would scale the plane again.
    if (!(record.DefaultScaleH == 1.0f) || !(record.DefaultScaleV == 1.0f))
        ScalePlane(plane, progress, record.DefaultScaleH, record.DefaultScaleV);
}

void RollOffHighlights(const RawImageRecord& record, PixelPlane& plane, ProgressData* progress)
{
    // Products apply from right to left: camera to connection space first, then to ProPhoto.
    // CameraToProPhoto forms the same product, so the roll-off judges a colour by the values it
    // will have there.
    const Zenfa::MatrixDynamic<double> m = proPhotoFromPcs() * record.CameraToPCS;
    if (colourChannelCount(plane) == 4) {
        requireFloatChannels(plane, kGcmy);
        HighlightRollOff4(plane).run(IPoint(0, 0), plane.size(), progress);
        return;
    }
    requireFloatChannels(plane, kRgb);
    // A four-column CameraToPCS with a three-colour plane gives a 3 x 4 product, which is refused
    // here before it reaches the inversion.
    if (m.rows() != 3 || m.columns() != 3)
        throw Zenfa::MatrixError("Matrix operator* error");
    const Zenfa::MatrixDynamic<double> n = Invert(m);
    HighlightRollOff3(plane, m, n).run(IPoint(0, 0), plane.size(), progress);
}

void CameraToProPhoto(PixelPlane& plane, const Zenfa::MatrixDynamic<double>& cameraToPcs, ProgressData* progress)
{
    const int n = colourChannelCount(plane);
    // A plane with five or more colour channels is left as it is, without an error.
    if (n >= 5)
        return;
    const Zenfa::MatrixDynamic<double> m = proPhotoFromPcs() * cameraToPcs;
    if (n == 4) {
        requireFloatChannels(plane, kGcmy);
        // Four inputs become three outputs, so a new plane is needed. Convert4 writes its red,
        // green and blue only; nothing here sets the alpha channel.
        PixelPlane converted(RgbAlphaSet, TypeFloat, plane.size(), nullptr);
        Convert4(plane, converted, m).run(IPoint(0, 0), plane.size(), progress);
        // The operator was a temporary and ended with the previous statement, so its tile
        // accessors are gone before the planes they were bound to are exchanged.
        plane.swap(converted);
        return;
    }
    requireFloatChannels(plane, kRgb);
    // No clamp here: values below 0 and above 1 are kept for the steps that work in ProPhoto.
    Convert3(plane, m, false).run(IPoint(0, 0), plane.size(), progress);
}

void FromProPhoto(PixelPlane& plane, ProgressData* progress)
{
    requireFloatChannels(plane, kRgb);
    // Both spaces are normalised to the same D50 white, so ProPhoto (1, 1, 1) becomes sRGB (1, 1,
    // 1) without a separate white adaptation.
    const Zenfa::MatrixDynamic<double> m =
        ColorSpace_sRGB::Instance().FromPcsMatrix() * ColorSpace_ProPhoto::Instance().ToPcsMatrix();
    // The clamp cuts off colours outside sRGB for good, so work that needs the wider range has to
    // come before this. The result is still linear, as no gamma encoding is applied.
    Convert3(plane, m, true).run(IPoint(0, 0), plane.size(), progress);
}

} // namespace Zenfa::DataStorage
