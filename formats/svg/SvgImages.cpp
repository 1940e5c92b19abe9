/*
 * Loads the picture an image node refers to, either embedded as Base64 text or linked as a file.
 * LoadImageHref splits the value at its first comma: with a comma, the rest is read through an
 * ImageLoader, from the file or from memory, and ImageData presents it as a device of decoded
 * bytes; without one, the value is a path. Both ways end in decode, which tries PNG and then JPEG.
 * When a picture cannot be decoded, the caller's pixels stay as they were.
 */
#include "formats/svg/SvgImages.h"

#include "formats/jpeg/FileFormatJpeg.h"
#include "formats/png/FileFormatPNG.h"
#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/SvgNodeData.h"
#include "formats/svg/XmlData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

namespace Zenfa::Document::FileFormat {

namespace {

// Symbol values run from 0 to 63, so these two codes cannot be taken for one. Pad has to be tested
// before the v >= Skip comparison, which would match it too.
constexpr uint8_t Skip = 64, Pad = 65;

// Atomic because it may be switched while another thread is loading. It governs linked files only;
// embedded pictures load either way.
std::atomic<bool> imageLinksEnabled{true};

} // namespace

// The constructor does not seek, so the source must already stand at offset. LoadImageHref meets
// this by having just read the header up to that point.
ImageLoaderFile::ImageLoaderFile(BaseReadWrite* source, int64_t offset, int64_t length)
    : source(source), offset(offset), length(length)
{
}

bool ImageLoaderFile::NextByte(uint8_t& byte)
{
    // Reading moves the shared source, so nothing else may read from it between calls unless Seek
    // is used to return.
    if (read >= length || source->ReadData(&byte, 1) != 1)
        return false;
    ++read;
    return true;
}

bool ImageLoaderFile::Seek(int64_t position)
{
    if (position < 0 || position > length || !source->Seek(offset + position))
        return false;
    read = position;
    return true;
}

bool ImageLoaderMemory::NextByte(uint8_t& byte)
{
    if (position >= size)
        return false;
    byte = uint8_t(data[position++]);
    return true;
}

bool ImageLoaderMemory::Seek(int64_t position_)
{
    if (position_ < 0 || position_ > int64_t(size))
        return false;
    position = uint32_t(position_);
    return true;
}

ImageData::ImageData(ImageLoader* loader) : loader(loader) {}

ImageData::~ImageData() = default;

qint64 ImageData::size() const
{
    // An upper bound, since padding and skipped characters count as data: "TQ==" gives 3 but
    // decodes to one byte.
    return loader->Length() * 3 / 4;
}

bool ImageData::decodeGroup()
{
    if (ended)
        return false;
    uint32_t group = 0;
    int symbols = 0;
    uint8_t c = 0;
    while (symbols < 4) {
        // Missing padding is accepted: running out of characters ends the data just as a pad does,
        // and the symbols gathered so far are still decoded. A single left-over symbol holds only
        // 6 bits and is dropped.
        if (!loader->NextByte(c)) {
            ended = true;
            break;
        }
        const uint8_t v = base64DecodeTable[c];
        if (v == Pad) {
            ended = true;
            break;
        }
        if (v >= Skip)
            continue;
        group = group << 6 | v;
        ++symbols;
    }
    // Two symbols carry one byte, three two, four three.
    if (symbols < 2)
        return false;
    const uint32_t bytes = uint32_t(symbols - 1);
    // Aligns a short group to 24 bits. "TQ" has the values 19 and 16, which make 1232; shifted by
    // 12 that is 0x4D0000, and its top byte 0x4D is the result.
    group <<= 6 * (4 - symbols);
    pendingBytes = 0;
    // Stored in reverse, first byte lowest, because readData takes bytes from the low end.
    for (uint32_t i = 0; i < bytes; ++i)
        pendingBytes |= ((group >> (16 - 8 * i)) & 0xFF) << (8 * i);
    pendingCount = bytes;
    return true;
}

qint64 ImageData::readData(char* data, qint64 maxSize)
{
    qint64 n = 0;
    while (n < maxSize) {
        // Bytes left from a group wait for the next call, so reads of any length join up. At the
        // end the count is short, or 0.
        if (pendingCount == 0 && !decodeGroup())
            break;
        if (data)
            data[n] = char(pendingBytes & 0xFF);
        pendingBytes >>= 8;
        --pendingCount;
        ++n;
    }
    return n;
}

bool ImageData::seek(qint64 position)
{
    if (position < 0 || position > size())
        return false;
    // Decoding runs only forwards, so going back means starting over. The waiting bytes and the
    // end mark belong to the old position and must be cleared, and the base class's seek resets
    // pos().
    if (position < pos()) {
        if (!loader->Seek(0))
            return false;
        QIODevice::seek(0);
        pendingCount = 0;
        ended = false;
    }
    char scratch[256];
    // Goes forward by decoding and discarding. This fails if the data ends first, which can happen
    // even below size().
    while (pos() < position) {
        const qint64 step = std::min<qint64>(qint64(sizeof scratch), position - pos());
        if (read(scratch, step) != step)
            return false;
    }
    return true;
}

void SetImageLinksEnabled(bool enabled)
{
    imageLinksEnabled = enabled;
}

namespace {

bool decode(QIODevice& device, Zenfa::IntrusivePtr<Zenfa::DataStorage::PixelPlane>& pixels)
{
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    Zenfa::IntrusivePtr<Zenfa::DataStorage::PixelPlane> plane(new Zenfa::DataStorage::PixelPlane());
    Zenfa::CMM::cProfile::ptr_t profile;
    FileFormatPNG png;
    bool ok = png.LoadPlane(&device, *plane, profile, metadata, nullptr, nullptr);
    if (!ok) {
        FileFormatJpeg jpeg;
        // The PNG attempt has used up bytes, so JPEG must start from the beginning again.
        device.seek(0);
        ok = jpeg.LoadPlane(&device, *plane, profile, metadata, nullptr, nullptr);
    }
    if (!ok)
        return false;
    plane->setProfile(profile);
    // Assigned only after a successful load.
    pixels = plane;
    return true;
}

} // namespace

void LoadImageHref(SvgFileStruct& file, Zenfa::IntrusivePtr<Zenfa::DataStorage::PixelPlane>& pixels,
                   const std::shared_ptr<SvgNodeData>& node)
{
    const QVariant value = node ? node->Attribute("xlink:href") : QVariant();
    std::unique_ptr<ImageLoader> loader;
    QByteArray header;
    QByteArray text;
    if (value.userType() == qMetaTypeId<SVG::FileDataRef>()) {
        const SVG::FileDataRef range = value.value<SVG::FileDataRef>();
        if (range.position > uint64_t(INT64_MAX) || range.length > uint64_t(INT64_MAX) ||
            !file.Seek(int64_t(range.position)))
            return;
        bool comma = false;
        // Stops right after the comma, or takes the whole range when there is none. What the
        // header says is not examined; decode finds the format from the data.
        for (uint64_t i = 0; i < range.length && !comma; ++i) {
            const uint8_t c = file.ReadUInt8();
            header.append(char(c));
            comma = c == ',';
        }
        if (comma)
            loader = std::make_unique<ImageLoaderFile>(&file, int64_t(range.position) + header.size(),
                                                       int64_t(range.length) - header.size());
    } else {
        const QByteArray bytes = value.toByteArray();
        const int comma = bytes.indexOf(',');
        header = comma < 0 ? bytes : bytes.left(comma + 1);
        if (comma >= 0) {
            // Declared at function level so that the bytes handed to the loader outlive the
            // decoding.
            text = bytes.mid(comma + 1);
            loader = std::make_unique<ImageLoaderMemory>(text.constData(), uint32_t(text.size()));
        }
    }
    if (loader) {
        ImageData device(loader.release());
        if (device.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            decode(device, pixels);
        return;
    }

    if (!imageLinksEnabled)
        return;
    const int zero = header.indexOf('\0');
    QString path = QString::fromUtf8(zero < 0 ? header : header.left(zero));
    if (path.isEmpty())
        return;
    // The path is tried as written first, a relative one against the working directory. Failing
    // that, only its last part is looked up beside the SVG file, so "C:\art\leaf.png" becomes
    // leaf.png in that folder. This needs a file device, as others have no folder.
    if (!QFileInfo::exists(path)) {
        if (const auto* source = qobject_cast<const QFile*>(file.Device())) {
            path.replace(QLatin1Char('\\'), QLatin1Char('/'));
            path = QFileInfo(source->fileName()).absolutePath() + QLatin1Char('/') +
                   path.section(QLatin1Char('/'), -1);
        }
    }
    // Covers both attempts, and also turns away directories.
    if (!QFileInfo(path).isFile())
        return;
    QFile linked(path);
    if (linked.open(QIODevice::ReadOnly))
        decode(linked, pixels);
}

} // namespace Zenfa::Document::FileFormat
