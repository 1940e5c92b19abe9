/*
 * Plays the host's side of a filter session: it holds a document of planar samples with its mask,
 * record, handles, properties and descriptors, and serves the slave's requests from them. The
 * constructor fills the source from a pattern or an image file and copies it to the result; stores
 * change only the result, so reads of kind 0 keep seeing the original. answer handles one request
 * at a time, while parameter text and descriptor strings span two, tied together by pending flags.
 * applyChanges folds the slave's changes into the record that image hands out, and resultImage
 * turns the result into a picture.
 */
#include "tools/testhost/HostDocument.h"

#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace TestHost {

namespace {

// Colour planes of a mode, without any transparency plane. The default of three also covers modes
// for which bytesPerSample gives 0, so a plane count alone does not show that a mode has pixels.
std::int32_t modePlanes(std::int16_t mode)
{
    switch (mode) {
    case 1:
    case 10:
    case 17:
        return 1;
    case 4:
    case 13:
        return 4;
    default:
        return 3;
    }
}

template <class Record> void reply(Master& m, std::uint32_t code, const Record& record)
{
    m.sendRecord(code, record);
}

void replyInt(Master& m, std::uint32_t code, std::int32_t value)
{
    auto r = makeRecord<Int32Msg>();
    r.value = value;
    m.sendRecord(code, r);
}

// The result defaults to 0, so a caller that has only a value to report may leave it out.
void replyValue(Master& m, std::uint32_t code, std::uint64_t value, std::int32_t result = 0)
{
    auto r = makeRecord<ValueResultMsg>();
    r.value = value;
    r.result = result;
    m.sendRecord(code, r);
}

// Packs four characters with the first in the highest byte, so "VFTH" becomes 0x56465448. The cast
// to an unsigned byte comes first because a negative char would otherwise spread its sign over the
// higher bytes.
std::uint32_t fourCC(const char* t)
{
    return (std::uint32_t(std::uint8_t(t[0])) << 24) | (std::uint32_t(std::uint8_t(t[1])) << 16) |
           (std::uint32_t(std::uint8_t(t[2])) << 8) | std::uint32_t(std::uint8_t(t[3]));
}

} // namespace

// Zero marks a mode whose pixels are not modelled. The constructor then allocates no samples,
// setSample writes nothing and resultImage returns a null image.
std::uint32_t HostDocument::bytesPerSample(std::int16_t mode)
{
    switch (mode) {
    case 1:
    case 3:
    case 4:
    case 9:
        return 1;
    case 10:
    case 11:
    case 12:
    case 13:
        return 2;
    case 16:
    case 17:
        return 4;
    default:
        return 0;
    }
}

// A sample that depends only on its place, so that the expected value of any pixel can be worked
// out again without the document. For x = 1, y = 2, plane 1 the one-byte case gives 7 + 26 + 53 =
// 86 and the two-byte case 131 + 514 + 1031 = 1676.
std::uint32_t HostDocument::patternSample(std::int16_t mode, std::int32_t x, std::int32_t y,
                                          std::int32_t plane)
{
    switch (bytesPerSample(mode)) {
    case 1:
        return std::uint32_t(x * 7 + y * 13 + plane * 53) & 0xFFu;
    case 2:
        // The remainder by 32769 keeps the value within 0..32768, both ends included, which is the
        // host's 16-bit scale.
        return std::uint32_t(x * 131 + y * 257 + plane * 1031) % 32769u;
    case 4: {
        // The first term runs from 0 to 1 and each plane adds a quarter, so planes above the first
        // can hold values over 1: plane 3 reaches 1.75. resultImage clamps such values when it
        // makes a picture.
        const float v = float((x * 31 + y * 17 + plane * 5) % 1000) / 999.0f + float(plane) * 0.25f;
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    }
    default:
        return 0;
    }
}

// The cast keeps the low eight bits, so the values wrap: x = 40, y = 20 gives 260, stored as 4.
std::uint8_t HostDocument::patternMask(std::int32_t x, std::int32_t y)
{
    return static_cast<std::uint8_t>(x * 5 + y * 3);
}

// The order of the steps matters: the image file settles the size, the size settles the buffers,
// and the result is copied only when the source is complete. A failure is left in m_error and the
// document is still built from the pattern, so the caller has to look at the error.
HostDocument::HostDocument(const DocumentOptions& options) : m_options(options)
{
    m_bytes = bytesPerSample(options.imageMode);
    QImage image;
    if (!options.imageFile.empty()) {
        image.load(QString::fromStdString(options.imageFile));
        if (image.isNull())
            m_error = "cannot read the image " + options.imageFile;
        else if (m_bytes == 0)
            m_error = "the image mode carries no pixels";
        else {
            // The picture's own size replaces the size in the options, and everything below, the
            // mask included, is laid out from it.
            m_options.width = image.width();
            m_options.height = image.height();
        }
    }
    // Read only now, since the image file may just have changed both values.
    const std::int32_t width = m_options.width, height = m_options.height;
    // A plane count given in the options is taken as it is, with no transparency plane added.
    // Without one, a three-colour mode with transparency gets 3 + 1 = 4 planes.
    m_planes =
        options.planes > 0 ? options.planes : modePlanes(options.imageMode) + (options.transparency ? 1 : 0);
    // A negative width or height counts as 0 here, so the buffers come out empty and the loops
    // below do not run.
    const std::size_t pixels = std::size_t(std::max(0, width)) * std::size_t(std::max(0, height));
    // The pattern goes into every plane first, even when an image follows. Planes beyond those the
    // image fills then still have known contents.
    m_source.assign(pixels * m_planes * m_bytes, 0);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            for (std::int32_t p = 0; p < m_planes; ++p)
                setSample(x, y, p, patternSample(options.imageMode, x, y, p));
    if (m_error.empty() && !image.isNull())
        fillFromImage(image);
    // The mask holds one byte per pixel whatever the depth of the document. Its pattern is written
    // before the file is read, so a mask file that cannot be used leaves the pattern in place.
    if (options.selectionMask || !options.maskFile.empty()) {
        m_mask.resize(pixels);
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                m_mask[std::size_t(y) * width + x] = patternMask(x, y);
        if (!options.maskFile.empty() && m_error.empty())
            loadMaskFile(options.maskFile);
    }
    // Source and result start out equal, so a part of the picture that the slave does not store
    // comes out unchanged.
    m_result = m_source;
    parametersText = options.parametersText;

    m_record = makeRecord<FilterRecordImageMsg>();
    FilterRecordImageMsg& r = m_record;
    r.hasResourceProcs = r.hasHandleProcs = r.hasAdvanceState = r.hasColorServices = 1;
    r.hasImageServices = r.hasPropertyProcs = r.hasChannelPortProcs = r.hasBasicSuite = 1;
    r.hasDescriptorParameters = options.descriptorParameters ? 1 : 0;
    r.imageWidth = width;
    r.imageHeight = height;
    r.planes = static_cast<std::uint32_t>(m_planes);
    r.filterRect = WireRect{0, 0, height, width};
    // An empty mask buffer stands for having no mask; rectRow answers a request for it with zeros.
    r.haveMask = m_mask.empty() ? 0 : 1;
    r.hostSig = fourCC("VFTH");
    r.imageMode = options.imageMode;
    // The shift puts 72 into the upper sixteen bits, which makes it 72.0 in 16.16 fixed point, or
    // 4718592 as an integer.
    r.imageHRes = r.imageVRes = 72 << 16;
    r.wholeWidth = width;
    r.wholeHeight = height;
    // The transparency plane is counted apart from the colour planes: with 4 planes and
    // transparency, this entry is 3 and the one for transparency is 1.
    r.planeCounts[0] = static_cast<std::int16_t>(m_planes - (options.transparency ? 1 : 0));
    // Plane counts 1 and 6: inTransparencyMask and outTransparencyMask.
    r.planeCounts[1] = r.planeCounts[6] = options.transparency ? 1 : 0;
    r.descriptorParametersVersion = options.descriptorParameters ? 1 : 0;
    r.playInfo = options.playInfo;
    r.recordInfo = options.recordInfo;
    r.hostDescriptor = options.descriptor;
    r.depth = static_cast<std::int32_t>(m_bytes * 8);
    if (!options.iccProfile.empty()) {
        r.iCCprofileData = newHandle(options.iccProfile);
        // A non-negative announced size replaces the true one, so the record can state a size that
        // differs from the bytes behind the handle. A negative one means that the real size is
        // announced.
        r.iCCprofileSize = options.iccAnnouncedSize >= 0
                               ? options.iccAnnouncedSize
                               : static_cast<std::int32_t>(options.iccProfile.size());
        r.canUseICCProfiles = 1;
    }
    // A host names a document after its file: the title property holds the file's name.
    if (!options.imageFile.empty() && m_error.empty()) {
        const QByteArray name = QFileInfo(QString::fromStdString(options.imageFile)).fileName().toUtf8();
        // The pair holds the simple value first and the complex one second, as the GetProperty
        // request reads them. The text lives in a handle, so the slave gets its bytes through the
        // handle requests.
        properties[{fourCC("8BIM"), fourCC("titl"), 0}] = {
            0, newHandle(std::vector<std::uint8_t>(name.begin(), name.end()))};
    }
}

// Writes to the source only, so it has an effect on the result just as long as the result has not
// been copied yet. The value is cut to the sample size; for four bytes it is the bit pattern of a
// float. The copies go through memcpy because the buffer is made of bytes.
void HostDocument::setSample(std::int32_t x, std::int32_t y, std::int32_t plane, std::uint32_t v)
{
    const std::size_t at = sampleOffset(x, y, plane);
    if (m_bytes == 1) {
        m_source[at] = static_cast<std::uint8_t>(v);
    } else if (m_bytes == 2) {
        const auto s = static_cast<std::uint16_t>(v);
        std::memcpy(&m_source[at], &s, 2);
    } else if (m_bytes == 4) {
        std::memcpy(&m_source[at], &v, 4);
    }
}

std::int32_t HostDocument::colourPlanes(std::int16_t imageMode)
{
    return modePlanes(imageMode);
}

// How the host stores a picture: gray and RGB as they are (16-bit samples on the host's 0..32768
// scale, float samples 0..1); CMYK from a plain under-colour removal, inverted as the host keeps
// ink planes (full scale is no ink); Lab from the sRGB values through D65 XYZ, L on the full scale
// and a, b offset by half of it. A transparency plane takes the picture's alpha.
void HostDocument::fillFromImage(const QImage& picture)
{
    // Both conversions keep sixteen bits per channel, so a deep picture is not cut to eight bits
    // before it is scaled to the document's depth.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGBA64);
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale16);
    const std::int16_t mode = m_options.imageMode;
    const int colour = modePlanes(mode);
    // A unit value (0..1) as a sample of the mode.
    auto sample = [this](double v) -> std::uint32_t {
        // Clamped first, because the conversions below can leave 0..1 slightly, and a negative
        // number must not be converted to an unsigned one. Adding 0.5 rounds to the nearest step:
        // 0.5 becomes 128 in one byte and 16384 in two.
        v = std::min(1.0, std::max(0.0, v));
        if (m_bytes == 1)
            return std::uint32_t(v * 255.0 + 0.5);
        if (m_bytes == 2)
            return std::uint32_t(v * 32768.0 + 0.5);
        float f = float(v);
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return bits;
    };
    for (std::int32_t y = 0; y < m_options.height; ++y) {
        const auto* line = reinterpret_cast<const QRgba64*>(rgb.constScanLine(y));
        const auto* grayLine = reinterpret_cast<const std::uint16_t*>(gray.constScanLine(y));
        for (std::int32_t x = 0; x < m_options.width; ++x) {
            const double r = line[x].red() / 65535.0, g = line[x].green() / 65535.0,
                         b = line[x].blue() / 65535.0;
            double v[4] = {0, 0, 0, 0};
            if (colour == 1) {
                v[0] = grayLine[x] / 65535.0;
            } else if (colour == 4) {
                // Black is what the brightest channel lacks, and the other inks are measured
                // against what remains. Red 1, green 0.5, blue 0 gives k = 0, c = 0, m = 0.5, ye =
                // 1, stored inverted as 1, 0.5, 0, 1.
                const double k = 1.0 - std::max(r, std::max(g, b));
                const double rest = 1.0 - k;
                // Pure black leaves nothing to divide by. The three inks are then 0 and black
                // alone carries the colour.
                const double c = rest > 0 ? (1.0 - r - k) / rest : 0, m = rest > 0 ? (1.0 - g - k) / rest : 0,
                             ye = rest > 0 ? (1.0 - b - k) / rest : 0;
                v[0] = 1.0 - c;
                v[1] = 1.0 - m;
                v[2] = 1.0 - ye;
                v[3] = 1.0 - k;
            } else if (mode == 9 || mode == 12) {
                // Undoes the sRGB curve, since the matrix below applies to linear light.
                auto linear = [](double c) {
                    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
                };
                const double lr = linear(r), lg = linear(g), lb = linear(b);
                const double X = (0.4124 * lr + 0.3576 * lg + 0.1805 * lb) / 0.95047;
                const double Y = 0.2126 * lr + 0.7152 * lg + 0.0722 * lb;
                const double Z = (0.0193 * lr + 0.1192 * lg + 0.9505 * lb) / 1.08883;
                // The cube root gives way to a straight line near zero, where the root would be
                // too steep. resultImage applies the inverse of this function.
                auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
                const double L = 116.0 * f(Y) - 16.0, A = 500.0 * (f(X) - f(Y)), B = 200.0 * (f(Y) - f(Z));
                // White has L = 100, stored as 1. A neutral colour has a and b close to 0, stored
                // as 128 / 255, which is 128 in a one-byte sample.
                v[0] = L / 100.0;
                v[1] = (A + 128.0) / 255.0;
                v[2] = (B + 128.0) / 255.0;
            } else {
                v[0] = r;
                v[1] = g;
                v[2] = b;
            }
            // Stops at the smaller of the two counts: a document may have been given fewer planes
            // than its mode has colours, and writing on would leave the buffer.
            for (int p = 0; p < colour && p < m_planes; ++p)
                setSample(x, y, p, sample(v[p]));
            // The transparency plane comes directly after the colour planes. It is filled only if
            // the document really has a plane there.
            if (m_options.transparency && colour < m_planes)
                setSample(x, y, colour, sample(line[x].alpha() / 65535.0));
        }
    }
}

// The mask buffer must already have the size of the document, as the constructor sees to. A
// picture of another size is refused rather than scaled, so each mask byte belongs to exactly one
// pixel.
bool HostDocument::loadMaskFile(const std::string& path)
{
    QImage picture(QString::fromStdString(path));
    if (picture.isNull()) {
        m_error = "cannot read the mask " + path;
        return false;
    }
    if (picture.width() != m_options.width || picture.height() != m_options.height) {
        m_error = "the mask " + path + " is not the image's size";
        return false;
    }
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    // Copied row by row because QImage pads its scan lines to four bytes: a row 5 pixels wide
    // takes 8 bytes there but 5 in the mask.
    for (std::int32_t y = 0; y < m_options.height; ++y)
        std::memcpy(&m_mask[std::size_t(y) * m_options.width], gray.constScanLine(y),
                    std::size_t(m_options.width));
    return true;
}

// The reverse of fillFromImage, reading the result instead of the source. A null image means that
// there is no picture to make: no pixel format, no area, or fewer planes than the mode's colours.
QImage HostDocument::resultImage() const
{
    if (m_bytes == 0 || m_options.width < 1 || m_options.height < 1)
        return QImage();
    const std::int16_t mode = m_options.imageMode;
    const int colour = modePlanes(mode);
    if (m_planes < colour) // a test document with fewer planes than its mode has no picture
        return QImage();
    const bool alpha = m_options.transparency && colour < m_planes;
    // A sample as a unit value (0..1), on the host's scale of the depth.
    auto unit = [this](std::int32_t x, std::int32_t y, std::int32_t p) -> double {
        const std::uint32_t v = resultSample(x, y, p);
        double u = 0;
        if (m_bytes == 1) {
            u = v / 255.0;
        } else if (m_bytes == 2) {
            u = v / 32768.0;
        } else {
            float f;
            std::memcpy(&f, &v, 4);
            // A float sample that is not a number or is infinite counts as 0. Without the test an
            // infinite one would be clamped to 1 and show as full scale.
            u = std::isfinite(f) ? f : 0.0;
        }
        return std::min(1.0, std::max(0.0, u));
    };
    const std::int32_t w = m_options.width, h = m_options.height;
    // Gray without transparency stays a gray picture. Gray with transparency takes the general
    // path below, which repeats the gray value in all three channels.
    if (colour == 1 && !alpha) {
        QImage out(w, h, m_bytes == 1 ? QImage::Format_Grayscale8 : QImage::Format_Grayscale16);
        for (std::int32_t y = 0; y < h; ++y) {
            uchar* line = out.scanLine(y);
            for (std::int32_t x = 0; x < w; ++x) {
                // One-byte samples are copied unscaled. Two-byte samples are stretched from the
                // host's 0..32768 to 0..65535, so 16384 becomes 32768.
                if (m_bytes == 1)
                    line[x] = static_cast<uchar>(resultSample(x, y, 0));
                else
                    reinterpret_cast<std::uint16_t*>(line)[x] =
                        static_cast<std::uint16_t>(unit(x, y, 0) * 65535.0 + 0.5);
            }
        }
        return out;
    }
    QImage out(w, h, alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
    for (std::int32_t y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgba64*>(out.scanLine(y));
        for (std::int32_t x = 0; x < w; ++x) {
            double rgb[3];
            if (colour == 1) {
                rgb[0] = rgb[1] = rgb[2] = unit(x, y, 0);
            } else if (colour == 4) {
                // Ink planes are kept inverted: full scale is no ink.
                const double k = unit(x, y, 3);
                // Each stored value is one minus its ink, so the product with the inverted black
                // gives back the colour exactly as fillFromImage split it: 0.5 * 1 = 0.5 for the
                // half-strength green in its example. Pure black has k = 0 here and yields 0 in
                // every channel.
                for (int c = 0; c < 3; ++c)
                    rgb[c] = unit(x, y, c) * k;
            } else if (mode == 9 || mode == 12) {
                const double L = unit(x, y, 0) * 100.0, A = unit(x, y, 1) * 255.0 - 128.0,
                             B = unit(x, y, 2) * 255.0 - 128.0;
                // Solves the Lab equations backwards: fy follows from L alone, then a and b give
                // the other two. For white, fy = 116 / 116 = 1.
                const double fy = (L + 16.0) / 116.0, fx = fy + A / 500.0, fz = fy - B / 200.0;
                // The limit 0.206893 is the cube root of the 0.008856 used on the way in, so both
                // directions change from curve to line at the same point.
                auto inverse = [](double t) { return t > 0.206893 ? t * t * t : (t - 16.0 / 116.0) / 7.787; };
                const double X = inverse(fx) * 0.95047, Y = inverse(fy), Z = inverse(fz) * 1.08883;
                const double linear[3] = {3.2406 * X - 1.5372 * Y - 0.4986 * Z,
                                          -0.9689 * X + 1.8758 * Y + 0.0415 * Z,
                                          0.0557 * X - 0.2040 * Y + 1.0570 * Z};
                for (int c = 0; c < 3; ++c) {
                    // Lab can describe colours outside sRGB, which come out of the matrix below 0
                    // or above 1. They are cut to the range before the sRGB curve is applied.
                    const double l = std::min(1.0, std::max(0.0, linear[c]));
                    rgb[c] = l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
                }
            } else {
                for (int c = 0; c < 3; ++c)
                    rgb[c] = unit(x, y, c);
            }
            auto word = [](double v) {
                return static_cast<std::uint16_t>(std::min(1.0, std::max(0.0, v)) * 65535.0 + 0.5);
            };
            line[x] = QRgba64::fromRgba64(word(rgb[0]), word(rgb[1]), word(rgb[2]),
                                          alpha ? word(unit(x, y, colour)) : 65535);
        }
    }
    // 8-bit documents stay 8-bit in the file.
    if (m_bytes == 1)
        return out.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    return out;
}

// Writes a PNG whatever the ending of the path. The error text is set only on failure, so the
// caller should go by the returned value.
bool HostDocument::writeResult(const std::string& path, std::string& error) const
{
    const QImage picture = resultImage();
    if (picture.isNull()) {
        error = "the image mode carries no pixels";
        return false;
    }
    if (!picture.save(QString::fromStdString(path), "PNG")) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// Takes over the bytes and files them under a fresh number. The same counter numbers descriptors,
// and it only counts up, so the number of a disposed handle is not given out again.
std::uint64_t HostDocument::newHandle(std::vector<std::uint8_t> bytes)
{
    const std::uint64_t h = m_nextValue++;
    handles[h] = std::move(bytes);
    return h;
}

// Only the sample's own bytes are copied over a word of zeros. On a little-endian machine a
// one-byte sample of 200 therefore reads as 200, and a float comes back as its bit pattern.
std::uint32_t HostDocument::sourceSample(std::int32_t x, std::int32_t y, std::int32_t plane) const
{
    std::uint32_t v = 0;
    std::memcpy(&v, &m_source[sampleOffset(x, y, plane)], m_bytes);
    return v;
}

std::uint32_t HostDocument::resultSample(std::int32_t x, std::int32_t y, std::int32_t plane) const
{
    std::uint32_t v = 0;
    std::memcpy(&v, &m_result[sampleOffset(x, y, plane)], m_bytes);
    return v;
}

// Returns a copy with the data word filled in. The stored record does not keep that word, so the
// caller passes it each time.
FilterRecordImageMsg HostDocument::image(std::uint64_t dataWord) const
{
    FilterRecordImageMsg r = m_record;
    r.data = dataWord;
    return r;
}

// Each set of changes is also kept in m_changes, in the order of arrival. The record takes on only
// the fields listed here; the size, mode and plane total of the document stay as the constructor
// set them.
void HostDocument::applyChanges(const FilterRecordChangesMsg& c)
{
    m_changes.push_back(c);
    FilterRecordImageMsg& r = m_record;
    r.result = static_cast<std::int16_t>(c.result);
    r.parameters = c.parameters;
    r.inRect = c.inRect;
    r.inLoPlane = c.inLoPlane;
    r.inHiPlane = c.inHiPlane;
    r.outRect = c.outRect;
    r.outLoPlane = c.outLoPlane;
    r.outHiPlane = c.outHiPlane;
    r.autoMask = c.autoMask;
    r.maskRect = c.maskRect;
    r.wantLayout = c.wantLayout;
    r.dummyPlaneValue = c.dummyPlaneValue;
    r.wantsAbsolute = c.wantsAbsolute;
    r.inputPadding = c.inputPadding;
    r.outputPadding = c.outputPadding;
    r.maskPadding = c.maskPadding;
    r.inputRate = c.inputRate;
    r.maskRate = c.maskRate;
    // The last entry of planeCounts carries the number of leading dummy planes for input, which is
    // why this value does not go to a field of its own like its neighbours.
    r.planeCounts[kImagePlaneCounts - 1] = c.inPreDummyPlanes;
    r.inPostDummyPlanes = c.inPostDummyPlanes;
    r.outPreDummyPlanes = c.outPreDummyPlanes;
    r.outPostDummyPlanes = c.outPostDummyPlanes;
    // Without descriptor support in the record, these three fields keep the values from the
    // options whatever the slave sends.
    if (r.hasDescriptorParameters) {
        r.playInfo = c.playInfo;
        r.recordInfo = c.recordInfo;
        r.hostDescriptor = c.hostDescriptor;
    }
}

// Turns each sample around in place when the document plays a host of the other byte order: 0x1234
// becomes 0x3412. Doing it twice restores the data, so the same call serves sending and receiving.
// One-byte samples have no order to change.
void HostDocument::swapSamples(std::uint8_t* data, std::size_t size, std::uint32_t bytes) const
{
    if (!m_options.otherByteOrder || bytes < 2)
        return;
    for (std::size_t i = 0; i + bytes <= size; i += bytes)
        std::reverse(data + i, data + i + bytes);
}

namespace {

// Copies count samples of one plane into every stride-th sample place of an interleaved row, or
// back; the sample size as a type so that each case is a plain loop.
template <class T>
void spread(std::uint8_t* to, const std::uint8_t* from, std::size_t count, std::size_t stride)
{
    for (std::size_t i = 0; i < count; ++i)
        std::memcpy(to + i * stride, from + i * sizeof(T), sizeof(T));
}

template <class T>
void gather(std::uint8_t* to, const std::uint8_t* from, std::size_t count, std::size_t stride)
{
    for (std::size_t i = 0; i < count; ++i)
        std::memcpy(to + i * sizeof(T), from + i * stride, sizeof(T));
}

void spreadSamples(std::uint8_t* to, const std::uint8_t* from, std::size_t count, std::size_t stride,
                   std::uint32_t bytes)
{
    // A stride of one sample means that the row holds a single plane, so the samples are adjacent
    // and one copy does for the whole row.
    if (stride == bytes)
        std::memcpy(to, from, count * bytes);
    else if (bytes == 1)
        spread<std::uint8_t>(to, from, count, stride);
    else if (bytes == 2)
        spread<std::uint16_t>(to, from, count, stride);
    else
        spread<std::uint32_t>(to, from, count, stride);
}

void gatherSamples(std::uint8_t* to, const std::uint8_t* from, std::size_t count, std::size_t stride,
                   std::uint32_t bytes)
{
    if (stride == bytes)
        std::memcpy(to, from, count * bytes);
    else if (bytes == 1)
        gather<std::uint8_t>(to, from, count, stride);
    else if (bytes == 2)
        gather<std::uint16_t>(to, from, count, stride);
    else
        gather<std::uint32_t>(to, from, count, stride);
}

} // namespace

// Builds one row of the requested rectangle with its planes interleaved, and writes the full row
// width in every case. What lies outside the picture, in a plane it does not have, or in a missing
// mask is zero. Kind 0 reads the source, kind 2 the mask, and other kinds the result.
void HostDocument::rectRow(const RectRequestMsg& r, std::int64_t y, std::uint8_t* out) const
{
    const bool mask = r.kind == 2;
    const std::uint32_t bytes = mask ? 1 : m_bytes;
    const std::vector<std::uint8_t>& from = mask ? m_mask : r.kind == 0 ? m_source : m_result;
    const std::int32_t planes = mask ? 1 : m_planes;
    const std::size_t n = std::size_t(r.hiPlane - r.loPlane + 1);
    const std::size_t pixel = n * bytes;
    const std::int64_t width = std::int64_t(r.right) - r.left;
    // The part of the row inside the picture. With left = -2, right = 5 and a width of 4, x0 is 0
    // and x1 is 4, so two zero pixels go before the copied ones and one after.
    const std::int64_t x0 = std::min<std::int64_t>(std::max<std::int64_t>(r.left, 0), m_options.width);
    const std::int64_t x1 = std::max<std::int64_t>(std::min<std::int64_t>(r.right, m_options.width), x0);
    // This has to come before the margins are cleared: for a rectangle wholly beside the picture
    // the clamped edges lie outside left..right, and the lengths computed from them would be
    // wrong.
    if (y < 0 || y >= m_options.height || from.empty() || x0 >= x1) {
        std::memset(out, 0, std::size_t(width) * pixel);
        return;
    }
    std::memset(out, 0, std::size_t(x0 - r.left) * pixel);
    std::memset(out + std::size_t(x1 - r.left) * pixel, 0, std::size_t(r.right - x1) * pixel);
    std::uint8_t* to = out + std::size_t(x0 - r.left) * pixel;
    const std::size_t count = std::size_t(x1 - x0);
    for (std::size_t k = 0; k < n; ++k) {
        const std::int32_t p = r.loPlane + std::int32_t(k);
        if (p >= planes) {
            for (std::size_t i = 0; i < count; ++i)
                std::memset(to + i * pixel + k * bytes, 0, bytes);
            continue;
        }
        // The picture's samples are planar, so the samples of one plane in a row are adjacent and
        // each plane can be copied from a single start. The mask is one plane of bytes and needs
        // only its row and column.
        const std::size_t at = mask ? std::size_t(y) * m_options.width + std::size_t(x0)
                                    : sampleOffset(std::int32_t(x0), std::int32_t(y), p);
        spreadSamples(to + k * bytes, &from[at], count, pixel, bytes);
    }
    // The swap is applied to the outgoing row, so the stored samples stay in the machine's own
    // order.
    swapSamples(out, std::size_t(width) * pixel, bytes);
}

// The counterpart of rectRow for the result: it takes an interleaved row, already in the machine's
// byte order, and drops whatever falls outside the picture or its planes. A rectangle may
// therefore reach over the edges.
void HostDocument::storeRow(const RectRequestMsg& r, std::int64_t y, const std::uint8_t* in)
{
    if (y < 0 || y >= m_options.height)
        return;
    const std::size_t n = std::size_t(r.hiPlane - r.loPlane + 1);
    const std::size_t pixel = n * m_bytes;
    const std::int64_t x0 = std::min<std::int64_t>(std::max<std::int64_t>(r.left, 0), m_options.width);
    const std::int64_t x1 = std::max<std::int64_t>(std::min<std::int64_t>(r.right, m_options.width), x0);
    const std::uint8_t* from = in + std::size_t(x0 - r.left) * pixel;
    for (std::size_t k = 0; k < n; ++k) {
        const std::int32_t p = r.loPlane + std::int32_t(k);
        if (p >= m_planes || x0 >= x1)
            continue;
        gatherSamples(&m_result[sampleOffset(std::int32_t(x0), std::int32_t(y), p)], from + k * m_bytes,
                      std::size_t(x1 - x0), pixel, m_bytes);
    }
}

// Makes the rows as the stream asks for them, so the whole rectangle is not held in memory. size
// must be the value from rectBytes, which makes every row the same length and the division exact.
bool HostDocument::sendRect(Master& m, const RectRequestMsg& r, std::size_t size)
{
    const std::int64_t height = std::int64_t(r.bottom) - r.top;
    const std::size_t rowBytes = height > 0 ? size / std::size_t(height) : 0;
    return m.sendStreamFrom(size, [&](std::uint8_t* to, std::size_t offset, std::size_t length) {
        while (length > 0) {
            // The place in the stream gives the row and the byte within it. With rows of 300
            // bytes, offset 1000 is byte 100 of the fourth row.
            const std::int64_t y = r.top + std::int64_t(offset / rowBytes);
            const std::size_t within = offset % rowBytes;
            std::size_t take = rowBytes - within;
            // A row that fits whole is built straight in the stream's buffer. Otherwise it is
            // built in m_row and the needed part copied, so a row split between two chunks is
            // built once for each.
            if (within == 0 && length >= rowBytes) {
                rectRow(r, y, to);
            } else {
                m_row.resize(rowBytes);
                rectRow(r, y, m_row.data());
                take = std::min(take, length);
                std::memcpy(to, m_row.data() + within, take);
            }
            to += take;
            offset += take;
            length -= take;
        }
    });
}

// Stores rows as they arrive. m_row keeps the beginning of a split row until a later chunk
// completes it, so the chunks have to come in order and m_row must not be used for anything else
// during the stream.
bool HostDocument::receiveRect(Master& m, const RectRequestMsg& r, std::size_t size)
{
    const std::int64_t height = std::int64_t(r.bottom) - r.top;
    const std::size_t rowBytes = height > 0 ? size / std::size_t(height) : 0;
    const bool swap = m_options.otherByteOrder && m_bytes > 1;
    return m.receiveStreamInto(size, [&](const std::uint8_t* from, std::size_t offset, std::size_t length) {
        while (length > 0) {
            const std::int64_t y = r.top + std::int64_t(offset / rowBytes);
            const std::size_t within = offset % rowBytes;
            std::size_t take = rowBytes - within;
            // A whole row in the machine's byte order is stored directly from the stream. One that
            // needs swapping goes through m_row, as the incoming bytes are const.
            if (within == 0 && length >= rowBytes && !swap) {
                storeRow(r, y, from);
            } else {
                m_row.resize(rowBytes);
                take = std::min(take, length);
                std::memcpy(m_row.data() + within, from, take);
                // Nothing is stored until the last byte of the row is there. With rows of 300
                // bytes and chunks of 1000, the first chunk leaves 100 bytes of the fourth row
                // waiting and the second brings the other 200.
                if (within + take == rowBytes) {
                    swapSamples(m_row.data(), rowBytes, m_bytes);
                    storeRow(r, y, m_row.data());
                }
            }
            from += take;
            offset += take;
            length -= take;
        }
    });
}

// Works out the stream size of a rectangle and refuses reversed edges, reversed planes and sizes
// over the cap; size is left untouched then. Planes 0 to 2 of two bytes over 100 by 50 pixels give
// 6 * 100 * 50 = 30000. An empty rectangle is valid and has size 0.
bool HostDocument::rectBytes(const RectRequestMsg& r, std::uint32_t bytes, std::size_t& size)
{
    const std::int64_t width = std::int64_t(r.right) - r.left, height = std::int64_t(r.bottom) - r.top;
    if (width < 0 || height < 0 || r.hiPlane < r.loPlane)
        return false;
    // Each factor is checked against the cap divided by the others, so nothing overflows.
    const std::uint64_t cap = RpcMsgPad::MaxDataStreamSize;
    std::uint64_t total = std::uint64_t(r.hiPlane - r.loPlane + 1u) * bytes;
    for (const std::int64_t factor : {width, height}) {
        // A factor of 0 skips the division and makes the total 0.
        if (factor != 0 && total > cap / std::uint64_t(factor))
            return false;
        total *= std::uint64_t(factor);
    }
    if (total > cap)
        return false;
    size = std::size_t(total);
    return true;
}

// After the caller's go-ahead the slave streams its data: receive it whole.
bool HostDocument::answerStreamIn(Master& m, std::size_t size, std::vector<std::uint8_t>& out)
{
    if (m.waitSlave() != Master::Wake::Request)
        return false;
    return m.receiveStream(out, size);
}

// Serves the request that is waiting in the Master. True means that it was answered; false means
// an unknown code, a record that cannot be read, a refused value or a failed stream, in which case
// the slave may have had no reply. Each code is logged in requests before it is judged, so refused
// ones appear there too.
bool HostDocument::answer(Master& m)
{
    const std::uint32_t code = m.code();
    requests.push_back(code);
    // The parameter text may be fetched only by the request right after the one that asked for its
    // length. Anything in between cancels it.
    if (m_parameterTextPending && code != S2M_ClearToSend)
        m_parameterTextPending = false;
    switch (code) {
    case S2M_TestAbort:
        replyInt(m, M2S_Boolean, abortAnswer);
        return true;
    case S2M_Progress: {
        ProgressMsg p;
        if (!m.readRecord(p))
            return false;
        progress.emplace_back(p.done, p.total);
        m.send(M2S_Void);
        return true;
    }
    case S2M_NewPIHandle: {
        Int32Msg r;
        if (!m.readRecord(r))
            return false;
        auto h = makeRecord<HandleMsg>();
        // A new handle starts with zero bytes. For a negative size nothing is created and the
        // reply's handle is left as makeRecord made it.
        if (r.value >= 0)
            h.handle = newHandle(std::vector<std::uint8_t>(std::size_t(r.value), 0));
        reply(m, M2S_Handle, h);
        return true;
    }
    case S2M_DisposePIHandle:
    case S2M_DisposeRegularPIHandle: {
        HandleMsg r;
        if (!m.readRecord(r))
            return false;
        // Erasing a number that is not in the table does nothing, and the slave gets the same
        // acknowledgement.
        handles.erase(r.handle);
        m.send(M2S_Void);
        return true;
    }
    case S2M_GetPIHandleSize: {
        HandleMsg r;
        if (!m.readRecord(r))
            return false;
        const auto it = handles.find(r.handle);
        std::int32_t size = it == handles.end() ? 0 : static_cast<std::int32_t>(it->second.size());
        // The override comes last, so it also replaces the 0 reported for an unknown handle. The
        // bytes sent on a lock still follow the real size.
        if (lieAboutHandleSize)
            size = announcedHandleSize;
        replyInt(m, M2S_Int32, size);
        return true;
    }
    case S2M_SetPIHandleSize: {
        SetHandleSizeMsg r;
        if (!m.readRecord(r))
            return false;
        const auto it = handles.find(r.handle);
        if (it == handles.end() || r.newSize < 0) {
            replyInt(m, M2S_Int32, -109);
            return true;
        }
        // Bytes gained by growing are zero, and those already there are kept up to the new size.
        it->second.resize(std::size_t(r.newSize), 0);
        replyInt(m, M2S_Int32, 0);
        return true;
    }
    case S2M_LockPIHandle: {
        HandleMsg r;
        if (!m.readRecord(r))
            return false;
        const auto it = handles.find(r.handle);
        // There is nothing to stream for an unknown or empty handle, so a plain acknowledgement
        // takes the place of the data.
        if (it == handles.end() || it->second.empty()) {
            m.send(M2S_Void);
            return true;
        }
        return m.sendStream(it->second.data(), it->second.size());
    }
    case S2M_UnlockPIHandle: {
        HandleMsg r;
        if (!m.readRecord(r))
            return false;
        const auto it = handles.find(r.handle);
        if (it == handles.end() || it->second.empty()) {
            m.send(M2S_Void);
            return true;
        }
        // The slave sends back exactly as many bytes as the handle holds now, and they replace its
        // contents. The ready message has to go out first, because the slave waits for it before
        // it streams.
        m.send(M2S_StreamReady);
        std::vector<std::uint8_t> bytes;
        if (!answerStreamIn(m, it->second.size(), bytes))
            return false;
        it->second = bytes;
        m.send(M2S_Void);
        return true;
    }
    // The host has no resources: the count is 0, a lookup returns a blank handle record, and
    // adding or deleting is acknowledged without anything being kept.
    case S2M_CountPIResources:
        replyInt(m, M2S_Int32, 0);
        return true;
    case S2M_GetPIResource: {
        auto h = makeRecord<HandleMsg>();
        reply(m, M2S_Handle, h);
        return true;
    }
    case S2M_DeletePIResource:
        m.send(M2S_Void);
        return true;
    case S2M_AddPIResource:
        replyInt(m, M2S_Int32, 0);
        return true;
    case S2M_GetProperty: {
        PropertyMsg r;
        if (!m.readRecord(r))
            return false;
        auto out = makeRecord<PropertyMsg>();
        const auto it = properties.find({r.signature, r.key, r.index});
        if (it == properties.end()) {
            out.result = -30901; // the host's "property undefined"
        } else {
            out.simple = it->second.first;
            out.complex = it->second.second;
        }
        reply(m, M2S_PropertyReply, out);
        return true;
    }
    case S2M_SetProperty: {
        PropertyMsg r;
        if (!m.readRecord(r))
            return false;
        // Creates the property or replaces the one with the same signature, key and index, so a
        // later GetProperty returns what was set.
        properties[{r.signature, r.key, r.index}] = {r.simple, r.complex};
        replyInt(m, M2S_Int32, 0);
        return true;
    }
    case S2M_ColorServices: {
        ColorServicesMsg r;
        if (!m.readRecord(r))
            return false;
        // No colour is converted: the request goes back as the reply with its other fields
        // unchanged, marked as successful and in gamut.
        r.result = 0;
        r.resultGamutInfoValid = 1;
        r.resultInGamut = 1;
        reply(m, M2S_ColorServicesReply, r);
        return true;
    }
    case S2M_AcquireOrReleaseSuite:
        replyInt(m, M2S_AcquireOrReleaseSuiteReply, 0);
        return true;
    case S2M_GetRectData: {
        RectRequestMsg r;
        if (!m.readRecord(r))
            return false;
        std::size_t bytes = 0;
        // The mask has one byte per sample whatever the depth of the document, so its size is
        // worked out with 1.
        if (!rectBytes(r, r.kind == 2 ? 1 : m_bytes, bytes))
            return false;
        const auto now = std::chrono::steady_clock::now();
        const std::chrono::steady_clock::time_point never{};
        // A default time point stands for "not yet", so the beginning is taken from the first
        // fetch alone, while the end below moves on with each fetch of the source. Reading back
        // the result counts as the start of the writing phase.
        if (r.kind == 0 && times.loadBegin == never)
            times.loadBegin = now;
        else if (r.kind == 1 && times.writeBegin == never)
            times.writeBegin = now;
        fetches.push_back(r);
        const bool sent = sendRect(m, r, bytes);
        if (r.kind == 0)
            times.loadEnd = std::chrono::steady_clock::now();
        return sent;
    }
    case S2M_SetRectData: {
        RectRequestMsg r;
        if (!m.readRecord(r))
            return false;
        std::size_t size = 0;
        if (!rectBytes(r, m_bytes, size))
            return false;
        if (times.writeBegin == std::chrono::steady_clock::time_point{})
            times.writeBegin = std::chrono::steady_clock::now();
        stores.push_back(r);
        // The go-ahead, the slave's wake-up, the data and the acknowledgement follow in this
        // order. The last goes out only when the whole rectangle is stored, so the slave can rely
        // on a later read of the result.
        m.send(M2S_ClearToSend);
        if (m.waitSlave() != Master::Wake::Request || !receiveRect(m, r, size))
            return false;
        m.send(M2S_Void);
        times.writeEnd = std::chrono::steady_clock::now();
        return true;
    }
    case S2M_ReadParameters: {
        // Only the announced length can be made to differ; the text sent afterwards has its true
        // size.
        const std::uint32_t length = lieAboutParameterLength
                                         ? announcedParameterLength
                                         : static_cast<std::uint32_t>(parametersText.size());
        replyInt(m, M2S_ReadParametersReply, static_cast<std::int32_t>(length));
        m_parameterTextPending = true;
        return true;
    }
    case S2M_ClearToSend:
        if (!m_parameterTextPending)
            return false;
        // Cleared before sending, so one announcement allows one transfer.
        m_parameterTextPending = false;
        if (parametersText.empty()) {
            m.send(M2S_Void);
            return true;
        }
        return m.sendStream(parametersText.data(), parametersText.size());
    case S2M_WriteParameters: {
        Int32Msg r;
        if (!m.readRecord(r) || r.value < 0)
            return false;
        m.send(M2S_StreamReady);
        std::vector<std::uint8_t> text;
        // A stream of at least one byte is expected even for an empty text. The extra byte is then
        // cut off below, where only r.value bytes are kept.
        if (!answerStreamIn(m, std::max<std::size_t>(std::size_t(r.value), 1), text))
            return false;
        written.emplace_back(text.begin(), text.begin() + r.value);
        // The slave's text becomes the current one, so the next ReadParameters returns what was
        // written last, while written keeps all the texts in order.
        parametersText = written.back();
        lastWrittenDescriptor = m_nextValue++;
        auto h = makeRecord<HandleMsg>();
        h.handle = lastWrittenDescriptor;
        reply(m, M2S_WriteParametersReply, h);
        return true;
    }
    case S2M_ActionDescriptorProcs_Make: {
        const std::uint64_t d = m_nextValue++;
        // The bare lookup is what creates the empty descriptor under its new number.
        descriptors[d];
        replyValue(m, M2S_ActionDescriptorProcs_MakeReply, d);
        return true;
    }
    case S2M_ActionDescriptorProcs_Free: {
        HandleMsg r;
        if (!m.readRecord(r))
            return false;
        replyInt(m, M2S_ActionDescriptorProcs_FreeReply, descriptors.erase(r.handle) ? 0 : -1);
        return true;
    }
    case S2M_ActionDescriptorProcs_HasKey: {
        DescriptorKeyMsg r;
        if (!m.readRecord(r))
            return false;
        auto out = makeRecord<HasKeyReplyMsg>();
        out.flag = descriptors[r.descriptor].count(static_cast<std::uint32_t>(r.key)) ? 1 : 0;
        reply(m, M2S_ActionDescriptorProcs_HasKeyReply, out);
        return true;
    }
    case S2M_ActionDescriptorProcs_PutInteger:
    case S2M_ActionDescriptorProcs_PutBoolean: {
        DescriptorPutMsg r;
        if (!m.readRecord(r))
            return false;
        // Values of every type are kept as text under their key, and the Get requests parse them
        // back. A second put under the same key replaces the first, whatever type it had.
        descriptors[r.descriptor][r.key] = std::to_string(r.value);
        replyInt(m,
                 code == S2M_ActionDescriptorProcs_PutInteger ? M2S_ActionDescriptorProcs_PutIntegerReply
                                                              : M2S_ActionDescriptorProcs_PutBooleanReply,
                 0);
        return true;
    }
    case S2M_ActionDescriptorProcs_PutDouble: {
        DescriptorPutMsg r;
        if (!m.readRecord(r))
            return false;
        char text[64];
        // Seventeen significant digits are enough for strtod to give back the same double.
        std::snprintf(text, sizeof text, "%.17g", r.number);
        descriptors[r.descriptor][r.key] = text;
        replyInt(m, M2S_ActionDescriptorProcs_PutDoubleReply, 0);
        return true;
    }
    case S2M_ActionDescriptorProcs_PutEnumerated: {
        DescriptorPutMsg r;
        if (!m.readRecord(r))
            return false;
        // For enumerated values the key and the value come in the record's second pair of fields,
        // key2 and value2.
        descriptors[r.descriptor][r.key2] = std::to_string(r.value2);
        replyInt(m, M2S_ActionDescriptorProcs_PutEnumeratedReply, 0);
        return true;
    }
    case S2M_ActionDescriptorProcs_PutString: {
        DescriptorPutMsg r;
        if (!m.readRecord(r) || r.value2 < 0)
            return false;
        std::vector<std::uint8_t> text;
        // value2 is the length of the string here. An empty string has no stream at all, so the
        // ready message is left out as well.
        if (r.value2 > 0) {
            m.send(M2S_StreamReady);
            if (!answerStreamIn(m, std::size_t(r.value2), text))
                return false;
        }
        descriptors[r.descriptor][r.key2] = std::string(text.begin(), text.end());
        replyInt(m, M2S_ActionDescriptorProcs_PutStringReply, 0);
        return true;
    }
    case S2M_ActionDescriptorProcs_GetInteger:
    case S2M_ActionDescriptorProcs_GetDouble:
    case S2M_ActionDescriptorProcs_GetStringLength:
    case S2M_ActionDescriptorProcs_GetEnumerated: {
        DescriptorKeyMsg r;
        if (!m.readRecord(r))
            return false;
        auto out = makeRecord<DescriptorGetReplyMsg>();
        const auto& values = descriptors[r.descriptor];
        const auto it = values.find(static_cast<std::uint32_t>(r.key));
        // One lookup serves all four requests, and the stored text is read as the type that was
        // asked for. A key holding "2.5" gives 2.5 as a double, 2 as an integer and 3 as a string
        // length.
        if (it == values.end()) {
            out.result = -1715; // the host's "no such key"
        } else if (code == S2M_ActionDescriptorProcs_GetStringLength) {
            out.value = static_cast<std::int32_t>(it->second.size());
        } else if (code == S2M_ActionDescriptorProcs_GetDouble) {
            out.number = std::strtod(it->second.c_str(), nullptr);
        } else {
            out.value = static_cast<std::int32_t>(std::strtol(it->second.c_str(), nullptr, 10));
        }
        const std::uint32_t replyCode =
            code == S2M_ActionDescriptorProcs_GetInteger  ? M2S_ActionDescriptorProcs_GetIntegerReply
            : code == S2M_ActionDescriptorProcs_GetDouble ? M2S_ActionDescriptorProcs_GetDoubleReply
            : code == S2M_ActionDescriptorProcs_GetStringLength
                ? M2S_ActionDescriptorProcs_GetStringLengthReply
                : M2S_ActionDescriptorProcs_GetEnumeratedReply;
        reply(m, replyCode, out);
        return true;
    }
    // A string takes two requests under the same code. The first carries the descriptor and key
    // and gets the result and length; the second has no payload and gets the text. m_stringPending
    // tells them apart.
    case S2M_ActionDescriptorProcs_GetString: {
        if (m.payloadSize() == 0 && m_stringPending) {
            // The second request: the text, or nothing when there is none to send.
            m_stringPending = false;
            if (getStringResult != 0 || m_pendingString.empty()) {
                m.send(M2S_Void);
                return true;
            }
            return m.sendStream(m_pendingString.data(), m_pendingString.size());
        }
        DescriptorPutMsg r;
        if (!m.readRecord(r))
            return false;
        const auto& values = descriptors[r.descriptor];
        const auto it = values.find(r.key);
        auto out = makeRecord<GetStringReplyMsg>();
        // A key that is missing reports its own error. For one that exists, getStringResult can
        // stand in for a host failure: the length is still announced, but the second request then
        // gets no text.
        out.result = it == values.end() ? -1715 : getStringResult;
        // The host announces the whole text, whatever the caller's buffer holds.
        m_pendingString = it == values.end() ? std::string() : it->second;
        out.length = static_cast<std::uint32_t>(m_pendingString.size());
        m_stringPending = true;
        reply(m, M2S_ActionDescriptorProcs_GetStringReply, out);
        return true;
    }
    default:
        return false;
    }
}

} // namespace TestHost
