// Interleaved reads and writes of plane rectangles against a flat oracle: one array per channel,
// converted element by element with the scalar rules.

#include "pixels/PixelPlane_data.h"

#include "pixels/DataChannel_ops.h"
#include "pixels/DataConvert.h"
#include "pixels/PixelPlane.h"
#include "support/PlaneFixtures.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using vftest::ChannelOracle;

namespace {

// Fills buffers before a read, so that a write to row padding, to a placeholder or to a pixel
// outside the plane shows up in the comparison.
constexpr uint8_t kSentinel = 0xCD;

// One element converted by the scalar rule, through aligned storage (buffer places of interleaved
// formats need not be aligned for the element type).
void convertOne(void* dst, const void* src, int dstType, int srcType)
{
    // Eight bytes hold the largest element type used here, the double. memcpy moves the bytes in
    // and out without needing alignment at either end.
    alignas(8) uint8_t in[8], out[8];
    std::memcpy(in, src, elementSize(srcType));
    if (dstType == srcType)
        std::memcpy(out, in, elementSize(srcType));
    else
        ASSERT_TRUE(convertMemory(out, in, dstType, srcType, 1));
    // Reached only after a successful conversion; a failed ASSERT_TRUE returns first and leaves
    // the destination as it was.
    std::memcpy(dst, out, elementSize(dstType));
}

// A plane with random content per channel and its flat copy.
struct PlaneWithOracle {
    PixelPlane plane;
    // Rows follow each other without padding, in the channel's own element type. A test that
    // changes the plane must make the same change here before it compares.
    std::map<uint32_t, std::vector<uint8_t>> flat;

    PlaneWithOracle(std::mt19937& rng, ISize size, std::initializer_list<std::pair<uint32_t, int>> channels,
                    int alphabet = 0)
    {
        // The plane starts with no channels and setChannelType adds them one by one, so that each
        // can have its own element type.
        plane = PixelPlane(0, TypeU8, size, {});
        for (const auto& c : channels) {
            plane.setChannelType(c.first, c.second);
            // The same call fills the channel and returns its flat bytes, so plane and oracle
            // start out equal.
            flat[c.first] = vftest::randomize(rng, *plane.channelForWrite(c.first), alphabet);
        }
    }

    // The id must be among those given to the constructor, and the position must lie inside the
    // plane, since only the id is checked. In a 16-bit channel 150 wide, pixel (3, 2) starts at
    // byte (2 * 150 + 3) * 2 = 606.
    const uint8_t* at(uint32_t id, int x, int y) const
    {
        const std::vector<uint8_t>& f = flat.at(id);
        const uint32_t es = plane.channel(id)->elementSize();
        return f.data() + (size_t(y) * plane.width() + x) * es;
    }
};

// The name only labels failures. The entries come without an end marker, which makeFormat adds.
struct FormatCase {
    const char* name;
    std::vector<PixelFormat::Entry> entries;
};

PixelFormat makeFormat(const FormatCase& c)
{
    std::vector<PixelFormat::Entry> e = c.entries;
    // The constructor gets a bare pointer and no length, so without this marker it would read past
    // the end of the vector.
    e.push_back({PixelFormat::EndOfList, 0});
    return PixelFormat(e.data());
}

// The layouts cover packed pixels of odd size: the mixed one takes 8 + 2 + 2 + 1 = 13 bytes and
// the duplicated one 1 + 2 + 4 = 7, so elements often lie unaligned. Cyan is a channel that none
// of the planes here has, so its place must be left alone on reading and ignored on writing.
std::vector<FormatCase> formats()
{
    return {
        {"bgra8",
         {{ChannelBlue, TypeU8}, {ChannelGreen, TypeU8}, {ChannelRed, TypeU8}, {ChannelAlpha, TypeU8}}},
        {"rgb16", {{ChannelRed, TypeU16}, {ChannelGreen, TypeU16}, {ChannelBlue, TypeU16}}},
        {"rgba float",
         {{ChannelRed, TypeFloat},
          {ChannelGreen, TypeFloat},
          {ChannelBlue, TypeFloat},
          {ChannelAlpha, TypeFloat}}},
        {"mixed with double and placeholder",
         {{ChannelAlpha, TypeDouble}, {ChannelNone, TypeU16}, {ChannelRed, TypeU16}, {ChannelMask, TypeU8}}},
        {"duplicated id", {{ChannelGreen, TypeU8}, {ChannelGreen, TypeU16}, {ChannelRed, TypeFloat}}},
        {"absent channel", {{ChannelCyan, TypeU16}, {ChannelBlue, TypeU8}}},
    };
}

// The expected buffer of a read: bytes start as the sentinel; pixels inside the plane get every
// entry's value; an absent alpha reads as full opacity.
std::vector<uint8_t> expectedRead(const PlaneWithOracle& p, const IRect& rect, size_t stride,
                                  const PixelFormat& f, size_t bufferSize)
{
    std::vector<uint8_t> out(bufferSize, kSentinel);
    const IRect clip = rect.intersected(IRect(0, 0, p.plane.width(), p.plane.height()));
    for (int y = clip.top; y < clip.bottom; ++y)
        for (int x = clip.left; x < clip.right; ++x) {
            // Places count from the rectangle asked for, not from the clipped one. With a left
            // edge of -3, plane column 0 lands in the fourth pixel of the row, and the three
            // before it keep the sentinel.
            uint8_t* px = out.data() + size_t(y - rect.top) * stride + size_t(x - rect.left) * f.pixelSize();
            for (uint32_t k = 0; k < f.count(); ++k) {
                const uint32_t id = f.channelId(k);
                if (id == ChannelNone)
                    continue;
                // For a repeated id only the first entry is filled. In the duplicated format green
                // goes to byte 0, while the 16-bit green at bytes 1 and 2 keeps the sentinel.
                const uint32_t first = f.index(id);
                uint8_t* dst = px + f.offset(first);
                if (p.plane.hasChannel(id)) {
                    convertOne(dst, p.at(id, x, y), f.type(first), p.plane.channelType(id));
                } else if (id == ChannelAlpha) {
                    const uint8_t full = 255;
                    // Converting the 8-bit maximum gives full opacity in the entry's own type:
                    // 65535 for 16 bits and 1.0 for floats. Any other absent channel leaves its
                    // bytes untouched.
                    convertOne(dst, &full, f.type(first), TypeU8);
                }
            }
        }
    return out;
}

} // namespace

TEST(PlaneData, ReadMatchesTheOracleForEveryFormat)
{
    std::mt19937 rng(11);
    for (int alphabet : {0, 1}) {
        // Neither side is a multiple of the 64-pixel tile (150 = 2 * 64 + 22, 97 = 64 + 33), so
        // partly filled tiles at the right and bottom edges are read as well. The four channels
        // have four different types, which makes most entries go through a conversion.
        PlaneWithOracle p(rng, ISize(150, 97),
                          {{ChannelRed, TypeU8},
                           {ChannelGreen, TypeU16},
                           {ChannelBlue, TypeFloat},
                           {ChannelMask, TypeDouble}},
                          alphabet);
        for (const FormatCase& fc : formats()) {
            const PixelFormat f = makeFormat(fc);
            for (int round = 0; round < 12; ++round) {
                const IRect r = vftest::randomRect(rng, 150, 97, 40);
                // Every third round passes a stride of 0, which stands for rows packed at the full
                // width of the rectangle.
                const bool packed = round % 3 == 0;
                // The seven extra bytes shift the start of each row and must still hold the
                // sentinel after the read.
                const size_t stride =
                    packed ? size_t(r.width()) * f.pixelSize() : r.width() * f.pixelSize() + 7;
                const size_t size = stride * r.height();
                std::vector<uint8_t> buf(size, kSentinel);
                tGetData(p.plane, r, buf.data(), packed ? 0u : unsigned(stride), f);
                ASSERT_EQ(buf, expectedRead(p, r, stride, f, size))
                    << fc.name << " rect " << r.left << "," << r.top << "," << r.right << "," << r.bottom
                    << " alphabet " << alphabet;
            }
        }
    }
}

// Three or four 8-bit channels in a layout of as many bytes take the shuffling paths; uniform
// tiles and edge tiles among them take the per-channel one. Blocks narrower than a tile and with
// widths that are no multiple of the shuffles' 16 pixels come from the random rectangles.
TEST(PlaneData, ThreeAndFourByteLayoutsOfEightBitPlanes)
{
    std::mt19937 rng(16);
    const uint32_t rgbaIds[] = {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha};
    const uint32_t bgrIds[] = {ChannelBlue, ChannelGreen, ChannelRed};
    const PixelFormat formats[] = {PixelFormat::bgra8(), PixelFormat(rgbaIds, 4u, TypeU8),
                                   PixelFormat(rgbaIds, 3u, TypeU8), PixelFormat(bgrIds, 3u, TypeU8)};
    for (int alphabet : {0, 1, 3}) {
        PlaneWithOracle p(
            rng, ISize(200, 150),
            {{ChannelRed, TypeU8}, {ChannelGreen, TypeU8}, {ChannelBlue, TypeU8}, {ChannelAlpha, TypeU8}},
            alphabet);
        for (const PixelFormat& f : formats)
            for (int round = 0; round < 10; ++round) {
                // The first round takes the whole plane, so full tiles and edge tiles are sure to
                // be covered whatever the random rectangles hit.
                const IRect r = round == 0 ? IRect(0, 0, 200, 150) : vftest::randomRect(rng, 200, 150, 40);
                const uint32_t n = f.count();
                // Odd rounds add three bytes of padding per row, even ones are packed.
                const size_t stride = r.width() * n + (round % 2) * 3;
                std::vector<uint8_t> buf(stride * r.height(), kSentinel);
                tGetData(p.plane, r, buf.data(), unsigned(stride), f);
                ASSERT_EQ(buf, expectedRead(p, r, stride, f, buf.size()))
                    << n << " bytes, alphabet " << alphabet;

                // Write back a changed buffer and compare every channel with the oracle.
                for (size_t i = 0; i < buf.size(); ++i)
                    buf[i] = uint8_t(buf[i] * 7 + 1);
                // The factor 7 is odd, so different bytes stay different after the change and
                // channels written in the wrong order are noticed. The buffer also holds changed
                // bytes for pixels outside the plane, which the write has to skip.
                tSetData(p.plane, r, buf.data(), unsigned(stride), f);
                const IRect clip = r.intersected(IRect(0, 0, 200, 150));
                // Each entry is one byte wide, so k serves both as the entry number and as the
                // byte offset within the pixel.
                for (uint32_t k = 0; k < n; ++k)
                    for (int y = clip.top; y < clip.bottom; ++y)
                        for (int x = clip.left; x < clip.right; ++x)
                            p.flat[f.channelId(k)][size_t(y) * 200 + x] =
                                buf[size_t(y - r.top) * stride + size_t(x - r.left) * n + k];
                // All four channels are compared, also after three-byte formats, where alpha must
                // keep its content. The oracle carries over from round to round, so an error in an
                // earlier write is not covered up.
                for (auto& [id, flat] : p.flat)
                    ASSERT_EQ(vftest::contents(p.plane.channel(id)), flat) << n << " bytes, channel " << id;
            }
    }
}

// The byte layouts of three and four 8-bit entries where the plane lacks the alpha they name:
// the shuffling paths take full opacity for it, as the per-channel path does (uniform and edge
// tiles, narrow blocks and alpha in any place of the pixel).
TEST(PlaneData, ByteLayoutsWithAnAbsentAlphaReadFullOpacity)
{
    std::mt19937 rng(23);
    const uint32_t rgbaIds[] = {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha};
    const uint32_t argbIds[] = {ChannelAlpha, ChannelRed, ChannelGreen, ChannelBlue};
    // Alpha sits between two colours and green is not named at all, so the position of the filled
    // byte cannot be taken for granted.
    const uint32_t rabIds[] = {ChannelRed, ChannelAlpha, ChannelBlue};
    const PixelFormat formats[] = {PixelFormat::bgra8(), PixelFormat(rgbaIds, 4u, TypeU8),
                                   PixelFormat(argbIds, 4u, TypeU8), PixelFormat(rabIds, 3u, TypeU8)};
    for (int alphabet : {0, 1, 3}) {
        PlaneWithOracle p(rng, ISize(203, 141),
                          {{ChannelRed, TypeU8}, {ChannelGreen, TypeU8}, {ChannelBlue, TypeU8}}, alphabet);
        // Guards the premise: with an alpha channel present, the reads below would return its
        // content and the substitution would go untested.
        ASSERT_FALSE(p.plane.hasChannel(ChannelAlpha));
        // One uniform tile of green beside mixed tiles of the others.
        const uint8_t value = 77;
        // The rectangle is exactly the second tile of the top row. This write bypasses the oracle,
        // so the loop below repeats it there.
        p.plane.channelForWrite(ChannelGreen)->fillRect(IRect(64, 0, 128, 64), &value);
        for (int y = 0; y < 64; ++y)
            for (int x = 64; x < 128; ++x)
                p.flat[ChannelGreen][size_t(y) * 203 + x] = value;
        for (const PixelFormat& f : formats)
            for (int round = 0; round < 10; ++round) {
                const IRect r = round == 0 ? IRect(0, 0, 203, 141) : vftest::randomRect(rng, 203, 141, 40);
                const size_t stride = r.width() * f.pixelSize() + (round % 2) * 3;
                std::vector<uint8_t> buf(stride * r.height(), kSentinel);
                tGetData(p.plane, r, buf.data(), unsigned(stride), f);
                ASSERT_EQ(buf, expectedRead(p, r, stride, f, buf.size()))
                    << f.count() << " bytes, alphabet " << alphabet << " rect " << r.left << "," << r.top
                    << "," << r.right << "," << r.bottom;
            }
    }
}

TEST(PlaneData, AbsentAlphaReadsAsFullOpacity)
{
    PixelPlane p(RgbSet, TypeU8, ISize(70, 70), {});
    // The buffer starts at 0, so each 255 found in the fourth byte of a pixel must come from the
    // read.
    std::vector<uint8_t> bgra(70 * 70 * 4, 0);
    tGetData(p, IRect(0, 0, 70, 70), bgra.data(), 0, PixelFormat::bgra8());
    for (size_t i = 3; i < bgra.size(); i += 4)
        ASSERT_EQ(bgra[i], 255);

    // The format names nothing but the absent alpha, so the plane has no channel to contribute and
    // the read must still write the value. Each target starts at 0, and the rectangle is a single
    // pixel.
    const uint32_t ids[] = {ChannelAlpha};
    float f = 0;
    tGetData(p, IRect(3, 3, 4, 4), &f, 0, PixelFormat(ids, 1u, TypeFloat));
    EXPECT_EQ(f, 1.0f);
    uint16_t s = 0;
    tGetData(p, IRect(3, 3, 4, 4), &s, 0, PixelFormat(ids, 1u, TypeU16));
    EXPECT_EQ(s, 65535);
    double d = 0;
    tGetData(p, IRect(3, 3, 4, 4), &d, 0, PixelFormat(ids, 1u, TypeDouble));
    EXPECT_EQ(d, 1.0);
}

TEST(PlaneData, EmptyOrOutsideRectanglesTouchNothing)
{
    std::mt19937 rng(12);
    PlaneWithOracle p(rng, ISize(64, 64), {{ChannelGray, TypeU8}});
    const uint32_t ids[] = {ChannelGray};
    const PixelFormat f(ids, 1u, TypeU8);
    std::vector<uint8_t> buf(100, kSentinel);
    // In turn: no width, a start right at the exclusive edge of the plane, an end at 0 just before
    // its first pixel, and edges in reversed order.
    for (const IRect& r :
         {IRect(10, 10, 10, 20), IRect(64, 0, 70, 5), IRect(-9, -9, 0, 0), IRect(5, 5, 2, 2)}) {
        tGetData(p.plane, r, buf.data(), 10, f);
        ASSERT_EQ(buf, std::vector<uint8_t>(100, kSentinel));
        // The buffer holds only sentinels, so any pixel written by mistake would differ from the
        // oracle in the comparison after the loop.
        tSetData(p.plane, r, buf.data(), 10, f);
    }
    EXPECT_EQ(vftest::contents(p.plane.channel(ChannelGray)), p.flat[ChannelGray]);
    // The rectangle is valid, so it is the null buffer that must make the call return early. There
    // is nothing to compare; the test passes by getting through.
    tGetData(p.plane, IRect(0, 0, 5, 5), nullptr, 0, f);
}

TEST(PlaneData, WriteMatchesTheOracleAndCreatesNoChannel)
{
    std::mt19937 rng(13);
    for (const FormatCase& fc : formats()) {
        const PixelFormat f = makeFormat(fc);
        // Writing changes the plane, so each format starts with a new one. The types differ
        // between channels, so one format leads to several conversions.
        PlaneWithOracle p(rng, ISize(140, 90),
                          {{ChannelRed, TypeU8}, {ChannelGreen, TypeU16}, {ChannelBlue, TypeFloat}});
        // Taken before the first write and compared after the last one, to show that eight rounds
        // of writing never reach a copy that shared its channels.
        const PixelPlane before(p.plane);
        const auto beforeFlat = p.flat;
        const ChannelSet channelsBefore = p.plane.channels();
        for (int round = 0; round < 8; ++round) {
            const IRect r = vftest::randomRect(rng, 140, 90, 30);
            const bool packed = round % 2 == 0;
            const size_t stride = r.width() * f.pixelSize() + (packed ? 0 : 5);
            std::vector<uint8_t> buf(stride * r.height());
            // Every entry gets its own random value, placeholders and repeated ids included. A
            // write that used the second green instead of the first, or stored a placeholder
            // somewhere, would therefore fail.
            for (int y = 0; y < r.height(); ++y)
                for (int x = 0; x < r.width(); ++x)
                    for (uint32_t k = 0; k < f.count(); ++k)
                        vftest::randomElement(
                            rng, f.type(k),
                            &buf[size_t(y) * stride + size_t(x) * f.pixelSize() + f.offset(k)]);
            tSetData(p.plane, r, buf.data(), packed ? 0u : unsigned(stride), f);

            // Oracle: every channel the format names (at the first entry of its id) takes the
            // converted buffer value inside the clipped rectangle.
            const IRect clip = r.intersected(IRect(0, 0, 140, 90));
            for (auto& [id, flat] : p.flat) {
                // The loop runs over the plane's channels and not over the format's entries, so
                // ids the plane lacks drop out by themselves. A channel the format does not name
                // is skipped and must keep its content.
                const uint32_t k = f.index(id);
                if (k == PixelFormat::NoIndex)
                    continue;
                const int type = p.plane.channelType(id);
                const uint32_t es = elementSize(type);
                for (int y = clip.top; y < clip.bottom; ++y)
                    for (int x = clip.left; x < clip.right; ++x) {
                        const uint8_t* src = buf.data() + size_t(y - r.top) * stride +
                                             size_t(x - r.left) * f.pixelSize() + f.offset(k);
                        // The direction is opposite to a read: from the entry's type in the buffer
                        // to the channel's own type in the plane.
                        convertOne(flat.data() + (size_t(y) * 140 + x) * es, src, type, f.type(k));
                    }
            }
            for (auto& [id, flat] : p.flat)
                ASSERT_EQ(vftest::contents(p.plane.channel(id)), flat) << fc.name << " channel " << id;
        }
        EXPECT_EQ(p.plane.channels(), channelsBefore) << fc.name << ": writing never creates channels";
        // The copy taken before the writes still shows the old content.
        for (const auto& [id, flat] : beforeFlat)
            EXPECT_EQ(vftest::contents(before.channel(id)), flat) << fc.name << " channel " << id;
    }
}

TEST(PlaneData, WritesGoToAPrivateSlotOnly)
{
    std::mt19937 rng(14);
    PlaneWithOracle p(rng, ISize(100, 100), {{ChannelGray, TypeU8}});
    PixelPlane copy(p.plane);
    std::vector<uint8_t> ones(100 * 100, 1);
    // Both planes hold one 8-bit gray channel, so the original's format fits the copy and one byte
    // per pixel is enough. The write covers every pixel, yet the original must keep its random
    // content.
    tSetData(copy, IRect(0, 0, 100, 100), ones.data(), 0, p.plane.pixelFormat());
    EXPECT_EQ(vftest::contents(p.plane.channel(ChannelGray)), p.flat[ChannelGray]);
    EXPECT_EQ(vftest::contents(copy.channel(ChannelGray)), ones);
}

TEST(PlaneData, ConstantWritesLeaveWholeTilesUniformAndShared)
{
    PixelPlane p(RgbSet, TypeU16, ISize(200, 130), {});
    const int w = 200, h = 130;
    std::vector<uint16_t> buf(size_t(w) * h * 3);
    for (size_t i = 0; i < buf.size(); i += 3) {
        buf[i] = 1000;
        buf[i + 1] = 2000;
        // The index passes 65535 before the end of the 78000 values and wraps, but neighbouring
        // pixels still differ by 3, so no blue tile can become uniform.
        buf[i + 2] = uint16_t(i); // mixed
    }
    tSetData(p, IRect(0, 0, w, h), buf.data(), 0, p.pixelFormat());
    // A separate channel the size of one tile, filled by fillRect and not by a plane write.
    // Finding its tile in the red channel shows that sharing works across channels and across both
    // ways of writing.
    DataChannel ref(ISize(64, 64), TypeU16);
    const uint16_t v = 1000;
    ref.fillRect(ref.rect(), &v);
    const DataChannel* red = p.channel(ChannelRed);
    // The loop includes the edge tiles: 200 = 3 * 64 + 8 and 130 = 2 * 64 + 2, so the last column
    // and row are only partly covered by the write and must end up uniform and shared all the
    // same.
    for (uint32_t t = 0; t < red->tileCount(); ++t) {
        EXPECT_TRUE(red->isTileUniform(t)) << t;
        EXPECT_EQ(red->tileAt(t), ref.tileAt(0)) << "tile " << t << " is the shared tile of 1000";
    }
    EXPECT_FALSE(p.channel(ChannelBlue)->isTileUniform(0));
}

TEST(PlaneData, TypeConversionRules)
{
    PixelPlane p(GraySet, TypeU16, ISize(2, 1), {});
    const uint16_t in[2] = {1000, 65535};
    tSetData(p, IRect(0, 0, 2, 1), in, 0, p.pixelFormat());
    const uint32_t ids[] = {ChannelGray};
    uint8_t out[2];
    tGetData(p, IRect(0, 0, 2, 1), out, 0, PixelFormat(ids, 1u, TypeU8));
    // Going from 16 to 8 bits divides by 257 and rounds to nearest: 1127 / 257 gives 4, where
    // plain division of 1000 would give 3.
    EXPECT_EQ(out[0], (1000 + 127) / 257);
    EXPECT_EQ(out[1], 255);
    const uint8_t small[2] = {3, 200};
    tSetData(p, IRect(0, 0, 2, 1), small, 0, PixelFormat(ids, 1u, TypeU8));
    uint16_t back[2];
    tGetData(p, IRect(0, 0, 2, 1), back, 0, p.pixelFormat());
    // Going from 8 to 16 bits multiplies by 257, which repeats the byte in both halves: 3 becomes
    // 771 and 200 becomes 51400. The same factor takes 255 to 65535, so full scale stays full
    // scale.
    EXPECT_EQ(back[0], 3 * 257);
    EXPECT_EQ(back[1], 200 * 257);
}

// The clipped part stays at its place relative to the rectangle given, also with a stride of 0
// (the given width, not the clipped one) and when the offset needs more than 32 bits.
TEST(PlaneData, BufferAddressedFromTheGivenRectangleIn64Bits)
{
    std::mt19937 rng(15);
    PlaneWithOracle p(
        rng, ISize(8, 10),
        {{ChannelRed, TypeU16}, {ChannelGreen, TypeU16}, {ChannelBlue, TypeU16}, {ChannelAlpha, TypeU16}});
    const PixelFormat f = p.plane.pixelFormat();
    // The row stride of a 30000-pixel-wide RGBA 16-bit image, and a rectangle starting 29000 rows
    // above the plane: the first row inside lies 6.96e9 bytes into the buffer.
    const unsigned stride = 30000 * 8;
    const IRect r(0, -29000, 30000, 10);
    const size_t span = size_t(stride) * 29010;
    // Almost 7 GB of address space, but the system backs a page only once it is touched, and the
    // test touches just the rows that meet the plane. A vector would fill the whole span. The
    // mapping starts out as zeros.
    void* mem =
        mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(mem, MAP_FAILED);
    auto* base = static_cast<uint8_t*>(mem);
    tGetData(p.plane, r, base, stride, f);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 8; ++x) {
            // The cast comes before the multiplication: 29000 * 240000 is 6.96e9, which would
            // overflow 32 bits.
            const uint8_t* px = base + size_t(y + 29000) * stride + size_t(x) * 8;
            // The format is the plane's own, so no conversion takes place and the raw bytes can be
            // compared. Red is the first 16-bit entry and alpha the fourth, at byte 6.
            ASSERT_EQ(std::memcmp(px, p.at(ChannelRed, x, y), 2), 0) << x << "," << y;
            ASSERT_EQ(std::memcmp(px + 6, p.at(ChannelAlpha, x, y), 2), 0) << x << "," << y;
        }
    // Writing back from the same place changes nothing; writing zeros from there clears the plane.
    std::memset(base + size_t(29000) * stride, 0, size_t(stride) * 10);
    tSetData(p.plane, r, base, 0 /* the given width: the same stride */, f);
    for (uint32_t id : {ChannelRed, ChannelAlpha})
        EXPECT_EQ(vftest::contents(p.plane.channel(id)), std::vector<uint8_t>(8 * 10 * 2, 0));
    munmap(mem, span);
}
