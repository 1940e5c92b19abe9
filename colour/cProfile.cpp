/*
 * Loads an ICC profile into header fields and a map of tag objects, edits the tags and writes the
 * profile back. Both load calls wrap their source in a big-endian stream and end in
 * ReadFromStream, which decodes tags through the handler for their signature and derives the
 * cached white and black points once at the end. Later edits refresh those points when they touch
 * a tag the points depend on. WriteToStream fills in sizes, offsets and the version 4 identifier
 * after the data, so its device must be able to seek and, for version 4, to read.
 */
#include "colour/cProfile.h"

#include "colour/CmmLog.h"
#include "colour/Colorimetry.h"
#include "colour/IccTags.h"
#include "frame/MD5.h"
#include "frame/RoundHalfAway.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <cmath>
#include <cstring>
#include <vector>

namespace Zenfa::CMM {

namespace {

constexpr uint32_t kMagic = 0x61637370; // 'acsp'
constexpr uint32_t kNamedColourClass = iccSignature("nmcl");
constexpr uint32_t kHeaderSize = 128;
// No tag the readers take comes near this size; larger ones are refused before their bytes are
// held in memory.
constexpr uint32_t kMaxTagSize = uint32_t(1) << 28;

bool isFinite(const sCIEXYZ& v)
{
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

// NaN fails these comparisons but infinity passes, so the white point checks use isFinite as well.
bool isPositive(const sCIEXYZ& v)
{
    return v.X > 0.0f && v.Y > 0.0f && v.Z > 0.0f;
}

// Stored XYZ values in the hundreds are scaled down to the unit range.
void scaleDownLargeXYZ(float& x, float& y, float& z)
{
    // 96.42, 100, 82.49 takes two rounds to reach 0.9642, 1, 0.8249. The loop ends because the
    // values come from 32-bit fixed point and are finite.
    while (x > 2.0f && y > 2.0f && z > 2.0f) {
        x *= 0.1f;
        y *= 0.1f;
        z *= 0.1f;
    }
}

int32_t toS15(float v)
{
    // 16.16 fixed point: 0.9642 is stored as 63190.
    return roundHalfAway(double(v) * 65536.0, INT32_MIN, INT32_MAX, 0);
}

// One 12-byte row of the tag table. Offset counts from the start of the profile.
struct sTagEntry {
    uint32_t Signature;
    uint32_t Offset;
    uint32_t Size;
};

} // namespace

cProfile::cProfile() : m_created(QDateTime::currentDateTime()) {}

cProfile::~cProfile()
{
    // release() gives the object up to the handler, so the unique_ptr does not delete it a second
    // time.
    for (auto& entry : m_tags)
        tagHandlerFor(entry.first).Free(entry.second.release());
}

bool cProfile::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        VF_CMM_CRITICAL() << QString("Failed to open file %1: %2\n").arg(fileName, file.errorString());
        return false;
    }
    QDataStream stream(&file);
    stream.setByteOrder(QDataStream::BigEndian);
    return ReadFromStream(stream, fileName);
}

bool cProfile::LoadFromMemory(const char* data, int64_t size)
{
    // A null block or a size outside 1..INT32_MAX becomes an empty buffer. The header read then
    // fails, so such input ends on the same error path as a damaged profile.
    if (!data || size <= 0 || size > int64_t(INT32_MAX))
        size = 0;
    // The block is only read during this call, so the buffer need not own a copy of it.
    const QByteArray bytes = QByteArray::fromRawData(data ? data : "", int(size));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QDataStream stream(&buffer);
    stream.setByteOrder(QDataStream::BigEndian);
    return ReadFromStream(stream, QStringLiteral("MemoryBlock"));
}

bool cProfile::ReadFromStream(QDataStream& stream, const QString& name)
{
    QIODevice* device = stream.device();
    if (!device)
        return false;

    // The reads follow the header's layout: 84 bytes as numbers, then 44 raw bytes, 128 together.
    // Changing their order or width shifts the fields that come after.
    quint32 size = 0, cmm = 0, version = 0, deviceClass = 0, space = 0, pcs = 0;
    quint16 date[6] = {};
    quint32 magic = 0, platform = 0, flags = 0, manufacturer = 0, model = 0, attributes[2] = {}, intent = 0;
    qint32 illuminant[3] = {};
    quint32 creator = 0;
    char idAndReserved[44] = {};
    stream >> size >> cmm >> version >> deviceClass >> space >> pcs;
    for (quint16& d : date)
        stream >> d;
    stream >> magic >> platform >> flags >> manufacturer >> model >> attributes[0] >> attributes[1] >> intent;
    stream >> illuminant[0] >> illuminant[1] >> illuminant[2] >> creator;
    // A short raw read does not change the stream status by itself, so it is recorded here for the
    // checks below.
    if (stream.readRawData(idAndReserved, 44) != 44 && stream.status() == QDataStream::Ok)
        stream.setStatus(QDataStream::ReadPastEnd);
    // Marking the stream as corrupt makes the next check fail too, and that one logs the name and
    // returns.
    if (stream.status() != QDataStream::Ok || magic != kMagic) {
        stream.setStatus(QDataStream::ReadCorruptData);
        VF_CMM_CRITICAL() << "Corrupted profile header\n";
    }
    if (stream.status() != QDataStream::Ok || size < kHeaderSize) {
        stream.setStatus(QDataStream::ReadCorruptData);
        VF_CMM_CRITICAL() << "Invalid '" + name + "' profile header\n";
        return false;
    }

    // From here on the object changes: a later failure returns false but leaves the new header
    // fields and the tags read so far.
    m_cmmType = cmm;
    m_version = version;
    m_deviceClass = deviceClass;
    m_colorSpace = space;
    m_pcs = pcs;
    m_platform = platform;
    m_flags = flags;
    m_manufacturer = manufacturer;
    m_model = model;
    // Just the first attribute word is kept; WriteToStream writes 0 for the second.
    m_attributes = attributes[0];
    m_renderingIntent = intent;
    m_creator = creator;
    // The identifier is the first 16 of the 44 bytes, the rest is reserved.
    std::memcpy(m_profileId.data(), idAndReserved, 16);
    m_created = QDateTime(QDate(date[0], date[1], date[2]), QTime(date[3], date[4], date[5]), Qt::LocalTime);
    float ix = illuminant[0] / 65536.0f, iy = illuminant[1] / 65536.0f, iz = illuminant[2] / 65536.0f;
    scaleDownLargeXYZ(ix, iy, iz);
    m_illuminant = {ix, iy, iz};

    // Logs and marks the stream if nothing has done so yet, and returns false so that callers can
    // return its result directly.
    auto corrupted = [&]() {
        if (stream.status() == QDataStream::Ok) {
            stream.setStatus(QDataStream::ReadCorruptData);
            VF_CMM_CRITICAL() << "Corrupted '" + name + "' profile structure\n";
        }
        return false;
    };

    // The table must fit the declared size and the bytes actually present, so a forged count
    // cannot make the entry list large.
    qint32 count = -1;
    stream >> count;
    if (stream.status() != QDataStream::Ok)
        count = -1;
    const int64_t available = device->size();
    // The products are 64-bit because a count near 2^31 times 12 would overflow 32 bits. For 10
    // tags, 248 bytes must fit the declared size and 252, with the count field, the device.
    if (count <= 0 || int64_t(count) * 12 + kHeaderSize > int64_t(size) ||
        int64_t(count) * 12 + kHeaderSize + 4 > available)
        return corrupted();

    std::vector<sTagEntry> entries(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        sTagEntry& e = entries[size_t(i)];
        stream >> e.Signature >> e.Offset >> e.Size;
        // An offset below 128 would point into the header. A bad row fails the whole load before
        // tag data is read, unlike data that runs past the end, which merely stops the loop below.
        if (e.Offset < kHeaderSize || e.Size == 0 || e.Size > kMaxTagSize) {
            VF_CMM_CRITICAL() << QString::asprintf("Invalid icTags%d[%p], offset: %d, size: %d\n", i + 1,
                                                   static_cast<void*>(&e), int(e.Offset), int(e.Size));
            return corrupted();
        }
    }

    // When the device is a QBuffer holding the whole profile, tags can be read from its bytes
    // without a copy.
    const QBuffer* buffer = qobject_cast<const QBuffer*>(device);
    const QByteArray* memory = buffer && buffer->data().size() == available ? &buffer->data() : nullptr;

    // Tag data may be shared between entries and may overlap; data that does not lie wholly
    // inside the bytes present ends the tag reading with the tags read so far.
    for (const sTagEntry& e : entries) {
        // The sum is taken in 64 bits, since offset and size near 2^32 would wrap to a small
        // number and pass. Seeking to the plain offset means the profile has to begin at device
        // position 0.
        if (int64_t(e.Offset) + int64_t(e.Size) > available || !device->seek(e.Offset))
            break;
        QByteArray bytes;
        if (memory) {
            // Read in place: the block outlives this call's use of it.
            bytes = QByteArray::fromRawData(memory->constData() + e.Offset, int(e.Size));
        } else {
            // No need to clear the bytes: the read fills the whole array or the loop ends.
            bytes = QByteArray(int(e.Size), Qt::Uninitialized);
            if (stream.readRawData(bytes.data(), int(e.Size)) != int(e.Size))
                break;
        }
        // The tag gets a stream over its own bytes, so its reader cannot run on into neighbouring
        // data. Positions in it count from the tag's start, which is why the context carries the
        // profile offset separately.
        QDataStream tagStream(bytes);
        tagStream.setByteOrder(QDataStream::BigEndian);
        const sTagReaderContext context{this, &tagStream, e.Signature, int64_t(e.Offset)};
        std::unique_ptr<cTagObject> object = tagHandlerFor(e.Signature).Read(context, e.Size);
        if (!object && m_deviceClass == kNamedColourClass && tagKindFor(e.Signature) == TagKind::LUT) {
            // A named-colour profile is never the end of a transform, so its tables are never
            // evaluated; colord's named-colour profiles hold a 'B2A0' whose elements overlap one
            // another. Such a table is kept as its bytes and written back unchanged, as an
            // unknown tag would be; a later entry of the signature replaces it as usual.
            std::unique_ptr<cTagObject>& slot = m_tags[e.Signature];
            // The slot is filled directly because SetTag would refuse these raw bytes: their kind
            // is not the one the signature calls for.
            tagHandlerFor(e.Signature).Free(slot.release());
            slot = std::make_unique<cUnknownTag>(
                std::vector<uint8_t>(bytes.constData(), bytes.constData() + bytes.size()));
            continue;
        }
        if (!object)
            return corrupted();
        // Loading mode skips the refresh per tag, as the points depend on several tags that may
        // come in any order.
        SetTag(e.Signature, std::move(object), true);
    }
    refreshCachedPoints(Refresh::All);
    return true;
}

// Reopens the device empty and for reading too, since the version 4 digest reads the profile back.
// On success the device stays open; when writing fails it is closed.
bool cProfile::SaveToDevice(QIODevice* device)
{
    if (!device)
        return false;
    if (device->isOpen())
        device->close();
    if (!device->open(QIODevice::ReadWrite | QIODevice::Truncate))
        return false;
    QDataStream stream(device);
    stream.setByteOrder(QDataStream::BigEndian);
    if (!WriteToStream(stream)) {
        device->close();
        return false;
    }
    return true;
}

// Writes the header with size 0 and an empty tag table, then the tags, and goes back to fill in
// the table, the size and the identifier.
bool cProfile::WriteToStream(QDataStream& stream)
{
    QIODevice* device = stream.device();
    if (!device || device->isSequential())
        return false;
    // Stored offsets are relative to this point, so a profile may be written behind other data on
    // the device.
    const int64_t start = device->pos();

    stream << quint32(0) << m_cmmType << m_version << m_deviceClass << m_colorSpace << m_pcs;
    const QDate d = m_created.date();
    const QTime t = m_created.time();
    stream << quint16(d.year()) << quint16(d.month()) << quint16(d.day()) << quint16(t.hour())
           << quint16(t.minute()) << quint16(t.second());
    stream << kMagic << m_platform << m_flags << m_manufacturer << m_model << m_attributes << quint32(0)
           << m_renderingIntent;
    stream << toS15(m_illuminant.X) << toS15(m_illuminant.Y) << toS15(m_illuminant.Z) << m_creator;
    // Stands in for the identifier and reserved bytes, and also serves as the source of the
    // padding.
    static const char zeros[44] = {};
    stream.writeRawData(zeros, 44);

    stream << quint32(m_tags.size());
    const int64_t tableStart = device->pos();
    // Reserves the table's place. With 9 tags it takes 108 bytes after the 132 of header and
    // count, so the first tag starts at 240.
    std::vector<char> placeholder(m_tags.size() * 12, 0);
    stream.writeRawData(placeholder.data(), int(placeholder.size()));
    if (stream.status() != QDataStream::Ok)
        return false;

    // Every tag gets a data block of its own, starting on a multiple of four.
    size_t index = 0;
    for (const auto& entry : m_tags) {
        const int64_t offset = device->pos();
        const sTagWriterContext context{this, &stream, entry.first, offset - start, entry.second.get()};
        // The handler is chosen by the object as well as the signature, so a table kept as raw
        // bytes is written as bytes.
        if (!tagHandlerForObject(entry.first, *entry.second).Write(context) ||
            stream.status() != QDataStream::Ok)
            return false;
        // Measured before padding, so the stored size covers the data alone. A tag ending at 261
        // gets 3 zero bytes and the next starts at 264; one ending at 264 gets none.
        const int64_t end = device->pos();
        const int64_t tagSize = end - offset;
        // An empty tag is refused here because ReadFromStream rejects a size of 0, and the table's
        // offsets have just 32 bits.
        if (tagSize <= 0 || end - start > int64_t(UINT32_MAX))
            return false;
        const int64_t pad = (4 - (end - start) % 4) % 4;
        stream.writeRawData(zeros, int(pad));
        const int64_t next = device->pos();
        // Fills this tag's row, then returns to the position after the padding for the next tag.
        if (!device->seek(tableStart + int64_t(index) * 12))
            return false;
        stream << entry.first << quint32(offset - start) << quint32(tagSize);
        if (!device->seek(next))
            return false;
        ++index;
    }
    if (stream.status() != QDataStream::Ok)
        return false;

    const int64_t end = device->pos();
    const int64_t total = end - start;
    if (!device->seek(start))
        return false;
    stream << quint32(total);

    // This has to follow the size and the tag table, because the digest covers their final values.
    if (m_version >= 0x04000000) {
        // The identifier digests the written profile with the flags, the rendering intent and
        // the identifier itself taken as zero.
        MD5Context md5;
        md5Init(&md5);
        char block[1024];
        for (int64_t pos = 0; pos < total;) {
            const int n = int(std::min<int64_t>(sizeof block, total - pos));
            if (!device->seek(start + pos) || device->read(block, n) != n)
                return false;
            for (int i = 0; i < n; ++i) {
                const int64_t at = pos + i;
                // Tested by position in the profile, not in the block, so a field is blanked
                // wherever the block borders fall.
                if ((at >= 44 && at < 48) || (at >= 64 && at < 68) || (at >= 84 && at < 100))
                    block[i] = 0;
            }
            md5Update(&md5, reinterpret_cast<const uint8_t*>(block), uint32_t(n));
            pos += n;
        }
        // The object's own identifier is updated too, so it matches the written profile.
        md5Final(m_profileId.data(), &md5);
        if (!device->seek(start + 84))
            return false;
        stream.writeRawData(reinterpret_cast<const char*>(m_profileId.data()), 16);
    }
    // Leaves the device after the profile, where a caller can go on writing.
    if (!device->seek(end))
        return false;
    return stream.status() == QDataStream::Ok;
}

// Takes ownership in either case: on false the object is destroyed and the map is unchanged. With
// loading set, the caller has to refresh the cached points afterwards.
bool cProfile::SetTag(uint32_t signature, std::unique_ptr<cTagObject> object, bool loading)
{
    if (!object || object->kind() != tagKindFor(signature))
        return false;
    auto it = m_tags.find(signature);
    if (it != m_tags.end()) {
        tagHandlerFor(signature).Free(it->second.release());
        it->second = std::move(object);
    } else {
        m_tags.emplace(signature, std::move(object));
    }
    if (!loading)
        refreshFor(signature);
    return true;
}

// Shared by the typed setters. A signature meant for another kind of tag is refused before
// anything changes. An object of the right kind gets its value assigned in place, so pointers
// obtained from tag() keep pointing to it.
template <class Tag> bool cProfile::setTyped(uint32_t signature, const typename Tag::value_type& value)
{
    if (tagKindFor(signature) != Tag::Kind)
        return false;
    auto it = m_tags.find(signature);
    if (it != m_tags.end() && it->second->kind() == Tag::Kind)
        static_cast<Tag&>(*it->second).Value = value;
    else if (it != m_tags.end())
        it->second = std::make_unique<Tag>(value); // replaces a table kept as its bytes
    else
        m_tags.emplace(signature, std::make_unique<Tag>(value));
    refreshFor(signature);
    return true;
}

bool cProfile::SetTextTag(uint32_t signature, const QString& text)
{
    return setTyped<cTextTag>(signature, text);
}

bool cProfile::SetXYZTag(uint32_t signature, const sCIEXYZ& value)
{
    return setTyped<cXYZTag>(signature, value);
}

bool cProfile::SetCurveTag(uint32_t signature, const cCurve& curve)
{
    return setTyped<cCurveTag>(signature, curve);
}

bool cProfile::SetChromaticityTag(uint32_t signature, const sCIExyY primaries[3])
{
    return setTyped<cChromaticityTag>(signature, sChromaticity{{primaries[0], primaries[1], primaries[2]}});
}

bool cProfile::SetLUTTag(uint32_t signature, const cLUT& table)
{
    return setTyped<cLUTTag>(signature, table);
}

void cProfile::RemoveTag(uint32_t signature)
{
    auto it = m_tags.find(signature);
    if (it == m_tags.end())
        return;
    tagHandlerFor(signature).Free(it->second.release());
    m_tags.erase(it);
    // Refreshing after the erase makes a removed point fall back to its default: D50 for white, 0
    // for black.
    refreshFor(signature);
}

const cTagObject* cProfile::tag(uint32_t signature) const
{
    auto it = m_tags.find(signature);
    return it == m_tags.end() ? nullptr : it->second.get();
}

// A stored matrix wins. Without one the result is the identity, except for display profiles and
// those with the embedded flag, bit 0, where it is computed from the current media white. The
// result can thus differ before and after refreshCachedPoints has changed that white.
bool cProfile::ReadAdaptationMatrix(Matrix3& out) const
{
    if (const Matrix3* chad = matrixTag(iccSignature("chad"))) {
        out = *chad;
        return true;
    }
    out = Matrix3::identity();
    if (m_deviceClass == iccSignature("mntr") || (m_flags & 1u))
        ChromaticAdaptationMatrix(out, m_mediaWhitePoint, m_illuminant, &kBradford);
    return true;
}

QString cProfile::textToQString(const char* bytes, size_t length)
{
    if (!bytes)
        return QString();
    const void* nul = std::memchr(bytes, 0, length);
    // Text ends at the first zero byte, or at length if there is none: a, b, c, 0, 0 with length 5
    // gives 3 characters.
    const size_t n = nul ? size_t(static_cast<const char*>(nul) - bytes) : length;
    return QString::fromUtf8(bytes, int(std::min<size_t>(n, INT32_MAX)));
}

// Just these three tags feed the cached points; a change to another signature costs nothing here.
void cProfile::refreshFor(uint32_t signature)
{
    if (signature == iccSignature("wtpt"))
        refreshCachedPoints(Refresh::White);
    else if (signature == iccSignature("bkpt"))
        refreshCachedPoints(Refresh::Black);
    else if (signature == iccSignature("chad"))
        refreshCachedPoints(Refresh::Adaptation);
}

// Starts again from the stored tags instead of the cached values, so repeated calls give the same
// result. Bad values are replaced by defaults, not reported to the caller.
void cProfile::refreshCachedPoints(Refresh which)
{
    const bool v4 = m_version >= 0x04000000;
    // Before version 4 the points are used as stored, so the adaptation tag has no effect on them.
    if (which == Refresh::Adaptation && !v4)
        return;
    // Version 4 points are re-derived from their tags together, so a point never gets the
    // adaptation undone twice.
    const bool white = v4 || which == Refresh::White || which == Refresh::All;
    const bool black = v4 || which == Refresh::Black || which == Refresh::All;

    // A white that is not a positive finite colour would reach the conversions as a divisor.
    if (!isFinite(m_illuminant)) {
        VF_CMM_CRITICAL() << "Invalid profile illuminant, D50 used\n";
        m_illuminant = kD50White;
    }
    if (white) {
        const sCIEXYZ* w = xyzTag(iccSignature("wtpt"));
        // A missing tag means D50 without a message; the log below is for a stored value that
        // cannot be used.
        m_mediaWhitePoint = w ? *w : kD50White;
        if (!isFinite(m_mediaWhitePoint) || !isPositive(m_mediaWhitePoint)) {
            VF_CMM_CRITICAL() << "Invalid media white point, D50 used\n";
            m_mediaWhitePoint = kD50White;
        }
    }
    if (black) {
        const sCIEXYZ* b = xyzTag(iccSignature("bkpt"));
        m_mediaBlackPoint = b ? *b : sCIEXYZ{0, 0, 0};
        // Zero is a valid black, so it needs to be finite but not positive.
        if (!isFinite(m_mediaBlackPoint)) {
            VF_CMM_CRITICAL() << "Invalid media black point, 0 used\n";
            m_mediaBlackPoint = {0, 0, 0};
        }
    }
    if (!v4)
        return;

    // Version 4 stores the points adapted to the connection illuminant; keep the media values.
    Matrix3 adaptation, inverse;
    // The white has to be set from its tag before this call, which may compute the matrix from it.
    ReadAdaptationMatrix(adaptation);
    // A matrix without an inverse leaves both points at their stored values.
    if (!invertMatrix3(adaptation, inverse))
        return;
    const sCIEXYZ w = inverse * m_mediaWhitePoint;
    const sCIEXYZ b = inverse * m_mediaBlackPoint;
    // The points are accepted separately, so a bad white does not discard a good black.
    if (isFinite(w) && isPositive(w))
        m_mediaWhitePoint = w;
    else
        VF_CMM_CRITICAL() << "Invalid adapted media white point, stored value used\n";
    if (isFinite(b))
        m_mediaBlackPoint = b;
}

} // namespace Zenfa::CMM
