/*
 * Confines positions and scalar reads to one stretch of a parent stream. No position is stored
 * here: GetPos derives it from the parent's, so moving the parent, or another window over it,
 * moves this one too. Each scalar read goes through checkRead before the base class does the
 * reading.
 */
#include "formats/native/BlockFileStruct.h"

#include "formats/FileFormatError.h"

#include <algorithm>

namespace Zenfa::Document::FileFormat {

BlockFileStruct::BlockFileStruct(BaseReadWrite& parent, uint64_t start, uint64_t length)
    : BaseReadWrite(parent), m_parent(parent)
{
    const int64_t parentSize = parent.GetSize();
    const uint64_t size = parentSize > 0 ? uint64_t(parentSize) : 0;
    // For an empty parent size - 1 would wrap, so the start becomes 0. In a parent of 100 bytes,
    // start 90 and length 50 give 10 bytes from 90.
    m_start = size > 0 ? std::min(start, size - 1) : 0;
    m_length = std::min(length, size - m_start);
    if (m_length == 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Invalid block size!"));
    SetCodec(parent.GetCodec());
    Seek(0);
}

int64_t BlockFileStruct::GetSize()
{
    return int64_t(m_length);
}

int64_t BlockFileStruct::GetPos()
{
    return m_parent.GetPos() - int64_t(m_start);
}

bool BlockFileStruct::Seek(int64_t position)
{
    if (position < 0 || uint64_t(position) >= m_length)
        return false;
    return m_parent.Seek(int64_t(m_start + uint64_t(position)));
}

uint64_t BlockFileStruct::Remaining()
{
    const int64_t pos = GetPos();
    if (pos < 0 || uint64_t(pos) >= m_length)
        return 0;
    return m_length - uint64_t(pos);
}

void BlockFileStruct::checkRead(int width)
{
    const int64_t pos = GetPos();
    // The sign is tested first: as unsigned values, a position of -1 plus a width of 2 would wrap
    // to 1 and pass.
    if (pos < 0 || uint64_t(pos) + uint64_t(width) > m_length)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read beyond of file!"));
}

uint8_t BlockFileStruct::ReadUInt8()
{
    checkRead(1);
    return BaseReadWrite::ReadUInt8();
}

uint16_t BlockFileStruct::ReadUInt16()
{
    checkRead(2);
    return BaseReadWrite::ReadUInt16();
}

uint32_t BlockFileStruct::ReadUInt32()
{
    checkRead(4);
    return BaseReadWrite::ReadUInt32();
}

uint64_t BlockFileStruct::ReadUInt64()
{
    checkRead(8);
    return BaseReadWrite::ReadUInt64();
}

float BlockFileStruct::ReadFloat()
{
    checkRead(4);
    return BaseReadWrite::ReadFloat();
}

double BlockFileStruct::ReadDouble()
{
    checkRead(8);
    return BaseReadWrite::ReadDouble();
}

} // namespace Zenfa::Document::FileFormat
