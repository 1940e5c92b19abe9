#pragma once
// What the worker and its camera-file decoder process say to each other, and the one layout of a
// road's result in the memory both map. The decoder runs LibRaw on outside bytes, so everything it
// sends is outside input to the worker: every reader here holds each count, length, size and type
// to the bytes it was given and to what the road can give, and fails rather than guessing.
//
// The messages go over a socket that keeps their boundaries (SOCK_SEQPACKET); the file's bytes
// and a road's result travel in memory files (memfd) passed beside a message. A result file is
// sealed against any change before the worker maps it.

#include "formats/DataTree.h"
#include "formats/FileFormatBase.h"
#include "pixels/PixelPlane.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace Zenfa::Document::FileFormat::RawDecoderWire {

// The decoder's executable, looked for beside the running program, then in the build's and the
// installation's bin/.
constexpr const char* kExecutableName = "vestiform-raw-decoder";
// The first argument that makes the executable serve: the socket is descriptor 3, the cancel page
// descriptor 4.
constexpr const char* kServeArgument = "--serve-raw-decoding";
constexpr int kSocketDescriptor = 3;
constexpr int kCancelPageDescriptor = 4;
// The largest message either side sends or takes.
constexpr size_t kMaxMessage = 64 * 1024;
// A decoder keeps its result file, the worker its mapping of it and the memory file of the bytes it
// reads, from road to road while each is no larger than this: about what the tile pools keep of
// their free pages.
constexpr size_t kKeptResultBytes = size_t(256) << 20;

enum class Road : uint32_t {
    Check = 1,
    ImageInfo = 2,
    ThumbnailSizes = 3,
    Thumbnail = 4,
    MetaInfo = 5,
    Plane = 6,
};

enum class MessageType : uint32_t {
    // Worker to decoder: a road over the file passed beside it.
    Request = 1,
    // Worker to decoder: the caller's cancel flag, after a batch that waited for it.
    ProgressReply = 2,
    // Decoder to worker: LibRaw has opened the file and claims a frame of so many pixels.
    Opened = 10,
    // Decoder to worker: one log line.
    Log = 11,
    // Decoder to worker: progress operations in their order, to be applied to the caller's record.
    Progress = 12,
    // Decoder to worker: the road has ended; its result is in the file passed beside it.
    Done = 13,
};

// The operations of a progress record, as the decoder's record makes them.
enum class ProgressOp : uint8_t {
    Step = 1,
    StepMany = 2,
    PushStage = 3,
    CloseStage = 4,
    SetTotal = 5,
    SetNextWeight = 6,
};

struct Request {
    Road road = Road::Check;
    bool keepRawData = false;
    // Whether the caller passed a metadata object (the plane road then keeps its development
    // record when keepRawData is on), a preview, an image to fill.
    bool withMetadata = false;
    bool withPreview = false;
    bool withImage = false;
    uint32_t maxSide = 0;
    // The caller's progress record: whether there is one, its simple mode and its cancel flag at
    // the start.
    bool withProgress = false;
    bool simpleProgress = false;
    bool cancelled = false;
    // The decoder's own limits for the road: processor seconds and memory bytes from its start,
    // and what each pixel of the frame the opened file claims adds to them.
    double processorSeconds = 0.0;
    double processorSecondsPerPixel = 0.0;
    uint64_t memoryBytes = 0;
    uint64_t memoryBytesPerPixel = 0;
    // The file's bytes at the start of the memory file passed beside the request.
    uint64_t fileSize = 0;
};

// What a road gives back.
struct RoadResult {
    bool ok = false;
    // Whether the road set the format's last error, and its text before translation.
    bool errorSet = false;
    QString error;
    ImageInfo info;
    QList<QSize> sizes;
    // The thumbnail road's image, or the plane road's preview.
    QImage image;
    // The metadata tree of the metadata and plane roads.
    ContainerNodePtr tree;
    Zenfa::DataStorage::PixelPlane plane;
    bool hasRawData = false;
    Zenfa::DataStorage::PixelPlane rawData;
    bool hasProfile = false;
    QByteArray profile;
};

// Appends values in the machine's order; with no buffer it only counts, so that a result's size is
// known before its memory is made.
class Writer {
public:
    explicit Writer(uint8_t* buffer = nullptr, size_t capacity = 0) : m_buffer(buffer), m_capacity(capacity)
    {
    }
    void raw(const void* data, size_t size);
    void u8(uint8_t v) { raw(&v, 1); }
    void u32(uint32_t v) { raw(&v, 4); }
    void i32(int32_t v) { raw(&v, 4); }
    void u64(uint64_t v) { raw(&v, 8); }
    void f64(double v) { raw(&v, 8); }
    void bytes(const QByteArray& v);
    void string(const QString& v);
    // The place of the next size bytes, which the caller fills (null while only counting).
    uint8_t* reserve(size_t size);
    size_t size() const { return m_size; }

private:
    uint8_t* m_buffer;
    size_t m_capacity;
    size_t m_size = 0;
};

// Reads what a Writer wrote; any read past the end, and any value a caller refuses, fails the
// reader for good and gives zeros.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_left(size) {}
    bool raw(void* out, size_t size);
    // A pointer to the next size bytes, which are skipped; null when fewer are left.
    const uint8_t* take(size_t size);
    uint8_t u8();
    uint32_t u32();
    int32_t i32();
    uint64_t u64();
    double f64();
    bool boolean();
    // At most maxSize bytes.
    QByteArray bytes(size_t maxSize);
    QString string(size_t maxSize);
    void fail() { m_ok = false; }
    bool ok() const { return m_ok; }
    size_t left() const { return m_left; }

private:
    const uint8_t* m_data;
    size_t m_left;
    bool m_ok = true;
};

// Sends the message whole, with the descriptor beside it when there is one (fd >= 0).
bool SendMessage(int socket, const QByteArray& message, int fd = -1);
// Takes the next message and the descriptor passed beside it (-1 for none): 1 with a message, 0 at
// the end of the connection or on an error, -1 for a message the protocol does not allow (too
// long, more than one descriptor), -2 when none waits and wait is false.
int ReceiveMessage(int socket, QByteArray& message, int& fd, bool wait);
// A message of the type, to which its values are appended.
QByteArray MessageOf(MessageType type);
template <class T> void AppendValue(QByteArray& out, T v)
{
    out.append(reinterpret_cast<const char*>(&v), int(sizeof(T)));
}

void writeRequest(Writer& out, const Request& request);
bool readRequest(Reader& in, Request& request);

// The result's layout. writeResult throws std::runtime_error for a metadata value of a type the
// layout does not carry.
void writeResult(Writer& out, const RoadResult& result);
// Reads a result of the road, holding every plane and image to the pixel limit.
bool readResult(Reader& in, Road road, RoadResult& result);

// The pieces, for the tests of the layout.
void writePlane(Writer& out, const Zenfa::DataStorage::PixelPlane& plane);
bool readPlane(Reader& in, Zenfa::DataStorage::PixelPlane& plane);
void writeImage(Writer& out, const QImage& image);
bool readImage(Reader& in, QImage& image);
void writeTree(Writer& out, const ContainerNode& tree);
ContainerNodePtr readTree(Reader& in);

} // namespace Zenfa::Document::FileFormat::RawDecoderWire
