/*
 * Finds the smallest half-open box around the set elements by shrinking the work rather than
 * visiting the whole rectangle. maskBounds clips the request and picks the element type, then one
 * Search object runs top, bottom, left and right in that order. The first two passes settle T and
 * B and widen L and Rt along the way, so the side passes only look at columns still outside L..Rt.
 * All passes share one tile reader, and an element may only be read while its own tile is bound.
 */
#include "pixels/MaskBounds.h"

#include "pixels/ChannelTile.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"

#include <algorithm>

namespace Zenfa::DataStorage {

namespace {

constexpr int kSide = DataChannel::TileSide;

// One search over a clipped, non-empty rectangle R. The box starts inside out (L at R.right, Rt at
// R.left, and so on), so plain min and max calls grow it from the first hit without a special
// case.
template <class E> class Search {
public:
    Search(const DataChannel& channel, const IRect& r)
        : m_channel(channel), m_reader(&channel, DataChannel::NoTile), R(r), L(r.right), T(r.bottom),
          Rt(r.left), B(r.top)
    {
    }

    IRect run()
    {
        if (!top())
            return {R.right, R.bottom, R.left, R.top};
        // Runs after a successful top(), which guarantees a set element at row T; the upward
        // search therefore finds a hit in T's tile row at the latest and leaves B above T.
        bottom();
        // Skipped when L already touches R.left. left() relies on this, as its last column comes
        // from L - 1, which must not fall before R.left.
        if (T < B && R.left < L)
            left();
        if (T < B && Rt < R.right)
            right();
        return {L, T, Rt, B};
    }

private:
    static bool isSet(E v) { return v != E(0); }

    // Binds the tile and tells whether it is uniform; value receives a uniform tile's value.
    bool bind(int col, int row, E& value)
    {
        // Tiles are numbered row by row across the whole channel, not across R.
        m_reader.switchTo(uint32_t(row) * m_channel.tilesAcross() + uint32_t(col));
        if (m_reader.tile()->rawState() != ChannelTile::Uniform)
            return false;
        m_reader.value(&value);
        return true;
    }
    // The remainders give the position inside the tile, so x and y must be non-negative channel
    // coordinates within the tile bound last.
    E at(int x, int y) const { return m_reader.elements<E>()[(y % kSide) * kSide + (x % kSide)]; }
    IRect window(int col, int row) const
    {
        return IRect(col * kSide, row * kSide, col * kSide + kSide, row * kSide + kSide).intersected(R);
    }
    // Widens L and Rt by the set elements of row y in [x0, x1); true when there was one.
    bool scanRow(int y, int x0, int x1)
    {
        bool had = false;
        // Runs to the end of the range even after a hit, because the last set element decides Rt.
        // Set elements at 5 and 9 give L = 5 and Rt = 10.
        for (int x = x0; x < x1; ++x)
            if (isSet(at(x, y))) {
                L = std::min(L, x);
                Rt = std::max(Rt, x + 1);
                had = true;
            }
        return had;
    }
    bool spansWidth() const { return L <= R.left && Rt >= R.right; }

    int firstCol() const { return R.left / kSide; }
    int lastCol() const { return (R.right - 1) / kSide; }

    bool top()
    {
        for (int row = R.top / kSide; row <= (R.bottom - 1) / kSide; ++row) {
            bool found = false;
            for (int col = firstCol(); col <= lastCol(); ++col) {
                const IRect w = window(col, row);
                // Stays unset unless bind returns true, so it is read only in that branch.
                E v;
                if (bind(col, row, v)) {
                    if (isSet(v)) {
                        L = std::min(L, w.left);
                        T = std::min(T, w.top);
                        Rt = std::max(Rt, w.right);
                        found = true;
                    }
                    continue;
                }
                for (int y = w.top; y < w.bottom; ++y) {
                    // Rows below the first hit cannot move T but may still widen L and Rt, so
                    // scanning ends early only once T, L and Rt have all reached R.
                    if (found && T == R.top && spansWidth())
                        break;
                    if (scanRow(y, w.left, w.right)) {
                        T = std::min(T, y);
                        found = true;
                    }
                }
            }
            // Tested after all columns, since a tile further right may begin higher: first hits at
            // y = 9 in one tile and y = 3 in the next give T = 3.
            if (found)
                return true;
        }
        return false;
    }

    void bottom()
    {
        // Stops at T's tile row, as the rows above it are known to hold nothing set.
        for (int row = (R.bottom - 1) / kSide; row >= T / kSide; --row) {
            bool found = false;
            for (int col = firstCol(); col <= lastCol(); ++col) {
                const IRect w = window(col, row);
                E v;
                if (bind(col, row, v)) {
                    if (isSet(v)) {
                        L = std::min(L, w.left);
                        Rt = std::max(Rt, w.right);
                        B = std::max(B, w.bottom);
                        found = true;
                    }
                    continue;
                }
                // Goes upward, so the first hit in a tile gives its lowest set row; later rows
                // only serve L and Rt.
                for (int y = w.bottom - 1; y >= w.top; --y) {
                    if (found && B == R.bottom && spansWidth())
                        break;
                    if (scanRow(y, w.left, w.right)) {
                        B = std::max(B, y + 1);
                        found = true;
                    }
                }
            }
            if (found)
                return;
        }
    }

    void left()
    {
        for (int row = T / kSide; row <= (B - 1) / kSide; ++row) {
            // Fixed for the tile row while L shrinks. With a tile side of 64, a limit of 128 ends
            // at column 127 / 64 = 1, and a limit of 130 also visits column 2, but only up to x =
            // 129.
            const int limit = L;
            bool improved = false;
            // An improvement ends the tile row, because columns further right hold only larger x.
            for (int col = firstCol(); col <= (limit - 1) / kSide && !improved; ++col) {
                const IRect w = window(col, row);
                E v;
                if (bind(col, row, v)) {
                    if (isSet(v) && w.left < L) {
                        L = w.left;
                        improved = true;
                    }
                    continue;
                }
                const int xEnd = std::min(col * kSide + kSide, limit);
                for (int y = std::max(w.top, T); y < std::min(w.bottom, B); ++y)
                    for (int x = w.left; x < xEnd; ++x)
                        if (isSet(at(x, y))) {
                            // An earlier row of this tile may already have moved L further left
                            // than x.
                            if (x < L) {
                                L = x;
                                improved = true;
                            }
                            break;
                        }
            }
            if (improved && L == R.left)
                return;
        }
    }

    void right()
    {
        for (int row = T / kSide; row <= (B - 1) / kSide; ++row) {
            const int limit = Rt;
            bool improved = false;
            // Rt is exclusive, so x = limit is the first element that could widen the box. With a
            // tile side of 64, limits of 128 and 130 both stop at column 2, the latter reading
            // down to x = 130.
            for (int col = lastCol(); col >= limit / kSide && !improved; --col) {
                const IRect w = window(col, row);
                E v;
                if (bind(col, row, v)) {
                    if (isSet(v) && w.right > Rt) {
                        Rt = w.right;
                        improved = true;
                    }
                    continue;
                }
                const int xEnd = std::max(col * kSide, limit);
                for (int y = std::max(w.top, T); y < std::min(w.bottom, B); ++y)
                    for (int x = w.right - 1; x >= xEnd; --x)
                        if (isSet(at(x, y))) {
                            if (x + 1 > Rt) {
                                Rt = x + 1;
                                improved = true;
                            }
                            break;
                        }
            }
            if (improved && Rt == R.right)
                return;
        }
    }

    const DataChannel& m_channel;
    DataChannel::TileReadOnly m_reader;
    const IRect R;
    int L, T, Rt, B;
};

template <class E> IRect search(const DataChannel& channel, const IRect& r)
{
    return Search<E>(channel, r).run();
}

} // namespace

IRect maskBounds(const DataChannel& channel, const IRect& rect)
{
    IRect r = rect;
    if (!r.isEmpty())
        r = r.intersected(channel.rect());
    // Past this point R has at least one row and column inside the channel, which keeps R.right -
    // 1 and R.bottom - 1 valid for the tile arithmetic.
    if (r.isEmpty())
        return {};
    switch (channel.type()) {
    case TypeU8:
        return search<uint8_t>(channel, r);
    case TypeU16:
        return search<uint16_t>(channel, r);
    case TypeFloat:
        return search<float>(channel, r);
    case TypeDouble:
        return search<double>(channel, r);
    default:
        return {};
    }
}

} // namespace Zenfa::DataStorage
