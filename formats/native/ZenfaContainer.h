#pragma once
// The block directory that closes the file body and every container record inside it: the
// block ids and sizes, a CRC-32 over them and the length. One writer and one reader serve every
// level; a reader sees each block through a window (BlockFileStruct).

#include <cstdint>
#include <vector>

namespace Zenfa::Document::FileFormat {

class BaseReadWrite;

// One entry of a directory as read: the id's low 24 bits, the start relative to the record's
// base and the size.
struct BlockDirectoryEntry {
    uint32_t id;
    uint64_t start;
    uint64_t size;
};
using BlockDirectory = std::vector<BlockDirectoryEntry>;

// One entry of a directory to write, in the order the blocks were written.
struct BlockDirectoryItem {
    uint32_t id;
    uint64_t size;
};

namespace Native {

// Writes the directory at the stream's position: its entries, the CRC-32 of their bytes and
// the length. Returns the bytes written (entries + 8).
uint64_t WriteBlockDirectory(BaseReadWrite& stream, const std::vector<BlockDirectoryItem>& items);
// Reads the directory at the end of the stream (the file body or a window over one record)
// and leaves the stream after the CRC field. Throws "CRC error!" when the entries do not
// match their CRC.
BlockDirectory ReadBlockDirectory(BaseReadWrite& stream);
// The first entry with the id, or null.
const BlockDirectoryEntry* FindBlock(const BlockDirectory& directory, uint32_t id);

} // namespace Native
} // namespace Zenfa::Document::FileFormat
