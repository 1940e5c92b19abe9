#pragma once
// Writes small TIFF-structured blocks for the tag engine's tests, in either byte order: a header,
// directories reserved with a fixed number of entries, entries whose value sits in the entry or,
// when longer than 4 bytes, in a data area appended behind everything written so far. Offsets
// are absolute and visible, so a test can point entries anywhere it likes, loops included.

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <utility>

namespace vftest {

class TiffBlockBuilder {
public:
    // The header with its first IFD offset left 0 (see setFirst).
    explicit TiffBlockBuilder(bool littleEndian) : m_little(littleEndian)
    {
        m_bytes = littleEndian ? QByteArray("II") : QByteArray("MM");
        m_bytes += u16(42);
        m_bytes += u32(0);
    }

    bool little() const { return m_little; }

    QByteArray u16(uint16_t v) const
    {
        char b[2] = {char(v & 0xFF), char(v >> 8)};
        if (!m_little)
            std::swap(b[0], b[1]);
        return QByteArray(b, 2);
    }
    QByteArray u32(uint32_t v) const
    {
        return m_little ? u16(uint16_t(v)) + u16(uint16_t(v >> 16))
                        : u16(uint16_t(v >> 16)) + u16(uint16_t(v));
    }
    QByteArray shorts(std::initializer_list<uint16_t> values) const
    {
        QByteArray out;
        for (uint16_t v : values)
            out += u16(v);
        return out;
    }
    QByteArray longs(std::initializer_list<uint32_t> values) const
    {
        QByteArray out;
        for (uint32_t v : values)
            out += u32(v);
        return out;
    }
    QByteArray rationals(std::initializer_list<std::pair<uint32_t, uint32_t>> values) const
    {
        QByteArray out;
        for (const auto& v : values)
            out += u32(v.first) + u32(v.second);
        return out;
    }
    QByteArray doubles(std::initializer_list<double> values) const
    {
        QByteArray out;
        for (double v : values) {
            uint64_t bits;
            std::memcpy(&bits, &v, 8);
            out += m_little ? u32(uint32_t(bits)) + u32(uint32_t(bits >> 32))
                            : u32(uint32_t(bits >> 32)) + u32(uint32_t(bits));
        }
        return out;
    }

    void setFirst(uint32_t offset) { put(4, u32(offset)); }

    // Appends an IFD of count entries (zeroed) and a next offset of 0; returns its offset.
    uint32_t reserveIfd(uint16_t count)
    {
        align();
        const uint32_t at = uint32_t(m_bytes.size());
        m_bytes += u16(count);
        m_bytes += QByteArray(12 * count + 4, '\0');
        m_fill[at] = 0;
        return at;
    }
    void setNext(uint32_t ifd, uint32_t next)
    {
        put(ifd + 2 + 12 * entryCount(ifd), u32(next));
    }
    // Appends raw bytes (word aligned) and returns their offset.
    uint32_t addData(const QByteArray& data)
    {
        align();
        const uint32_t at = uint32_t(m_bytes.size());
        m_bytes += data;
        return at;
    }
    // The next entry of the IFD; value holds the value in stream order. Up to 4 bytes go into the
    // entry, longer values into the data area.
    void entry(uint32_t ifd, uint16_t tag, uint16_t type, uint32_t count, const QByteArray& value)
    {
        QByteArray field = value;
        if (field.size() > 4)
            field = u32(addData(value));
        field.append(QByteArray(4 - field.size(), '\0'));
        rawEntry(ifd, tag, type, count, field);
    }
    // The next entry with its 4-byte value field exactly as given.
    void rawEntry(uint32_t ifd, uint16_t tag, uint16_t type, uint32_t count, const QByteArray& field)
    {
        const uint32_t at = ifd + 2 + 12 * m_fill[ifd]++;
        put(at, u16(tag) + u16(type) + u32(count) + field.left(4));
    }
    // A LONG entry of count 1.
    void pointer(uint32_t ifd, uint16_t tag, uint32_t offset) { entry(ifd, tag, 4, 1, u32(offset)); }

    void padTo(int size)
    {
        if (m_bytes.size() < size)
            m_bytes.append(QByteArray(size - m_bytes.size(), '\0'));
    }
    int size() const { return m_bytes.size(); }
    const QByteArray& bytes() const { return m_bytes; }

private:
    uint16_t entryCount(uint32_t ifd) const
    {
        const auto b = [&](int i) { return uint8_t(m_bytes[int(ifd) + i]); };
        return m_little ? uint16_t(b(0) | b(1) << 8) : uint16_t(b(0) << 8 | b(1));
    }
    void put(uint32_t at, const QByteArray& data) { m_bytes.replace(int(at), data.size(), data); }
    void align()
    {
        if (m_bytes.size() % 2)
            m_bytes += '\0';
    }

    bool m_little;
    QByteArray m_bytes;
    std::map<uint32_t, int> m_fill;
};

} // namespace vftest
