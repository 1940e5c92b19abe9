#pragma once
// Rows of a plane moved in bands instead of one at a time. A plane's channels are 64 x 64 tiles,
// and every write of a row writes, and tests for uniformity, each tile the row crosses: writing a
// picture row by row writes every tile 64 times. A band lies within one tile row (64 rows, fewer
// when that would take more than 16 MB, always a power of two so that a band never straddles
// two tile rows), so each tile is written once a band.

#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Zenfa::Document::FileFormat {

// The rows of a band of rows of stride bytes: a power of two of at most a tile's height.
inline uint32_t planeBandRows(uint64_t stride)
{
    constexpr uint64_t bandBytes = uint64_t(16) << 20;
    const uint64_t fit = std::min<uint64_t>(bandBytes / std::max<uint64_t>(stride, 1),
                                            uint64_t(Zenfa::DataStorage::DataChannel::TileSide));
    uint32_t rows = 1;
    while (uint64_t(rows) * 2 <= fit)
        rows *= 2;
    return rows;
}

// The rows of a plane as a writer hands them out, top-down or bottom-up: row(y) is where row y
// goes; asking for a row outside the current band writes the band first, and flush writes what
// is left. Rows not handed out are not written.
class PlaneRowBand {
public:
    PlaneRowBand(Zenfa::DataStorage::PixelPlane& target, const Zenfa::DataStorage::PixelFormat& format)
        : m_target(target), m_format(format), m_stride(unsigned(target.width()) * format.pixelSize()),
          m_rows(planeBandRows(m_stride))
    {
        m_buffer.assign(size_t(std::min<uint32_t>(m_rows, uint32_t(target.height()))) * m_stride, 0);
    }

    uint8_t* row(uint32_t y)
    {
        const uint32_t band = y / m_rows;
        if (m_filled && band != m_band)
            flush();
        if (!m_filled) {
            m_band = band;
            m_first = m_last = y;
            m_filled = true;
        }
        m_first = std::min(m_first, y);
        m_last = std::max(m_last, y);
        return m_buffer.data() + size_t(y % m_rows) * m_stride;
    }

    void flush()
    {
        if (!m_filled)
            return;
        m_filled = false;
        Zenfa::DataStorage::tSetData<Zenfa::DataStorage::PixelPlane>(
            m_target, Zenfa::IRect(0, int32_t(m_first), m_target.width(), int32_t(m_last) + 1),
            m_buffer.data() + size_t(m_first % m_rows) * m_stride, m_stride, m_format);
    }

private:
    Zenfa::DataStorage::PixelPlane& m_target;
    const Zenfa::DataStorage::PixelFormat m_format;
    const unsigned m_stride;
    const uint32_t m_rows;
    std::vector<uint8_t> m_buffer;
    bool m_filled = false;
    uint32_t m_band = 0, m_first = 0, m_last = 0;
};

// The rows of a plane as a writer of a file asks for them, top-down or bottom-up: row(y) reads
// the band holding row y when it is not the one held.
class PlaneRowBandSource {
public:
    PlaneRowBandSource(const Zenfa::DataStorage::PixelPlane& source, const Zenfa::DataStorage::PixelFormat& format)
        : m_source(source), m_format(format), m_stride(unsigned(source.width()) * format.pixelSize()),
          m_rows(planeBandRows(m_stride))
    {
        m_buffer.assign(size_t(std::min<uint32_t>(m_rows, uint32_t(source.height()))) * m_stride, 0);
    }

    const uint8_t* row(uint32_t y)
    {
        const uint32_t band = y / m_rows;
        if (!m_held || band != m_band) {
            const uint32_t top = band * m_rows;
            const uint32_t bottom = std::min<uint32_t>(top + m_rows, uint32_t(m_source.height()));
            Zenfa::DataStorage::tGetData<Zenfa::DataStorage::PixelPlane>(
                m_source, Zenfa::IRect(0, int32_t(top), m_source.width(), int32_t(bottom)), m_buffer.data(),
                m_stride, m_format);
            m_band = band;
            m_held = true;
        }
        return m_buffer.data() + size_t(y % m_rows) * m_stride;
    }

private:
    const Zenfa::DataStorage::PixelPlane& m_source;
    const Zenfa::DataStorage::PixelFormat m_format;
    const unsigned m_stride;
    const uint32_t m_rows;
    std::vector<uint8_t> m_buffer;
    bool m_held = false;
    uint32_t m_band = 0;
};

// The rows of one channel as a reader stores them, top-down and one after another from a first
// row on: row(y) is where row y goes (elements of the channel's type); a row that starts the next
// band writes the rows gathered first, and flush writes what is left. Only the rows handed out are
// written.
class ChannelRowBand {
public:
    explicit ChannelRowBand(Zenfa::DataStorage::DataChannel& target)
        : m_target(target), m_stride(unsigned(target.size().width) * target.elementSize()),
          m_rows(planeBandRows(m_stride))
    {
        m_buffer.assign(size_t(std::min<uint32_t>(m_rows, uint32_t(target.size().height))) * m_stride, 0);
    }

    uint8_t* row(uint32_t y)
    {
        if (m_count > 0 && y % m_rows == 0)
            flush();
        if (m_count == 0)
            m_top = y;
        ++m_count;
        return m_buffer.data() + size_t(y % m_rows) * m_stride;
    }

    void flush()
    {
        if (m_count == 0)
            return;
        const uint32_t count = m_count;
        m_count = 0;
        Zenfa::DataStorage::setData(
            m_target, Zenfa::IRect(0, int32_t(m_top), m_target.size().width, int32_t(m_top + count)),
            m_buffer.data() + size_t(m_top % m_rows) * m_stride, m_stride, 1);
    }

private:
    Zenfa::DataStorage::DataChannel& m_target;
    const unsigned m_stride;
    const uint32_t m_rows;
    std::vector<uint8_t> m_buffer;
    uint32_t m_top = 0, m_count = 0;
};

} // namespace Zenfa::Document::FileFormat
