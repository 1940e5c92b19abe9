/*
 * Decodes CCITT fax data into rows of one bit per pixel, holding a row as a list of run lengths
 * that alternate between white and black, white first. DecodeUInt8 calls decodeRow for each row;
 * that clears the list, reads codes into it, lets completeRow fit it to BlockWidth, and paints it.
 * Two-dimensional decoding then swaps the list into m_reference, against which the next row is
 * read. Bits pass through a buffer whose lowest bit is next: need comes before peek, and take
 * throws once the real data is used up.
 */
#include "formats/tiff/codecs/TiffCCITTCodec.h"

#include "formats/FileFormatError.h"
#include "formats/tiff/TiffFileStruct.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <utility>

namespace Zenfa::Document::FileFormat::Codecs {

namespace {

// Sets bits [from, to) of a row, most significant bit first in each byte.
void setBits(uint8_t* row, uint64_t from, uint64_t to)
{
    // An empty range has to leave here: with a zero end, to - 1 would wrap around.
    if (from >= to)
        return;
    uint64_t first = from / 8;
    const uint64_t last = (to - 1) / 8;
    // For bits 3 to 12 (from 3, to 13), head is 0x1F in byte 0 and tail is 0xF8 in byte 1; within
    // a single byte the two masks are intersected.
    const uint8_t head = uint8_t(0xFF >> (from % 8));
    const uint8_t tail = uint8_t(0xFF << (7 - (to - 1) % 8));
    if (first == last) {
        row[first] |= uint8_t(head & tail);
        return;
    }
    row[first++] |= head;
    if (last > first)
        std::memset(row + first, 0xFF, size_t(last - first));
    row[last] |= tail;
}

} // namespace

TiffCCITTCodec::TiffCCITTCodec(TiffFileStruct* stream) : TiffCodec(stream)
{
    const uint8_t* reversal = BitReversalTable();
    // Fill order is applied first, then the bits are reversed, because the buffer is consumed from
    // its lowest bit upward.
    for (int b = 0; b < 256; ++b)
        m_byteMap[b] = reversal[FillOrderTable[b]];
    // The limit on stored runs is the width rounded up to a multiple of 32, so a width of 100
    // allows 128.
    const uint64_t w32 = (uint64_t(BlockWidth) + 31) / 32 * 32;
    m_capacity = uint32_t(std::min<uint64_t>(w32, 0xFFFFFFF0u));
    // The lists grow as rows need them: a row of a wide image rarely has as many changes as
    // pixels, and the width comes from the file.
    const size_t initial = std::min<size_t>(size_t(m_capacity) + 3, 4096);
    m_current.reserve(initial);
    m_reference.reserve(initial);
    m_reference = {BlockWidth, 0};
}

TiffCCITTCodec::~TiffCCITTCodec() = default;

void TiffCCITTCodec::Start()
{
    TiffCodec::Start();
    m_bitBuffer = 0;
    m_bitCount = 0;
    m_bitsFetched = 0;
    m_realBits = 0;
    // The first row of a block is coded against an all-white row. Its closing 0 gives the lookup
    // after the last change something to read.
    m_reference = {BlockWidth, 0};
    m_current.clear();
    m_eolSeen = false;
}

// Past the end of the data the buffer is filled with 0 bits so that a short last code can still
// be looked up; taking any of them is the end of the data.
void TiffCCITTCodec::need(uint32_t n)
{
    while (m_bitCount < n) {
        uint8_t byte = 0;
        // After one failed read, m_bitsFetched stays ahead of m_realBits, so nextByte is not
        // called again until Start resets both counters.
        if (m_realBits == m_bitsFetched) {
            try {
                byte = m_byteMap[nextByte()];
                m_realBits += 8;
            } catch (const FileFormatError&) {
                byte = 0;
            }
        }
        m_bitBuffer |= uint64_t(byte) << m_bitCount;
        m_bitCount += 8;
        m_bitsFetched += 8;
    }
}

void TiffCCITTCodec::take(uint32_t n)
{
    m_bitBuffer >>= n;
    m_bitCount -= n;
    if (bitsTaken() > m_realBits)
        ThrowReadError();
}

// Unlike take, this does not test for the end of the data, so padding absent after the last row
// raises no error.
void TiffCCITTCodec::drop(uint32_t n)
{
    m_bitBuffer >>= n;
    m_bitCount -= n;
}

void TiffCCITTCodec::beginRow()
{
    m_position = 0;
    m_pending = 0;
    m_current.clear();
}

// Ends the current run. m_pending holds the part already covered by make-up codes or pass modes:
// 64 pending and a run of 36 are stored as one run of 100.
bool TiffCCITTCodec::store(uint32_t run)
{
    if (m_current.size() >= m_capacity)
        return false;
    m_current.push_back(m_pending + run);
    m_pending = 0;
    return true;
}

TiffCCITTCodec::RowEnd TiffCCITTCodec::run(bool white)
{
    const CCITTEntry* table = white ? CCITTWhiteTable() : CCITTBlackTable();
    const uint32_t bits = white ? CCITTWhiteBits : CCITTBlackBits;
    for (;;) {
        need(bits);
        const CCITTEntry& e = table[peek(bits)];
        switch (e.kind) {
        case CCITTKind::MakeUp:
            take(e.bits);
            m_position += e.value;
            m_pending += e.value;
            // No row runs past its width; stopping here also keeps the sums small.
            if (m_position > BlockWidth)
                return RowEnd::Invalid;
            continue;
        case CCITTKind::Terminating:
            take(e.bits);
            if (!store(e.value))
                return RowEnd::Invalid;
            // The position may now exceed BlockWidth; completeRow removes the run that overshoots.
            m_position += e.value;
            return RowEnd::Done;
        case CCITTKind::EndOfLine:
            take(e.bits);
            m_eolSeen = true;
            return RowEnd::EndOfLine;
        default:
            return RowEnd::Invalid;
        }
    }
}

TiffCCITTCodec::RowEnd TiffCCITTCodec::oneDimensionalRow()
{
    for (;;) {
        RowEnd end = run(true);
        if (end != RowEnd::Done)
            return end;
        if (m_position >= BlockWidth)
            return RowEnd::Done;
        end = run(false);
        if (end != RowEnd::Done)
            return end;
        if (m_position >= BlockWidth)
            return RowEnd::Done;
        // A black and a white run of zero length together change neither position nor colour.
        // Dropping the pair keeps the parity of the list and stops such pairs from using up its
        // capacity.
        const size_t n = m_current.size();
        if (n >= 2 && m_current[n - 1] == 0 && m_current[n - 2] == 0)
            m_current.resize(n - 2);
    }
}

bool TiffCCITTCodec::referenceAt(size_t index, uint32_t& value) const
{
    if (index >= m_reference.size())
        return false;
    value = m_reference[index];
    return true;
}

// Moves b1 past a0 to the next change of the colour opposite to a0's.
bool TiffCCITTCodec::advanceReference()
{
    // Before the first stored run, a change at position 0 still counts, as when the reference row
    // starts with black, so b1 must not be moved past it.
    if (m_current.empty())
        return true;
    // Two runs are added at a time to stay on changes of the same colour. With reference runs 4,
    // 3, 5 and a0 at 4, b1 goes from 4 to 12.
    while (m_referenceChange <= m_position && m_referenceChange < BlockWidth) {
        uint32_t a = 0, b = 0;
        if (!referenceAt(m_referenceIndex, a) || !referenceAt(m_referenceIndex + 1, b))
            return false;
        m_referenceChange += a + b;
        m_referenceIndex += 2;
    }
    return true;
}

TiffCCITTCodec::RowEnd TiffCCITTCodec::twoDimensionalRow()
{
    const CCITTEntry* modes = CCITTModeTable();
    // m_referenceChange is b1 as a pixel position, and m_referenceIndex is the reference run that
    // starts there. Both must move together.
    m_referenceChange = m_reference[0];
    m_referenceIndex = 1;
    while (m_position < BlockWidth) {
        need(CCITTModeBits);
        const CCITTEntry& e = modes[peek(CCITTModeBits)];
        uint32_t next = 0;
        switch (e.kind) {
        case CCITTKind::Pass: {
            if (!advanceReference())
                return RowEnd::Invalid;
            take(e.bits);
            if (!referenceAt(m_referenceIndex++, next))
                return RowEnd::Invalid;
            // A pass moves a0 below b2 without changing colour, so the distance goes to m_pending
            // and no run is stored. b1 then advances by two runs in total.
            const uint32_t b2 = m_referenceChange + next;
            if (b2 < m_position)
                return RowEnd::Invalid;
            m_pending += b2 - m_position;
            m_position = b2;
            if (!referenceAt(m_referenceIndex++, next))
                return RowEnd::Invalid;
            m_referenceChange = b2 + next;
            break;
        }
        case CCITTKind::Horizontal: {
            take(e.bits);
            // An even number of stored runs means that the next one is white.
            const bool white = m_current.size() % 2 == 0;
            RowEnd end = run(white);
            if (end == RowEnd::Done)
                end = run(!white);
            if (end != RowEnd::Done)
                return end;
            if (!advanceReference())
                return RowEnd::Invalid;
            break;
        }
        case CCITTKind::Vertical0:
        case CCITTKind::VerticalRight1:
        case CCITTKind::VerticalRight2:
        case CCITTKind::VerticalRight3: {
            if (!advanceReference())
                return RowEnd::Invalid;
            take(e.bits);
            // The offset to the right is the distance between enumerators, so the four kinds must
            // stay consecutive. The colour flips after this, hence b1 moves on by a single run.
            const uint32_t a1 = m_referenceChange + uint32_t(e.kind) - uint32_t(CCITTKind::Vertical0);
            if (a1 < m_position || !store(a1 - m_position))
                return RowEnd::Invalid;
            m_position = a1;
            if (!referenceAt(m_referenceIndex++, next))
                return RowEnd::Invalid;
            m_referenceChange += next;
            break;
        }
        case CCITTKind::VerticalLeft1:
        case CCITTKind::VerticalLeft2:
        case CCITTKind::VerticalLeft3: {
            if (!advanceReference())
                return RowEnd::Invalid;
            take(e.bits);
            const uint32_t n = uint32_t(e.kind) - uint32_t(CCITTKind::VerticalLeft1) + 1;
            if (m_referenceChange < n + m_position || !store(m_referenceChange - n - m_position))
                return RowEnd::Invalid;
            m_position = m_referenceChange - n;
            if (m_referenceIndex == 0)
                return RowEnd::Invalid;
            // b1 steps back one run, since the change before it may still lie right of the new a0.
            // With reference runs 4 and 1, b1 at 5 and an offset of 3, a0 becomes 2 and the next
            // b1 is 4, not a later change. If the step goes too far, advanceReference moves
            // forward again.
            m_referenceChange -= m_reference[--m_referenceIndex];
            break;
        }
        case CCITTKind::Extension:
            // Uncompressed mode is not supported: the rest of the row is one run.
            take(e.bits);
            store(BlockWidth - m_position);
            m_position = BlockWidth;
            return RowEnd::Done;
        case CCITTKind::EndOfLine:
            take(e.bits);
            need(4);
            take(4);
            store(BlockWidth - m_position);
            m_position = BlockWidth;
            m_eolSeen = true;
            return RowEnd::EndOfLine;
        default:
            return RowEnd::Invalid;
        }
    }
    // A pass that reached the end of the row left its run open; storing 0 closes it at the pending
    // length.
    if (m_pending)
        store(0);
    return RowEnd::Done;
}

// Makes the runs add up to BlockWidth however the row ended, so a damaged row can still be painted
// and used as a reference.
void TiffCCITTCodec::completeRow()
{
    if (m_pending) {
        m_current.push_back(m_pending);
        m_pending = 0;
    }
    uint64_t sum = 0;
    for (uint32_t r : m_current)
        sum += r;
    // Overshooting runs are dropped whole, not clipped: at width 10, runs 4 and 9 become 4, and
    // the remainder is filled below.
    while (sum > BlockWidth && !m_current.empty()) {
        sum -= m_current.back();
        m_current.pop_back();
    }
    if (m_current.empty() && sum != BlockWidth) {
        m_current = {BlockWidth, 0};
        return;
    }
    if (sum < BlockWidth) {
        // The filler must land on an even index to be white, so a lone run of 4 at width 10
        // becomes 4, 0, 6.
        if (m_current.size() % 2)
            m_current.push_back(0);
        m_current.push_back(BlockWidth - uint32_t(sum));
    }
}

void TiffCCITTCodec::paintRow(uint8_t* row) const
{
    // White is 0 and comes from the clearing; only runs at odd indexes set bits. Painting is held
    // to BytesPerRow even when the width needs more bytes.
    const uint64_t bytes = std::min<uint64_t>((uint64_t(BlockWidth) + 7) / 8, BytesPerRow);
    std::memset(row, 0, size_t(bytes));
    const uint64_t end = std::min<uint64_t>(BlockWidth, bytes * 8);
    uint64_t x = 0;
    for (size_t k = 0; k < m_current.size() && x < end; ++k) {
        const uint64_t to = std::min<uint64_t>(x + m_current[k], end);
        if (k % 2)
            setBits(row, x, to);
        x = to;
    }
}

void TiffCCITTCodec::keepAsReference()
{
    // The extra 0 lets twoDimensionalRow read one run past a change at the right edge instead of
    // failing. The swap reuses both allocations, and beginRow clears the old list.
    m_current.push_back(0);
    std::swap(m_current, m_reference);
}

int64_t TiffCCITTCodec::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    if (BytesPerRow == 0 || count <= 0)
        return 0;
    // A remainder of count smaller than a row is left undecoded. The result covers whole rows,
    // excluding one that stopped the loop or threw.
    const int64_t rows = count / BytesPerRow;
    int64_t done = 0;
    try {
        for (; done < rows; ++done)
            if (!decodeRow(buffer + done * BytesPerRow))
                break;
    } catch (const FileFormatError&) {
        completeRow();
    }
    return done * BytesPerRow;
}

bool TiffCCITTRLECodec::decodeRow(uint8_t* row)
{
    beginRow();
    // The result is ignored: after an invalid code the row is completed in white, and decoding
    // continues with the next row.
    oneDimensionalRow();
    completeRow();
    paintRow(row);
    alignRow();
    return true;
}

void TiffCCITTRLECodec::alignRow()
{
    // Bytes are fetched whole, so the rest of the current one is already buffered and no need call
    // is required: after 13 bits, 3 are taken.
    const uint32_t rest = uint32_t(bitsTaken() % 8);
    if (rest)
        take(8 - rest);
}

// Rows start on 16-bit words counted from the block's start.
void TiffCCITTRLEWCodec::alignRow()
{
    const uint32_t rest = uint32_t(bitsTaken() % 16);
    if (rest) {
        need(16 - rest);
        drop(16 - rest);
    }
}

TiffCCITT_T4Codec::TiffCCITT_T4Codec(TiffFileStruct* stream)
    : TiffCCITTCodec(stream), m_t4Options(stream->T4Options)
{
}

// Fill bits, then the EOL code; an EOL met at the end of the previous row has already taken
// its zeros.
void TiffCCITT_T4Codec::findEndOfLine()
{
    if (!m_eolSeen) {
        // Moves one bit at a time until 11 zeros lie ahead, leaving them in the buffer. On
        // exhausted data, take ends the search by throwing.
        for (;;) {
            need(11);
            if (peek(11) == 0)
                break;
            take(1);
        }
    }
    // Zeros are skipped eight at a time, then singly up to the 1 that ends the code. This accepts
    // fill of any length.
    for (;;) {
        need(8);
        if (peek(8) != 0)
            break;
        take(8);
    }
    for (;;) {
        need(1);
        const bool one = peek(1) != 0;
        take(1);
        if (one)
            break;
    }
    m_eolSeen = false;
}

bool TiffCCITT_T4Codec::decodeRow(uint8_t* row)
{
    beginRow();
    findEndOfLine();
    if (!(m_t4Options & 1)) {
        oneDimensionalRow();
        completeRow();
        paintRow(row);
        return true;
    }
    need(1);
    // With bit 0 of the options set, a tag bit follows each EOL: 1 announces a one-dimensional
    // row, 0 a row coded against the previous one. Either kind is kept, as the next row may refer
    // to it.
    const bool oneDimensional = peek(1) != 0;
    take(1);
    if (oneDimensional)
        oneDimensionalRow();
    else
        twoDimensionalRow();
    completeRow();
    paintRow(row);
    keepAsReference();
    return true;
}

bool TiffCCITT_T6Codec::decodeRow(uint8_t* row)
{
    beginRow();
    const RowEnd end = twoDimensionalRow();
    completeRow();
    paintRow(row);
    // An end-of-line code here ends the block: the row has been painted, but returning false keeps
    // DecodeUInt8 from counting it.
    if (end == RowEnd::EndOfLine)
        return false;
    keepAsReference();
    return true;
}

} // namespace Zenfa::Document::FileFormat::Codecs
