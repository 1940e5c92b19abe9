#pragma once
// A window over one block of a parent stream (the file's stream or another window): positions
// count from the block's start, a seek must land inside the block, and scalar reads that would
// pass its end throw "Read beyond of file!" without reading. Raw byte reads, codec bodies and
// writes are not limited; a reader that uses them checks its bounds itself.
//
// The window shares the parent's device, byte order and current codec; the parent must outlive
// it.

#include "formats/BaseReadWrite.h"

#include <cstdint>

namespace Zenfa::Document::FileFormat {

class BlockFileStruct : public BaseReadWrite {
public:
    // start is cut back to the parent's last byte and length to what the parent holds from
    // there; a window of no bytes throws "Invalid block size!". Positioned at 0.
    BlockFileStruct(BaseReadWrite& parent, uint64_t start, uint64_t length);

    int64_t GetSize() override;
    int64_t GetPos() override;
    // False, with the position unchanged, unless 0 <= position < length: a seek to the end is
    // refused too, so a skip that reaches the end reports it.
    bool Seek(int64_t position) override;

    uint8_t ReadUInt8() override;
    uint16_t ReadUInt16() override;
    uint32_t ReadUInt32() override;
    uint64_t ReadUInt64() override;
    float ReadFloat() override;
    double ReadDouble() override;

    // In the parent's coordinates.
    uint64_t Start() const { return m_start; }
    uint64_t Length() const { return m_length; }
    // The bytes from the position to the end (0 when the position is outside).
    uint64_t Remaining();

private:
    void checkRead(int width);

    BaseReadWrite& m_parent;
    uint64_t m_start;
    uint64_t m_length;
};

} // namespace Zenfa::Document::FileFormat
