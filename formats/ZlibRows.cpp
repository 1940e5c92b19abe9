/*
 * Drives one z_stream through a state that also says which zlib end call is due: the inflating
 * values come first, then the deflating ones, then Idle, and End and Finish choose by comparing
 * against that order. Inflate and Deflate open the stream on their first call and share m_buffer,
 * which holds compressed input when reading and compressed output when writing. Input left over
 * after a filled row waits there for the next call, so the device can stand ahead of the decoded
 * data until the stream ends or Finish runs. A failure closes the stream before it throws, which
 * leaves the object Idle and usable again.
 */
#include "formats/ZlibRows.h"

#include "formats/BaseReadWrite.h"
#include "formats/FileFormatError.h"

#include <QIODevice>

#include <cstring>

namespace Zenfa::Document::FileFormat::Codecs {

namespace {

constexpr uInt BufferSize = 4096;
// The input read at a time for a stream that gives back what zlib did not use: large, as giving
// back is one seek (only a device that cannot seek takes the bytes back one at a time).
constexpr uInt InputSize = 64 * 1024;

} // namespace

ZlibRows::ZlibRows(BaseReadWrite* stream, QString emptyMessage, const uint8_t* inputTable)
    : m_stream(stream), m_emptyMessage(std::move(emptyMessage)), m_inputTable(inputTable),
      m_buffer(BufferSize, 0)
{
}

ZlibRows::ZlibRows(BaseReadWrite* stream, ZlibAlone alone)
    : m_stream(stream), m_inputTable(nullptr), m_buffer(BufferSize, 0), m_alone(true),
      m_windowBits(alone.raw ? -MAX_WBITS : MAX_WBITS), m_level(alone.level)
{
}

ZlibRows::~ZlibRows()
{
    // This neither completes a deflate stream nor gives read-ahead input back; an owner that needs
    // either must call Finish first.
    End();
}

void ZlibRows::End()
{
    if (m_state <= InflateEnded)
        inflateEnd(&m_zip);
    else if (m_state <= DeflatingData)
        deflateEnd(&m_zip);
    m_state = Idle;
}

void ZlibRows::fail()
{
    const QString text = m_zip.msg && *m_zip.msg ? QString::fromLatin1(m_zip.msg) : m_emptyMessage;
    End();
    throw FileFormatError(text);
}

void ZlibRows::failOpen()
{
    // The init call failed, so there is no zlib stream to end and the state goes straight to Idle.
    m_state = Idle;
    throw FileFormatError(m_zip.msg && *m_zip.msg ? QString::fromLatin1(m_zip.msg) : m_emptyMessage);
}

void ZlibRows::unreadInput()
{
    if (m_zip.avail_in > 0 && !m_stream->Device()->isSequential() &&
        m_stream->Seek(m_stream->GetPos() - int64_t(m_zip.avail_in))) {
        m_zip.avail_in = 0;
        return;
    }
    // The last byte goes back first, so that the device delivers them in their old order. The
    // table is applied a second time here, which restores the original bytes only if it is its own
    // inverse; the seek above needs no mapping.
    for (uInt i = m_zip.avail_in; i > 0; --i)
        m_stream->Unget(m_inputTable ? m_inputTable[m_zip.next_in[i - 1]] : m_zip.next_in[i - 1]);
    m_zip.avail_in = 0;
}

int64_t ZlibRows::Inflate(uint8_t* buffer, int32_t count)
{
    if (m_state == InflateEnded || count <= 0)
        return 0;
    if (m_state != Idle && m_state != Inflating && m_state != InflatingData)
        End();
    if (m_state == Idle) {
        std::memset(&m_zip, 0, sizeof m_zip);
        m_zip.next_in = m_buffer.data();
        if (inflateInit2(&m_zip, m_windowBits) != Z_OK)
            failOpen();
        m_state = Inflating;
    }
    m_zip.next_out = buffer;
    m_zip.avail_out = uInt(count);
    for (;;) {
        if (m_zip.avail_in == 0) {
            const uInt size = m_alone ? BufferSize : InputSize;
            // Input is fetched only when none is left, so growing the vector cannot move bytes
            // that next_in still needs.
            if (m_buffer.size() < size)
                m_buffer.resize(size);
            const int64_t got = m_stream->ReadData(m_buffer.data(), size);
            if (got < 0)
                fail();
            if (m_inputTable)
                for (int64_t i = 0; i < got; ++i)
                    m_buffer[size_t(i)] = m_inputTable[m_buffer[size_t(i)]];
            // An empty read before any data leaves the stream open in Inflating, and a later call
            // can try again. After the first data an empty read still goes on to inflate, which
            // may hold output from earlier input.
            if (m_state != InflatingData) {
                if (got == 0)
                    return 0;
                m_state = InflatingData;
            }
            m_zip.next_in = m_buffer.data();
            m_zip.avail_in = uInt(got);
        }
        const int result = inflate(&m_zip, Z_SYNC_FLUSH);
        switch (result) {
        case Z_BUF_ERROR:
            // A row that was only partly filled counts as nothing here.
            if (!m_alone)
                return 0;
            // Ending the stream leaves avail_out as it was, so the count below stays right: a
            // request of 100 bytes with 30 unfilled returns 70.
            End();
            return count - int64_t(m_zip.avail_out);
        case Z_MEM_ERROR:
        case Z_DATA_ERROR:
        case Z_NEED_DICT:
        case Z_STREAM_ERROR:
            fail();
        case Z_STREAM_END:
            if (m_alone) {
                End();
            } else {
                m_state = InflateEnded;
                unreadInput();
            }
            return count - int64_t(m_zip.avail_out);
        default:
            break;
        }
        if (m_zip.avail_out == 0) {
            if (m_alone)
                takeChecksum();
            return count;
        }
    }
}

// Runs with avail_out at 0, so inflate can take the stream's tail but cannot write past the
// finished row. If more data follows, the end is not reached and the unused input stays for the
// next Inflate.
void ZlibRows::takeChecksum()
{
    // An error here is reported by the next call.
    if (m_zip.avail_in == 0) {
        // No table mapping is needed, as the constructor for a stream alone sets none.
        const int64_t got = m_stream->ReadData(m_buffer.data(), BufferSize);
        if (got <= 0)
            return;
        m_zip.next_in = m_buffer.data();
        m_zip.avail_in = uInt(got);
    }
    if (inflate(&m_zip, Z_SYNC_FLUSH) == Z_STREAM_END)
        End();
}

int64_t ZlibRows::writeOutput()
{
    const int64_t bytes = int64_t(BufferSize - m_zip.avail_out);
    if (bytes > 0)
        m_stream->WriteData(m_buffer.data(), bytes);
    m_zip.next_out = m_buffer.data();
    m_zip.avail_out = BufferSize;
    return bytes;
}

int64_t ZlibRows::Deflate(const uint8_t* buffer, int32_t count)
{
    if (m_state != Idle && m_state != Deflating && m_state != DeflatingData)
        End();
    if (m_state == Idle) {
        std::memset(&m_zip, 0, sizeof m_zip);
        if (deflateInit(&m_zip, m_level) != Z_OK)
            failOpen();
        m_state = Deflating;
    }
    // The cast only satisfies zlib's declaration; deflate does not write to its input.
    m_zip.next_in = const_cast<Bytef*>(buffer);
    m_zip.avail_in = count > 0 ? uInt(count) : 0;
    m_zip.next_out = m_buffer.data();
    m_zip.avail_out = BufferSize;
    int64_t written = 0;
    for (;;) {
        if (m_alone && m_zip.avail_in == 0)
            break;
        // A buffer error with no input left only says that there was nothing more to do.
        const int result = deflate(&m_zip, Z_NO_FLUSH);
        if (result != Z_OK && !(result == Z_BUF_ERROR && m_zip.avail_in == 0))
            fail();
        // Room left in the output means that zlib has taken all the input; a buffer filled to its
        // last byte may mean that more is waiting.
        if (m_zip.avail_out != 0)
            break;
        written += writeOutput();
    }
    written += writeOutput();
    m_state = DeflatingData;
    return written;
}

// When writing, the result covers only the bytes written by this call, not those that earlier
// Deflate calls returned.
uint32_t ZlibRows::Finish()
{
    if (m_state == Idle)
        return 0;
    if (m_state <= InflateEnded) {
        // For a stream alone the read-ahead input is dropped instead.
        if (!m_alone)
            unreadInput();
        End();
        return 0;
    }
    m_zip.next_in = nullptr;
    m_zip.avail_in = 0;
    m_zip.next_out = m_buffer.data();
    m_zip.avail_out = BufferSize;
    int64_t written = 0;
    for (;;) {
        const int result = deflate(&m_zip, Z_FINISH);
        // A buffer error is no failure here, because every round empties the output buffer and
        // gives zlib new room.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            fail();
        written += writeOutput();
        if (result == Z_STREAM_END)
            break;
    }
    End();
    return uint32_t(written);
}

} // namespace Zenfa::Document::FileFormat::Codecs
