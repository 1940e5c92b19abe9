/*
 * Reads an SVG file through a block of read-ahead bytes, gives access to attribute values that are
 * ranges of that file, and works out the size of the canvas. The next byte to hand out is at
 * m_aheadStart + m_next, and each routine that touches the block keeps that sum right.
 * ReadValueBytes reads beside the stream, while ValueSource moves it. SizeCanvas comes first and
 * leaves the canvas in user units, which CanvasToPixels later replaces with pixels.
 */
#include "formats/svg/SvgFileStruct.h"

#include "document/LayerGeometry.h"
#include "formats/FileFormatError.h"
#include "formats/svg/StyleSheet.h"
#include "formats/svg/SvgNodeData.h"
#include "frame/RoundHalfAway.h"

#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zenfa::Document::FileFormat {

uint32_t SaturatedUnsigned(double value)
{
    // Written as a negation so that NaN, which fails every comparison, ends up here as well.
    // Converting NaN or an out-of-range double to an integer is undefined.
    if (!(value > 0.0))
        return 0;
    if (value >= 4294967295.0)
        return 0xFFFFFFFFu;
    return uint32_t(value);
}

SvgFileStruct::SvgFileStruct(QIODevice* device) : BaseReadWrite(device, BigEndian)
{
    rootRecord = std::make_shared<SVGLayerStruct>();
    // Puts the device at the start wherever its maker left it, so that the block's position and
    // the device agree from the first read.
    Seek(0);
}

namespace {
constexpr qsizetype ReadAhead = 64 * 1024;
}

bool SvgFileStruct::fill()
{
    // Called once the block is used up; the next one begins where it ends, even if Unget has put
    // bytes in front of it.
    const int64_t end = m_aheadStart + int64_t(m_ahead.size());
    // Another reader of the device may have moved it since the last block.
    if (m_device->pos() != end && !m_device->seek(end))
        return false;
    m_ahead.resize(ReadAhead);
    const qint64 n = m_device->read(m_ahead.data(), ReadAhead);
    m_aheadStart = end;
    m_next = 0;
    // At the end of the data the block becomes empty but keeps its position, so GetPos stays right
    // and Unget still works.
    m_ahead.resize(n > 0 ? qsizetype(n) : 0);
    return n > 0;
}

int64_t SvgFileStruct::GetPos()
{
    return m_aheadStart + int64_t(m_next);
}

bool SvgFileStruct::Seek(int64_t position)
{
    // The device moves first: when that fails, the block and the reported position are unchanged.
    if (!m_device->seek(position))
        return false;
    m_ahead.clear();
    m_next = 0;
    m_aheadStart = position;
    return true;
}

uint8_t SvgFileStruct::ReadUInt8()
{
    uint8_t byte = 0;
    if (!NextByte(byte))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    return byte;
}

void SvgFileStruct::Unget(uint8_t byte)
{
    // Normally a step back inside the block. Right after a refill there is nothing to step back
    // over, so the byte is put in front and the start moves down by one, say from 65536 to 65535.
    // At position 0 nothing happens.
    if (m_next > 0) {
        m_ahead.data()[--m_next] = char(byte);
    } else if (m_aheadStart > 0) {
        m_ahead.prepend(char(byte));
        --m_aheadStart;
    }
}

uint64_t SvgFileStruct::ScanTo(uint8_t stop, char* out, uint64_t capacity)
{
    uint64_t n = 0;
    for (;;) {
        if (m_next == m_ahead.size() && !fill())
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        const char* from = m_ahead.constData() + m_next;
        const size_t available = size_t(m_ahead.size() - m_next);
        const auto* hit = static_cast<const char*>(memchr(from, stop, available));
        const size_t run = hit ? size_t(hit - from) : available;
        // The test also keeps capacity - n from wrapping once the output is full. Counting goes on
        // regardless: with a capacity of 4, "abcdef>" scanned to '>' copies "abcd" and returns 6,
        // so a result above the capacity tells the caller that the text was cut. No terminator is
        // added.
        if (n < capacity)
            memcpy(out + n, from, size_t(std::min<uint64_t>(run, capacity - n)));
        n += run;
        m_next += int64_t(run);
        if (hit) {
            ++m_next;
            return n;
        }
    }
}

int64_t SvgFileStruct::ReadData(void* buffer, int64_t size)
{
    if (size < 0)
        return -1;
    auto* out = static_cast<char*>(buffer);
    int64_t done = 0;
    while (done < size) {
        // The end of the data is no error here; the caller sees it as a count smaller than size.
        if (m_next == m_ahead.size() && !fill())
            break;
        const int64_t n = std::min<int64_t>(size - done, int64_t(m_ahead.size() - m_next));
        memcpy(out + done, m_ahead.constData() + m_next, size_t(n));
        m_next += qsizetype(n);
        done += n;
    }
    return done;
}

int64_t SvgFileStruct::ReadDataAt(void* buffer, int64_t size, int64_t& offset)
{
    if (size < 0)
        return 0;
    // The device position is put back afterwards, so a byte source reading the device directly
    // carries on where it was. The offset advances only by what was read.
    const int64_t saved = m_device->pos();
    if (!m_device->seek(offset))
        return 0;
    const qint64 n = m_device->read(static_cast<char*>(buffer), size);
    m_device->seek(saved);
    if (n <= 0)
        return 0;
    offset += n;
    return n;
}

QByteArray SvgFileStruct::ReadValueBytes(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<SVG::FileDataRef>()) {
        const SVG::FileDataRef range = value.value<SVG::FileDataRef>();
        // A range is made only from bytes that were read, so it lies inside the file; the checks
        // keep a forged one from asking for more than the file holds.
        const int64_t size = GetSize();
        // The position is tested first so that the subtraction cannot wrap, and no sum is formed
        // that could overflow. In a file of 100 bytes, position 90 with length 20 fails because
        // only 10 bytes remain.
        if (range.length > uint64_t(INT32_MAX) || range.position > uint64_t(size) ||
            range.length > uint64_t(size) - range.position)
            return {};
        QByteArray bytes(int(range.length), '\0');
        int64_t offset = int64_t(range.position);
        if (ReadDataAt(bytes.data(), int64_t(range.length), offset) != int64_t(range.length))
            return {};
        return bytes;
    }
    return value.toByteArray();
}

std::unique_ptr<DataSource> SvgFileStruct::ValueSource(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<SVG::FileDataRef>()) {
        const SVG::FileDataRef range = value.value<SVG::FileDataRef>();
        // The class's own Seek also drops the read-ahead block, so the stream's position matches
        // the device the source reads from. A caller that wants to resume must note GetPos
        // beforehand and seek back.
        if (range.position > uint64_t(INT64_MAX) || range.length > uint64_t(INT64_MAX) ||
            !Seek(int64_t(range.position)))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        return std::make_unique<DataSourceFile>(m_device, int64_t(range.position), int64_t(range.length));
    }
    if (value.canConvert<QByteArray>())
        return std::make_unique<DataSourceMem>(value.toByteArray());
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

namespace {

// Sides a renderer would give the picture: a fraction of a pixel still holds part of the edge.
// The slack keeps a side that is whole up to rounding from growing by one.
uint32_t ceiledUnsigned(double value)
{
    // 100.2 becomes 101, while 100.00000001 stays 100.
    return SaturatedUnsigned(std::ceil(value - 1e-7));
}

} // namespace

Zenfa::DAffineTransform SvgFileStruct::SizeCanvas(SvgNodeData* root, const double b[4])
{
    double viewBox[4] = {0, 0, 0, 0};
    bool hasViewBox = false;
    if (root && root->attributes.count("viewBox")) {
        QByteArray bytes = ReadValueBytes(root->Attribute("viewBox"));
        const int zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
        hasViewBox = ParseViewBox(QString::fromLatin1(bytes), viewBox);
    }
    // Negative sizes tell CanvasToPixels that no viewBox set the picture's size; setting them here
    // clears the result of an earlier call.
    pixelWidth = pixelHeight = -1.0;
    auto given = [&](const char* name) { return root && root->attributes.count(name) != 0; };
    auto length = [&](const char* name, uint32_t reference) {
        // The em size is 0, so a width or height in ems comes out as 0.
        return ToUserUnits(root->Attribute(name), double(reference), 0.0);
    };
    double sx = 1.0, sy = 1.0, ox = 0.0, oy = 0.0;
    if (hasViewBox) {
        // The viewBox's sides stay the canvas while the records are built: percentages refer to
        // them. The picture gets the size width and height ask for, a missing one following the
        // viewBox's aspect, and the viewBox is fitted into it as preserveAspectRatio says.
        const double boxWidth = viewBox[2] - viewBox[0], boxHeight = viewBox[3] - viewBox[1];
        canvasWidth = SaturatedUnsigned(boxWidth);
        canvasHeight = SaturatedUnsigned(boxHeight);
        const bool hasWidth = given("width"), hasHeight = given("height");
        // Kept as doubles, unlike the truncated canvas sides: a viewBox 100.5 wide without a width
        // gives a picture 101 pixels wide.
        pixelWidth = boxWidth;
        pixelHeight = boxHeight;
        if (hasWidth || hasHeight) {
            if (hasWidth)
                sx = length("width", canvasWidth) / boxWidth;
            if (hasHeight)
                sy = length("height", canvasHeight) / boxHeight;
            // At least one side is given here, so the missing scale has one to follow. A 100 by 50
            // viewBox with only a width of 300 gets 3 for both and becomes 300 by 150.
            if (!hasWidth)
                sx = sy;
            if (!hasHeight)
                sy = sx;
            // A viewBox side of zero makes the division infinite or NaN.
            if (!std::isfinite(sx) || !std::isfinite(sy))
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
            const double w = boxWidth * sx, h = boxHeight * sy;
            pixelWidth = w;
            pixelHeight = h;
            const SVG::AspectRatio aspect =
                given("preserveAspectRatio")
                    ? ParseAspectRatio(ReadValueBytes(root->Attribute("preserveAspectRatio")))
                    : SVG::AspectRatio();
            if (!aspect.none) {
                // For a 100 by 50 viewBox in 200 by 200 the scales are 2 and 4. Fitting takes 2,
                // which leaves 100 units of height free, and an alignY of 0.5 makes oy -50, moving
                // the content down by 50. Slicing takes 4, so the content is 400 wide and the
                // overhang is shared out by alignX.
                const double s = aspect.slice ? std::max(sx, sy) : std::min(sx, sy);
                ox = -aspect.alignX * (w - boxWidth * s);
                oy = -aspect.alignY * (h - boxHeight * s);
                sx = sy = s;
            }
        }
    } else {
        canvasWidth = roundHalfAway<uint32_t>(b[2] - b[0]);
        canvasHeight = roundHalfAway<uint32_t>(b[3] - b[1]);
        ox = b[0];
        oy = b[1];
        // Without a width the content's left edge moves to 0; with one, the file's own origin
        // stays. Content from x = 40 to 140 fills a canvas 100 wide, but with a width of 200 it
        // still starts at 40. Percentages refer to the content's size.
        if (given("width")) {
            canvasWidth = ceiledUnsigned(length("width", canvasWidth));
            ox = 0.0;
        }
        if (given("height")) {
            canvasHeight = ceiledUnsigned(length("height", canvasHeight));
            oy = 0.0;
        }
    }
    // Strokes and text take one scale; a stretched viewBox gives them the smaller one.
    canvasScale = std::min(sx, sy);
    if (!std::isfinite(canvasScale))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    // The offsets are subtracted after scaling, so they are in canvas units: x becomes x * sx -
    // ox.
    const Zenfa::DAffineTransform m(sx, 0, 0, 0, sy, 0, -ox, -oy, 1);
    if (root)
        root->transform = multiplyTransforms(root->transform, m);
    return m;
}

void SvgFileStruct::CanvasToPixels()
{
    // Run this only when nothing needs user units any more, since percentages are measured against
    // the sizes overwritten here. A negative side becomes 0.
    if (pixelWidth >= 0.0 || pixelHeight >= 0.0) {
        canvasWidth = ceiledUnsigned(pixelWidth);
        canvasHeight = ceiledUnsigned(pixelHeight);
        return;
    }
    canvasWidth = SaturatedUnsigned(canvasScale * double(canvasWidth));
    canvasHeight = SaturatedUnsigned(canvasScale * double(canvasHeight));
}

} // namespace Zenfa::Document::FileFormat
