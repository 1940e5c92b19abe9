/*
 * Decodes a block by one of two routes, chosen at its first decode with a positive count and
 * remembered in m_whole until Start(), Finish() or an encode changes it. On the libdeflate route
 * inflateWhole() fills m_block, serveWhole() copies from it, and m_streamEnd records where the
 * device must be left. On the other route, and for encoding, calls pass to m_rows.
 */
#include "formats/tiff/codecs/TiffZipCodec.h"

#include "formats/tiff/TiffFileStruct.h"

#include <QIODevice>

#include <libdeflate.h>

#include <algorithm>
#include <cstring>

namespace Zenfa::Document::FileFormat::Codecs {

namespace {

// A block whose rows or stored bytes would take more memory than this streams through zlib.
constexpr uint64_t MaxWholeBlock = uint64_t(64) << 20;

} // namespace

TiffZipCodec::TiffZipCodec(TiffFileStruct* stream)
    : TiffCodec(stream), m_rows(m_stream, QString(), OneBitFillOrder() ? BitReversalTable() : nullptr)
{
    ReverseStoredBytes = OneBitFillOrder();
}

TiffZipCodec::~TiffZipCodec()
{
    // The decompressor is allocated on first use and kept across blocks; libdeflate ignores a null
    // pointer here.
    libdeflate_free_decompressor(m_inflater);
}

TiffZipCodec::State TiffZipCodec::GetState() const
{
    switch (m_whole) {
    case Whole::Serving:
        return InflatingData;
    case Whole::Ended:
        return InflateEnded;
    default:
        // The cast requires this enum's values to match those of ZlibRows.
        return State(m_rows.GetState());
    }
}

void TiffZipCodec::Start()
{
    TiffCodec::Start();
    // Ending the zlib stream matters to the next block, since inflateWhole() refuses to run unless
    // m_rows is idle.
    m_rows.End();
    m_whole = Whole::Untried;
    m_held.clear();
}

bool TiffZipCodec::inflateWhole()
{
    TiffFileStruct& tiff = *TiffStream();
    QIODevice* device = m_stream->Device();
    if (ReverseStoredBytes || BytesPerRow == 0 || !device || device->isSequential() ||
        m_rows.GetState() != ZlibRows::Idle)
        return false;
    const int64_t start = m_stream->GetPos();
    const int64_t size = device->size();
    if (start < 0 || start >= size)
        return false;
    // The rows of a full block: strips end with the image.
    const uint64_t rows = tiff.Tiled ? uint64_t(RowsPerBlock) : std::min<uint64_t>(RowsPerBlock, tiff.ImageLength);
    // A strip of 64 rows in a 40-row image at 300 bytes a row needs 40 * 300 = 12000 bytes; a tile
    // would keep all 64 rows.
    const uint64_t capacity = rows * BytesPerRow;
    if (capacity == 0 || capacity > MaxWholeBlock)
        return false;

    // The stored size of the block the reader opened last, when the device stands at it.
    int64_t stored = -1;
    // Wraps around when NextBlock is 0, which is why the condition below tests NextBlock before
    // using the index.
    const size_t block = size_t(tiff.NextBlock) - 1;
    if (tiff.NextBlock > 0 && block < tiff.BlockOffsets.size() && block < tiff.BlockByteCounts.size() &&
        int64_t(tiff.BlockOffsets[block]) == start)
        stored = std::min<int64_t>(tiff.BlockByteCounts[block], size - start);
    const uint8_t* data = nullptr;
    int64_t got = 0;
    if (!tiff.ReadInPlace(stored >= 0 ? stored : size - start, m_held, data, got)) {
        // Copying needs a known stored size; without one the block is left to zlib.
        if (stored < 0 || uint64_t(stored) > MaxWholeBlock)
            return false;
        m_input.resize(size_t(stored));
        got = m_stream->ReadData(m_input.data(), stored);
        data = m_input.data();
    }
    // Reading may have moved the device, so zlib needs it back at the block's start.
    auto decline = [&] {
        m_held.clear();
        m_stream->Seek(start);
        return false;
    };
    if (got <= 0)
        return decline();
    if (!m_inflater && !(m_inflater = libdeflate_alloc_decompressor()))
        return decline();
    // The buffer only grows, so its size can exceed the current block; m_blockSize holds the real
    // length.
    if (m_block.size() < capacity)
        m_block.resize(size_t(capacity));
    size_t used = 0, produced = 0;
    // The _ex form reports both sizes, so less output than capacity still succeeds and bytes after
    // the stream are tolerated. Output beyond capacity is an error and goes to zlib.
    if (libdeflate_zlib_decompress_ex(m_inflater, data, size_t(got), m_block.data(), size_t(capacity), &used,
                                      &produced) != LIBDEFLATE_SUCCESS)
        return decline();
    // Released only after inflating, as data may refer to what m_held keeps.
    m_held.clear();
    m_streamEnd = start + int64_t(used);
    m_blockSize = produced;
    m_served = 0;
    return true;
}

void TiffZipCodec::endWhole()
{
    m_whole = Whole::Ended;
    m_stream->Seek(m_streamEnd);
}

int64_t TiffZipCodec::serveWhole(uint8_t* buffer, int32_t count)
{
    if (m_whole == Whole::Ended)
        return 0;
    const size_t n = std::min(size_t(count), m_blockSize - m_served);
    std::memcpy(buffer, m_block.data() + m_served, n);
    m_served += n;
    // The seek happens with the last byte served, without waiting for Finish().
    if (m_served == m_blockSize)
        endWhole();
    return int64_t(n);
}

int64_t TiffZipCodec::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    // A declined block stays with zlib for its later calls, because m_rows has by then consumed
    // input.
    if (count > 0 && m_whole == Whole::Untried)
        m_whole = inflateWhole() ? Whole::Serving : Whole::Declined;
    if (m_whole == Whole::Serving || m_whole == Whole::Ended)
        return count > 0 ? serveWhole(buffer, count) : 0;
    return m_rows.Inflate(buffer, count);
}

int64_t TiffZipCodec::EncodeUInt8(const uint8_t* buffer, int32_t count)
{
    // An encode ends any block being read, as zlib's rows do.
    m_whole = Whole::Declined;
    return m_rows.Deflate(buffer, count);
}

uint32_t TiffZipCodec::Finish()
{
    if (m_whole == Whole::Serving || m_whole == Whole::Ended) {
        // Rows left unserved are dropped and the device still moves past the stream; in the Ended
        // state endWhole() has already done that.
        if (m_whole == Whole::Serving)
            m_stream->Seek(m_streamEnd);
        m_whole = Whole::Untried;
        return 0;
    }
    m_whole = Whole::Untried;
    return m_rows.Finish();
}

} // namespace Zenfa::Document::FileFormat::Codecs
