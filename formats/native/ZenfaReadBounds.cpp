/*
 * Stops a cut-off or inconsistent record with an exception before its claimed size is used; the
 * count check measures the claim against the bytes left.
 */
#include "formats/native/ZenfaReadBounds.h"

#include "formats/BaseReadWrite.h"
#include "formats/FileFormatError.h"

namespace Zenfa::Document::FileFormat::Native {

void ThrowDamagedFile()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

void ThrowReadBeyond()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read beyond of file!"));
}

uint64_t BytesLeft(BaseReadWrite& stream)
{
    const int64_t size = stream.GetSize(), pos = stream.GetPos();
    return pos >= 0 && pos < size ? uint64_t(size - pos) : 0;
}

uint32_t ReadEntryCount(BaseReadWrite& stream, uint64_t entryBytes)
{
    const int32_t count = int32_t(stream.ReadUInt32());
    if (count <= 0)
        return 0;
    // The product is taken in 64 bits, so a large count of small entries cannot wrap past the
    // test: 10 entries of 17 bytes need 170 bytes left.
    if (uint64_t(count) * entryBytes > BytesLeft(stream))
        ThrowReadBeyond();
    return uint32_t(count);
}

} // namespace Zenfa::Document::FileFormat::Native
