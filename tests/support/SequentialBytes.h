#pragma once
// A pipe-like device over bytes in memory: sequential (it cannot seek, and its position is not
// known), open for reading from the start. With knownLength it reports its length and what is
// left to read, as a pipe whose writer said how much it sends.

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <utility>

namespace vftest {

class SequentialBytes : public QIODevice {
public:
    explicit SequentialBytes(QByteArray bytes, bool knownLength = false)
        : m_bytes(std::move(bytes)), m_knownLength(knownLength)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 size() const override { return m_knownLength ? m_bytes.size() : QIODevice::size(); }
    qint64 bytesAvailable() const override
    {
        return (m_knownLength ? m_bytes.size() - m_at : 0) + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char* data, qint64 size) override
    {
        const qint64 n = std::min<qint64>(size, m_bytes.size() - m_at);
        std::memcpy(data, m_bytes.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    bool m_knownLength;
    qint64 m_at = 0;
};

} // namespace vftest
