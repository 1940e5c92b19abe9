#pragma once
// Colour lookups in a mosaic's repeating filter pattern, by column and row. Each holds its own
// copy of the pattern bytes, so later changes of the record's pattern do not reach it. There is
// no bounds check on construction: the caller guarantees at least 16, 16 or 36 bytes.

#include <QByteArray>

#include <cstdint>

namespace Zenfa::DataStorage {

// Two columns by eight rows: entry (y mod 8) x 2 + (x mod 2). Bayer and four-colour layouts.
class CfaPattern2x8 {
public:
    explicit CfaPattern2x8(const QByteArray& pattern) : m_bytes(pattern) { m_bytes.detach(); }
    uint8_t Color(uint32_t x, uint32_t y) const { return uint8_t(m_bytes.constData()[(y & 7) * 2 + (x & 1)]); }

private:
    QByteArray m_bytes;
};

// Four by four: entry (y mod 4) x 4 + (x mod 4). The rotated layout of the diagonal sensors.
class CfaPattern4x4 {
public:
    explicit CfaPattern4x4(const QByteArray& pattern) : m_bytes(pattern) { m_bytes.detach(); }
    uint8_t Color(uint32_t x, uint32_t y) const { return uint8_t(m_bytes.constData()[(y & 3) * 4 + (x & 3)]); }

private:
    QByteArray m_bytes;
};

// Six by six: entry (y mod 6) x 6 + (x mod 6). X-Trans.
class CfaPattern6x6 {
public:
    explicit CfaPattern6x6(const QByteArray& pattern) : m_bytes(pattern) { m_bytes.detach(); }
    uint8_t Color(uint32_t x, uint32_t y) const { return uint8_t(m_bytes.constData()[(y % 6u) * 6 + (x % 6u)]); }

private:
    QByteArray m_bytes;
};

} // namespace Zenfa::DataStorage
