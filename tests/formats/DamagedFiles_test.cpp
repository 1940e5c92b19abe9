// Damaged and forged PNG, JPEG and BMP files: a file cut inside its pixel data, or whose header
// claims more pixels than the file can hold, is refused and leaves the caller's plane as it was.
// Arithmetic-coded JPEG scans cut inside are refused beside djpeg's premature end.

#include "formats/FileFormatBase.h"
#include "formats/bmp/FileFormatBMP.h"
#include "formats/jpeg/FileFormatJpeg.h"
#include "formats/png/FileFormatPNG.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include "support/JpegFixtures.h"
#include "support/QtApplication.h"
#include "support/SentinelPlane.h"

#include "support/ChildProcess.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

#include <memory>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

using vftest::isSentinel;
using vftest::sentinelPlane;

namespace {

// ---- PNG files of our own making ----

void put32(QByteArray& out, uint32_t v)
{
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

QByteArray chunk(const char* type, const QByteArray& data)
{
    QByteArray out;
    put32(out, uint32_t(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    out += body;
    put32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
    return out;
}

QByteArray ihdr(uint32_t w, uint32_t h, uint8_t depth, uint8_t type, uint8_t interlace)
{
    QByteArray d;
    put32(d, w);
    put32(d, h);
    d.append(char(depth)).append(char(type)).append('\0').append('\0').append(char(interlace));
    return chunk("IHDR", d);
}

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Samples of rows (noise, so that the deflated data grow with the rows), each row unfiltered.
QByteArray pngRows(uint32_t rowCount, uint32_t rowBytes)
{
    QByteArray raw;
    uint32_t state = 12345;
    for (uint32_t y = 0; y < rowCount; ++y) {
        raw.append('\0');
        for (uint32_t x = 0; x < rowBytes; ++x) {
            state = state * 1103515245u + 12345u;
            raw.append(char(state >> 24));
        }
    }
    return raw;
}

// An 8-bit gray image: plain rows, or Adam7 passes of the same byte count per pass row.
QByteArray grayPng(uint32_t w, uint32_t h, bool adam7)
{
    QByteArray raw;
    if (!adam7) {
        raw = pngRows(h, w);
    } else {
        // First column, first row, column step, row step of each pass.
        static const uint32_t pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : pass) {
            if (p[0] >= w || p[1] >= h)
                continue;
            raw += pngRows((h - p[1] + p[3] - 1) / p[3], (w - p[0] + p[2] - 1) / p[2]);
        }
    }
    return kPngSignature + ihdr(w, h, 8, 0, adam7 ? 1 : 0) + chunk("IDAT", qCompress(raw).mid(4)) +
           chunk("IEND", {});
}

// ---- BMP files of our own making ----

void putLe(QByteArray& out, int at, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        out[at + i] = char(v >> (8 * i));
}

// A bottom-up bitmap with a 40-byte header; 8-bit files get a gray palette.
QByteArray bmpFile(int32_t w, int32_t h, uint16_t bits, uint32_t compression, const QByteArray& pixels)
{
    const int paletteSize = bits <= 8 ? 4 << bits : 0;
    const int offset = 54 + paletteSize;
    QByteArray out(offset, '\0');
    out[0] = 'B';
    out[1] = 'M';
    putLe(out, 2, uint32_t(offset + pixels.size()), 4);
    putLe(out, 10, uint32_t(offset), 4);
    putLe(out, 14, 40, 4);
    putLe(out, 18, uint32_t(w), 4);
    putLe(out, 22, uint32_t(h), 4);
    putLe(out, 26, 1, 2);
    putLe(out, 28, bits, 2);
    putLe(out, 30, compression, 4);
    for (int i = 0; i < paletteSize / 4; ++i)
        for (int c = 0; c < 3; ++c)
            out[54 + 4 * i + c] = char(i * 255 / ((1 << bits) - 1));
    return out + pixels;
}

QByteArray bmpRows(int32_t w, int32_t h, uint16_t bits)
{
    const int stride = (w * bits + 31) / 32 * 4;
    QByteArray pixels(stride * h, '\0');
    for (int i = 0; i < pixels.size(); ++i)
        pixels[i] = char(i * 7 + 3);
    return pixels;
}

// Run-length rows of 8-bit pixels: one run and an end of line per row, an end of bitmap last.
QByteArray rle8Rows(int32_t w, int32_t h)
{
    QByteArray pixels;
    for (int y = 0; y < h; ++y)
        pixels += QByteArray::fromHex("02") + char(y) + char(w - 2) + char(y + 1) + QByteArray(2, '\0');
    return pixels + QByteArray::fromHex("0001");
}

// ---- JPEG files through libjpeg ----

enum class Coding { Baseline, Progressive, Arithmetic, ArithmeticProgressive };

QByteArray jpegFile(int w, int h, int components, Coding coding)
{
    std::vector<uint8_t> pixels(size_t(w) * h * components);
    uint32_t state = 99;
    for (auto& p : pixels) {
        state = state * 1103515245u + 12345u;
        p = uint8_t(state >> 24);
    }
    vftest::JpegEncodeOptions options;
    options.progressive = coding == Coding::Progressive || coding == Coding::ArithmeticProgressive;
    options.arithmetic = coding == Coding::Arithmetic || coding == Coding::ArithmeticProgressive;
    return vftest::encodeJpeg(pixels, w, h, components, components == 1 ? JCS_GRAYSCALE : JCS_RGB, options);
}

// The offsets of the markers of that code (entropy-coded data stuff a zero after 0xFF).
std::vector<int> markersAt(const QByteArray& jpeg, uint8_t code)
{
    std::vector<int> at;
    for (int i = 2; i + 1 < jpeg.size(); ++i)
        if (uint8_t(jpeg[i]) == 0xFF && uint8_t(jpeg[i + 1]) == code)
            at.push_back(i);
    return at;
}

int markerAt(const QByteArray& jpeg, uint8_t code)
{
    const std::vector<int> at = markersAt(jpeg, code);
    return at.empty() ? -1 : at.front();
}

// ---- loading into a plane that holds something already ----

struct Result {
    bool ok = false;
    QString error;
    PixelPlane plane;
};

Result load(FileFormatBase& format, const QByteArray& file)
{
    vftest::offscreenApplication<QGuiApplication>();
    QByteArray copy = file;
    QBuffer buffer(&copy);
    Result result;
    result.plane = sentinelPlane();
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata = new Zenfa::Document::MetaData();
    result.ok = format.LoadPlane(&buffer, result.plane, profile, metadata, nullptr, nullptr);
    result.error = format.GetLastError();
    return result;
}

std::vector<uint8_t> samples(const PixelPlane& plane)
{
    const PixelFormat format = plane.pixelFormat(0x1FFFE);
    std::vector<uint8_t> out(size_t(plane.width()) * plane.height() * format.count());
    Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, 0, plane.width(), plane.height()), out.data(),
                                             unsigned(plane.width() * format.count()), format);
    return out;
}

// The cuts of one file: 8 bytes, a quarter, a half, three quarters, and one byte before the end
// of its pixel data.
std::vector<std::pair<const char*, int>> cutsOf(int pixelEnd)
{
    return {{"8 bytes", 8},
            {"a quarter", pixelEnd / 4},
            {"a half", pixelEnd / 2},
            {"three quarters", pixelEnd * 3 / 4},
            {"one byte before the end", pixelEnd - 1}};
}

void expectRefused(FileFormatBase& format, const QByteArray& file, const QString& error)
{
    const Result r = load(format, file);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, error);
    EXPECT_TRUE(isSentinel(r.plane)) << "the caller's plane was changed";
}

} // namespace

TEST(DamagedPng, CutFilesAreRefusedAndLeaveThePlane)
{
    for (bool adam7 : {false, true}) {
        // 17 x 33 gray rows; the cuts fall up to the last byte before IEND (the IDAT's CRC).
        const QByteArray whole = grayPng(17, 33, adam7);
        FileFormatPNG format;
        ASSERT_TRUE(load(format, whole).ok) << (adam7 ? "Adam7" : "plain");
        const int idatEnd = whole.size() - 12;
        for (const auto& [name, at] : cutsOf(idatEnd)) {
            SCOPED_TRACE(std::string(adam7 ? "Adam7 " : "plain ") + name);
            const Result r = load(format, whole.left(at));
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(isSentinel(r.plane));
        }
        // The deflated data cut inside, in a chunk of good length and CRC: the rows end early.
        const int dataStart = 8 + 25 + 8;
        const int dataLength = idatEnd - 4 - dataStart;
        for (int keep : {2, dataLength / 4, dataLength / 2, dataLength * 3 / 4, dataLength - 8}) {
            SCOPED_TRACE(std::string(adam7 ? "Adam7 " : "plain ") + "data of " + std::to_string(keep));
            const QByteArray file = kPngSignature + whole.mid(8, 25) +
                                    chunk("IDAT", whole.mid(dataStart, keep)) + chunk("IEND", {});
            expectRefused(format, file, "Damaged file!");
        }
    }
    // The 89-byte file of an IDAT without rows.
    FileFormatPNG format;
    const QByteArray empty = kPngSignature + ihdr(17, 33, 8, 0, 0) +
                             chunk("IDAT", qCompress(QByteArray()).mid(4)) + chunk("IEND", {});
    expectRefused(format, empty, "Damaged file!");
}

TEST(DamagedJpeg, CutScansAreRefusedAndAMissingEoiLoads)
{
    for (Coding coding :
         {Coding::Baseline, Coding::Progressive, Coding::Arithmetic, Coding::ArithmeticProgressive}) {
        SCOPED_TRACE(int(coding));
        const QByteArray whole = jpegFile(48, 40, 3, coding);
        FileFormatJpeg format;
        const Result full = load(format, whole);
        ASSERT_TRUE(full.ok) << full.error.toStdString();
        // Without its EOI the file loads exactly as the whole file.
        const int eoi = whole.size() - 2;
        ASSERT_EQ(uint8_t(whole[eoi + 1]), 0xD9);
        const Result noEoi = load(format, whole.left(eoi));
        ASSERT_TRUE(noEoi.ok) << noEoi.error.toStdString();
        EXPECT_EQ(samples(noEoi.plane), samples(full.plane));
        // Cuts after the first scan starts lie inside the entropy-coded data.
        const int scan = markerAt(whole, 0xDA);
        ASSERT_GT(scan, 0);
        for (const auto& [name, at] : cutsOf(eoi)) {
            if (at <= scan)
                continue;
            // Arithmetic-coded scans may leave out their final bytes, read as zeros: a cut in
            // the last row of blocks cannot be told from such a file.
            if ((coding == Coding::Arithmetic || coding == Coding::ArithmeticProgressive) && at == eoi - 1)
                continue;
            SCOPED_TRACE(name);
            expectRefused(format, whole.left(at), "Damaged file!");
        }
        // A progressive file that ends whole before its last scan lacks that scan's bits.
        if (coding == Coding::Progressive || coding == Coding::ArithmeticProgressive) {
            const std::vector<int> scans = markersAt(whole, 0xDA);
            ASSERT_GT(scans.size(), 2u);
            SCOPED_TRACE("before the last scan");
            expectRefused(format, whole.left(scans.back()), "Damaged file!");
        }
    }
}

TEST(DamagedBmp, CutPixelArraysAreRefusedAndLeaveThePlane)
{
    // The pixel data end before the last row's padding, or before the last row's end of line
    // and the end of bitmap.
    struct Kind {
        const char* name;
        QByteArray file;
        int pixelOffset;
        int pixelEnd;
    };
    const QByteArray plain = bmpFile(13, 9, 24, 0, bmpRows(13, 9, 24));
    const QByteArray paletted = bmpFile(13, 9, 8, 0, bmpRows(13, 9, 8));
    const QByteArray runs = bmpFile(13, 9, 8, 1, rle8Rows(13, 9));
    const std::vector<Kind> kinds = {
        {"24 bits", plain, 54, plain.size() - 1},
        {"8-bit palette", paletted, 54 + 1024, paletted.size() - 3},
        {"run-length 8 bits", runs, 54 + 1024, runs.size() - 4},
    };
    for (const Kind& kind : kinds) {
        FileFormatBMP format;
        ASSERT_TRUE(load(format, kind.file).ok) << kind.name;
        // The padding, the end of line and the end of bitmap of the last row may be missing.
        const Result whole = load(format, kind.file.left(kind.pixelEnd));
        ASSERT_TRUE(whole.ok) << kind.name << ": " << whole.error.toStdString();
        EXPECT_EQ(samples(whole.plane), samples(load(format, kind.file).plane));
        for (const auto& [name, at] : cutsOf(kind.pixelEnd)) {
            SCOPED_TRACE(std::string(kind.name) + " cut at " + name);
            // Cuts inside the headers have errors of their own.
            const Result r = load(format, kind.file.left(at));
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(isSentinel(r.plane));
            if (at > kind.pixelOffset) {
                EXPECT_EQ(r.error, QString("Read error!"));
            }
        }
    }
}

TEST(DamagedFiles, ForgedSizesAreRefusedAtOnce)
{
    struct Size {
        uint32_t w, h;
    };
    const std::vector<Size> sizes = {{4096, 4096}, {16384, 16384}, {65535, 1}, {1, 65535}};
    const QByteArray png = grayPng(8, 8, false);
    const QByteArray jpeg = jpegFile(16, 16, 1, Coding::Baseline);
    const QByteArray progressive = jpegFile(16, 16, 3, Coding::Progressive);
    const QByteArray bmp = bmpFile(8, 8, 24, 0, bmpRows(8, 8, 24));
    const QByteArray rle = bmpFile(8, 8, 8, 1, rle8Rows(8, 8));
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
        std::vector<std::pair<std::unique_ptr<FileFormatBase>, QByteArray>> files;
        {
            QByteArray forged = png;
            QByteArray header;
            put32(header, size.w);
            put32(header, size.h);
            forged.replace(16, 8, header);
            forged.replace(29, 4, chunk("IHDR", forged.mid(16, 13)).right(4));
            files.emplace_back(std::make_unique<FileFormatPNG>(), forged);
        }
        for (const QByteArray* source : {&jpeg, &progressive}) {
            QByteArray forged = *source;
            const int sof = std::max(markerAt(forged, 0xC0), markerAt(forged, 0xC2));
            forged[sof + 5] = char(size.h >> 8);
            forged[sof + 6] = char(size.h);
            forged[sof + 7] = char(size.w >> 8);
            forged[sof + 8] = char(size.w);
            files.emplace_back(std::make_unique<FileFormatJpeg>(), forged);
        }
        for (const QByteArray* source : {&bmp, &rle}) {
            // Run-length rows may end in an end of line: 8 of them are a whole 65535 x 1 image.
            if (source == &rle && size.h == 1)
                continue;
            QByteArray forged = *source;
            putLe(forged, 18, size.w, 4);
            putLe(forged, 22, size.h, 4);
            files.emplace_back(std::make_unique<FileFormatBMP>(), forged);
        }
        for (auto& [format, file] : files) {
            SCOPED_TRACE(format->GetFilterString().toStdString());
            const Result r = load(*format, file);
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(isSentinel(r.plane));
        }
    }
}

// Arithmetic-coded files, whose coder leaves out the final zero bytes of a scan: without their
// EOI they load as the whole file does, flat pictures (whose last rows need no further byte)
// among them, while the cuts inside the scan that djpeg calls a premature end are refused.
TEST(DamagedJpeg, ArithmeticScansCutInsideAreRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString djpeg = QStandardPaths::findExecutable("djpeg");
    ASSERT_FALSE(djpeg.isEmpty()) << "djpeg missing: run scripts/install-deps.sh";
    struct Picture {
        const char* name;
        int width, height, components;
        bool flat;
    };
    const Picture pictures[] = {{"noise", 48, 40, 3, false},
                                {"noise, one row of blocks", 64, 16, 3, false},
                                {"flat", 151, 83, 3, true},
                                {"flat gray", 77, 46, 1, true}};
    int cuts = 0, refused = 0;
    for (const Picture& p : pictures) {
        for (bool progressive : {false, true}) {
            SCOPED_TRACE(std::string(p.name) + (progressive ? ", progressive" : ""));
            std::vector<uint8_t> pixels(size_t(p.width) * p.height * p.components, 77);
            uint32_t state = 5;
            if (!p.flat)
                for (auto& v : pixels) {
                    state = state * 1103515245u + 12345u;
                    v = uint8_t(state >> 24);
                }
            vftest::JpegEncodeOptions options;
            options.progressive = progressive;
            options.arithmetic = true;
            const QByteArray whole = vftest::encodeJpeg(pixels, p.width, p.height, p.components,
                                                        p.components == 1 ? JCS_GRAYSCALE : JCS_RGB, options);
            FileFormatJpeg format;
            const Result full = load(format, whole);
            ASSERT_TRUE(full.ok) << full.error.toStdString();
            const int eoi = whole.size() - 2;
            const Result noEoi = load(format, whole.left(eoi));
            ASSERT_TRUE(noEoi.ok) << noEoi.error.toStdString();
            EXPECT_EQ(samples(noEoi.plane), samples(full.plane));
            if (p.flat)
                continue; // the coded bytes of a flat picture are mostly left out: any cut is whole
            // Every cut from the last scan's start to 16 bytes before the end.
            const std::vector<int> scans = markersAt(whole, 0xDA);
            ASSERT_FALSE(scans.empty());
            for (int at = scans.back() + 16; at < eoi - 16; at += 7) {
                ++cuts;
                const Result r = load(format, whole.left(at));
                if (r.ok)
                    continue;
                ++refused;
                EXPECT_EQ(r.error, QString("Damaged file!"));
                EXPECT_TRUE(isSentinel(r.plane));
            }
            // djpeg's view of one cut in the middle.
            QFile cut(dir.filePath("cut.jpg"));
            ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
            cut.write(whole.left((scans.back() + eoi) / 2));
            cut.close();
            const vftest::ChildResult r = vftest::runChild(
                djpeg.toStdString(), {"-outfile", "/dev/null", cut.fileName().toStdString()});
            EXPECT_NE(r.err.find("Premature end of JPEG file"), std::string::npos) << r.err;
            EXPECT_FALSE(load(format, whole.left((scans.back() + eoi) / 2)).ok);
        }
    }
    // A cut that the zeros decode to the end within the coder's read-ahead cannot be told from
    // a whole scan; they are rare.
    EXPECT_GE(refused * 100, cuts * 97) << refused << " of " << cuts;
}
