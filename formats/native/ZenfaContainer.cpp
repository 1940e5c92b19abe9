/*
 * Writes and reads the directory that ends a stream: entries, CRC, then length. The reader works
 * backwards from the last four bytes, so nothing may follow the directory. Block positions are not
 * stored but summed from the sizes, so the entries must be in the order of the blocks.
 */
#include "formats/native/ZenfaContainer.h"

#include "formats/BaseReadWrite.h"
#include "formats/FileFormatError.h"
#include "formats/native/ZenfaReadBounds.h"

#include <QByteArray>

#include <zlib.h>

namespace Zenfa::Document::FileFormat::Native {

namespace {

// The top bit of an id word marks an entry with a 64-bit size, 12 bytes long and not 8.
constexpr uint32_t kWideSize = 0x80000000u;

// Builds the bytes in the stream's own order, so that writer and reader compute the CRC over the
// same bytes. In four bytes, 0x0102 gives 02 01 00 00 in little-endian order.
void appendValue(QByteArray& out, uint64_t value, int width, bool littleEndian)
{
    for (int i = 0; i < width; ++i) {
        const int shift = littleEndian ? 8 * i : 8 * (width - 1 - i);
        out.append(char((value >> shift) & 0xFF));
    }
}

uint32_t crcOf(const QByteArray& bytes)
{
    return uint32_t(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

} // namespace

uint64_t WriteBlockDirectory(BaseReadWrite& stream, const std::vector<BlockDirectoryItem>& items)
{
    // With no entries the CRC field is 0 and the length 4, which the reader accepts without
    // entering its loop.
    if (items.empty()) {
        stream.WriteUInt32(0);
        stream.WriteUInt32(4);
        return 8;
    }
    const bool le = stream.IsLittleEndian();
    QByteArray entries;
    for (const BlockDirectoryItem& item : items) {
        if ((item.size >> 32) == 0) {
            appendValue(entries, item.id, 4, le);
            appendValue(entries, item.size, 4, le);
        } else {
            appendValue(entries, item.id | kWideSize, 4, le);
            appendValue(entries, item.size, 8, le);
        }
    }
    stream.WriteData(entries.constData(), entries.size());
    stream.WriteUInt32(crcOf(entries));
    // The length covers the entries and the CRC but not itself: two short entries give 16 + 4 =
    // 20, and 24 bytes are written.
    const uint32_t length = uint32_t(uint64_t(entries.size()) + 4);
    stream.WriteUInt32(length);
    return uint64_t(length) + 4;
}

BlockDirectory ReadBlockDirectory(BaseReadWrite& stream)
{
    const int64_t size = stream.GetSize();
    if (size < 4 || !stream.Seek(size - 4))
        ThrowReadBeyond();
    const uint32_t length = stream.ReadUInt32();
    // Checking the length first keeps the seek target from going below zero.
    if (uint64_t(length) > uint64_t(size - 4) || !stream.Seek(size - 4 - int64_t(length)))
        ThrowReadBeyond();
    BlockDirectory directory;
    uint32_t expected = 0;
    if (length >= 5) {
        const bool le = stream.IsLittleEndian();
        QByteArray entries;
        uint32_t remaining = length;
        // Continuing that example, the count goes 20, 12, 4 and stops with the CRC still unread.
        uint64_t start = 0;
        // A length that does not match the entries wraps the count and reads on until the CRC
        // check or a read past the end stops it; every entry costs at least 8 bytes of the stream.
        while (remaining > 4) {
            const uint32_t word = stream.ReadUInt32();
            appendValue(entries, word, 4, le);
            uint64_t blockSize;
            if (word & kWideSize) {
                blockSize = stream.ReadUInt64();
                appendValue(entries, blockSize, 8, le);
                remaining -= 12;
            } else {
                blockSize = stream.ReadUInt32();
                appendValue(entries, blockSize, 4, le);
                remaining -= 8;
            }
            // Blocks of 10 and 20 bytes get the starts 0 and 10.
            directory.push_back({word & 0xFFFFFF, start, blockSize});
            start += blockSize;
        }
        expected = crcOf(entries);
    }
    const uint32_t stored = stream.ReadUInt32();
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    if (stored != expected)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "CRC error!"));
#else
    (void)stored;
    (void)expected;
#endif
    return directory;
}

const BlockDirectoryEntry* FindBlock(const BlockDirectory& directory, uint32_t id)
{
    for (const BlockDirectoryEntry& entry : directory)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

} // namespace Zenfa::Document::FileFormat::Native
