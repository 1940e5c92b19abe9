/*
 * Turns requests and road results into flat bytes and back, and carries messages, with at most one
 * descriptor beside each, over the socket between the two processes. Each write function has a
 * read twin that takes the same fields in the same order; nothing in the bytes names a field, so
 * the two must change together. A failed Reader stays failed and hands out zeros, which lets the
 * read functions pass over several fields and test ok() once, before a value sizes an allocation.
 * Planes are walked in order first, and their stored tiles are then copied in parallel.
 */
#include "formats/raw/RawDecoderWire.h"

#include "formats/FileFormatHelpers.h"
#include "frame/JobsPool.h"
#include "pixels/DataChannel.h"
#include "pixels/TileMemory.h"

#include <QColorSpace>
#include <QVariant>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace Zenfa::Document::FileFormat::RawDecoderWire {

using Zenfa::DataStorage::ChannelSet;
using Zenfa::DataStorage::ChannelTile;
using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;

namespace {

// Texts, names and byte values of the metadata: far more than any camera file's.
constexpr size_t kMaxText = 16 * 1024 * 1024;
// A metadata tree, a list in a value: deeper than any the readers build.
constexpr int kMaxDepth = 32;
// The thumbnail sizes a road lists; LibRaw keeps at most eight.
constexpr uint32_t kMaxSizes = 64;
// Bounds the count of text entries in an image before readImage loops over them; each text in turn
// is held to kMaxText.
constexpr uint32_t kMaxTextEntries = 1024;
// Holds both the colour profile inside an image and the separate profile of a result.
constexpr size_t kMaxProfile = 64 * 1024 * 1024;

// The tag byte that stands before each metadata value. The layout has its own numbers, so it does
// not depend on Qt's type ids; writeVariant and readVariant must agree on them, and a number not
// listed here fails the reader.
enum VariantTag : uint8_t {
    TagInvalid = 0,
    TagBool = 1,
    TagInt = 2,
    TagUInt = 3,
    TagLongLong = 4,
    TagULongLong = 5,
    TagDouble = 6,
    TagFloat = 7,
    TagString = 8,
    TagBytes = 9,
    TagList = 10,
};

void writeVariant(Writer& out, const QVariant& v, int depth)
{
    // The outermost value has depth 0 and depth 32 still passes, so 33 levels are written and the
    // next one throws. readVariant counts the same way, so nothing written here is refused there
    // for its depth.
    if (depth > kMaxDepth)
        throw std::runtime_error("metadata value nested too deeply");
    switch (int(v.userType())) {
    case QMetaType::UnknownType:
        out.u8(TagInvalid);
        return;
    case QMetaType::Bool:
        out.u8(TagBool);
        out.u8(v.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
        out.u8(TagInt);
        out.i32(v.toInt());
        return;
    case QMetaType::UInt:
        out.u8(TagUInt);
        out.u32(v.toUInt());
        return;
    case QMetaType::LongLong:
        out.u8(TagLongLong);
        // The sign survives the cast: -1 travels as the largest 64-bit value and becomes -1 again
        // in readVariant.
        out.u64(uint64_t(v.toLongLong()));
        return;
    case QMetaType::ULongLong:
        out.u8(TagULongLong);
        out.u64(v.toULongLong());
        return;
    case QMetaType::Double:
        out.u8(TagDouble);
        out.f64(v.toDouble());
        return;
    case QMetaType::Float: {
        out.u8(TagFloat);
        const float f = v.toFloat();
        // Written as its own four bytes rather than widened, so the value comes back as a float
        // and not as a double.
        out.raw(&f, 4);
        return;
    }
    case QMetaType::QString:
        out.u8(TagString);
        out.string(v.toString());
        return;
    case QMetaType::QByteArray:
        out.u8(TagBytes);
        out.bytes(v.toByteArray());
        return;
    case QMetaType::QVariantList: {
        const QVariantList list = v.toList();
        out.u8(TagList);
        out.u32(uint32_t(list.size()));
        for (const QVariant& item : list)
            writeVariant(out, item, depth + 1);
        return;
    }
    default:
        // A type without a tag ends the whole write instead of being dropped, so a tree never
        // arrives with values silently absent.
        throw std::runtime_error(std::string("metadata value of type ") + v.typeName());
    }
}

// Returns the reader's state, not just this value's: after any earlier failure the tag reads as 0,
// v becomes an invalid QVariant and the result is false. Callers store v only on true.
bool readVariant(Reader& in, QVariant& v, int depth)
{
    if (depth > kMaxDepth) {
        in.fail();
        return false;
    }
    switch (in.u8()) {
    case TagInvalid:
        v = QVariant();
        break;
    case TagBool:
        v = QVariant(in.boolean());
        break;
    case TagInt:
        v = QVariant(in.i32());
        break;
    case TagUInt:
        v = QVariant(uint(in.u32()));
        break;
    case TagLongLong:
        v = QVariant(qlonglong(in.u64()));
        break;
    case TagULongLong:
        v = QVariant(qulonglong(in.u64()));
        break;
    case TagDouble:
        v = QVariant(in.f64());
        break;
    case TagFloat: {
        float f = 0.0f;
        in.raw(&f, 4);
        v = QVariant(f);
        break;
    }
    case TagString:
        v = QVariant(in.string(kMaxText));
        break;
    case TagBytes:
        v = QVariant(in.bytes(kMaxText));
        break;
    case TagList: {
        const uint32_t n = in.u32();
        // Every item takes at least its tag.
        if (n > in.left()) {
            // Refused before the reserve below, so a count such as 4000000000 with 100 bytes left
            // costs no memory.
            in.fail();
            return false;
        }
        QVariantList list;
        list.reserve(int(n));
        for (uint32_t i = 0; i < n && in.ok(); ++i) {
            QVariant item;
            readVariant(in, item, depth + 1);
            list.push_back(item);
        }
        v = QVariant(list);
        break;
    }
    default:
        in.fail();
    }
    return in.ok();
}

// Writes the count, then a key and a value for each attribute. An empty set is just the four bytes
// of a zero count.
void writeAttributes(Writer& out, const NodeAttributes& attributes)
{
    out.u32(uint32_t(attributes.size()));
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
        out.bytes(it.key());
        writeVariant(out, it.value(), 0);
    }
}

// A template because container nodes and data nodes both take attributes through SetAttribute. The
// count is held to the bytes left, a loose bound that is enough because each key alone takes at
// least its eight-byte length.
template <class Node> bool readAttributes(Reader& in, Node& node)
{
    const uint32_t n = in.u32();
    if (n > in.left()) {
        in.fail();
        return false;
    }
    for (uint32_t i = 0; i < n && in.ok(); ++i) {
        const QByteArray key = in.bytes(kMaxText);
        QVariant value;
        if (readVariant(in, value, 0))
            node.SetAttribute(key, value);
    }
    return in.ok();
}

// Writes a node as its name, attributes, data nodes and then children, each list behind its count.
// The children recurse depth first, so a child's whole subtree lies before its next sibling.
void writeContainer(Writer& out, const ContainerNode& node, int depth)
{
    if (depth > kMaxDepth)
        throw std::runtime_error("metadata tree nested too deeply");
    out.bytes(node.Name());
    writeAttributes(out, node.Attributes());
    out.u32(uint32_t(node.Data().size()));
    for (const DataNodePtr& data : node.Data()) {
        out.bytes(data->Name());
        writeAttributes(out, data->Attributes());
        // readContainer takes this as the number of values that follow, so ValueCount() has to
        // equal the number of items in Values(); otherwise all later fields would be read from the
        // wrong place.
        out.u32(data->ValueCount());
        for (const QVariant& value : data->Values())
            writeVariant(out, value, 0);
    }
    out.u32(uint32_t(node.Children().size()));
    for (const ContainerNodePtr& child : node.Children())
        writeContainer(out, *child, depth + 1);
}

// Rebuilds the container as it was: the lists in their order, names repeated as they were (the
// adding calls would drop a repeated child).
ContainerNodePtr readContainer(Reader& in, int depth)
{
    if (depth > kMaxDepth) {
        in.fail();
        return nullptr;
    }
    auto node = std::make_shared<ContainerNode>(in.bytes(kMaxText));
    readAttributes(in, *node);
    const uint32_t dataCount = in.u32();
    // Failing the reader is enough here: the loop tests ok() and does not start, later reads give
    // zeros, and the last line returns null.
    if (dataCount > in.left())
        in.fail();
    std::vector<DataNodePtr> data;
    for (uint32_t i = 0; i < dataCount && in.ok(); ++i) {
        auto item = std::make_shared<DataNode>(in.bytes(kMaxText));
        readAttributes(in, *item);
        const uint32_t values = in.u32();
        if (values > in.left())
            in.fail();
        for (uint32_t k = 0; k < values && in.ok(); ++k) {
            QVariant value;
            if (readVariant(in, value, 0))
                item->AddValue(value);
        }
        node->AddData(item);
    }
    const uint32_t children = in.u32();
    if (children > in.left())
        in.fail();
    for (uint32_t i = 0; i < children && in.ok(); ++i) {
        ContainerNodePtr child = readContainer(in, depth + 1);
        if (child)
            node->AddContainer(child);
    }
    // A failure at any depth reaches the root, because all levels share one reader. The part built
    // so far is dropped, and the caller gets a whole tree or null.
    return in.ok() ? node : nullptr;
}

// A stored tile takes its full kElements on the wire, also at the right and bottom edges where the
// plane covers only part of it. The count is widened before the multiplication.
size_t tileBytes(uint32_t elementSize)
{
    return size_t(ChannelTile::kElements) * elementSize;
}

} // namespace

// With a buffer, m_size never exceeds m_capacity, so the subtraction cannot wrap, while m_size +
// size could. With capacity 100 and 96 bytes written, 4 more fit and 8 throw before anything is
// copied. Without a buffer only the size grows.
void Writer::raw(const void* data, size_t size)
{
    if (m_buffer) {
        if (size > m_capacity - m_size)
            throw std::length_error("decoder result past its memory");
        std::memcpy(m_buffer + m_size, data, size);
    }
    m_size += size;
}

// Moves the position exactly as raw() does but leaves the bytes unset, so the caller must fill
// them before the result is used. The place has no particular alignment.
uint8_t* Writer::reserve(size_t size)
{
    uint8_t* at = nullptr;
    if (m_buffer) {
        if (size > m_capacity - m_size)
            throw std::length_error("decoder result past its memory");
        at = m_buffer + m_size;
    }
    m_size += size;
    return at;
}

// An eight-byte length, then the bytes with no terminator, so embedded zeros survive. A null array
// is written like an empty one.
void Writer::bytes(const QByteArray& v)
{
    u64(uint64_t(v.size()));
    raw(v.constData(), size_t(v.size()));
}

void Writer::string(const QString& v)
{
    bytes(v.toUtf8());
}

// Clears the output on failure, so a caller that tests ok() only later works with zeros and not
// with uninitialized memory.
bool Reader::raw(void* out, size_t size)
{
    const uint8_t* p = take(size);
    if (!p) {
        std::memset(out, 0, size);
        return false;
    }
    std::memcpy(out, p, size);
    return true;
}

// The one place where the reader moves forward. A request past the end moves nothing but marks the
// reader failed, after which even a request that would fit gives null. The pointer leads into the
// reader's own buffer and is good only as long as that is.
const uint8_t* Reader::take(size_t size)
{
    if (!m_ok || size > m_left) {
        m_ok = false;
        return nullptr;
    }
    const uint8_t* p = m_data;
    m_data += size;
    m_left -= size;
    return p;
}

uint8_t Reader::u8()
{
    uint8_t v = 0;
    raw(&v, 1);
    return v;
}

uint32_t Reader::u32()
{
    uint32_t v = 0;
    raw(&v, 4);
    return v;
}

int32_t Reader::i32()
{
    int32_t v = 0;
    raw(&v, 4);
    return v;
}

uint64_t Reader::u64()
{
    uint64_t v = 0;
    raw(&v, 8);
    return v;
}

double Reader::f64()
{
    double v = 0;
    raw(&v, 8);
    return v;
}

// Accepts only 0 and 1; any other byte fails the reader and gives false.
bool Reader::boolean()
{
    const uint8_t v = u8();
    if (v > 1)
        fail();
    return v == 1;
}

// The length is checked as 64 bits before it is narrowed, since it is passed to QByteArray as an
// int. The result is a copy and may outlive the buffer; a refused length gives an empty array and
// a failed reader.
QByteArray Reader::bytes(size_t maxSize)
{
    const uint64_t n = u64();
    if (n > maxSize || n > uint64_t(INT32_MAX)) {
        fail();
        return QByteArray();
    }
    const uint8_t* p = take(size_t(n));
    return p ? QByteArray(reinterpret_cast<const char*>(p), int(n)) : QByteArray();
}

// The limit counts UTF-8 bytes, not characters. Malformed UTF-8 does not fail the reader: Qt puts
// replacement characters in its place.
QString Reader::string(size_t maxSize)
{
    return QString::fromUtf8(bytes(maxSize));
}

bool SendMessage(int socket, const QByteArray& message, int fd)
{
    iovec part{const_cast<char*>(message.constData()), size_t(message.size())};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    // The kernel gives the receiver a duplicate, so fd stays open here and remains the caller's to
    // close.
    if (fd >= 0) {
        header.msg_control = control;
        header.msg_controllen = sizeof(control);
        cmsghdr* c = CMSG_FIRSTHDR(&header);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &fd, sizeof(int));
    }
    for (;;) {
        // Without MSG_NOSIGNAL, writing to a socket whose other end has closed would raise SIGPIPE
        // and by default end the process; with it the call just returns false.
        const ssize_t sent = sendmsg(socket, &header, MSG_NOSIGNAL);
        if (sent == ssize_t(message.size()))
            return true;
        if (sent < 0 && errno == EINTR)
            continue;
        return false;
    }
}

// On 1 the caller owns fd and must close it; with every other return fd is -1. The message is
// resized to the largest allowed size for the call and cut to the received length afterwards.
int ReceiveMessage(int socket, QByteArray& message, int& fd, bool wait)
{
    fd = -1;
    message.resize(int(kMaxMessage));
    iovec part{message.data(), kMaxMessage};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    header.msg_control = control;
    header.msg_controllen = sizeof(control);
    ssize_t got = 0;
    // MSG_CMSG_CLOEXEC marks a passed descriptor close-on-exec as it arrives, leaving no moment in
    // which a program started from another thread could inherit it.
    do
        got = recvmsg(socket, &header, MSG_CMSG_CLOEXEC | (wait ? 0 : MSG_DONTWAIT));
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return !wait && (errno == EAGAIN || errno == EWOULDBLOCK) ? -2 : 0;
    // Every descriptor passed is taken, so that none stays open here unseen; only the first counts.
    int descriptors = 0;
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
            continue;
        // The header's length is taken off before dividing. More than one can turn up although the
        // buffer is made for one: on 64-bit Linux the padded space is 24 bytes with a 16-byte
        // header, which leaves room for two.
        const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int passed = -1;
            std::memcpy(&passed, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
            if (descriptors++ == 0)
                fd = passed;
            else
                close(passed);
        }
    }
    // A read of zero bytes is how the closed connection shows itself; an empty message without a
    // descriptor looks the same and is taken for the end too.
    if (got == 0 && descriptors == 0)
        return 0;
    message.resize(int(got));
    // A cut message or cut control data cannot be trusted to be complete, so the descriptor
    // already taken is closed here rather than handed over.
    if ((header.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) || descriptors > 1) {
        if (fd >= 0)
            close(fd);
        fd = -1;
        return -1;
    }
    return 1;
}

// The type goes first as four bytes, the same place where writeRequest puts it and readRequest
// looks for it.
QByteArray MessageOf(MessageType type)
{
    QByteArray out;
    AppendValue(out, uint32_t(type));
    return out;
}

// Field by field, so no struct padding is sent: 4 bytes each for type and road, 4 flags, 4 for
// maxSide, 3 flags, 16 for the two doubles and 24 for the three counts make 59 bytes.
void writeRequest(Writer& out, const Request& r)
{
    out.u32(uint32_t(MessageType::Request));
    out.u32(uint32_t(r.road));
    out.u8(r.keepRawData);
    out.u8(r.withMetadata);
    out.u8(r.withPreview);
    out.u8(r.withImage);
    out.u32(r.maxSide);
    out.u8(r.withProgress);
    out.u8(r.simpleProgress);
    out.u8(r.cancelled);
    out.f64(r.processorSeconds);
    out.f64(r.processorSecondsPerPixel);
    out.u64(r.memoryBytes);
    out.u64(r.memoryBytesPerPixel);
    out.u64(r.fileSize);
}

bool readRequest(Reader& in, Request& r)
{
    if (in.u32() != uint32_t(MessageType::Request))
        return false;
    const uint32_t road = in.u32();
    // The range test stands for a list of the roads, so it holds only while their numbers run
    // without a gap from Check to Plane.
    if (road < uint32_t(Road::Check) || road > uint32_t(Road::Plane))
        return false;
    r.road = Road(road);
    r.keepRawData = in.boolean();
    r.withMetadata = in.boolean();
    r.withPreview = in.boolean();
    r.withImage = in.boolean();
    r.maxSide = in.u32();
    r.withProgress = in.boolean();
    r.simpleProgress = in.boolean();
    r.cancelled = in.boolean();
    r.processorSeconds = in.f64();
    r.processorSecondsPerPixel = in.f64();
    r.memoryBytes = in.u64();
    r.memoryBytesPerPixel = in.u64();
    r.fileSize = in.u64();
    // Bytes left over are refused like missing ones. On false the request may be partly filled and
    // must not be used.
    return in.ok() && in.left() == 0;
}

// The bytes written depend on which tiles are uniform, so the plane must not change between the
// counting pass and the writing pass.
void writePlane(Writer& out, const PixelPlane& plane)
{
    const ChannelSet set = plane.channels();
    const int type = set ? plane.channelType(0) : 0;
    out.i32(plane.width());
    out.i32(plane.height());
    out.u32(set);
    out.i32(type);
    if (!set)
        return;
    const uint32_t size = Zenfa::DataStorage::elementSize(type);
    // The flags and values go in order; the tiles' elements are copied afterwards, on the job
    // pool, to the places kept for them.
    struct Copy {
        const DataChannel* channel;
        uint32_t tile;
        uint8_t* to;
    };
    // Stays empty while only counting, because reserve() then gives null; the counting pass thus
    // copies no stored tile.
    std::vector<Copy> copies;
    for (uint32_t id = 1; id < PixelPlane::SlotCount; ++id) {
        if (!(set & Zenfa::DataStorage::channelBit(id)))
            continue;
        // The header holds one type and one size for the whole plane, so a channel that differs
        // could not be described.
        const DataChannel* channel = plane.channel(id);
        if (!channel || channel->type() != type || channel->size() != plane.size())
            throw std::runtime_error("plane of mixed channels");
        uint8_t value[16] = {};
        for (uint32_t t = 0; t < channel->tileCount(); ++t) {
            // A uniform tile shrinks to its flag and one element: 3 bytes for two-byte elements,
            // against 1 plus the full tile.
            if (channel->isTileUniform(t)) {
                channel->tileValue(t, value);
                out.u8(1);
                out.raw(value, size);
            } else {
                out.u8(0);
                uint8_t* to = out.reserve(tileBytes(size));
                if (to)
                    copies.push_back({channel, t, to});
            }
        }
    }
    // Each entry has its own stretch of the buffer, so the jobs need no lock between them.
    Zenfa::JobsPool::parallelFor(
        0, uint32_t(copies.size()),
        [&](uint32_t from, uint32_t to) {
            DataChannel::TileReadOnly tile;
            for (uint32_t i = from; i < to; ++i) {
                tile = DataChannel::TileReadOnly(copies[i].channel, copies[i].tile);
                std::memcpy(copies[i].to, tile.data(), tileBytes(size));
            }
        },
        64, 0);
}

// Checks the header before making the plane and every flag and tile length before copying stored
// tiles. On false the caller's plane is untouched, because the work goes into a local plane that
// is swapped in at the end.
bool readPlane(Reader& in, PixelPlane& plane)
{
    const int32_t width = in.i32();
    const int32_t height = in.i32();
    const ChannelSet set = in.u32();
    const int32_t type = in.i32();
    if (!in.ok())
        return false;
    // A plane without channels is valid only with zeros in the other three fields.
    if (!set) {
        if (width != 0 || height != 0 || type != 0)
            return false;
        plane = PixelPlane();
        return true;
    }
    if ((set & ~PixelPlane::AllChannels) || !Zenfa::DataStorage::isStandardType(type) || width < 1 ||
        height < 1 || !ImageSizeAllowed(width, height))
        return false;
    const uint32_t size = Zenfa::DataStorage::elementSize(type);
    // Partly covered tiles count as whole ones: 100 by 65 pixels give 2 times 2, so 4 tiles. With
    // two channels of two-byte elements the test below then asks for at least 4 * 2 * 3 = 24
    // bytes.
    const uint64_t tiles = uint64_t((width + 63) / 64) * uint64_t((height + 63) / 64);
    uint32_t channels = 0;
    // Each step clears the lowest set bit, so the loop runs once per channel: binary 1010 becomes
    // 1000, then 0, which counts 2.
    for (ChannelSet s = set; s; s &= s - 1)
        ++channels;
    // Every tile takes at least its flag and one element.
    if (tiles * channels * (1 + size) > in.left())
        return false;
    PixelPlane made(set, type, Zenfa::ISize(width, height), nullptr);
    struct Copy {
        DataChannel* channel;
        uint32_t tile;
        const uint8_t* from;
    };
    // Where a tile starts depends on the flags before it, so the walk that finds the tiles is
    // serial and only the copying is shared out. The addresses point into the reader's buffer.
    std::vector<Copy> copies;
    for (uint32_t id = 1; id < PixelPlane::SlotCount; ++id) {
        if (!(set & Zenfa::DataStorage::channelBit(id)))
            continue;
        DataChannel* channel = made.channelForWrite(id);
        for (uint32_t t = 0; t < channel->tileCount(); ++t) {
            const uint8_t uniform = in.u8();
            if (uniform > 1)
                return false;
            const uint8_t* data = in.take(uniform ? size : tileBytes(size));
            if (!data)
                return false;
            if (uniform)
                channel->setTileValue(t, data);
            else
                copies.push_back({channel, t, data});
        }
    }
    Zenfa::DataStorage::reserveFreshTiles(copies.size(), size);
    Zenfa::JobsPool::parallelFor(
        0, uint32_t(copies.size()),
        [&](uint32_t from, uint32_t to) {
            for (uint32_t i = from; i < to; ++i) {
                DataChannel::TileReadWrite tile(copies[i].channel, copies[i].tile,
                                                DataChannel::TileReadWrite::QuickCheck,
                                                DataChannel::TileReadWrite::OverwriteContent);
                std::memcpy(tile.data(), copies[i].from, tileBytes(size));
            }
        },
        64, 0);
    plane.swap(made);
    return true;
}

void writeImage(Writer& out, const QImage& image)
{
    // Zero is QImage's invalid format, so these four bytes are the whole record of a null image
    // and readImage stops after them.
    if (image.isNull()) {
        out.u32(0);
        return;
    }
    out.u32(uint32_t(image.format()));
    out.i32(image.width());
    out.i32(image.height());
    out.i32(image.dotsPerMeterX());
    out.i32(image.dotsPerMeterY());
    out.f64(image.devicePixelRatio());
    out.i32(image.offset().x());
    out.i32(image.offset().y());
    const QVector<QRgb> table = image.colorTable();
    out.u32(uint32_t(table.size()));
    for (QRgb c : table)
        out.u32(c);
    const QStringList keys = image.textKeys();
    out.u32(uint32_t(keys.size()));
    for (const QString& key : keys) {
        out.string(key);
        out.string(image.text(key));
    }
    out.bytes(image.colorSpace().isValid() ? image.colorSpace().iccProfile() : QByteArray());
    // Whole scan lines are sent, with the padding at their ends, so that the reader can compare
    // the row length and copy line by line.
    const size_t row = size_t(image.bytesPerLine());
    out.u64(row);
    for (int y = 0; y < image.height(); ++y)
        out.raw(image.constScanLine(y), row);
}

bool readImage(Reader& in, QImage& image)
{
    const uint32_t format = in.u32();
    if (!in.ok())
        return false;
    if (format == 0) {
        image = QImage();
        return true;
    }
    const int32_t width = in.i32();
    const int32_t height = in.i32();
    const int32_t dpmX = in.i32();
    const int32_t dpmY = in.i32();
    const double ratio = in.f64();
    const int32_t offsetX = in.i32();
    const int32_t offsetY = in.i32();
    // The ratio test is written as a negation so that NaN, which fails every comparison, is
    // refused as well. The format is bounded here before it is cast to the enum further down.
    if (!in.ok() || format >= uint32_t(QImage::NImageFormats) || width < 1 || height < 1 ||
        !ImageSizeAllowed(width, height) || !(ratio > 0.0 && ratio <= 64.0))
        return false;
    const uint32_t colours = in.u32();
    if (colours > 256)
        return false;
    QVector<QRgb> table(static_cast<int>(colours));
    for (uint32_t i = 0; i < colours; ++i)
        table[int(i)] = in.u32();
    const uint32_t keys = in.u32();
    if (keys > kMaxTextEntries)
        return false;
    QList<QPair<QString, QString>> text;
    for (uint32_t i = 0; i < keys && in.ok(); ++i) {
        const QString key = in.string(kMaxText);
        text.push_back({key, in.string(kMaxText)});
    }
    const QByteArray icc = in.bytes(kMaxProfile);
    const uint64_t row = in.u64();
    if (!in.ok())
        return false;
    QImage made(width, height, QImage::Format(format));
    // The row must be exactly what QImage chose for this width and format, or the copies would run
    // past a line. Comparing it first also keeps the product small enough not to wrap. Since all
    // rows are known to be present, take() below cannot return null.
    if (made.isNull() || uint64_t(made.bytesPerLine()) != row || row * uint64_t(height) > in.left())
        return false;
    for (int y = 0; y < height; ++y)
        std::memcpy(made.scanLine(y), in.take(size_t(row)), size_t(row));
    if (colours)
        made.setColorTable(table);
    made.setDotsPerMeterX(dpmX);
    made.setDotsPerMeterY(dpmY);
    made.setDevicePixelRatio(ratio);
    made.setOffset(QPoint(offsetX, offsetY));
    for (const auto& [key, value] : text)
        made.setText(key, value);
    if (!icc.isEmpty())
        made.setColorSpace(QColorSpace::fromIccProfile(icc));
    image = made;
    return true;
}

void writeTree(Writer& out, const ContainerNode& tree)
{
    writeContainer(out, tree, 0);
}

ContainerNodePtr readTree(Reader& in)
{
    return readContainer(in, 0);
}

// Optional parts stand behind a flag byte, while the image and the main plane are always written,
// in their short empty form if there is nothing to give. The error text is sent only when errorSet
// is on.
void writeResult(Writer& out, const RoadResult& r)
{
    out.u8(r.ok);
    out.u8(r.errorSet);
    out.string(r.errorSet ? r.error : QString());
    out.u32(r.info.width);
    out.u32(r.info.height);
    out.u32(r.info.bitsPerSample);
    out.u32(r.info.channels);
    out.u32(r.info.colorModel);
    out.u32(uint32_t(r.sizes.size()));
    for (const QSize& s : r.sizes) {
        out.i32(s.width());
        out.i32(s.height());
    }
    writeImage(out, r.image);
    out.u8(r.tree != nullptr);
    if (r.tree)
        writeTree(out, *r.tree);
    writePlane(out, r.plane);
    out.u8(r.hasRawData);
    if (r.hasRawData)
        writePlane(out, r.rawData);
    out.u8(r.hasProfile);
    if (r.hasProfile)
        out.bytes(r.profile);
}

// Expects a fresh result: sizes are appended, and the tree and profile are left alone when their
// flags are off. On false it may be partly filled and must be discarded.
bool readResult(Reader& in, Road road, RoadResult& r)
{
    r.ok = in.boolean();
    r.errorSet = in.boolean();
    r.error = in.string(kMaxText);
    r.info.width = in.u32();
    r.info.height = in.u32();
    r.info.bitsPerSample = in.u32();
    r.info.channels = in.u32();
    r.info.colorModel = in.u32();
    const uint32_t sizes = in.u32();
    if (!in.ok() || sizes > kMaxSizes)
        return false;
    for (uint32_t i = 0; i < sizes; ++i) {
        // Read in a statement of its own, because C++ does not fix the order in which two reads in
        // one argument list would run, and width and height could trade places.
        const int32_t w = in.i32();
        r.sizes.push_back(QSize(w, in.i32()));
    }
    if (!readImage(in, r.image))
        return false;
    if (in.boolean()) {
        r.tree = readTree(in);
        if (!r.tree)
            return false;
    }
    if (!readPlane(in, r.plane))
        return false;
    r.hasRawData = in.boolean();
    if (r.hasRawData && !readPlane(in, r.rawData))
        return false;
    r.hasProfile = in.boolean();
    if (r.hasProfile)
        r.profile = in.bytes(kMaxProfile);
    if (!in.ok() || in.left() != 0)
        return false;
    // What each road gives, and only that.
    const bool image = road == Road::Thumbnail || road == Road::Plane;
    const bool tree = road == Road::MetaInfo || road == Road::Plane;
    const bool plane = road == Road::Plane;
    // Holds for failed roads too: a thumbnail result that carries a tree, say, is refused whatever
    // its ok flag says.
    if ((!image && !r.image.isNull()) || (!tree && r.tree) ||
        (!plane && (r.plane.channels() || r.hasRawData || r.hasProfile)))
        return false;
    if (road != Road::ThumbnailSizes && !r.sizes.isEmpty())
        return false;
    // A caller that sees ok on the metadata road can therefore rely on a tree, and on the plane
    // road, by the next test, on a plane with channels. A successful thumbnail road may still
    // bring a null image.
    if (r.ok && road == Road::MetaInfo && !r.tree)
        return false;
    if (r.ok && plane && !r.plane.channels())
        return false;
    return true;
}

} // namespace Zenfa::Document::FileFormat::RawDecoderWire
