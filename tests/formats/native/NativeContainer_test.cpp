/*
 * Pins down the bytes of the block directory at the end of a file, and the limits of the windowed
 * streams that blocks are read through. Test files are made either by the real writer, through
 * fileOf, or by hand, through bodyWithEntries, when the entries must hold bits the writer would
 * not produce. The directory is found from the end: the last word is a length that leads back to
 * the entries and to the CRC behind them. Failures are compared by their message text, which
 * errorOf returns.
 */
#include "formats/native/BlockFileStruct.h"
#include "formats/native/ZenfaContainer.h"
#include "formats/native/ZenfaFileStruct.h"

#include "NativeFixtures.h"

#include <gtest/gtest.h>
#include <zlib.h>

using namespace Zenfa::Document::FileFormat;
using nativetest::errorOf;
using nativetest::MemoryStream;

namespace {

// The explicit length of 8 keeps the closing zero byte, which a plain C string conversion would
// drop.
const QByteArray kMagic("Zenfa\r\n\0", 8);

// A file of the given blocks (their bytes) and a directory of them.
QByteArray fileOf(const std::vector<std::pair<uint32_t, QByteArray>>& blocks)
{
    // Eight magic bytes and a 16-bit word come first, so the first block starts at byte 10. The
    // directory is written last and lists the blocks in the order given, with their sizes.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ZenfaFileStruct file(&buffer);
    file.WriteData(kMagic.constData(), 8);
    file.WriteUInt16(0);
    std::vector<BlockDirectoryItem> items;
    for (const auto& block : blocks) {
        file.WriteData(block.second.constData(), block.second.size());
        items.push_back({block.first, uint64_t(block.second.size())});
    }
    Native::WriteBlockDirectory(file, items);
    buffer.close();
    return bytes;
}

// Reads the directory through a window that starts behind the eight magic bytes, so the 16-bit
// word is still inside the window.
BlockDirectory directoryOfBody(const QByteArray& file)
{
    MemoryStream m(BaseReadWrite::LittleEndian, file);
    BlockFileStruct body(*m.stream, 8, uint64_t(file.size()) - 8);
    return Native::ReadBlockDirectory(body);
}

// 18 is 8 magic bytes, the 2-byte word, a 4-byte CRC and a 4-byte length. With no entries the CRC
// is 0, and the length is 4 because it counts the CRC but not itself.
TEST(NativeContainer, EmptyFileIsEighteenBytes)
{
    const QByteArray file = fileOf({});
    ASSERT_EQ(file.size(), 18);
    EXPECT_EQ(file.left(8), kMagic);
    EXPECT_EQ(file.mid(10), QByteArray("\0\0\0\0\4\0\0\0", 8));
    EXPECT_TRUE(directoryOfBody(file).empty());
}

// The blocks of 3, 5 and 2 bytes fill bytes 10 to 19, the entries 20 to 43, the CRC 44 to 47 and
// the length 48 to 51. The starts that come back, 3 and 8 for the second and third block, count
// from the first block and not from the start of the file.
TEST(NativeContainer, DirectoryEntriesAndTheirCrc)
{
    const QByteArray file = fileOf({{0x80000D, "abc"}, {30, "defgh"}, {0x80000F, "ij"}});
    // The blocks, 24 bytes of entries, the CRC and the length 28.
    ASSERT_EQ(file.size(), 10 + 10 + 24 + 8);
    const QByteArray entries = file.mid(20, 24);
    // An entry is the id word and then the size, both with the low byte first: 0D 00 80 00 is
    // 0x80000D, and 3 is the size of "abc".
    EXPECT_EQ(entries.left(8), QByteArray("\x0D\0\x80\0\3\0\0\0", 8));
    const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(entries.constData()), 24));
    MemoryStream m(BaseReadWrite::LittleEndian, file);
    m.stream->Seek(44);
    EXPECT_EQ(m.stream->ReadUInt32(), crc);
    EXPECT_EQ(m.stream->ReadUInt32(), 28u);

    const BlockDirectory directory = directoryOfBody(file);
    ASSERT_EQ(directory.size(), 3u);
    EXPECT_EQ(directory[1].id, 30u);
    EXPECT_EQ(directory[1].start, 3u);
    EXPECT_EQ(directory[1].size, 5u);
    EXPECT_EQ(directory[2].start, 8u);
    // The result points into the directory that was passed in, so it lives no longer than that
    // vector. An id that is not there gives null.
    EXPECT_EQ(Native::FindBlock(directory, 0x80000F), &directory[2]);
    EXPECT_EQ(Native::FindBlock(directory, 7), nullptr);

    // Every change of one byte of the entries, other than of an id word's bit 31, is caught.
    int changes = 0;
    for (int i = 0; i < 24; ++i) {
        // Byte 3 of an 8-byte entry is the high byte of its id word. Its top bit marks the 12-byte
        // form of an entry, so flipping it would change how the bytes are divided up and not just
        // their values.
        const bool idHighByte = i % 8 == 3;
        for (int x = 1; x < 256; ++x) {
            if (idHighByte && (x & 0x80))
                continue;
            QByteArray damaged = file;
            damaged[20 + i] = char(damaged[20 + i] ^ x);
            ASSERT_EQ(errorOf([&] { directoryOfBody(damaged); }), "CRC error!") << i << " " << x;
            ++changes;
        }
    }
    // 21 bytes take all 255 changes and the 3 high bytes take 127 each, 5736 in all. The count
    // shows that the loops skipped nothing else.
    EXPECT_EQ(changes, 21 * 255 + 3 * 127);
}

// A hand-made directory with the given entry bytes and their correct CRC.
QByteArray bodyWithEntries(const QByteArray& entries, uint32_t blockBytes)
{
    // The filler stands for the two bytes before the first block and for the blocks themselves.
    // The CRC covers the entries alone.
    QByteArray body(int(2 + blockBytes), 'x');
    body += entries;
    MemoryStream m;
    m.stream->WriteData(body.constData(), body.size());
    m.stream->WriteUInt32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(entries.constData()), uInt(entries.size()))));
    m.stream->WriteUInt32(uint32_t(entries.size() + 4));
    return m.bytes;
}

// A size that does not fit 32 bits makes a 12-byte entry: 2^32 + 3 is stored as the low word 3 and
// the high word 1, with bit 31 set in the id word. The stream holds a directory without any block
// data, and the starts are running sums of the sizes: 0, 5 and 5 + wide.
TEST(NativeContainer, NarrowAndWideEntriesInOneDirectory)
{
    MemoryStream m;
    const uint64_t wide = (uint64_t(1) << 32) + 3;
    EXPECT_EQ(Native::WriteBlockDirectory(*m.stream, {{0x80000D, 5}, {30, wide}, {2, 7}}), 8u + 12 + 8 + 8);
    EXPECT_EQ(m.bytes.mid(8, 12), QByteArray("\x1E\0\0\x80\3\0\0\0\1\0\0\0", 12));
    const BlockDirectory directory = Native::ReadBlockDirectory(*m.stream);
    ASSERT_EQ(directory.size(), 3u);
    EXPECT_EQ(directory[1].size, wide);
    EXPECT_EQ(directory[2].start, 5 + wide);
    EXPECT_EQ(m.stream->GetPos(), m.bytes.size() - 4);

    // Ids are the low 24 bits of the word, whatever bits 24 to 31 hold.
    QByteArray entries("\x0D\0\x80\x7F\4\0\0\0\0\0\0\0", 12);
    // With 0xFF bit 31 is set, so this entry takes 12 bytes. The 0x42 of the next one leaves the
    // bit clear, and that entry takes 8.
    entries[3] = char(0xFF);
    entries += QByteArray("\x0D\0\x80\x42\1\0\0\0", 8);
    MemoryStream hand(BaseReadWrite::LittleEndian, bodyWithEntries(entries, 5));
    const BlockDirectory masked = Native::ReadBlockDirectory(*hand.stream);
    ASSERT_EQ(masked.size(), 2u);
    EXPECT_EQ(masked[0].id, 0x80000Du);
    EXPECT_EQ(masked[0].size, 4u);
    // The same id twice is no error: both entries are kept, in order.
    EXPECT_EQ(masked[1].id, 0x80000Du);
    EXPECT_EQ(masked[1].start, 4u);
}

// The good body is 20 bytes long: 2 and 2 of filler, 8 of entries, the CRC and the length 12. A
// length of 20 would put the entries before the start of the stream; a length of 4 leaves no
// entries, and the CRC of nothing does not match the stored one.
TEST(NativeContainer, DamagedLengthsGiveErrorsNotReadsOutside)
{
    struct Case {
        uint32_t length;
        QString error;
    };
    const QByteArray good = bodyWithEntries(QByteArray("\x1E\0\0\0\2\0\0\0", 8), 2);
    for (const Case& c : {Case{0xFFFFFFF0u, "Read beyond of file!"}, Case{uint32_t(good.size()), "Read beyond of file!"},
                          Case{4, "CRC error!"}, Case{13, ""}, Case{6, ""}}) {
        QByteArray bytes = good;
        const uint32_t l = c.length;
        // Overwrites the length word alone, which the CRC does not cover.
        std::memcpy(bytes.data() + bytes.size() - 4, &l, 4);
        MemoryStream m(BaseReadWrite::LittleEndian, bytes);
        BlockFileStruct window(*m.stream, 0, uint64_t(bytes.size()));
        const QString error = errorOf([&] { Native::ReadBlockDirectory(window); });
        // A length that does not meet the entries reads on until the CRC or the end stops it.
        if (c.error.isEmpty())
            EXPECT_TRUE(error == "CRC error!" || error == "Read beyond of file!") << l << " " << error.toStdString();
        else
            EXPECT_EQ(error, c.error) << l;
    }
    MemoryStream tiny(BaseReadWrite::LittleEndian, QByteArray("abc"));
    EXPECT_EQ(errorOf([&] { Native::ReadBlockDirectory(*tiny.stream); }), "Read beyond of file!");
}

// A window is cut to what its parent holds: 10 bytes from 15 in a 16-byte parent leave 1. A start
// behind the end is moved back to the last byte, and a size of zero is refused.
TEST(NativeContainer, WindowLimits)
{
    MemoryStream m(BaseReadWrite::LittleEndian, QByteArray("0123456789abcdef"));
    BaseReadWrite& parent = *m.stream;
    BlockFileStruct last(parent, 15, 10);
    EXPECT_EQ(last.GetSize(), 1);
    EXPECT_EQ(last.ReadUInt8(), 'f');
    BlockFileStruct beyond(parent, 40, 10);
    EXPECT_EQ(beyond.Start(), 15u);
    EXPECT_EQ(beyond.GetSize(), 1);
    EXPECT_EQ(errorOf([&] { BlockFileStruct(parent, 3, 0); }), "Invalid block size!");

    // This window shows "456789ab". Position 7 is the last that Seek takes; 8, just behind the
    // end, is refused and the position stays as it was.
    BlockFileStruct w(parent, 4, 8);
    EXPECT_EQ(w.GetPos(), 0);
    EXPECT_FALSE(w.Seek(8));
    EXPECT_EQ(w.GetPos(), 0);
    EXPECT_TRUE(w.Seek(7));
    EXPECT_TRUE(w.Seek(5));
    // Four bytes from 5 would need bytes 5 to 8, one more than there are. The read fails as a
    // whole and does not move the position.
    EXPECT_EQ(errorOf([&] { w.ReadUInt32(); }), "Read beyond of file!");
    EXPECT_EQ(w.GetPos(), 5) << "nothing is read";
    EXPECT_TRUE(w.Seek(4));
    // The bytes are '8', '9', 'a', 'b', or 38 39 61 62, read with the low byte first.
    EXPECT_EQ(w.ReadUInt32(), 0x62613938u);
    w.Seek(7);
    EXPECT_EQ(errorOf([&] { w.ReadUInt16(); }), "Read beyond of file!");
    EXPECT_EQ(errorOf([&] { w.ReadDouble(); }), "Read beyond of file!");
    w.Seek(0);
    EXPECT_FALSE(w.Skip(8));
    EXPECT_TRUE(w.Skip(7));

    // A window in a window counts from its own start, in its parent's coordinates.
    BlockFileStruct inner(w, 2, 100);
    EXPECT_EQ(inner.GetSize(), 6);
    EXPECT_EQ(inner.ReadUInt8(), '6');
    EXPECT_EQ(inner.GetPos(), 1);
    // The windows share one underlying position. Reading a byte through inner at its offset 0
    // leaves w at 2 + 1, so code that takes turns between windows has to seek before it reads.
    EXPECT_EQ(w.GetPos(), 3);
    EXPECT_EQ(inner.GetCodec(), w.GetCodec()) << "the codec is shared";
}

// Nothing has been read from or written to the empty buffer, so these are the values the
// constructor sets.
TEST(NativeContainer, FileStreamStartsWithThePredictionCodec)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ZenfaFileStruct file(&buffer);
    EXPECT_EQ(Native::CodecKindOf(file.GetCodec().get()), 2u);
    EXPECT_TRUE(file.IsLittleEndian());
    EXPECT_EQ(file.width, 64u);
    EXPECT_EQ(file.resolutionY, 72.0);
    EXPECT_TRUE(file.tileList.empty());
}

} // namespace
