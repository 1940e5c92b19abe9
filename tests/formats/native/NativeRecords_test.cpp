/*
 * Exercises the stored records of channels, planes and selections: exact bytes, faults on reading,
 * and write-then-read comparisons. Records come either from the Native writers or from bytes
 * composed by hand, and are added as blocks to a NativeFile. To read one back, finish() must come
 * after the last add(); block(0) then gives a window on the record, which the reader takes
 * together with the file's shared context. Faults are compared as text through errorOf, which
 * yields "(none)" when nothing was thrown. Pixel content is compared as raw tile bytes, so NaN
 * payloads count too.
 */
#include "document/Selection.h"
#include "pixels/PixelPlane.h"

#include "NativeFixtures.h"
#include "support/QtApplication.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

using namespace Zenfa::Document::FileFormat;
using Zenfa::ISize;
using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;
using nativetest::errorOf;
using nativetest::NativeFile;

namespace {

// Bytes per element. Negative types are powers of two, -1 to -4 giving 1, 2, 4 and 8; for instance
// -3 gives 1 << 2 = 4. A positive type is a user type whose number is itself the byte count, so
// type 3 takes 3 bytes.
int sizeOf(int type)
{
    return type < 0 ? 1 << (-type - 1) : type;
}

// Mixed tiles of a pattern, one tile uniform, NaN payloads in float channels.
DataChannel patternChannel(ISize size, int type, uint32_t seed)
{
    DataChannel channel(size, type);
    const int e = sizeOf(type);
    for (uint32_t t = 0; t < channel.tileCount(); ++t) {
        // Tile 1 gets a single value, so one channel passes through both the uniform and the mixed
        // path. The array has eight bytes to cover the largest built-in element. A channel with
        // just one tile has no uniform tile here.
        if (t == 1) {
            uint8_t value[8] = {uint8_t(seed), 2, 3, 4, 5, 6, 7, 8};
            channel.setTileValue(t, value);
            continue;
        }
        DataChannel::TileReadWrite writer(&channel, t);
        auto* bytes = static_cast<uint8_t*>(writer.data());
        // A tile holds 64 x 64 = 4096 elements, also where it reaches past the image edge. The
        // term i * 13 alone would repeat every 256 bytes; i / 777 breaks that period. With t = 0
        // and seed = 1, byte 777 is 10101 + 1 + 1 = 10103, stored as 119.
        for (int i = 0; i < 4096 * e; ++i)
            bytes[i] = uint8_t(i * 13 + t * 7 + seed + i / 777);
        // Overwrites element 2 (byte 8 for floats, byte 16 for doubles) with a NaN whose quiet bit
        // is clear for the small seeds used. A codec that passed values through float arithmetic
        // could change those bits, and a numeric comparison could not confirm them since NaN
        // differs from itself.
        if (type == -3) {
            const uint32_t nan = 0x7F800001u + seed;
            std::memcpy(bytes + 8, &nan, 4);
        } else if (type == -4) {
            const uint64_t nan = 0x7FF0000000000005ull + seed;
            std::memcpy(bytes + 16, &nan, 8);
        }
    }
    return channel;
}

// Joins the full tiles in index order, including the elements outside the image in edge tiles. Two
// channels therefore compare equal only if that padding matches as well.
QByteArray channelBytes(const DataChannel& channel)
{
    QByteArray out;
    for (uint32_t t = 0; t < channel.tileCount(); ++t) {
        DataChannel::TileReadOnly reader(&channel, t);
        out += QByteArray(static_cast<const char*>(reader.data()), int(4096 * channel.elementSize()));
    }
    return out;
}

// A channel record written alone into a block, with its bytes.
QByteArray recordOf(const DataChannel& channel, bool uniform)
{
    NativeFile f;
    f.add(25, [&](ZenfaFileStruct& s) {
        return uniform ? Native::WriteUniformChannel(s, channel) : Native::WriteChannel(s, channel);
    });
    // Drops the 10 bytes that a NativeFile holds before its first block. finish() is not called,
    // so nothing follows the record.
    return f.bytes.mid(10);
}

// Copies the integer as it lies in memory, which gives little-endian bytes on a little-endian
// host.
QByteArray le32(uint32_t v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), 4);
}

TEST(NativeRecords, StoredFormsOfChannels)
{
    // The stored bytes are width, height, a type byte (0xFF is -1) and a form byte: 0 for tiled,
    // 0x4D for uniform. One number per tile or the single value follows. 100 x 70 needs 2 x 2
    // tiles, hence four zero numbers after the two bytes "\xFF\0". Literals with embedded zeros
    // need an explicit length, or QByteArray would stop at the first zero.
    struct Case {
        const char* what;
        QByteArray stored;
        QByteArray expected;
    };
    DataChannel uniform16(ISize(5, 3), -2);
    const uint16_t v = 0x1234;
    uniform16.fillRect(uniform16.rect(), &v);
    const Case cases[] = {
        {"100 x 70 is 2 x 2 tiles", recordOf(DataChannel(ISize(100, 70), -1), false),
         le32(100) + le32(70) + QByteArray("\xFF\0\0\0\0\0", 6)},
        {"1 x 1 is one tile", recordOf(DataChannel(ISize(1, 1), -3), false),
         le32(1) + le32(1) + QByteArray("\xFD\0\0", 3)},
        {"uniform 16-bit", recordOf(uniform16, true), le32(5) + le32(3) + QByteArray("\xFE\x4D\x34\x12", 4)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.stored, c.expected) << c.what;

    struct Number {
        uint32_t value;
        QByteArray bytes;
    };
    // Tile numbers are stored seven bits per byte, lowest group first, with the top bit set while
    // more bytes follow. 128 has low bits 0 and a next group of 1, giving 80 01. The largest
    // 32-bit value takes five bytes, the last carrying its remaining four bits, 0F.
    for (const Number& n : {Number{127, "\x7F"}, Number{128, QByteArray("\x80\x01")},
                            Number{16384, QByteArray("\x80\x80\x01")}, Number{0, QByteArray(1, '\0')},
                            Number{0xFFFFFFFFu, QByteArray("\xFF\xFF\xFF\xFF\x0F")}}) {
        nativetest::MemoryStream m;
        EXPECT_EQ(Native::WriteTileNumber(*m.stream, n.value), uint64_t(n.bytes.size()));
        EXPECT_EQ(m.bytes, n.bytes);
        m.stream->Seek(0);
        EXPECT_EQ(Native::ReadTileNumber(*m.stream), n.value);
    }
    // Numbers beyond 32 bits are outside every index, however long they run.
    for (const QByteArray& bytes : {QByteArray("\x80\x80\x80\x80\x10"), QByteArray("\xFF\xFF\xFF\xFF\xFF\x01"),
                                    QByteArray(100, char(0x80)) + QByteArray(1, '\1')}) {
        nativetest::MemoryStream m(BaseReadWrite::LittleEndian, bytes);
        EXPECT_EQ(errorOf([&] { Native::ReadTileNumber(*m.stream); }), "Read error!");
    }
}

// A channel record built by hand in a block of its own, read with the given reader.
struct HandRecord {
    NativeFile f;
    // Id 25 marks the current channel form and 2 the older one. The plane test passes 0x800002
    // instead and reads through f directly.
    explicit HandRecord(const QByteArray& record, uint32_t id = 25)
    {
        f.add(id, [&](ZenfaFileStruct& s) { return uint64_t(s.WriteData(record.constData(), record.size())); });
        f.finish();
    }
    // The id of the block does not choose the reader here; current does. The older form has no
    // form byte, so its record must go to ReadChannelV1.
    QString read(DataChannel& out, bool current = true)
    {
        auto window = f.block(0);
        return errorOf([&] {
            if (current)
                Native::ReadChannel(*window, f.context, out, nullptr);
            else
                Native::ReadChannelV1(*window, f.context, out, nullptr);
        });
    }
};

TEST(NativeRecords, ChannelReadingCasesAndFaults)
{
    struct Case {
        const char* what;
        QByteArray record;
        bool current;
        QString error;
        // Type and width are compared only for cases that expect "(none)"; in the refused cases
        // they are placeholders.
        int type;
        int width;
    };
    // Type -3 with the bytes of 1.0f: 8 bytes of size, 1 of type and 4 of value make 13, with no
    // form byte between type and value.
    const QByteArray uniformFloat = le32(3000) + le32(2000) + QByteArray("\xFD\0\0\x80\x3F", 5);
    // The pixel limit is 2^28, or 65536 tiles of 4096 pixels. 300000 x 894 has fewer pixels than
    // that, but rounds up to 4688 x 14 = 65632 tiles and is refused. 16384 x 16384 and 2^22 x 64
    // come to exactly 65536 and load.
    const Case cases[] = {
        {"older form, 13 bytes, float: uniform", uniformFloat, false, "(none)", -3, 3000},
        {"form byte 1 is tiled", le32(64) + le32(64) + QByteArray("\xFF\x01\x00", 3), true, "Read error!", -1, 0},
        {"type below -4", le32(4) + le32(4) + QByteArray("\xFB\x4D\0\0\0\0\0\0\0\0", 10), true, "Damaged file!", 0, 0},
        {"width 0", le32(0) + le32(4) + QByteArray("\xFF\x4D\x01", 3), true, "Damaged file!", 0, 0},
        {"too large", le32(100000) + le32(100000) + QByteArray("\xFF\x4D\x01", 3), true, "Image is too large!", 0, 0},
        // A uniform record's tiles cost no bytes: a strip at the pixel limit one pixel wide would
        // be four million tiles from 11 bytes. The limit counts whole tiles, so the square and the
        // strip a tile high at the limit load, and the strips a few pixels narrower than those
        // tiles do not.
        {"uniform, a pixel wide at the pixel limit", le32(1) + le32(1u << 28) + QByteArray("\xFF\x4D\x01", 3), true,
         "Image is too large!", 0, 0},
        {"uniform, 16 pixels high at the pixel limit", le32(1u << 24) + le32(16) + QByteArray("\xFF\x4D\x01", 3),
         true, "Image is too large!", 0, 0},
        {"uniform, 300000 x 894", le32(300000) + le32(894) + QByteArray("\xFF\x4D\x01", 3), true,
         "Image is too large!", 0, 0},
        {"uniform square at the pixel limit", le32(16384) + le32(16384) + QByteArray("\xFF\x4D\x01", 3), true,
         "(none)", -1, 16384},
        {"uniform, a tile high at the pixel limit", le32(1u << 22) + le32(64) + QByteArray("\xFF\x4D\x01", 3),
         true, "(none)", -1, 1 << 22},
        // 16000 x 16000 is 62500 tile numbers of at least a byte each, in a record of 13 bytes.
        {"more tiles than bytes", le32(16000) + le32(16000) + QByteArray("\xFF\0\0\0\0", 5), true,
         "Read beyond of file!", 0, 0},
        {"user type value cut short", le32(4) + le32(4) + QByteArray("\x05\x4D\1\2\3", 5), true, "Read error!", 0, 0},
        {"user type value", le32(4) + le32(4) + QByteArray("\x03\x4D\1\2\3", 5), true, "(none)", 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandRecord h(c.record, c.current ? 25 : 2);
        // The starting size and type match none of the records, so both a replaced channel and an
        // untouched one can be told from the result.
        DataChannel out(ISize(7, 7), -2);
        EXPECT_EQ(h.read(out, c.current), c.error);
        if (c.error == "(none)") {
            EXPECT_EQ(out.type(), c.type);
            EXPECT_EQ(out.width(), c.width);
            uint8_t value[8] = {};
            EXPECT_TRUE(out.isUniform(value));
        } else {
            EXPECT_EQ(out.size(), ISize(7, 7)) << "a refused record leaves the channel as it was";
        }
    }
    HandRecord user(le32(4) + le32(4) + QByteArray("\x03\x4D\1\2\3", 5));
    DataChannel out;
    user.read(out);
    uint8_t value[3] = {};
    out.isUniform(value);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(value), 3), QByteArray("\1\2\3"));
    // A type of 0 would mean elements of no bytes, so it must be refused; only the exception class
    // is checked, not its text.
    HandRecord zero(le32(4) + le32(4) + QByteArray("\x00\x4D\1", 3));
    EXPECT_THROW(zero.read(out), std::runtime_error);
}

TEST(NativeRecords, UserElementTypesStoreTheirValues)
{
    DataChannel user(ISize(70, 10), 3);
    const uint8_t value[3] = {9, 8, 7};
    user.fillRect(user.rect(), value, sizeof value);
    {
        NativeFile f;
        // The plane holds the 3-byte channel under id 16, and the same id has to find it again
        // after reading.
        f.add(0x800002, [&](ZenfaFileStruct& s) { return Native::WritePlane(s, PixelPlane(user, 16)); });
        f.finish();
        PixelPlane plane;
        auto window = f.block(0);
        Native::ReadPlane(*window, f.context, plane, nullptr);
        uint8_t back[3] = {};
        ASSERT_TRUE(plane.channel(16));
        EXPECT_TRUE(plane.channel(16)->isUniform(back));
        EXPECT_EQ(QByteArray(reinterpret_cast<char*>(back), 3), QByteArray("\x09\x08\x07"));
    }
    // Tile by tile: the uniform tiles carry their values through the tile store.
    const uint8_t other[3] = {1, 2, 3};
    // Covers the whole part of the second tile that lies inside the image, since 70 pixels leave
    // it 6 columns. The tile must still count as uniform after this fill, or WriteChannel would
    // refuse the channel as it does the mixed one below.
    user.fillRect(Zenfa::IRect(64, 0, 70, 10), other, sizeof other);
    NativeFile tiled;
    tiled.add(25, [&](ZenfaFileStruct& s) { return Native::WriteChannel(s, user); });
    tiled.finish();
    DataChannel back;
    auto window = tiled.block(0);
    Native::ReadChannel(*window, tiled.context, back, nullptr);
    EXPECT_EQ(channelBytes(back), channelBytes(user));

    // A mixed tile of a user type has no stored form.
    DataChannel mixed(ISize(64, 64), 3);
    mixed.fillRect(Zenfa::IRect(0, 0, 1, 1), value, sizeof value);
    NativeFile refused;
    EXPECT_EQ(errorOf([&] { Native::WriteChannel(*refused.file, mixed); }), "Unsupported channel type!");
}

TEST(NativeRecords, PlaneRecords)
{
    // 0x201C has bits 2, 3, 4 and 13 set, so four channels, and each must appear as its own inner
    // block after the 4-byte channel set.
    PixelPlane rgba(0x201C, -1, ISize(70, 70), nullptr);
    NativeFile f;
    f.add(0x800002, [&](ZenfaFileStruct& s) { return Native::WritePlane(s, rgba); });
    f.finish();
    const QByteArray record = f.blockBytes(0);
    EXPECT_EQ(record.left(4), le32(0x201C));
    auto window = f.block(0);
    const BlockDirectory inner = Native::ReadBlockDirectory(*window);
    ASSERT_EQ(inner.size(), 4u);
    for (const BlockDirectoryEntry& e : inner) {
        EXPECT_EQ(e.id, 25u);
    }

    // Planes that write nothing: no channels, channels without tiles.
    NativeFile empty;
    // A return value of 0 goes with no output: the file keeps just its 10 leading bytes.
    EXPECT_EQ(Native::WritePlane(*empty.file, PixelPlane()), 0u);
    EXPECT_EQ(Native::WritePlane(*empty.file, PixelPlane(0x1C, -1, ISize(0, 0), nullptr)), 0u);
    EXPECT_EQ(empty.bytes.size(), 10);
}

// A plane record built by hand: the channel set and the sub-blocks (id, record).
QByteArray planeRecord(uint32_t set, const std::vector<std::pair<uint32_t, QByteArray>>& blocks)
{
    return nativetest::recordBytes(le32(set), blocks);
}

TEST(NativeRecords, PlaneReadingCasesAndFaults)
{
    const QByteArray gray = le32(3) + le32(2) + QByteArray("\xFF\x4D\x11", 3);
    // Same size as gray but with 16-bit elements, whereas wider keeps the type and changes the
    // width, so each faulty case departs from gray in one property.
    const QByteArray other = le32(3) + le32(2) + QByteArray("\xFE\x4D\x11\0", 4);
    const QByteArray wider = le32(4) + le32(2) + QByteArray("\xFF\x4D\x11", 3);
    struct Case {
        const char* what;
        QByteArray record;
        QString error;
    };
    // Set 0x6 is bits 1 and 2 and thus needs two channel records. The first case supplies them in
    // mixed forms, a current one with id 25 and an older one with id 2 whose form byte is left
    // out, and the entry with id 7 must not count as a channel. 0x7FFFFFFF sets bits 0 to 30,
    // which is 31 channels.
    const Case cases[] = {
        {"an entry of another id first", planeRecord(0x6, {{7, "xyz"}, {25, gray}, {2, gray.left(8) + "\xFF\x11"}}),
         "(none)"},
        {"no channel set", planeRecord(0, {{25, gray}}), "Damaged file!"},
        {"31 channels", planeRecord(0x7FFFFFFF, {{25, gray}}), "Damaged file!"},
        {"fewer channels than bits", planeRecord(0x6, {{25, gray}}), "Damaged file!"},
        {"element types differ", planeRecord(0x6, {{25, gray}, {25, other}}), "Damaged file!"},
        {"sizes differ", planeRecord(0x6, {{25, gray}, {25, wider}}), "Damaged file!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandRecord h(c.record, 0x800002);
        // Differs from the records in channel set, element type and size, so a plane partly
        // overwritten before a fault would show up.
        PixelPlane out(0x2, -2, ISize(9, 9), nullptr);
        auto window = h.f.block(0);
        EXPECT_EQ(errorOf([&] { Native::ReadPlane(*window, h.f.context, out, nullptr); }), c.error);
        if (c.error == "(none)") {
            EXPECT_EQ(out.channels(), 0x6u);
            EXPECT_EQ(out.size(), ISize(3, 2));
        } else {
            EXPECT_EQ(out.size(), ISize(9, 9)) << "a refused plane leaves the caller's plane as it was";
            EXPECT_EQ(out.channelType(1), -2);
        }
    }
}

// Planes of every element type and colour model, with and without alpha, through each lossless
// kind: bit for bit, and channels that shared tiles share them again.
TEST(NativeRecords, PlanesRoundTripBitForBit)
{
    // The sets use bit 1, bits 2 to 4, 5 to 8 and 9 to 11; alpha adds bit 13. With three kinds and
    // four types this makes 96 combinations, each on 3 x 2 tiles.
    const uint32_t models[] = {0x2, 0x1C, 0x1E0, 0xE00};
    for (uint32_t kind : {0u, 1u, 2u})
        for (int type : {-1, -2, -3, -4})
            for (uint32_t model : models)
                for (bool alpha : {false, true}) {
                    SCOPED_TRACE(testing::Message() << kind << " " << type << " " << model << " " << alpha);
                    const uint32_t set = model | (alpha ? 0x2000u : 0u);
                    PixelPlane plane(set, type, ISize(130, 70), nullptr);
                    uint32_t seed = 1;
                    uint32_t firstId = 0;
                    for (uint32_t id = 1; id < 31; ++id)
                        if (set & (1u << id)) {
                            if (!firstId)
                                firstId = id;
                            // Each channel gets its own seed, so channels swapped on reading would
                            // not compare equal.
                            plane.setChannel(id, patternChannel(plane.size(), type, seed++));
                        }
                    // The last channel shares the first one's tiles.
                    const uint32_t lastId = 31 - __builtin_clz(set);
                    if (lastId != firstId)
                        plane.setChannel(lastId, *plane.channel(firstId));
                    NativeFile f;
                    // The codec has to be chosen before add(), because add() runs the writer.
                    Native::SelectCodec(*f.file, kind);
                    f.add(0x800002, [&](ZenfaFileStruct& s) { return Native::WritePlane(s, plane); });
                    f.finish();
                    PixelPlane back;
                    auto window = f.block(0);
                    Native::ReadPlane(*window, f.context, back, nullptr);
                    ASSERT_EQ(back.channels(), set);
                    for (uint32_t id = 1; id < 31; ++id) {
                        if (set & (1u << id)) {
                            ASSERT_EQ(channelBytes(*back.channel(id)), channelBytes(*plane.channel(id))) << id;
                        }
                    }
                    if (lastId != firstId) {
                        // Equal bytes would also result from two separate copies, so this compares
                        // the tiles themselves.
                        EXPECT_EQ(back.channel(lastId)->tileAt(0), back.channel(firstId)->tileAt(0));
                    }
                    // As many tile records are read as the file lists, so a tile used by two
                    // channels is not decoded a second time.
                    EXPECT_EQ(f.context.recordsRead, f.file->tileList.size());
                }
}

class SelectionRecords : public ::testing::Test {
protected:
    // googletest runs this once before the first test of the suite, so the application exists
    // before any Selection is created.
    static void SetUpTestSuite() { vftest::offscreenApplication<QGuiApplication>(); }
};

TEST_F(SelectionRecords, RoundTripAndStoredFlag)
{
    Zenfa::Document::Selection selection;
    selection.SetName(QStringLiteral("Auswahl \u00e4"));
    selection.SetOffset(Zenfa::IPoint(-3, 4));
    DataChannel::shared_ptr_t mask(new DataChannel(ISize(80, 20), -1));
    const uint8_t full = 255;
    mask->fillRect(Zenfa::IRect(10, 5, 30, 15), &full);
    selection.SetMask(mask);
    NativeFile f;
    f.add(0x80000E, [&](ZenfaFileStruct& s) { return Native::WriteSelection(s, selection); });
    f.finish();
    // The flags word as stored: 0x0D, of which only bit 0 is read back.
    QByteArray& bytes = f.bytes;
    // The flags follow the name, which takes two bytes per UTF-16 unit plus one further unit. Nine
    // characters give 2 * 10 = 20 bytes into the block; block starts are counted from after the 10
    // leading bytes.
    const int flagsAt = int(10 + f.directory[0].start + 2 * (selection.Name().size() + 1));
    // Replaces just the lowest byte of the word. 0x0D is binary 1101 with bit 0 set; 0x0C further
    // down is the same with bit 0 clear, so the two reads differ in that bit alone.
    bytes[flagsAt] = char(0x0D);
    Zenfa::Document::Selection back;
    auto window = f.block(0);
    Native::ReadSelection(*window, f.context, back);
    EXPECT_EQ(back.Name(), selection.Name());
    EXPECT_TRUE(back.IsStored());
    EXPECT_EQ(back.Offset(), Zenfa::IPoint(-3, 4));
    ASSERT_TRUE(back.Mask());
    EXPECT_EQ(channelBytes(*back.Mask()), channelBytes(*mask));
    EXPECT_EQ(back.Bounds().left, selection.Bounds().left);
    EXPECT_EQ(back.Bounds().width(), selection.Bounds().width());
    EXPECT_FALSE(back.Thumbnails().empty());

    bytes[flagsAt] = char(0x0C);
    Zenfa::Document::Selection unstored;
    // A second window is opened because the first read has already advanced through its own.
    auto again = f.block(0);
    Native::ReadSelection(*again, f.context, unstored);
    EXPECT_FALSE(unstored.IsStored());
    EXPECT_EQ(unstored.Flags(), back.Flags() & ~1u) << "no other bit of the word is taken";
}

} // namespace
