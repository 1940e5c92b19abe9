#pragma once
// The zlib state machine that the TIFF, PSD and PNG zip codecs share: one zlib-wrapped stream
// inflated or deflated row by row, its input read 64 KiB at a time (4096 bytes for a stream alone)
// and its output written through a 4096-byte buffer. When the stream ends, the bytes zlib did not
// consume are given back (a seek back, or pushed back into a device that cannot seek), so that the
// device stands just after the compressed data; a stream its device carries alone (ZlibAlone) ends
// otherwise, as said there.
// zlib's failures throw its own message, untranslated, or the owner's text when it leaves none.
//
// State: Idle until the first inflate or deflate; Finish returns to it, ending any zlib stream
// still open. Inflating and deflating are never mixed: a call of the other kind ends the stream.

#include <QString>

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace Zenfa::Document::FileFormat {

class BaseReadWrite;

namespace Codecs {

// A stream that its device carries alone (PNG's IDAT chunks, joined): at its end nothing is given
// back and the rows become Idle, so that a further inflate starts a new stream on what follows;
// input that runs out before the end ends the stream too, with the bytes produced so far; a
// request filled just before the checksum reads on to take it, so that the last row leaves the
// rows Idle. A deflate call with no bytes writes nothing (the device cuts chunks by its writes).
struct ZlibAlone {
    bool raw = false; // a deflate stream without zlib header and checksum
    int32_t level = Z_DEFAULT_COMPRESSION;
};

class ZlibRows {
public:
    enum State : uint32_t {
        Inflating = 0,
        InflatingData = 1,
        InflateEnded = 2,
        Deflating = 3,
        DeflatingData = 4,
        Idle = 5
    };

    // Bytes read are mapped through inputTable when it is given (and mapped back when returned).
    ZlibRows(BaseReadWrite* stream, QString emptyMessage, const uint8_t* inputTable = nullptr);
    // zlib's failures without a message of their own throw an empty text.
    ZlibRows(BaseReadWrite* stream, ZlibAlone alone);
    ZlibRows(const ZlibRows&) = delete;
    ZlibRows& operator=(const ZlibRows&) = delete;
    ~ZlibRows();

    // The bytes produced: count, or fewer when the stream ends inside the request; 0 when the
    // input is exhausted (zlib's buffer error; alone: the bytes produced) or the stream has ended.
    int64_t Inflate(uint8_t* buffer, int32_t count);
    // The compressed bytes written during the call.
    int64_t Deflate(const uint8_t* buffer, int32_t count);
    // Writing: flushes and ends the stream, returning the bytes written. Reading: gives the
    // unconsumed input back to the device.
    uint32_t Finish();
    // Ends any zlib stream without writing or giving bytes back.
    void End();

    State GetState() const { return m_state; }

private:
    [[noreturn]] void fail();
    [[noreturn]] void failOpen();
    void unreadInput();
    int64_t writeOutput();
    void takeChecksum();

    BaseReadWrite* m_stream;
    QString m_emptyMessage;
    const uint8_t* m_inputTable;
    std::vector<uint8_t> m_buffer;
    z_stream m_zip{};
    State m_state = Idle;
    bool m_alone = false;
    int m_windowBits = MAX_WBITS;
    int32_t m_level = Z_DEFAULT_COMPRESSION;
};

} // namespace Codecs
} // namespace Zenfa::Document::FileFormat
