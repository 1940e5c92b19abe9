#pragma once
// What every reader of a native record checks before it reads or sizes anything, and the two
// answers of the format to a record that does not hold what it claims.

#include <cstdint>

namespace Zenfa::Document::FileFormat {

class BaseReadWrite;

namespace Native {

// "Damaged file!": a record that is missing, inconsistent or out of its range.
[[noreturn]] void ThrowDamagedFile();
// "Read beyond of file!": a count or size that the bytes left cannot hold.
[[noreturn]] void ThrowReadBeyond();

// The bytes from the stream's position to its end; 0 outside.
uint64_t BytesLeft(BaseReadWrite& stream);
// A stored count taken as signed (0 or negative: no entries) whose entries of entryBytes
// each must fit in the bytes left ("Read beyond of file!"), checked before anything is sized.
uint32_t ReadEntryCount(BaseReadWrite& stream, uint64_t entryBytes);

} // namespace Native
} // namespace Zenfa::Document::FileFormat
