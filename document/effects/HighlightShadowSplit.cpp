/*
 * Splits each pixel of two intensity channels into an alpha and a side, both written back over
 * their own input, and gives the target's colour channels the winning side's colour. Run checks
 * the channels, sets the tile range and hands a local adapter to walkTiles; a tile is either
 * settled by value in TryUniformTile or walked pixel by pixel in Elements. Both ways decide
 * through Alpha, so they agree. Because input and output share the same channels, a pixel must be
 * processed only once.
 */
#include "document/effects/HighlightShadowSplit.h"

#include "pixels/ElementCode.h"
#include "pixels/PixelPlane.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

namespace {

// Bits 1 to 30. Channel 13 is included, so the two colour pixels must be laid out with room for it
// if the target has it, although the constructor takes no value from it.
constexpr DataStorage::ChannelSet kIdsOneToThirty = 0x7FFFFFFE;

} // namespace

template <class T>
T HighlightShadowSplit<T>::Alpha(T h, T s, float highlightFactor, float shadowFactor, bool& shadowSide)
{
    // A tie goes to the shadow side with alpha 0, and so does a float comparison involving NaN.
    shadowSide = !(h > s);
    if constexpr (std::is_same<T, float>::value) {
        // Float alphas are not limited: a factor above 1 can give a result above 1.
        return shadowSide ? (s - h) * shadowFactor : (h - s) * highlightFactor;
    } else {
        const float d = shadowSide ? float(int(s) - int(h)) : float(int(h) - int(s));
        // For 8 bits, h = 200, s = 50 and a highlight factor of 0.5 give 150 x 0.5 = 75. A factor
        // of 2 gives 300, which is cut to full scale. A NaN product fails the test below and gives
        // 0.
        const float a = d * (shadowSide ? shadowFactor : highlightFactor);
        // Opacities beyond 0..100 from a document would overflow the element type.
        if (!(a > 0.0f))
            return T(0);
        if (a >= float(fullScaleOf<T>()))
            return fullScaleOf<T>();
        return T(a);
    }
}

// Target must not be null. The two pixels are read only here and need not outlive the call.
// ColorWriters, HighlightValues and ShadowValues run in parallel: index k means the same channel
// in all three, so a skipped channel must be skipped in each.
template <class T>
HighlightShadowSplit<T>::HighlightShadowSplit(DataStorage::DataChannel* highlight,
                                              DataStorage::DataChannel* shadow,
                                              DataStorage::PixelPlane* target, const void* highlightPixel,
                                              const void* shadowPixel)
    : HighlightWriter(highlight, DataStorage::DataChannel::NoTile),
      ShadowWriter(shadow, DataStorage::DataChannel::NoTile), Format(target->pixelFormat(kIdsOneToThirty))
{
    const auto* hp = static_cast<const unsigned char*>(highlightPixel);
    const auto* sp = static_cast<const unsigned char*>(shadowPixel);
    ColorWriters.reserve(Format.count());
    for (std::uint32_t k = 0; k < Format.count(); ++k) {
        const std::uint32_t id = Format.channelId(k);
        if (id == 13 || Format.type(k) != DataStorage::typeCodeOf<T>())
            continue;
        DataStorage::DataChannel* c = target->channelForWrite(id);
        if (!c)
            continue;
        ColorWriters.emplace_back(c, DataStorage::DataChannel::NoTile);
        T hv, sv;
        // Copied as bytes, since an offset within a packed pixel need not be aligned for T.
        std::memcpy(&hv, hp + Format.offset(k), sizeof(T));
        std::memcpy(&sv, sp + Format.offset(k), sizeof(T));
        HighlightValues.push_back(hv);
        ShadowValues.push_back(sv);
    }
    ColorCount = std::int32_t(ColorWriters.size());
}

template <class T> HighlightShadowSplit<T>::~HighlightShadowSplit()
{
    // The language leaves open in which order a vector destroys its elements; popping from the
    // back fixes it.
    while (!ColorWriters.empty())
        ColorWriters.pop_back();
    ShadowWriter.switchTo(DataStorage::DataChannel::NoTile);
    HighlightWriter.switchTo(DataStorage::DataChannel::NoTile);
}

template <class T> int HighlightShadowSplit<T>::TryUniformTile()
{
    DataStorage::DataChannel* hc = HighlightWriter.channel();
    DataStorage::DataChannel* sc = ShadowWriter.channel();
    const int left = int(CurrentTile.column * 64), top = int(CurrentTile.row * 64);
    // The whole 64 x 64 tile must lie inside the rectangle, because setting a tile's value changes
    // all of it. Tile column 2 spans x = 128 to 192, so a rectangle starting at 130 sends it to
    // the pixel walk.
    if (left < Rect.left || left + 64 > Rect.right || top < Rect.top || top + 64 > Rect.bottom)
        return 1;
    const std::uint32_t tile = CurrentTile.row * hc->tilesAcross() + CurrentTile.column;
    if (!hc->isTileUniform(tile) || !sc->isTileUniform(tile))
        return 1;
    // No writer may hold a tile whose slot is replaced.
    HighlightWriter.switchTo(DataStorage::DataChannel::NoTile);
    ShadowWriter.switchTo(DataStorage::DataChannel::NoTile);
    for (auto& w : ColorWriters)
        w.switchTo(DataStorage::DataChannel::NoTile);
    T h{}, s{};
    // Both values are read before either slot is replaced, as the results go into the same two
    // tiles.
    hc->tileValue(tile, &h);
    sc->tileValue(tile, &s);
    bool shadowSide = false;
    const T alpha = Alpha(h, s, HighlightFactor, ShadowFactor, shadowSide);
    const T side = shadowSide ? fullScaleOf<T>() : T(0);
    hc->setTileValue(tile, &alpha);
    sc->setTileValue(tile, &side);
    // The target may be smaller than the work channels: its tiles are numbered on its own grid.
    for (std::int32_t k = 0; k < ColorCount; ++k) {
        DataStorage::DataChannel* c = ColorWriters[std::size_t(k)].channel();
        c->setTileValue(CurrentTile.row * c->tilesAcross() + CurrentTile.column,
                        shadowSide ? &ShadowValues[std::size_t(k)] : &HighlightValues[std::size_t(k)]);
    }
    return 0;
}

template <class T> void HighlightShadowSplit<T>::Run(const IRect& rect)
{
    DataStorage::DataChannel* hc = HighlightWriter.channel();
    DataStorage::DataChannel* sc = ShadowWriter.channel();
    // Equal sizes let one tile number serve both channels, and the type check makes it valid to
    // read their elements as T. On any mismatch nothing is written.
    if (!hc || !sc || hc->size() != sc->size() || hc->type() != DataStorage::typeCodeOf<T>() ||
        sc->type() != hc->type())
        return;
    const IRect r = rect.intersected(hc->rect());
    if (r.isEmpty())
        return;
    setTileRange(*this, r);
    struct Op {
        HighlightShadowSplit& split;
        int TryUniformTile(HighlightShadowSplit&) { return split.TryUniformTile(); }
        // Part is in plane coordinates and lies within the current tile.
        void Elements(HighlightShadowSplit& job, const IRect& part)
        {
            const std::uint32_t tile =
                job.CurrentTile.row * job.HighlightWriter.channel()->tilesAcross() + job.CurrentTile.column;
            job.HighlightWriter.switchTo(tile);
            job.ShadowWriter.switchTo(tile);
            for (auto& w : job.ColorWriters)
                w.switchTo(job.CurrentTile.row * w.channel()->tilesAcross() + job.CurrentTile.column);
            T* h = job.HighlightWriter.template elements<T>();
            T* s = job.ShadowWriter.template elements<T>();
            if (!h || !s)
                return;
            const std::size_t n = std::size_t(job.ColorCount);
            // Ids 1 to 30 without 13 give at most 29 writers, so 32 slots are enough. The loop in
            // pixel runs to n with no limit of its own, so a wider id range would need a larger
            // array.
            T* colour[32];
            for (std::size_t k = 0; k < n && k < 32; ++k)
                colour[k] = job.ColorWriters[k].template elements<T>();
            auto pixel = [&](std::size_t i) {
                bool shadowSide = false;
                h[i] = Alpha(h[i], s[i], job.HighlightFactor, job.ShadowFactor, shadowSide);
                s[i] = shadowSide ? fullScaleOf<T>() : T(0);
                const std::vector<T>& values = shadowSide ? job.ShadowValues : job.HighlightValues;
                for (std::size_t k = 0; k < n; ++k)
                    if (colour[k])
                        colour[k][i] = values[k];
            };
            // The low six bits are the position inside the tile: a part starting at x = 130 and 30
            // wide covers columns 2 to 31.
            const int x0 = part.left & 63, x1 = x0 + part.width();
            const int y0 = part.top & 63, y1 = y0 + part.height();
            // A part 64 wide starts at column 0, so its rows follow each other without gaps and
            // one loop is enough: rows 3 and 4 are elements 192 to 319.
            if (part.width() == 64) {
                for (std::size_t i = std::size_t(y0) * 64; i < std::size_t(y1) * 64; ++i)
                    pixel(i);
                return;
            }
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    pixel(std::size_t(y) * 64 + std::size_t(x));
        }
    } op{*this};
    walkTiles(*this, op);
}

template <class T> void HighlightShadowSplit<T>::RunRegion(const RectList& region)
{
    // The rectangles must not overlap. With 8 bits and factors of 1, h = 50 and s = 200 become 150
    // and 255, and a second pass would turn that alpha into 105.
    for (const IRect& r : region) {
        // Cleared before every rectangle, so an observer set by the caller has no effect here,
        // only with a direct call to Run.
        Observer = nullptr;
        Run(r);
    }
}

// The header declares these three as extern templates and the member bodies are in this file, so
// another element type needs a line in both places to link.
template struct HighlightShadowSplit<std::uint8_t>;
template struct HighlightShadowSplit<std::uint16_t>;
template struct HighlightShadowSplit<float>;

} // namespace Zenfa::Document
