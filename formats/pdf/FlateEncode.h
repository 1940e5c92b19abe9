#pragma once
// An output filter device: every byte written to it is compressed with deflate in the zlib format
// (what a PDF "FlateDecode" filter reads) and the compressed bytes go on to a target device. All
// compressed output produced by a write reaches the target before the write returns, in pieces of
// at most 1024 bytes; what deflate holds back for better compression stays in the compressor until
// Finish or destruction.

#include <QIODevice>

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace Zenfa::Document::FileFormat::Filters {

class BaseFilter : public QIODevice {
public:
    using QIODevice::QIODevice;
};

class FlateEncode : public BaseFilter {
public:
    // Opens itself write-only and starts the compressor at the default level; throws
    // FileFormatError with zlib's message when the compressor cannot start.
    explicit FlateEncode(QIODevice* target);
    // Finishes the stream on the target unless Finish did; never throws.
    ~FlateEncode() override;

    // Writes the end of the compressed stream; false when the compressor fails or the target takes
    // fewer bytes. Later calls do nothing and return the first result.
    bool Finish();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // -1 when the compressor fails or the target takes fewer bytes than it was given.
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool drain(int flush);

    enum State : uint32_t { Open = 0, Written = 1, Closed = 2 };

    QIODevice* m_target;
    z_stream m_stream{};
    std::vector<unsigned char> m_buffer;
    uint32_t m_state = Closed;
    bool m_finished = true;
    bool m_finishResult = false;
};

} // namespace Zenfa::Document::FileFormat::Filters
