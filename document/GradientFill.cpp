/*
 * Paints gradients into a pixel plane, tile by tile, either over a region with an optional mask or
 * for a list of tiles on demand. Both entry points pick a GradientFiller for the element types.
 * Its constructor turns the stops into a table in the plane's format, FillTiles binds each tile,
 * and FillPixel turns a position into a parameter, finds the stops around it, blends, dithers and
 * stores. One random generator runs through the whole fill, so pixel order affects the result.
 * Draws and ditherStateAfter let a single tile start with the generator state that a whole fill
 * would have there.
 */
#include "document/GradientFill.h"

#include "document/RegionWalk.h"
#include "frame/ProgressData.h"
#include "frame/RoundHalfAway.h"
#include "pixels/ChannelTile.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

using namespace Zenfa::DataStorage;

namespace {

// The code also uses this size as shifts by 6 and masks with 63, so those must change along with
// it.
constexpr int kTile = 64;
// A full turn in radians, which scales angles to 0..1.
constexpr double kTurn = 6.283185307179586;
// The seed of every fill's dither generator.
constexpr std::minstd_rand::result_type kDitherSeed = 1;

// The generator's state after draws draws from the seed: a multiplicative generator's state
// steps by one product, so a run of draws is one power of the multiplier.
std::minstd_rand::result_type ditherStateAfter(uint64_t draws)
{
    // Both factors of each product stay below the modulus, 2147483647, so the product fits in 64
    // bits. For 5 draws, binary 101, the result takes in the multiplier's first and fourth powers,
    // which together make the fifth.
    constexpr uint64_t m = std::minstd_rand::modulus;
    uint64_t result = kDitherSeed % m, factor = std::minstd_rand::multiplier;
    for (; draws; draws >>= 1) {
        if (draws & 1)
            result = result * factor % m;
        factor = factor * factor % m;
    }
    return std::minstd_rand::result_type(result);
}

// Calls f with the element type as an integral constant: 8-bit, 16-bit, float or double; other
// types call nothing.
template <class F> void byElementType(int type, F&& f)
{
    switch (type) {
    case TypeU8:
        f(std::integral_constant<int, TypeU8>());
        break;
    case TypeU16:
        f(std::integral_constant<int, TypeU16>());
        break;
    case TypeFloat:
        f(std::integral_constant<int, TypeFloat>());
        break;
    case TypeDouble:
        f(std::integral_constant<int, TypeDouble>());
        break;
    default:
        break;
    }
}

// Turns a percentage into an element. Integer types truncate: 50 gives 127 in 8 bits and 32767 in
// 16 bits. Floating types give 0.5 and are not limited here, but store clamps what is written.
template <class T> T opacityEntry(int32_t opacity)
{
    const double v = double(opacity) * 0.01;
    if constexpr (std::is_same<T, uint8_t>::value || std::is_same<T, uint16_t>::value) {
        // A stored opacity outside 0..100 (a damaged file) must not overflow the truncation.
        const double full = std::is_same<T, uint8_t>::value ? 255.0 : 65535.0;
        return T(std::clamp(v * full, 0.0, full));
    } else {
        return T(v);
    }
}

} // namespace

// P is the plane's element type and M the mask's. The constructor prepares what the pixel code
// reads: the stop table, the clip, the axis and the channel writers. With keep the channels are
// opened by channelForWrite, otherwise by channelForOverwrite.
template <int P, int M>
GradientFiller<P, M>::GradientFiller(PixelPlane& plane, const GradientData& gradient,
                                     const GradientFillParams& params, const DataChannel* mask, int level,
                                     bool keep)
    : m_mask(mask, DataChannel::NoTile), m_maskChannel(mask), m_stops(gradient.Points),
      m_smooth(gradient.Smooth), m_params(params), m_random(kDitherSeed)
{
    m_s = float(m_smooth) * 0.01f;
    m_alphaIndex = -1;
    // -1 means no segment has been found yet, which makes the first findPairs call set the stop
    // pairs.
    m_segment = -1;
    m_derivedColor = !gradient.AllColorsEnabled();
    m_derivedOpacity = !gradient.AllOpacitiesEnabled();

    // The factor reaches 0 after some 150 halvings: a deeper level needs no more of them.
    float c = 1.0f;
    for (int i = 0; i < level && c > 0.0f; ++i)
        c *= 0.5f;
    m_levelScale = c;

    const PixelFormat format = plane.pixelFormat(PixelPlane::AllChannels);
    m_n = int(format.count());
    const std::size_t count = m_stops.size();
    m_writers.resize(std::size_t(m_n));
    m_out.assign(std::size_t(m_n), nullptr);
    m_table.assign(count * std::size_t(m_n), Element());

    // The spare bytes keep the element-sized reads below inside the buffer. memcpy is used because
    // a channel's offset need not suit the element's alignment.
    std::vector<unsigned char> pixel(format.pixelSize() + sizeof(double));
    for (std::size_t j = 0; j < count; ++j) {
        std::fill(pixel.begin(), pixel.end(), 0);
        m_stops[j].Color.toPixel(format, plane.profile(), pixel.data());
        for (int k = 0; k < m_n; ++k) {
            Element e;
            std::memcpy(&e, pixel.data() + format.offset(uint32_t(k)), sizeof e);
            m_table[j * std::size_t(m_n) + std::size_t(k)] = e;
        }
    }
    // Alpha comes from the stop's opacity and replaces whatever toPixel wrote there, so the table
    // holds one row per stop with colour and alpha side by side.
    const uint32_t alpha = format.index(ChannelAlpha);
    if (alpha != PixelFormat::NoIndex && int(alpha) < m_n) {
        m_alphaIndex = int(alpha);
        for (std::size_t j = 0; j < count; ++j)
            m_table[j * std::size_t(m_n) + alpha] = opacityEntry<Element>(m_stops[j].Opacity);
    }

    // The clip shrinks to the area that the plane, its channels and the mask have in common. A
    // missing channel empties it, so no tile is bound through that channel's writer.
    m_clip = IRect(0, 0, plane.width(), plane.height());
    for (int k = 0; k < m_n; ++k) {
        const uint32_t id = format.channelId(uint32_t(k));
        DataChannel* channel = keep ? plane.channelForWrite(id) : plane.channelForOverwrite(id);
        m_writers[std::size_t(k)] = DataChannel::TileReadWrite(channel, DataChannel::NoTile);
        if (channel)
            m_clip = m_clip.intersected(channel->rect());
        else
            m_clip = IRect();
    }
    if (mask)
        m_clip = m_clip.intersected(mask->rect());

    // Dividing the axis by its squared length makes a dot product with it run from 0 at the start
    // to 1 at the end. From (10, 0) to (110, 0), m_ex is 0.01, and x = 60 gives 50 * 0.01 = 0.5.
    // When start and end coincide these divisions give NaN, so users of the axis test m_length
    // first. The level scale shrinks both points: level 2 multiplies them by 0.25.
    const double dx = (params.End[0] - params.Start[0]) * double(c);
    const double dy = (params.End[1] - params.Start[1]) * double(c);
    const double l2 = dx * dx + dy * dy;
    m_length = std::sqrt(l2);
    m_ex = dx / l2;
    m_ey = dy / l2;
    m_theta = std::atan2(m_ey, m_ex);
    m_startX = params.Start[0] * double(c);
    m_startY = params.Start[1] * double(c);

    m_colorA = m_opacityA = 0;
    m_colorB = m_opacityB = int(count) - 1;
}

template <int P, int M> GradientFiller<P, M>::~GradientFiller() = default;

template <int P, int M> void GradientFiller<P, M>::Fill(const RectList& region, ProgressData* progress)
{
    walkRegionByArea(region, progress, [&](const IRect& r) { FillRect(r, progress); });
}

template <int P, int M> void GradientFiller<P, M>::FillRect(const IRect& rect, ProgressData* progress)
{
    // Clipping comes first because the tile arithmetic below needs coordinates that are not
    // negative.
    m_rect = rect.intersected(m_clip);
    if (m_rect.isEmpty())
        return;
    // Counts the tiles touched: columns 60 to 130 give 193 / 64 - 60 / 64 = 3 across. BindTile
    // steps the progress once for each of them, skipped ones included.
    const int32_t tiles = ((m_rect.right + kTile - 1) / kTile - m_rect.left / kTile) *
                          ((m_rect.bottom + kTile - 1) / kTile - m_rect.top / kTile);
    std::unique_ptr<ProgressStageGuard> stage;
    if (progress) {
        progress->pushStage();
        stage = std::make_unique<ProgressStageGuard>(progress);
        progress->setTotal(tiles);
    }
    FillTiles(m_rect, progress);
}

// Goes through tiles row by row, and through each tile's pixels row by row. Both pixel loops keep
// this order, which the dither sequence depends on. Returns false when cancelled, which is tested
// after each tile.
template <int P, int M> bool GradientFiller<P, M>::FillTiles(const IRect& r, ProgressData* progress)
{
    // The rectangle lies inside the plane: its coordinates are not negative.
    const int32_t tx0 = r.left >> 6, tx1 = (r.right + kTile - 1) >> 6;
    const int32_t ty0 = r.top >> 6, ty1 = (r.bottom + kTile - 1) >> 6;
    for (int32_t ty = ty0; ty < ty1; ++ty) {
        for (int32_t tx = tx0; tx < tx1; ++tx) {
            const int32_t px0 = std::max(tx * kTile, r.left), py0 = std::max(ty * kTile, r.top);
            const int32_t px1 = std::min(tx * kTile + kTile, r.right),
                          py1 = std::min(ty * kTile + kTile, r.bottom);
            const int mode = BindTile(tx, ty, progress);
            if (mode == 1 && px1 - px0 == kTile) {
                // When full tile rows are covered, the index can run on without a break. Rows 70
                // to 100 give first = 6 * 64 = 384 and last = 35 * 64 + 64 = 2304. Masking py1 - 1
                // instead of py1 keeps a tile's lower edge from wrapping to 0.
                const int first = (py0 & 63) * kTile, last = ((py1 - 1) & 63) * kTile + kTile;
                for (int index = first; index < last; ++index)
                    FillPixel(index);
            } else if (mode != 0) {
                for (int32_t y = py0; y < py1; ++y) {
                    const int row = (y & 63) * kTile;
                    for (int32_t x = px0; x < px1; ++x) {
                        const int index = row + (x & 63);
                        if (mode == 1 || maskSet(index))
                            FillPixel(index);
                    }
                }
            }
            if (progressCancelled(progress))
                return false;
        }
    }
    return true;
}

template <int P, int M> inline bool GradientFiller<P, M>::maskSet(int index) const
{
    // Float masks: NaN counts as set.
    return !(m_mask.template elements<MaskElement>()[index] == MaskElement(0));
}

// Points the mask and the writers at one tile. Returns 0 to skip it, 1 to fill without a mask, and
// 2 when each pixel must be tested with maskSet. FillPixel relies on the origin and pointers set
// here.
template <int P, int M> int GradientFiller<P, M>::BindTile(int32_t tx, int32_t ty, ProgressData* progress)
{
    if (progress)
        progress->step();
    int result = 1;
    if (m_maskChannel) {
        // Tiles beyond the mask's grid, like unbound ones below, count as not set.
        if (uint32_t(tx) >= m_maskChannel->tilesAcross() || uint32_t(ty) >= m_maskChannel->tilesDown())
            return 0;
        const uint32_t tile = uint32_t(ty) * m_maskChannel->tilesAcross() + uint32_t(tx);
        const bool uniform = m_maskChannel->isTileUniform(tile);
        m_mask.switchTo(tile);
        if (!m_mask.isBound())
            return 0;
        // In a uniform tile the first element speaks for the rest, so an all-zero tile is skipped
        // without a test for each pixel.
        if (uniform && m_mask.template elements<MaskElement>()[0] == MaskElement(0))
            return 0;
        result = 2;
    }
    m_tile = IPoint(tx, ty);
    m_origin = IPoint(tx * kTile, ty * kTile);
    // Reached only for tiles that the mask lets through, so skipped tiles are not bound for
    // writing.
    for (std::size_t k = 0; k < m_writers.size(); ++k) {
        DataChannel::TileReadWrite& w = m_writers[k];
        w.switchTo(uint32_t(ty) * w.channel()->tilesAcross() + uint32_t(tx));
        m_out[k] = w.template elements<Element>();
    }
    return result;
}

// Tells whether the stop pair depends on the parameter alone. findPairs starts from the previous
// pixel's segment, so with positions out of order its answer can depend on where it came from, and
// tiles could not be filled separately. Equal positions are accepted; the negated comparison
// rejects NaN.
template <int P, int M> bool GradientFiller<P, M>::PairsByParameter() const
{
    for (std::size_t i = 1; i < m_stops.size(); ++i)
        if (!(m_stops[i - 1].Position <= m_stops[i].Position))
            return false;
    return true;
}

// Counts the random numbers FillPixel would take for the rectangle, without a mask. Its conditions
// must match those of FillPixel, or tiles filled alone would get different dither from a whole
// fill. Floating planes are not dithered and count 0.
template <int P, int M> uint64_t GradientFiller<P, M>::Draws(const IRect& rect) const
{
    if constexpr (!(P == TypeU8 || P == TypeU16)) {
        (void)rect;
        return 0;
    } else {
        const IRect r = rect.intersected(m_clip);
        // A pixel draws once per channel when its parameter lies strictly inside (0, 1).
        if (!m_params.Dither || r.isEmpty() || m_stops.size() < 2 || !(m_length > 0.0 && std::isfinite(m_length)))
            return 0;
        const uint64_t n = uint64_t(m_n);
        auto inside = [](double t) { return t > 0.0 && t < 1.0; };
        if (m_params.Type == Linear) {
            // Each step of the linear parameter is a rounded subtraction, product, sum or
            // subtraction from 1, all monotonic: along a row or a column the parameter never turns
            // back, so over a rectangle it lies between its values at the four corners (NaN aside).
            const double c[4] = {parameter(r.left, r.top), parameter(r.right - 1, r.top),
                                 parameter(r.left, r.bottom - 1), parameter(r.right - 1, r.bottom - 1)};
            if (!std::isnan(c[0]) && !std::isnan(c[1]) && !std::isnan(c[2]) && !std::isnan(c[3])) {
                // A whole tile inside the range with 4 channels counts 4 * 4096 = 16384 draws
                // without visiting a pixel.
                if (inside(c[0]) && inside(c[1]) && inside(c[2]) && inside(c[3]))
                    return n * uint64_t(r.area());
                if ((c[0] <= 0.0 && c[1] <= 0.0 && c[2] <= 0.0 && c[3] <= 0.0) ||
                    (c[0] >= 1.0 && c[1] >= 1.0 && c[2] >= 1.0 && c[3] >= 1.0))
                    return 0;
            }
        }
        // For the other shapes, and for linear rectangles that cross 0 or 1, each pixel is tested.
        uint64_t count = 0;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                count += inside(parameter(x, y)) ? 1 : 0;
        return count * n;
    }
}

// Fills one tile as a fill of the whole rectangle would have done. drawsBefore is the number of
// random numbers used by the tiles ahead of it.
template <int P, int M>
void GradientFiller<P, M>::FillTileOf(const IRect& rect, int32_t tx, int32_t ty, uint64_t drawsBefore)
{
    m_rect = rect.intersected(m_clip);
    const IRect tile = IRect(tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile).intersected(m_rect);
    if (tile.isEmpty())
        return;
    // Seeding this generator with one of its states resumes the sequence from that point.
    m_random.seed(ditherStateAfter(drawsBefore));
    FillTiles(tile, nullptr);
}

// Maps a pixel to its place along the gradient, 0 at the start and 1 at the end before Reverse.
// Values beyond this range are left as they are, and FillPixel gives them the end stops.
template <int P, int M> inline double GradientFiller<P, M>::parameter(int32_t x, int32_t y) const
{
    const double qx = double(x) - m_startX, qy = double(y) - m_startY;
    double t;
    switch (m_params.Type) {
    case Linear:
        t = qx * m_ex + qy * m_ey;
        break;
    case Radial:
        t = std::sqrt(qx * qx + qy * qy) / m_length;
        break;
    case Angle:
        // The difference of the two angles is less than a full turn either way, so adding 1 once
        // is enough. An axis at 90 degrees and a pixel at 0 degrees give -0.25, which becomes
        // 0.75.
        t = (std::atan2(qy, qx) - m_theta) / kTurn;
        if (t < 0.0)
            t += 1.0;
        break;
    case Reflected:
        t = std::fabs(qx * m_ex + qy * m_ey);
        break;
    case Diamond:
        // Adds the distances along and across the axis, both in units of its length: half a length
        // each way gives 1.
        t = std::fabs(qx * m_ex + qy * m_ey) + std::fabs(qx * m_ey - qy * m_ex);
        break;
    default:
        t = 0.0;
        break;
    }
    // Applied before clamping, so 1.2 becomes -0.2 and takes the first stop.
    if (m_params.Reverse)
        t = 1.0 - t;
    return t;
}

// Finds the segment holding t and the stops to blend for colour and for opacity. The search starts
// at the last segment, as neighbouring pixels tend to share it. A t exactly on an inner stop
// belongs to the segment ending there: with stops at 0, 0.5 and 1, t = 0.5 gives segment 0.
template <int P, int M> inline void GradientFiller<P, M>::findPairs(double t)
{
    const GradientPoint* stops = m_stops.data();
    const int last = int(m_stops.size()) - 2;
    int j = m_segment < 0 ? 0 : m_segment;
    while (j > 0 && !(double(stops[j].Position) < t))
        --j;
    while (j < last && double(stops[j + 1].Position) < t)
        ++j;
    if (j == m_segment)
        return;
    m_segment = j;
    const int count = int(m_stops.size());
    // Without disabled stops the pair is the segment's own ends. Otherwise it reaches outwards to
    // the nearest enabled stops, falling back to the first and last stop whatever their flags.
    // With five stops and number 2 disabled, segments 1 and 2 both blend stops 1 and 3.
    auto derived = [&](bool enabledOnly, uint8_t GradientPoint::*flag, int& a, int& b) {
        if (!enabledOnly) {
            a = j;
            b = j + 1;
            return;
        }
        a = 0;
        for (int i = j; i >= 1; --i)
            if (m_stops[std::size_t(i)].*flag) {
                a = i;
                break;
            }
        b = count - 1;
        for (int i = j + 1; i <= count - 2; ++i)
            if (m_stops[std::size_t(i)].*flag) {
                b = i;
                break;
            }
    };
    derived(m_derivedColor, &GradientPoint::ColorEnabled, m_colorA, m_colorB);
    derived(m_derivedOpacity, &GradientPoint::OpacityEnabled, m_opacityA, m_opacityB);
}

// Gives the share of stop b. Smoothness mixes the straight ratio with an S-shaped curve: for u =
// 0.25 the curve is 0.15625, so half smoothness gives 0.125 + 0.078125 = 0.203125. NaN becomes 0,
// which picks stop a.
template <int P, int M> inline double GradientFiller<P, M>::weight(double t, int a, int b) const
{
    const GradientPoint* stops = m_stops.data();
    const float pa = stops[a].Position;
    const float span = stops[b].Position - pa;
    // Two stops at one position: t lies on one side of both, and takes the stop on that side.
    if (span == 0.0f)
        return t > double(pa) ? 1.0 : 0.0;
    const double u = (t - double(pa)) / double(span);
    const float u1 = float(u);
    const float curve = u1 * u1 * (3.0f - 2.0f * u1);
    const float bent = m_s * curve;
    const double w = (1.0 - double(m_s)) * u + double(bent);
    return std::isnan(w) ? 0.0 : w;
}

// Limits a value to the element's range and writes it. The value goes through float first for each
// element type, double included, so results carry float precision.
template <int P, int M> inline void GradientFiller<P, M>::store(Element* out, double v)
{
    if (std::isnan(v))
        v = 0.0;
    float f = float(v);
    // f is not NaN here, so the comparisons clamp as std::clamp would.
    if constexpr (P == TypeU8 || P == TypeU16) {
        // Limited to the element's range, infinities included.
        *out = roundHalfAway<Element>(f);
    } else if constexpr (P == TypeFloat) {
        *out = f < 0.0f ? 0.0f : (1.0f < f ? 1.0f : f);
    } else {
        *out = f < 0.0f ? 0.0 : std::min(1.0, double(f));
    }
}

template <int P, int M> void GradientFiller<P, M>::FillPixel(int index)
{
    // The index counts along the tile's rows of 64: 200 is column 8 of row 3.
    const int32_t x = m_origin.x + (index & 63), y = m_origin.y + (index >> 6);
    const std::size_t count = m_stops.size();
    const std::size_t n = std::size_t(m_n);
    Element* const* out = m_out.data();
    const Element* table = m_table.data();
    double t = 0.0;
    // With one stop, or no axis (start on end), the first stop's entry covers everything.
    if (count >= 2 && m_length > 0.0 && std::isfinite(m_length))
        t = parameter(x, y);
    // At or beyond the ends, and for NaN, one stop's row is copied without blending or dither. No
    // random numbers are taken here, and Draws counts on that.
    if (count < 2 || !(t > 0.0) || t >= 1.0) {
        const Element* entry = table + (count >= 2 && t >= 1.0 ? count - 1 : 0) * n;
        for (std::size_t k = 0; k < n; ++k)
            store(out[k] + index, double(entry[k]));
        return;
    }
    findPairs(t);
    const double wColor = weight(t, m_colorA, m_colorB);
    // Colour and opacity have separate pairs only when disabled stops differ between them;
    // otherwise one weight serves both.
    const bool samePair = m_opacityA == m_colorA && m_opacityB == m_colorB;
    const double wOpacity = m_alphaIndex >= 0 && !samePair ? weight(t, m_opacityA, m_opacityB) : wColor;
    for (std::size_t k = 0; k < n; ++k) {
        const bool alpha = int(k) == m_alphaIndex;
        const std::size_t a = std::size_t(alpha ? m_opacityA : m_colorA);
        const std::size_t b = std::size_t(alpha ? m_opacityB : m_colorB);
        const double w = alpha ? wOpacity : wColor;
        // w belongs to the later stop: 100 and 200 with w = 0.25 give 50 + 75 = 125.
        double v = double(table[b * n + k]) * w + (1.0 - w) * double(table[a * n + k]);
        if constexpr (P == TypeU8 || P == TypeU16) {
            if (m_params.Dither) {
                // Eleven values spread from -0.4 to 0.4. This stays under half a step, so a whole
                // number rounds back to itself, while 125.3 can become 125 or 126. Each channel
                // takes its own draw, in channel order.
                const int r = int(m_random() % 11u);
                const float dither = float(r - 5) / 5.0f * 0.4f;
                v = double(dither) + v;
            }
        }
        store(out[k] + index, v);
    }
}

void renderGradientFill(PixelPlane& plane, const GradientData& gradient, const GradientFillParams& params,
                        const RectList& region, const DataChannel* mask, int level, ProgressData* progress)
{
    // Without stops the table would have no first row for FillPixel to read.
    if (region.isEmpty() || gradient.Points.empty())
        return;
    // Without a mask the type merely selects an instantiation, as no mask element is read.
    const int maskType = mask ? mask->type() : TypeU8;
    const int planeType = plane.channelType(0);
    // common_type serves as a tag here: it carries the filler's type into the lambda without
    // building a filler.
    auto run = [&](auto filler) {
        using Filler = typename decltype(filler)::type;
        Filler f(plane, gradient, params, mask, level);
        f.Fill(region, progress);
    };
    auto byMask = [&](auto planeTag) {
        constexpr int Pt = decltype(planeTag)::value;
        byElementType(maskType, [&](auto maskTag) {
            run(std::common_type<GradientFiller<Pt, decltype(maskTag)::value>>());
        });
    };
    byElementType(planeType, byMask);
}

// Fills the listed tiles that are not yet filled and records them in the plan, which the caller
// keeps between calls. The plan is matched by tile count alone, so it must be used with the same
// plane, gradient and parameters throughout.
void renderGradientTiles(PixelPlane& plane, const GradientData& gradient, const GradientFillParams& params,
                         const std::vector<uint32_t>& tiles, GradientTilePlan& plan)
{
    if (gradient.Points.empty() || plane.width() <= 0 || plane.height() <= 0)
        return;
    const IRect whole(0, 0, plane.width(), plane.height());
    // Rounds up, so a width of 200 has 4 tiles across, and tile 5 is then column 1 of row 1.
    const uint32_t across = uint32_t((plane.width() + kTile - 1) / kTile);
    const uint32_t count = across * uint32_t((plane.height() + kTile - 1) / kTile);
    // Returns before the filler is built, which would convert the stops and open the channels for
    // nothing. Indices past the end count as done.
    if (plan.planned && plan.filled.size() == count &&
        std::all_of(tiles.begin(), tiles.end(), [&](uint32_t t) { return t >= count || plan.filled[t]; }))
        return;
    auto run = [&](auto filler) {
        using Filler = typename decltype(filler)::type;
        // Passes keep as true because tiles filled by earlier calls are in these channels.
        Filler f(plane, gradient, params, nullptr, 0, true);
        if (!plan.planned || plan.filled.size() != count) {
            plan = GradientTilePlan();
            plan.planned = true;
            plan.filled.assign(count, 0);
            // These stops cannot be filled tile by tile, so the whole plane is filled at once and
            // each tile marked.
            if (!f.PairsByParameter()) {
                f.FillRect(whole, nullptr);
                std::fill(plan.filled.begin(), plan.filled.end(), uint8_t(1));
                return;
            }
            // A running sum in the same tile order as FillTiles: tiles drawing 0, 300 and 16384
            // numbers get 0, 0 and 300. The order must stay the same in both places.
            std::vector<uint64_t> before(count);
            uint64_t total = 0;
            for (uint32_t t = 0; t < count; ++t) {
                before[t] = total;
                const int32_t x = int32_t(t % across) * kTile, y = int32_t(t / across) * kTile;
                total += f.Draws(IRect(x, y, x + kTile, y + kTile).intersected(whole));
            }
            // An empty list means that nothing is drawn at random, and the loop below then passes
            // 0.
            if (total)
                plan.drawsBefore.swap(before);
        }
        for (const uint32_t t : tiles) {
            // Also skips a tile listed twice, since it is marked after its first fill.
            if (t >= count || plan.filled[t])
                continue;
            f.FillTileOf(whole, int32_t(t % across), int32_t(t / across),
                         plan.drawsBefore.empty() ? 0 : plan.drawsBefore[t]);
            plan.filled[t] = 1;
        }
    };
    byElementType(plane.channelType(0), [&](auto planeTag) {
        run(std::common_type<GradientFiller<decltype(planeTag)::value, TypeU8>>());
    });
}

// The template bodies are in this source file, so the sixteen pairs of plane and mask type are
// instantiated here for use from other sources.
#define VF_GRADIENT_FILLER(P)                                                                                \
    template class GradientFiller<P, -1>;                                                                    \
    template class GradientFiller<P, -2>;                                                                    \
    template class GradientFiller<P, -3>;                                                                    \
    template class GradientFiller<P, -4>;
VF_GRADIENT_FILLER(-1)
VF_GRADIENT_FILLER(-2)
VF_GRADIENT_FILLER(-3)
VF_GRADIENT_FILLER(-4)
#undef VF_GRADIENT_FILLER

} // namespace Zenfa::Document
