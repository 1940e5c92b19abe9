/*
 * Checks JpegFileStruct mainly by comparison: a drawn picture is encoded with cjpeg or libjpeg,
 * decoded through the class into a PixelPlane, interleaved again and matched byte for byte with
 * what djpeg or libjpeg makes of the same file. Further tests build cut, oversized or oddly marked
 * files by hand and look at the error text, the collected marker data or the position the stream
 * is left at. A decode keeps one order: open the device, construct the reader, read the header,
 * then read the plane. The fixture tests run the command line tools on files in a temporary
 * directory, while the JpegStream tests work on QBuffers.
 */
#include "formats/BaseReadWrite.h"
#include "formats/FileFormatError.h"
#include "formats/jpeg/JpegFileStruct.h"
#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include "support/ChildProcess.h"
#include "support/JpegFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using namespace Zenfa::DataStorage;
using Zenfa::IRect;

namespace {

// Turns the outcome of f into a string, so that one comparison covers both a wrong message and a
// missing error: when nothing is thrown, "(none)" fails against the expected text. Exceptions of
// other types pass through to the test framework.
template <class F> QString errorOf(F&& f)
{
    try {
        f();
    } catch (const FileFormatError& e) {
        return e.Message();
    }
    return QStringLiteral("(none)");
}

struct Image {
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<uint8_t> pixels; // interleaved, rows from the top
};

// A drawn picture with smooth gradients, edges and some noise, so that every coding path works.
Image drawImage(int width, int height, int components)
{
    Image im{width, height, components, std::vector<uint8_t>(size_t(width) * height * components)};
    // The fixed seed gives the same noise on each run, so a mismatch can be reproduced.
    std::mt19937 rng(11);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < components; ++c) {
                // Each component gets its own slopes: 3, 6, 9 per column and 6, 4, 2 per row. At x
                // = 10, y = 5, c = 1 this is 60 + 20 = 80. The wrap at 256 adds sharp edges to the
                // ramps.
                int v = (x * (c + 1) * 3 + y * (3 - c) * 2) % 256;
                // Inverts alternate cells of a 17 by 13 checkerboard; these sizes do not line up
                // with the 8 by 8 blocks of JPEG, so the edges fall inside blocks.
                if ((x / 17 + y / 13) % 2)
                    v = 255 - v;
                // The noise lies between -4 and 4. Clamping below keeps a sample near the ends
                // from wrapping: 2 - 4 becomes 0, not 254.
                v += int(rng() % 9) - 4;
                im.pixels[(size_t(y) * width + x) * components + c] = uint8_t(std::clamp(v, 0, 255));
            }
        }
    }
    return im;
}

// The assertion leaves only this helper, so a caller goes on after a failed open with the failure
// recorded. The file is closed on return, which lets a child process or a second QFile read the
// complete bytes.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives an empty array without recording a failure; callers notice it
// from the size or from the decode.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A 40 x 30 colour image becomes "P6\n40 30\n255\n" followed by 3600 sample bytes. Any component
// count other than 1 is labelled P6, so the image must have one or three components.
QByteArray toPnm(const Image& im)
{
    QByteArray out = QByteArray(im.components == 1 ? "P5\n" : "P6\n") + QByteArray::number(im.width) + ' '
                     + QByteArray::number(im.height) + "\n255\n";
    out.append(reinterpret_cast<const char*>(im.pixels.data()), int(im.pixels.size()));
    return out;
}

// Parses the binary PGM/PPM that djpeg prints.
bool parsePnm(const std::string& text, Image& im)
{
    size_t pos = 0;
    // Returns the next run of non-space characters and leaves pos on the whitespace behind it. The
    // casts matter because isspace is undefined for negative char values.
    auto token = [&]() {
        while (pos < text.size() && isspace(uint8_t(text[pos])))
            ++pos;
        size_t start = pos;
        while (pos < text.size() && !isspace(uint8_t(text[pos])))
            ++pos;
        return text.substr(start, pos - start);
    };
    const std::string magic = token();
    if (magic != "P5" && magic != "P6")
        return false;
    im.components = magic == "P5" ? 1 : 3;
    im.width = std::stoi(token());
    im.height = std::stoi(token());
    token(); // maxval
    // Exactly one whitespace byte separates the maximum value from the samples. Skipping more
    // would eat samples that happen to have the value of a space or newline.
    ++pos;
    const size_t size = size_t(im.width) * im.height * im.components;
    // The size must match exactly, so both cut output and extra bytes are rejected.
    if (text.size() - pos != size)
        return false;
    im.pixels.assign(text.begin() + long(pos), text.end());
    return true;
}

class JpegFiles : public ::testing::Test {
protected:
    // File names are relative to the fixture's own temporary directory, so tests can reuse a name
    // without meeting each other's files.
    QString path(const QString& name) const { return dir.filePath(name); }

    // cjpeg of the image with the options; the file's bytes.
    QByteArray cjpeg(const Image& im, const std::vector<std::string>& options, const QString& name)
    {
        // The input gets its own suffix because it lies in the same directory as the JPEG made
        // from it.
        const QString in = path(name + ".pnm");
        writeFile(in, toPnm(im));
        std::vector<std::string> args = options;
        args.insert(args.end(), {"-outfile", path(name).toStdString(), in.toStdString()});
        const auto r = vftest::runChild("/usr/bin/cjpeg", args);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. On failure the tool's error output is shown and whatever file exists is still
        // returned.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return readFile(path(name));
    }

    // Decodes the file that an earlier cjpeg call left under the same name, so that call has to
    // come first. The -pnm option selects the format that parsePnm understands.
    Image djpeg(const QString& name, const std::vector<std::string>& options)
    {
        std::vector<std::string> args = {"-pnm"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(path(name).toStdString());
        const auto r = vftest::runChild("/usr/bin/djpeg", args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        Image im;
        EXPECT_TRUE(parsePnm(r.out, im));
        return im;
    }

    QTemporaryDir dir;
};

// The plane's colour channels interleaved in id order.
Image planeImage(const PixelPlane& plane)
{
    std::vector<uint32_t> ids;
    // Bit id of the mask tells whether that channel exists, so a mask of 0x2 means channel 1
    // alone. The loop ends before 13, the id under which the alpha channel is checked elsewhere,
    // so alpha does not count as a component.
    for (uint32_t id = 1; id <= 12; ++id) {
        if (plane.channels() & (1u << id))
            ids.push_back(id);
    }
    Image im{plane.width(), plane.height(), int(ids.size()), {}};
    im.pixels.resize(size_t(im.width) * im.height * ids.size());
    std::vector<uint8_t> one(size_t(im.width) * im.height);
    for (size_t c = 0; c < ids.size(); ++c) {
        getData(*plane.channel(ids[c]), IRect(0, 0, im.width, im.height), one.data(), unsigned(im.width), 1);
        // Spreads one channel over the interleaved pixels: with three channels, pixel 2 of the
        // second channel lands at 2 * 3 + 1 = 7.
        for (size_t i = 0; i < one.size(); ++i)
            im.pixels[i * ids.size() + c] = one[i];
    }
    return im;
}

// Decodes bytes held in memory and lets a FileFormatError reach the caller. The buffer is declared
// before the reader and therefore outlives it; the plane is returned after both are gone.
PixelPlane decode(const QByteArray& bytes, unsigned denominator = 1, bool alpha = false, uint16_t orientation = 1)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    JpegFileStruct jpeg(&buffer);
    jpeg.ReadHeader(1, true);
    PixelPlane plane;
    jpeg.ReadPlane(plane, denominator, alpha, orientation, nullptr);
    return plane;
}

void expectSame(const Image& got, const Image& want, const std::string& what)
{
    EXPECT_EQ(got.width, want.width) << what;
    EXPECT_EQ(got.height, want.height) << what;
    EXPECT_EQ(got.components, want.components) << what;
    // Compared as a single bool, so that a mismatch does not print thousands of samples.
    EXPECT_TRUE(got.pixels == want.pixels) << what;
}

// Encodes raw samples with libjpeg itself, for colour spaces cjpeg cannot write.
QByteArray encodeRaw(const std::vector<uint8_t>& pixels, int width, int height, int components, J_COLOR_SPACE space)
{
    vftest::JpegEncodeOptions options;
    options.keepColorSpace = true;
    // Even at this quality JPEG is lossy, so callers compare with decodeRaw or use flat images
    // instead of expecting varied input back unchanged.
    options.quality = 95;
    return vftest::encodeJpeg(pixels, width, height, components, space, options);
}

// The library's own decode with its default output colour space.
Image decodeRaw(const QByteArray& bytes)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr err;
    // The error manager must be in place before the decompressor is created, since creation can
    // already report errors. The standard manager ends the process on a fatal error, so this
    // helper is meant for well-formed files.
    info.err = jpeg_std_error(&err);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()), (unsigned long)bytes.size());
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // The output size and component count are settled by jpeg_start_decompress, so the image can
    // only be sized after it.
    Image im{int(info.output_width), int(info.output_height), info.output_components, {}};
    im.pixels.resize(size_t(im.width) * im.height * im.components);
    // The library advances output_scanline itself. All rows have to be read before
    // jpeg_finish_decompress, which otherwise reports an error.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = im.pixels.data() + size_t(info.output_scanline) * im.width * im.components;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return im;
}

QByteArray segment(uint8_t marker, const QByteArray& payload)
{
    QByteArray s;
    s.append(char(0xFF));
    s.append(char(marker));
    // The length field counts its own two bytes but not the marker: a payload of 13 bytes gives
    // 15, stored high byte first as 00 0F. A payload may therefore hold at most 65533 bytes.
    const int length = payload.size() + 2;
    s.append(char(length >> 8));
    s.append(char(length & 0xFF));
    return s + payload;
}

// The JPEG with the segments placed right behind its SOI marker.
QByteArray splice(const QByteArray& jpeg, const QByteArray& segments)
{
    // SOI is two bytes long, so the new segments come ahead of all markers the encoder wrote.
    return jpeg.left(2) + segments + jpeg.mid(2);
}

// Builds a 14 byte header, the identifier with its terminating zero, the chunk number and the
// chunk count, followed by the data. Numbers and counts are not checked, which lets tests write
// chunk 0 or chunk 3 of 2.
QByteArray iccChunk(int number, int count, const QByteArray& data)
{
    QByteArray p("ICC_PROFILE");
    p.append('\0');
    p.append(char(number));
    p.append(char(count));
    return p + data;
}

// Builds an APP13 payload with one resource. With an empty name, 26 bytes precede the data: 14 for
// the signature, 4 for 8BIM, 2 for the id, 2 for the name and 4 for the size. Passing declaredSize
// writes a size that differs from the real one.
QByteArray photoshop(uint16_t id, const QByteArray& name, const QByteArray& data, int declaredSize = -1)
{
    QByteArray p("Photoshop 3.0");
    p.append('\0');
    p.append("8BIM");
    p.append(char(id >> 8));
    p.append(char(id & 0xFF));
    p.append(char(name.size()));
    p.append(name);
    // The length byte and the name together must fill an even number of bytes: "nm" takes 1 + 2
    // and needs one zero, and an empty name needs one as well.
    if (name.size() % 2 == 0)
        p.append('\0');
    const uint32_t size = declaredSize < 0 ? uint32_t(data.size()) : uint32_t(declaredSize);
    for (int shift = 24; shift >= 0; shift -= 8)
        p.append(char((size >> shift) & 0xFF));
    return p + data;
}

struct Markers {
    std::vector<std::vector<uint8_t>> icc;
    QByteArray exif, xmp, iptc;
    std::vector<QString> comments;
};

// Reads only the header, because the markers placed before the scan are complete by then.
Markers readMarkers(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    JpegFileStruct jpeg(&buffer);
    jpeg.ReadHeader(1, true);
    MyJpegSourceMgr* s = jpeg.Source();
    // The values are copied into the result while the reader is still alive, so they stay valid
    // after it is destroyed.
    return {s->IccChunks, s->ExifData, s->XmpData, s->IptcData, s->Comments};
}

// Leaves out the terminating zero, so the result can be compared directly with chunk data.
std::vector<uint8_t> bytesOf(const char* text)
{
    return std::vector<uint8_t>(text, text + strlen(text));
}

} // namespace

TEST_F(JpegFiles, FullDecodesEqualDjpeg)
{
    // The name serves both as the file name shared by cjpeg and djpeg and as the label in failure
    // messages.
    struct Case {
        const char* name;
        int components;
        std::vector<std::string> options;
    };
    const std::vector<Case> cases = {
        {"gray", 1, {"-grayscale"}},
        {"rgb444", 3, {"-sample", "1x1"}},
        {"rgb420", 3, {"-sample", "2x2"}},
        {"progressive", 3, {"-progressive", "-sample", "2x2"}},
        {"restart", 3, {"-restart", "1", "-sample", "2x1"}},
        {"optimized", 3, {"-optimize"}},
    };
    const Image source = drawImage(203, 117, 3);
    for (const Case& c : cases) {
        const QByteArray file = cjpeg(source, c.options, c.name);
        const PixelPlane plane = decode(file);
        // The comparison has no tolerance, so a different inverse transform or chroma upsampling
        // on either side would show up here.
        expectSame(planeImage(plane), djpeg(c.name, {}), c.name);
        // ReadPlane takes the denominator alone, while djpeg takes the ratio as text, such as 1/4.
        for (int scale : {2, 4, 8}) {
            const PixelPlane scaled = decode(file, unsigned(scale));
            expectSame(planeImage(scaled), djpeg(c.name, {"-scale", "1/" + std::to_string(scale)}),
                       std::string(c.name) + " 1/" + std::to_string(scale));
        }
    }
}

TEST_F(JpegFiles, TruncatedFileIsDamagedAndLeavesThePlane)
{
    const QByteArray file = cjpeg(drawImage(120, 90, 3), {}, "cut.jpg");
    QBuffer buffer;
    // Half of the file still contains the full header, so ReadHeader succeeds and the error has to
    // come from ReadPlane.
    buffer.setData(file.left(file.size() / 2));
    buffer.open(QIODevice::ReadOnly);
    JpegFileStruct jpeg(&buffer);
    jpeg.ReadHeader(1, true);
    // The starting size differs from both an empty plane and the 120 x 90 picture, so the checks
    // at the end can tell whether the failed read touched the plane.
    PixelPlane plane(0x2, -1, Zenfa::ISize{5, 4}, PixelPlane::ProfilePtr());
    try {
        jpeg.ReadPlane(plane, 1, false, 1, nullptr);
        ADD_FAILURE() << "a cut file decoded";
    } catch (const FileFormatError& error) {
        EXPECT_EQ(error.Message(), QString("Damaged file!"));
    }
    EXPECT_EQ(plane.width(), 5);
    EXPECT_EQ(plane.height(), 4);
}

// A file over several input buffers: the scan goes on across the refills, whole and scaled,
// and a cut past the first buffer is still found.
TEST_F(JpegFiles, FileOverSeveralBuffersDecodesAndItsCutIsDamaged)
{
    const QByteArray file = cjpeg(drawImage(900, 700, 3), {"-quality", "95", "-sample", "2x2"}, "long.jpg");
    // Guards the premise of the test: a smaller file would decode without the refills it is about.
    ASSERT_GT(file.size(), 3 * MyJpegSourceMgr::BufferSize);
    expectSame(planeImage(decode(file)), djpeg("long.jpg", {}), "whole");
    expectSame(planeImage(decode(file, 8)), djpeg("long.jpg", {"-scale", "1/8"}), "1/8");
    for (const unsigned denominator : {1u, 8u}) {
        QBuffer buffer;
        // The cut falls 100 bytes into the third buffer. ReadHeader stays outside the
        // EXPECT_THROW, so only an error raised while reading the plane counts.
        buffer.setData(file.left(2 * MyJpegSourceMgr::BufferSize + 100));
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct jpeg(&buffer);
        jpeg.ReadHeader(1, true);
        PixelPlane plane;
        EXPECT_THROW(jpeg.ReadPlane(plane, denominator, false, 1, nullptr), FileFormatError) << denominator;
    }
}

// What a decode through a device gives: the plane's samples or the error, the warnings, and
// where the device was left.
struct DeviceDecode {
    Image image;
    // Empty when the decode succeeded; otherwise the image stays empty too.
    QString error;
    int warnings = 0;
    int64_t position = -1;
};

DeviceDecode decodeFrom(QIODevice& device, unsigned denominator)
{
    DeviceDecode out;
    try {
        JpegFileStruct jpeg(&device);
        jpeg.ReadHeader(1, true);
        PixelPlane plane;
        // The inner handler catches errors of the plane while the reader still exists, so that its
        // warning count can be read afterwards. Errors from the constructor or the header go to
        // the outer handler and leave the count at 0.
        try {
            jpeg.ReadPlane(plane, denominator, false, 1, nullptr);
            out.image = planeImage(plane);
        } catch (const FileFormatError& error) {
            out.error = error.Message();
        }
        out.warnings = int(jpeg.Decompressor()->err->num_warnings);
    } catch (const FileFormatError& error) {
        out.error = error.Message();
    }
    // Taken after the reader has been destroyed, so the position includes whatever its destruction
    // does to the device.
    out.position = device.pos();
    return out;
}

// A QBuffer's bytes are read in place, the others through the input buffer a buffer's worth at a
// time: both give the same samples, errors, warnings and device position, over several buffers,
// for every coding, whole and cut (in a scan, at its end, before the end marker), with data after
// the image.
TEST_F(JpegFiles, BytesReadInPlaceDecodeAsThroughTheBuffer)
{
    struct Case {
        const char* name;
        std::vector<std::string> options;
    };
    const std::vector<Case> cases = {
        {"held420.jpg", {"-quality", "95", "-sample", "2x2"}},
        {"heldprog.jpg", {"-progressive", "-quality", "95"}},
        {"heldarith.jpg", {"-arithmetic", "-sample", "1x1"}},
        {"heldrestart.jpg", {"-restart", "1", "-quality", "95"}},
    };
    const Image source = drawImage(901, 703, 3);
    for (const Case& c : cases) {
        const QByteArray file = cjpeg(source, c.options, c.name);
        // The margin of 200 makes sure that the variant cut at two buffers plus 100 bytes really
        // loses data.
        ASSERT_GT(file.size(), 2 * MyJpegSourceMgr::BufferSize + 200) << c.name;
        // Failure messages name the variant by index: 0 is whole, 1 is cut inside the data, 2
        // lacks the two bytes of the end marker, 3 has 300 bytes behind the image.
        const QByteArray variants[] = {file, file.left(2 * MyJpegSourceMgr::BufferSize + 100),
                                       file.left(file.size() - 2), file + QByteArray(300, 'x')};
        for (size_t v = 0; v < std::size(variants); ++v)
            for (const unsigned denominator : {1u, 8u}) {
                const std::string what = std::string(c.name) + " variant " + std::to_string(v) + " 1/" +
                                         std::to_string(denominator);
                QBuffer buffer;
                buffer.setData(variants[v]);
                buffer.open(QIODevice::ReadOnly);
                // The same bytes go once through a QBuffer and once through a QFile, and the two
                // results are compared with each other, not with djpeg.
                const DeviceDecode held = decodeFrom(buffer, denominator);
                writeFile(path("copied.jpg"), variants[v]);
                QFile copied(path("copied.jpg"));
                ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
                const DeviceDecode read = decodeFrom(copied, denominator);
                expectSame(held.image, read.image, what);
                EXPECT_EQ(held.error, read.error) << what;
                EXPECT_EQ(held.warnings, read.warnings) << what;
                EXPECT_EQ(held.position, read.position) << what;
                // Success is demanded of the whole file alone; for the others it is enough that
                // both ways agree, even on an error.
                if (v == 0) {
                    EXPECT_TRUE(held.error.isEmpty()) << what << ": " << held.error.toStdString();
                }
            }
    }
}

TEST_F(JpegFiles, ScaledAndTurnedSizes)
{
    const QByteArray hundred = cjpeg(drawImage(100, 100, 3), {}, "h.jpg");
    const PixelPlane eighth = decode(hundred, 8);
    // A scaled size is rounded up: 100 / 8 = 12.5 gives 13.
    EXPECT_EQ(eighth.width(), 13);
    EXPECT_EQ(eighth.height(), 13);
    const QByteArray wide = cjpeg(drawImage(40, 30, 3), {}, "w.jpg");
    // Orientation 6 is a quarter turn, so width and height change places. Alpha is requested as
    // well and must come out fully opaque, since JPEG stores none.
    const PixelPlane turned = decode(wide, 1, true, 6);
    EXPECT_EQ(turned.width(), 30);
    EXPECT_EQ(turned.height(), 40);
    uint8_t a = 0;
    EXPECT_TRUE(turned.channel(13)->isUniform(&a));
    EXPECT_EQ(a, 255);
}

TEST(JpegStream, CmykIsInvertedLibraryOutput)
{
    // Taller than a tile: the rows arrive in several blocks.
    const int w = 37, h = 141;
    std::vector<uint8_t> cmyk(size_t(w) * h * 4);
    // As 37 and 256 share no factor, the pattern runs through all 256 values before it repeats;
    // the first samples are 0, 37, 74 and 111.
    for (size_t i = 0; i < cmyk.size(); ++i)
        cmyk[i] = uint8_t((i * 37) % 256);
    // The first pixel's samples at the extremes.
    cmyk[0] = 0;
    cmyk[1] = 255;
    const QByteArray file = encodeRaw(cmyk, w, h, 4, JCS_CMYK);
    const Image raw = decodeRaw(file);
    const Image got = planeImage(decode(file));
    ASSERT_EQ(got.components, 4);
    ASSERT_EQ(got.pixels.size(), raw.pixels.size());
    // Counting mismatches yields one failure with a number instead of one per sample.
    int bad = 0;
    for (size_t i = 0; i < raw.pixels.size(); ++i)
        bad += got.pixels[i] != 255 - raw.pixels[i];
    EXPECT_EQ(bad, 0);

    // Flat images survive the lossy coding exactly, so the inversion can be checked against fixed
    // values: 0 must become 255 and 255 must become 0, in channels 5 and 8.
    const std::vector<uint8_t> flat0(size_t(16) * 16 * 4, 0), flat255(size_t(16) * 16 * 4, 255);
    uint8_t v = 0;
    EXPECT_TRUE(decode(encodeRaw(flat0, 16, 16, 4, JCS_CMYK)).channel(5)->isUniform(&v));
    EXPECT_EQ(v, 255);
    EXPECT_TRUE(decode(encodeRaw(flat255, 16, 16, 4, JCS_CMYK)).channel(8)->isUniform(&v));
    EXPECT_EQ(v, 0);
}

TEST(JpegStream, TwoComponentFileIsUnsupported)
{
    const std::vector<uint8_t> two(size_t(16) * 8 * 2, 100);
    const QByteArray file = encodeRaw(two, 16, 8, 2, JCS_UNKNOWN);
    // Declared outside the lambda so that it can be inspected after the error, when it must still
    // have no channels.
    PixelPlane plane;
    EXPECT_EQ(errorOf([&] {
                  QBuffer buffer;
                  buffer.setData(file);
                  buffer.open(QIODevice::ReadOnly);
                  JpegFileStruct jpeg(&buffer);
                  jpeg.ReadHeader(1, false);
                  jpeg.ReadPlane(plane, 1, false, 1, nullptr);
              }),
              "Unsupported color space!");
    EXPECT_EQ(plane.channels(), 0u);
}

TEST(JpegStream, LibraryErrorsBecomeFileFormatErrors)
{
    QBuffer buffer;
    buffer.setData(QByteArray("GIF89a and then some more bytes"));
    buffer.open(QIODevice::ReadOnly);
    JpegFileStruct jpeg(&buffer);
    // 0x47 0x49 are the letters GI at the start of the data. Only the beginning of the message is
    // compared.
    EXPECT_TRUE(errorOf([&] { jpeg.ReadHeader(1, true); }).startsWith("Not a JPEG file: starts with 0x47 0x49"));
    EXPECT_EQ(errorOf([] { JpegFileStruct nothing(static_cast<QIODevice*>(nullptr)); }),
              "Can not create JpegFileStruct!");
    // A device without data is accepted by the constructor; the error appears at the first read.
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    JpegFileStruct atEnd(&empty);
    EXPECT_EQ(errorOf([&] { atEnd.ReadUInt8(); }), "Read error!");
}

TEST(JpegStream, HugeHeaderIsRefusedBeforeDecoding)
{
    const std::vector<uint8_t> px(size_t(8) * 8, 50);
    QByteArray file = encodeRaw(px, 8, 8, 1, JCS_GRAYSCALE);
    // Rewrite the SOF0 size to 60000 x 60000.
    const int sof = file.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    // Behind the two marker bytes come two for the length and one for the precision, so height
    // starts at offset 5 and width at 7, high byte first. 0xEA60 is 60000, and 60000 * 60000 = 3.6
    // billion pixels exceeds a signed 32-bit integer. The scan data still belongs to the 8 x 8
    // image.
    file[sof + 5] = char(0xEA);
    file[sof + 6] = char(0x60);
    file[sof + 7] = char(0xEA);
    file[sof + 8] = char(0x60);
    PixelPlane plane;
    EXPECT_EQ(errorOf([&] {
                  QBuffer buffer;
                  buffer.setData(file);
                  buffer.open(QIODevice::ReadOnly);
                  JpegFileStruct jpeg(&buffer);
                  jpeg.ReadHeader(1, false);
                  jpeg.ReadPlane(plane, 1, false, 1, nullptr);
              }),
              "Image is too large!");
}

TEST(JpegStream, CancelStopsDecoding)
{
    const std::vector<uint8_t> px(size_t(32) * 32, 50);
    const QByteArray file = encodeRaw(px, 32, 32, 1, JCS_GRAYSCALE);
    ProgressData progress;
    // Set before the decode starts, so ReadPlane has to look at the flag at least once even for a
    // picture this small.
    progress.cancel = true;
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    JpegFileStruct jpeg(&buffer);
    jpeg.ReadHeader(1, false);
    PixelPlane plane;
    EXPECT_EQ(errorOf([&] { jpeg.ReadPlane(plane, 1, false, 1, &progress); }), "Canceled by user");
}

// Each case puts handmade segments before the encoder's own and checks what ReadHeader collected.
// The short ones follow from the length rule: 13 bytes of an ICC chunk lack the count and give
// length 15, and 24 bytes of a Photoshop payload give 26, one below the limit of 27.
TEST(JpegStream, MarkerEdgeCases)
{
    const std::vector<uint8_t> px(size_t(16) * 16, 80);
    const QByteArray base = encodeRaw(px, 16, 16, 1, JCS_GRAYSCALE);
    // The zero is appended separately because a QByteArray built from a literal stops before it,
    // yet it is part of the identifier.
    const QByteArray xmpId = QByteArray("http://ns.adobe.com/xap/1.0/") + '\0';
    const QByteArray extId = QByteArray("http://ns.adobe.com/xmp/extension/") + '\0';

    // APP2 of length 15 leaves the chunks alone.
    EXPECT_TRUE(readMarkers(splice(base, segment(0xE2, iccChunk(1, 2, {}).left(13)))).icc.empty());

    // Chunk 2 of 2 first, then chunk 1; chunk 3 of 2 and chunk 0 skipped.
    Markers m = readMarkers(splice(base, segment(0xE2, iccChunk(2, 2, "BBB")) + segment(0xE2, iccChunk(3, 2, "XXX"))
                                             + segment(0xE2, iccChunk(0, 2, "YYY"))
                                             + segment(0xE2, iccChunk(1, 2, "AA"))));
    ASSERT_EQ(m.icc.size(), 2u);
    EXPECT_EQ(m.icc[0], bytesOf("AA"));
    EXPECT_EQ(m.icc[1], bytesOf("BBB"));

    // Two EXIF markers: the second wins. Extended XMP is skipped, the standard packet kept.
    m = readMarkers(splice(base, segment(0xE1, QByteArray("Exif\0\0first", 11))
                                     + segment(0xE1, QByteArray("Exif\0\0second", 12))
                                     + segment(0xE1, xmpId + "<x:xmpmeta/>") + segment(0xE1, extId + "0123456789abcdef")));
    EXPECT_EQ(m.exif, QByteArray("second"));
    EXPECT_EQ(m.xmp, QByteArray("<x:xmpmeta/>"));
    m = readMarkers(splice(base, segment(0xE1, extId + "0123456789abcdef")));
    EXPECT_TRUE(m.xmp.isEmpty());

    // APP13: below 27 skipped, a first resource other than 0x0404 stores nothing, odd size d
    // keeps d + 1 bytes.
    EXPECT_TRUE(readMarkers(splice(base, segment(0xED, photoshop(0x0404, {}, "abc").left(24)))).iptc.isEmpty());
    EXPECT_TRUE(readMarkers(splice(base, segment(0xED, photoshop(0x0405, {}, "abcd")))).iptc.isEmpty());
    // The declared size 3 is rounded up to 4, so the padding zero is kept and the two z bytes are
    // not.
    EXPECT_EQ(readMarkers(splice(base, segment(0xED, photoshop(0x0404, {}, QByteArray("abc\0zz", 6), 3)))).iptc,
              QByteArray("abc\0", 4));
    // The name moves the data from offset 26 to 28, so the parser has to skip the name and its
    // padding to find the size.
    EXPECT_EQ(readMarkers(splice(base, segment(0xED, photoshop(0x0404, "nm", "wxyz")))).iptc, QByteArray("wxyz"));
    // A size running past the segment keeps what the segment holds.
    EXPECT_EQ(readMarkers(splice(base, segment(0xED, photoshop(0x0404, {}, "ab", 4000)))).iptc, QByteArray("ab"));

    // Comments, the empty one included, in file order, bytes as Latin-1.
    m = readMarkers(splice(base, segment(0xFE, {}) + segment(0xFE, "caf\xE9")));
    ASSERT_EQ(m.comments.size(), 2u);
    EXPECT_TRUE(m.comments[0].isEmpty());
    EXPECT_EQ(m.comments[1], QString::fromUtf8("caf\xC3\xA9"));

    // The markers still let the image decode.
    EXPECT_EQ(decode(splice(base, segment(0xE2, iccChunk(1, 1, "P")) + segment(0xFE, "x"))).width(), 16);
}

TEST(JpegStream, WindowLeavesOuterStreamBehindTheData)
{
    const std::vector<uint8_t> px(size_t(24) * 20 * 3, 90);
    const QByteArray jpegBytes = encodeRaw(px, 24, 20, 3, JCS_RGB);
    QByteArray file(1000, 'z');
    file += jpegBytes;
    file += QByteArray(500, 'q');
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite outer(&buffer, BaseReadWrite::LittleEndian);
    // The JPEG starts at offset 1000 of the outer stream, behind bytes that are not part of it.
    JpegFileStruct jpeg(&outer, 1000);
    EXPECT_EQ(outer.GetPos(), 1000);
    jpeg.ReadHeader(1, true);
    EXPECT_EQ(jpeg.GetWidth(), 24u);
    EXPECT_EQ(jpeg.GetHeight(), 20u);
    PixelPlane plane;
    jpeg.ReadPlane(plane, 1, false, 1, nullptr);
    EXPECT_EQ(plane.width(), 24);
    // The outer stream must stand directly behind the JPEG, however far the reader had read ahead
    // into the trailing bytes.
    EXPECT_EQ(outer.GetPos(), 1000 + jpegBytes.size());
}

TEST(JpegStream, DestinationWritesThroughTheDevice)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the writer before the written bytes are examined.
        JpegFileStruct jpeg(&out, JpegFileStruct::ForWriting{});
        jpeg_compress_struct* info = jpeg.Compressor();
        info->image_width = 300;
        info->image_height = 200;
        info->input_components = 3;
        info->in_color_space = JCS_RGB;
        const Image im = drawImage(300, 200, 3);
        // Calls that may fail inside libjpeg run through Guarded; the refused device below shows
        // such a failure arriving as a FileFormatError. The input colour space must be set before
        // jpeg_set_defaults, which derives the file's settings from it.
        jpeg.Guarded([&] {
            jpeg_set_defaults(info);
            jpeg_start_compress(info, TRUE);
        });
        while (info->next_scanline < info->image_height) {
            // The libjpeg row type is not const, although the library only reads the samples here.
            JSAMPROW row = const_cast<uint8_t*>(im.pixels.data()) + size_t(info->next_scanline) * 300 * 3;
            jpeg.Guarded([&] { jpeg_write_scanlines(info, &row, 1); });
        }
        jpeg.Guarded([&] { jpeg_finish_compress(info); });
    }
    EXPECT_GT(out.data().size(), 4096); // more than one buffer went out
    const PixelPlane plane = decode(out.data());
    EXPECT_EQ(plane.width(), 300);
    EXPECT_EQ(plane.height(), 200);

    // A device that refuses writes: the framework's write error.
    QBuffer closed;
    // The whole sequence runs inside errorOf because output is buffered: with an image this small
    // the first write to the device may come as late as jpeg_finish_compress.
    EXPECT_EQ(errorOf([&] {
                  JpegFileStruct jpeg(&closed, JpegFileStruct::ForWriting{});
                  jpeg_compress_struct* info = jpeg.Compressor();
                  info->image_width = 8;
                  info->image_height = 8;
                  info->input_components = 1;
                  info->in_color_space = JCS_GRAYSCALE;
                  std::vector<uint8_t> row(8, 1);
                  JSAMPROW r = row.data();
                  jpeg.Guarded([&] {
                      jpeg_set_defaults(info);
                      jpeg_start_compress(info, TRUE);
                  });
                  while (info->next_scanline < 8)
                      jpeg.Guarded([&] { jpeg_write_scanlines(info, &r, 1); });
                  jpeg.Guarded([&] { jpeg_finish_compress(info); });
              }),
              "Write error!");
}
