#pragma once
// Coded input taken from a stream in blocks instead of a byte at a time, for the codecs whose
// loops consume one byte after another (the run-length codes of bitmaps). Each byte asked of the
// stream itself is a virtual call and a device read; here it is an index into a block. give back
// returns the bytes read ahead and not used to the stream, so that the stream stands after the
// last byte used: a codec calls it from Finish, before anything else reads the stream.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zenfa::Document::FileFormat {

class BaseReadWrite;

class CodecReadAhead {
public:
    explicit CodecReadAhead(BaseReadWrite* stream) : m_stream(stream) {}

    // The next byte; "Read error!" at the end of the input.
    uint8_t byte() { return m_next < m_data.size() ? m_data[m_next++] : refill(); }
    // Up to size bytes into buffer; the bytes given (fewer at the end of the input).
    int64_t read(uint8_t* buffer, int64_t size);
    // Makes count bytes (at most a block) ready unless the input ends first; the bytes ready,
    // readable at peek() and consumed by skip.
    size_t ensure(size_t count);
    const uint8_t* peek() const { return m_data.data() + m_next; }
    void skip(size_t count) { m_next += count; }
    // Seeks the stream back over the bytes read ahead and not used, and forgets them.
    void giveBack();

    static constexpr size_t Block = 64 * 1024;

private:
    uint8_t refill();

    BaseReadWrite* m_stream;
    std::vector<uint8_t> m_data;
    size_t m_next = 0;
};

} // namespace Zenfa::Document::FileFormat
