#include "pixels/PixelPlane_data.h"

#include "frame/JobsPool.h"
#include "frame/PixelFill.h"
#include "pixels/DataChannel.h"
#include "pixels/DataConvert.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

namespace Zenfa::DataStorage {

namespace {

constexpr int kSide = DataChannel::TileSide;

// One entry to move: the layout of the first entry of its id and the plane's channel (null when
// the plane lacks it).
struct Transfer {
    uint32_t id;
    int type;
    uint32_t offset;
    uint32_t size;
    DataChannel* channel;
};

// The common preparation: rectangle clipped to the plane, stride worked out, tile rows.
struct Job {
    IRect given;
    IRect clip;
    uint8_t* buffer;
    int64_t stride;
    uint32_t pixelSize;
    std::vector<Transfer> transfers;
};

bool prepare(Job& job, const PixelPlane& plane, const IRect& rect, const void* buffer, unsigned stride,
             const PixelFormat& format)
{
    const IRect area(0, 0, plane.width(), plane.height());
    job.given = rect;
    job.clip = rect.isEmpty() ? rect : rect.intersected(area);
    if (job.clip.isEmpty() || !buffer)
        return false;
    job.buffer = static_cast<uint8_t*>(const_cast<void*>(buffer));
    job.pixelSize = format.pixelSize();
    // 64-bit arithmetic throughout: a 30000 x 30000 RGBA 16-bit plane spans more than 4 GB.
    job.stride = stride ? int64_t(stride) : (int64_t(rect.right) - rect.left) * job.pixelSize;
    return true;
}

// Runs the block function over the rows of a block in as few calls as the converters' 32-bit
// strides allow: one call normally, one per row for strides beyond 2 GB.
// f(first row, row count, stride for the call); the first row's buffer bytes lie first row x
// stride further on.
template <class F> void forRowRuns(int64_t stride, int height, F f)
{
    if (stride <= INT32_MAX) {
        f(0, height, int32_t(stride));
        return;
    }
    for (int y = 0; y < height; ++y)
        f(y, 1, 0);
}

void runTiles(const Job& job,
              const std::function<void(uint32_t col, uint32_t row, const IRect& block, uint8_t* at)>& perTile)
{
    const uint32_t col0 = uint32_t(job.clip.left) / kSide;
    const uint32_t col1 = (uint32_t(job.clip.right) + kSide - 1) / kSide;
    const uint32_t row0 = uint32_t(job.clip.top) / kSide;
    const uint32_t row1 = (uint32_t(job.clip.bottom) + kSide - 1) / kSide;
    const JobsPool::RangeJob rows = [&](uint32_t from, uint32_t to) {
        for (uint32_t row = from; row < to; ++row)
            for (uint32_t col = col0; col < col1; ++col) {
                const int32_t tx = int32_t(col) * kSide;
                const int32_t ty = int32_t(row) * kSide;
                const IRect block(std::max(tx, job.clip.left), std::max(ty, job.clip.top),
                                  std::min(tx + kSide, job.clip.right),
                                  std::min(ty + kSide, job.clip.bottom));
                uint8_t* at = job.buffer + job.stride * (int64_t(block.top) - job.given.top) +
                              int64_t(job.pixelSize) * (int64_t(block.left) - job.given.left);
                perTile(col, row, block, at);
            }
    };
    // Within a pool job the tiles run on the calling thread.
    JobsPool::parallelFor(row0, row1, rows, 1, JobsPool::insideJob() ? 1 : 0);
}

size_t offsetInTile(const IRect& block, uint32_t elementSize)
{
    return (size_t(block.top % kSide) * kSide + size_t(block.left % kSide)) * elementSize;
}

// The common 8-bit layouts of three and four channels (RGB, BGR, RGBA, BGRA and the like) over as
// many 8-bit channels: the channel of entry k is byte k of every pixel. Such tiles move with byte
// shuffles, 16 pixels a step (three channels need SSSE3's). An absent channel (only a read's
// alpha is kept absent, and it reads as full opacity) takes its bytes from a row of 255s. Gives
// the channel count, or 0 for any other layout.
uint32_t packedU8Channels(const std::vector<Transfer>& transfers, uint32_t pixelSize)
{
    const size_t count = transfers.size();
    if ((count != 3 && count != 4) || pixelSize != count || simdLevel() == 0)
        return 0;
    if (count == 3 && !processorHasSsse3())
        return 0;
    bool present = false;
    for (uint32_t k = 0; k < count; ++k) {
        const Transfer& t = transfers[k];
        if (t.type != TypeU8 || t.offset != k || (t.channel && t.channel->type() != TypeU8))
            return 0;
        present = present || t.channel;
    }
    return present ? uint32_t(count) : 0;
}

// The first channel of the transfers that the plane has (packedU8Channels makes sure of one).
const DataChannel* firstPresent(const std::vector<Transfer>& transfers)
{
    for (const Transfer& t : transfers)
        if (t.channel)
            return t.channel;
    return nullptr;
}

// The bytes of an absent alpha in an 8-bit layout: full opacity, one tile row of them.
alignas(16) const uint8_t kOpaqueRow[kSide] = {
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};

#if defined(__SSE2__)
// Byte shuffles between three 16-byte vectors of 16 three-byte pixels and three of 16 bytes of
// one channel each: interleave[b][c] picks, for interleaved vector b, the bytes of channel c;
// deinterleave[c][b] picks, for channel c, its bytes in interleaved vector b (-1 picks none).
struct TripleShuffles {
    int8_t interleave[3][3][16];
    int8_t deinterleave[3][3][16];
};

constexpr TripleShuffles makeTripleShuffles()
{
    TripleShuffles t{};
    for (int b = 0; b < 3; ++b)
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 16; ++i) {
                const int at = 16 * b + i;
                t.interleave[b][c][i] = int8_t(at % 3 == c ? at / 3 : -1);
                const int from = 3 * i + c;
                t.deinterleave[c][b][i] = int8_t(from / 16 == b ? from % 16 : -1);
            }
    return t;
}

alignas(16) constexpr TripleShuffles kTriple = makeTripleShuffles();

inline __m128i loadShuffle(const int8_t* mask)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask));
}
#endif

// Three-channel rows; the callers check processorHasSsse3() first.
#if defined(__SSE2__)
__attribute__((target("ssse3")))
#endif
void interleaveTriple(uint8_t* dst, const uint8_t* const c[3], int n)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x + 16 <= n; x += 16) {
        const __m128i v[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(c[0] + x)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(c[1] + x)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(c[2] + x))};
        __m128i* out = reinterpret_cast<__m128i*>(dst + size_t(x) * 3);
        for (int b = 0; b < 3; ++b) {
            const __m128i p0 = _mm_shuffle_epi8(v[0], loadShuffle(kTriple.interleave[b][0]));
            const __m128i p1 = _mm_shuffle_epi8(v[1], loadShuffle(kTriple.interleave[b][1]));
            const __m128i p2 = _mm_shuffle_epi8(v[2], loadShuffle(kTriple.interleave[b][2]));
            _mm_storeu_si128(out + b, _mm_or_si128(_mm_or_si128(p0, p1), p2));
        }
    }
#endif
    for (; x < n; ++x)
        for (int k = 0; k < 3; ++k)
            dst[size_t(x) * 3 + k] = c[k][x];
}

#if defined(__SSE2__)
__attribute__((target("ssse3")))
#endif
void deinterleaveTriple(uint8_t* const c[3], const uint8_t* src, int n)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x + 16 <= n; x += 16) {
        const __m128i* in = reinterpret_cast<const __m128i*>(src + size_t(x) * 3);
        const __m128i v[3] = {_mm_loadu_si128(in), _mm_loadu_si128(in + 1), _mm_loadu_si128(in + 2)};
        for (int k = 0; k < 3; ++k) {
            const __m128i p0 = _mm_shuffle_epi8(v[0], loadShuffle(kTriple.deinterleave[k][0]));
            const __m128i p1 = _mm_shuffle_epi8(v[1], loadShuffle(kTriple.deinterleave[k][1]));
            const __m128i p2 = _mm_shuffle_epi8(v[2], loadShuffle(kTriple.deinterleave[k][2]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(c[k] + x), _mm_or_si128(_mm_or_si128(p0, p1), p2));
        }
    }
#endif
    for (; x < n; ++x)
        for (int k = 0; k < 3; ++k)
            c[k][x] = src[size_t(x) * 3 + k];
}

void interleaveQuad(uint8_t* dst, const uint8_t* const c[4], int n)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x + 16 <= n; x += 16) {
        const __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c[0] + x));
        const __m128i c1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c[1] + x));
        const __m128i c2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c[2] + x));
        const __m128i c3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c[3] + x));
        const __m128i lo01 = _mm_unpacklo_epi8(c0, c1), hi01 = _mm_unpackhi_epi8(c0, c1);
        const __m128i lo23 = _mm_unpacklo_epi8(c2, c3), hi23 = _mm_unpackhi_epi8(c2, c3);
        __m128i* out = reinterpret_cast<__m128i*>(dst + size_t(x) * 4);
        _mm_storeu_si128(out + 0, _mm_unpacklo_epi16(lo01, lo23));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(lo01, lo23));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(hi01, hi23));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(hi01, hi23));
    }
#endif
    for (; x < n; ++x)
        for (int k = 0; k < 4; ++k)
            dst[size_t(x) * 4 + k] = c[k][x];
}

void deinterleaveQuad(uint8_t* const c[4], const uint8_t* src, int n)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x + 16 <= n; x += 16) {
        const __m128i* in = reinterpret_cast<const __m128i*>(src + size_t(x) * 4);
        const __m128i v0 = _mm_loadu_si128(in + 0), v1 = _mm_loadu_si128(in + 1);
        const __m128i v2 = _mm_loadu_si128(in + 2), v3 = _mm_loadu_si128(in + 3);
        // Three rounds of byte interleaving gather each channel's bytes into runs of eight.
        const __m128i t0 = _mm_unpacklo_epi8(v0, v1), t1 = _mm_unpackhi_epi8(v0, v1);
        const __m128i t2 = _mm_unpacklo_epi8(v2, v3), t3 = _mm_unpackhi_epi8(v2, v3);
        const __m128i u0 = _mm_unpacklo_epi8(t0, t1), u1 = _mm_unpackhi_epi8(t0, t1);
        const __m128i u2 = _mm_unpacklo_epi8(t2, t3), u3 = _mm_unpackhi_epi8(t2, t3);
        const __m128i w0 = _mm_unpacklo_epi8(u0, u1), w1 = _mm_unpackhi_epi8(u0, u1);
        const __m128i w2 = _mm_unpacklo_epi8(u2, u3), w3 = _mm_unpackhi_epi8(u2, u3);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(c[0] + x), _mm_unpacklo_epi64(w0, w2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(c[1] + x), _mm_unpackhi_epi64(w0, w2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(c[2] + x), _mm_unpacklo_epi64(w1, w3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(c[3] + x), _mm_unpackhi_epi64(w1, w3));
    }
#endif
    for (; x < n; ++x)
        for (int k = 0; k < 4; ++k)
            c[k][x] = src[size_t(x) * 4 + k];
}

// A tile of every channel of a packed 8-bit layout of N channels into the interleaved block; an
// absent channel reads the row of full opacity.
template <size_t... K>
void interleaveTile(const Job& job, uint32_t n, const IRect& block, uint8_t* at, std::index_sequence<K...>)
{
    constexpr size_t count = sizeof...(K);
    const DataChannel::TileReadOnly r[count] = {{job.transfers[K].channel, n}...};
    const size_t o = offsetInTile(block, 1);
    const uint8_t* const base[count] = {
        job.transfers[K].channel ? static_cast<const uint8_t*>(r[K].data()) + o : kOpaqueRow...};
    const size_t step[count] = {(job.transfers[K].channel ? size_t(kSide) : size_t(0))...};
    for (int y = 0; y < block.height(); ++y) {
        const uint8_t* const c[count] = {base[K] + size_t(y) * step[K]...};
        if constexpr (count == 4)
            interleaveQuad(at + y * job.stride, c, block.width());
        else
            interleaveTriple(at + y * job.stride, c, block.width());
    }
}

// The interleaved block into a tile of every channel of a packed 8-bit layout of N channels;
// false (nothing written) when a tile cannot be bound.
template <class Content, size_t... K>
bool deinterleaveTile(const Job& job, uint32_t col, uint32_t row, uint32_t n, const IRect& block,
                      const uint8_t* at, Content content, std::index_sequence<K...>)
{
    using Writer = DataChannel::TileReadWrite;
    constexpr size_t count = sizeof...(K);
    Writer wr[count] = {{job.transfers[K].channel, n, Writer::FullCheck,
                         content(*job.transfers[K].channel, col, row, block, true)}...};
    for (const Writer& w : wr)
        if (!w.isBound())
            return false;
    const size_t o = offsetInTile(block, 1);
    for (int y = 0; y < block.height(); ++y) {
        uint8_t* const c[count] = {static_cast<uint8_t*>(wr[K].data()) + o + size_t(y) * kSide...};
        if constexpr (count == 4)
            deinterleaveQuad(c, at + y * job.stride, block.width());
        else
            deinterleaveTriple(c, at + y * job.stride, block.width());
    }
    return true;
}

} // namespace

template <>
void tGetData<PixelPlane>(const PixelPlane& plane, const IRect& rect, void* buffer, unsigned stride,
                          const PixelFormat& format)
{
    Job job;
    if (!prepare(job, plane, rect, buffer, stride, format))
        return;
    for (uint32_t k = 0; k < format.count(); ++k) {
        const uint32_t id = format.channelId(k);
        if (id == ChannelNone)
            continue;
        const uint32_t first = format.index(id);
        const uint32_t layout = first == PixelFormat::NoIndex ? k : first;
        auto* ch = const_cast<DataChannel*>(plane.channel(id));
        if (!ch && id != ChannelAlpha)
            continue;
        job.transfers.push_back(
            {id, format.type(layout), format.offset(layout), elementSize(format.type(layout)), ch});
    }
    if (job.transfers.empty())
        return;

    // Full opacity in each entry type, converted once.
    std::vector<uint8_t> opaque(job.transfers.size() * 8);
    std::vector<char> hasOpaque(job.transfers.size(), 0);
    for (size_t i = 0; i < job.transfers.size(); ++i) {
        const uint8_t full = 255;
        if (!job.transfers[i].channel)
            hasOpaque[i] = convertMemory(&opaque[i * 8], &full, job.transfers[i].type, TypeU8, 1) ? 1 : 0;
    }

    // Each tile's channels all move on the thread that takes the tile, and tiles cover disjoint
    // pixels of the buffer: whole interleaved pixels may be written at once.
    const uint32_t packed = packedU8Channels(job.transfers, job.pixelSize);
    runTiles(job, [&](uint32_t col, uint32_t row, const IRect& block, uint8_t* at) {
        const int w = block.width();
        const int h = block.height();
        if (packed) {
            const uint32_t n = row * firstPresent(job.transfers)->tilesAcross() + col;
            bool mixed = true;
            for (const Transfer& t : job.transfers)
                mixed = mixed && (!t.channel || (n < t.channel->tileCount() && !t.channel->isTileUniform(n)));
            if (mixed) {
                if (packed == 4)
                    interleaveTile(job, n, block, at, std::make_index_sequence<4>());
                else
                    interleaveTile(job, n, block, at, std::make_index_sequence<3>());
                return;
            }
        }
        for (size_t i = 0; i < job.transfers.size(); ++i) {
            const Transfer& t = job.transfers[i];
            uint8_t* dst = at + t.offset;
            if (!t.channel) {
                if (hasOpaque[i])
                    forRowRuns(job.stride, h, [&](int y, int rows, int32_t s) {
                        fillPixelsConvert(dst + y * job.stride, &opaque[i * 8], t.size, uint32_t(w), rows,
                                          job.pixelSize, s);
                    });
                continue;
            }
            const DataChannel& ch = *t.channel;
            const uint32_t n = row * ch.tilesAcross() + col;
            if (n >= ch.tileCount())
                continue;
            if (ch.isTileUniform(n)) {
                uint8_t value[256], converted[256];
                ch.tileValue(n, value);
                const uint8_t* v = value;
                if (ch.type() != t.type) {
                    if (!convertMemory(converted, value, t.type, ch.type(), 1))
                        continue;
                    v = converted;
                }
                forRowRuns(job.stride, h, [&](int y, int rows, int32_t s) {
                    fillPixelsConvert(dst + y * job.stride, v, t.size, uint32_t(w), rows, job.pixelSize, s);
                });
                continue;
            }
            DataChannel::TileReadOnly reader(&ch, n);
            const uint32_t es = ch.elementSize();
            const uint8_t* src = static_cast<const uint8_t*>(reader.data()) + offsetInTile(block, es);
            forRowRuns(job.stride, h, [&](int y, int rows, int32_t s) {
                convertBlock(dst + y * job.stride, src + size_t(y) * kSide * es, t.type, ch.type(), w, rows,
                             int(job.pixelSize), int(es), s, int(kSide * es));
            });
        }
    });
}

template <>
void tSetData<PixelPlane>(PixelPlane& plane, const IRect& rect, const void* buffer, unsigned stride,
                          const PixelFormat& format)
{
    Job job;
    if (!prepare(job, plane, rect, buffer, stride, format))
        return;
    for (uint32_t k = 0; k < format.count(); ++k) {
        const uint32_t id = format.channelId(k);
        if (id == ChannelNone || !plane.hasChannel(id))
            continue;
        const uint32_t layout = format.index(id) == PixelFormat::NoIndex ? k : format.index(id);
        // Made private once here rather than per tile: every worker then finds the slot private.
        DataChannel* ch = plane.channelForWrite(id);
        if (ch)
            job.transfers.push_back(
                {id, format.type(layout), format.offset(layout), elementSize(format.type(layout)), ch});
    }
    if (job.transfers.empty())
        return;

    const uint32_t packed = packedU8Channels(job.transfers, job.pixelSize);
    using Writer = DataChannel::TileReadWrite;
    // A block that covers all of a tile inside the channel replaces its elements: a tile made
    // private for it need not copy the shared one first.
    auto content = [](const DataChannel& ch, uint32_t col, uint32_t row, const IRect& block, bool converts) {
        const int32_t tx = int32_t(col) * kSide, ty = int32_t(row) * kSide;
        const IRect whole = IRect(tx, ty, tx + kSide, ty + kSide).intersected(ch.rect());
        return converts && block == whole ? Writer::OverwriteContent : Writer::KeepContent;
    };
    runTiles(job, [&](uint32_t col, uint32_t row, const IRect& block, uint8_t* at) {
        const int w = block.width();
        const int h = block.height();
        const uint32_t n0 = row * job.transfers[0].channel->tilesAcross() + col;
        if (packed && n0 < job.transfers[0].channel->tileCount()) {
            const bool done =
                packed == 4
                    ? deinterleaveTile(job, col, row, n0, block, at, content, std::make_index_sequence<4>())
                    : deinterleaveTile(job, col, row, n0, block, at, content, std::make_index_sequence<3>());
            if (done)
                return;
        }
        for (const Transfer& t : job.transfers) {
            DataChannel& ch = *t.channel;
            const uint32_t n = row * ch.tilesAcross() + col;
            if (n >= ch.tileCount())
                continue;
            const bool converts =
                t.type == ch.type() || (isStandardType(t.type) && isStandardType(ch.type()));
            Writer writer(&ch, n, Writer::FullCheck, content(ch, col, row, block, converts));
            const uint32_t es = ch.elementSize();
            uint8_t* dst = static_cast<uint8_t*>(writer.data()) + offsetInTile(block, es);
            const uint8_t* src = at + t.offset;
            forRowRuns(job.stride, h, [&](int y, int rows, int32_t s) {
                convertBlock(dst + size_t(y) * kSide * es, src + y * job.stride, ch.type(), t.type, w, rows,
                             int(es), int(job.pixelSize), int(kSide * es), s);
            });
        }
    });
}

} // namespace Zenfa::DataStorage
