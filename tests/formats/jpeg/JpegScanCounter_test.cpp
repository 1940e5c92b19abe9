// The scan count of JPEG streams: the marker walk before libjpeg decodes meets the scans libjpeg
// itself reads, for what encoders write and for the oddities libjpeg's marker reader passes
// over, whole or byte by byte; and the JPEG stream refuses a stream past the limit with
// the format's text, also where the count cannot read the stream again (a sequential device).

#include "formats/FileFormatError.h"
#include "formats/jpeg/JpegFileStruct.h"
#include "frame/JpegScanCounter.h"
#include "pixels/PixelPlane.h"

#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/JpegFixtures.h"
#include "support/QtPrint.h"
#include "support/SequentialBytes.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>
#include <string>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document::FileFormat;

namespace {

struct FailingErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// The scans libjpeg read when it decoded the stream to its end; -1 when it failed.
int libjpegScans(const QByteArray& bytes)
{
    jpeg_decompress_struct info;
    FailingErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<FailingErrors*>(common->err)->jump, 1);
    };
    errors.manager.emit_message = [](j_common_ptr, int) {};
    jpeg_create_decompress(&info);
    std::vector<uint8_t> row;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return -1;
    }
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 (unsigned long)bytes.size());
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    row.resize(size_t(info.output_width) * size_t(info.output_components));
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    const int scans = info.input_scan_number;
    jpeg_destroy_decompress(&info);
    return scans;
}

constexpr int kReadPastTheBytes = -1;
constexpr int kLibjpegFails = -2;

// How far libjpeg read the bytes, handed all of them, until it had every row, as LibRaw's
// decoders read a stream: kReadPastTheBytes where it ran out of them, kLibjpegFails where it
// failed.
int libjpegReadEnd(const QByteArray& bytes)
{
    jpeg_decompress_struct info;
    FailingErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<FailingErrors*>(common->err)->jump, 1);
    };
    errors.manager.emit_message = [](j_common_ptr, int) {};
    jpeg_create_decompress(&info);
    std::vector<uint8_t> row;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return kLibjpegFails;
    }
    const auto* start = reinterpret_cast<const unsigned char*>(bytes.constData());
    jpeg_mem_src(&info, start, (unsigned long)bytes.size());
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    row.resize(size_t(info.output_width) * size_t(info.output_components));
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
    }
    // Past the end the memory source hands out an end of image of its own.
    const unsigned char* at = info.src->next_input_byte;
    const int end = at >= start && at <= start + bytes.size() ? int(at - start) : kReadPastTheBytes;
    jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);
    return end;
}

unsigned countByteByByte(const QByteArray& bytes, unsigned limit)
{
    JpegScanCounter counter(limit);
    for (int i = 0; i < bytes.size() && !counter.ended(); ++i)
        counter.feed(reinterpret_cast<const uint8_t*>(bytes.constData()) + i, 1);
    return counter.scans();
}

QByteArray segment(uint8_t marker, const QByteArray& payload)
{
    const int length = payload.size() + 2;
    return QByteArray("\xFF", 1) + char(marker) + char(length >> 8) + char(length & 0xFF) + payload;
}

// The bytes put in front of the stream's last scan header.
QByteArray beforeLastScan(const QByteArray& jpeg, const QByteArray& bytes)
{
    const int scan = jpeg.lastIndexOf(QByteArray("\xFF\xDA", 2));
    return jpeg.left(scan) + bytes + jpeg.mid(scan);
}

// Where the stream's n-th scan header starts (cjpeg's tables hold no 0xFF 0xDA).
int scanAt(const QByteArray& jpeg, int n)
{
    int at = -2;
    for (int k = 0; k < n; ++k)
        at = jpeg.indexOf(QByteArray("\xFF\xDA", 2), at + 2);
    return at;
}

class Streams : public ::testing::Test {
protected:
    // The output of the tool (cjpeg or jpegtran) with the options and the input file.
    QByteArray run(const char* tool, std::vector<std::string> options, const QString& input)
    {
        const QString out = dir.filePath(QStringLiteral("out-%1.jpg").arg(++m_files));
        options.insert(options.end(), {"-outfile", out.toStdString(), input.toStdString()});
        const auto result = vftest::runChild(std::string("/usr/bin/") + tool, options);
        EXPECT_EQ(result.exitCode, 0) << tool << ": " << result.err;
        QFile file(out);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // A drawn picture of that size, gray or RGB, as a PNM file.
    QString picture(int width, int height, int components)
    {
        QByteArray pnm = QByteArray(components == 1 ? "P5\n" : "P6\n") + QByteArray::number(width) + ' ' +
                         QByteArray::number(height) + "\n255\n";
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < components; ++c)
                    pnm.append(char((x * (c + 3) + y * (5 - c) + ((x / 7 + y / 5) % 2) * 97) & 0xFF));
        return write(QStringLiteral("picture-%1x%2x%3.pnm").arg(width).arg(height).arg(components), pnm);
    }
    QString script(int count, int components)
    {
        return write(QStringLiteral("script-%1-%2.txt").arg(count).arg(components),
                     QByteArray::fromStdString(vftest::progressiveScanScript(count, components)));
    }

    QTemporaryDir dir;

private:
    int m_files = 0;
};

} // namespace

// What cjpeg and jpegtran write, and the oddities libjpeg passes over between and inside scans:
// the walk counts the scans libjpeg reads, whole and byte by byte.
TEST_F(Streams, TheCountIsTheScansLibjpegReads)
{
    const QString rgb = picture(203, 117, 3);
    const QString gray = picture(96, 64, 1);
    const QByteArray baseline = run("cjpeg", {}, rgb);
    const QByteArray progressive = run("cjpeg", {"-progressive"}, rgb);
    const QByteArray hundred = run("cjpeg", {"-scans", script(100, 3).toStdString()}, rgb);
    const struct Case {
        const char* what;
        QByteArray bytes;
        int scans;
    } cases[] = {
        {"baseline", baseline, 1},
        {"cjpeg -progressive", progressive, 10},
        {"cjpeg -progressive, gray", run("cjpeg", {"-progressive", "-grayscale"}, rgb), 6},
        {"cjpeg -progressive -restart 1", run("cjpeg", {"-progressive", "-restart", "1"}, rgb), 10},
        {"cjpeg -restart 1 -optimize", run("cjpeg", {"-restart", "1", "-optimize"}, rgb), 1},
        {"cjpeg -arithmetic -progressive", run("cjpeg", {"-arithmetic", "-progressive"}, rgb), 10},
        {"jpegtran -optimize", run("jpegtran", {"-optimize"}, write("baseline.jpg", baseline)), 1},
        {"jpegtran -optimize -progressive",
         run("jpegtran", {"-optimize", "-progressive"}, write("baseline.jpg", baseline)), 10},
        {"cjpeg -scans of 100", hundred, 100},
        {"jpegtran -scans of 100",
         run("jpegtran", {"-scans", script(100, 3).toStdString()}, write("baseline.jpg", baseline)), 100},
        {"cjpeg -scans of 64, gray", run("cjpeg", {"-scans", script(64, 1).toStdString()}, gray), 64},
        {"a sequential scan a component",
         run("cjpeg",
             {"-scans",
              write("sequential.txt", "0: 0-63, 0, 0;\n1: 0-63, 0, 0;\n2: 0-63, 0, 0;\n").toStdString()},
             rgb),
         3},
        {"the last scan of 100 repeated 50 times", vftest::withLastScanRepeated(hundred, 50), 150},
        {"arithmetic, the last scan repeated 300 times",
         vftest::withLastScanRepeated(
             run("cjpeg", {"-arithmetic", "-scans", script(2, 1).toStdString()}, gray), 300),
         302},
        // A comment and an application segment that hold a scan header and an end of image.
        {"markers inside segments",
         progressive.left(2) + segment(0xFE, QByteArray("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10)) +
             segment(0xE5, QByteArray("\xFF\xD9\xFF\xD8", 4)) + progressive.mid(2),
         10},
        {"fill bytes before a scan", beforeLastScan(progressive, QByteArray(5, char(0xFF))), 10},
        {"garbage and a stuffed zero before a scan",
         beforeLastScan(progressive, QByteArray("\x12\xFF\x00\x34", 4)), 10},
        {"a restart marker between scans", beforeLastScan(progressive, QByteArray("\xFF\xD3", 2)), 10},
        {"cut inside its sixth scan", progressive.left(scanAt(progressive, 6) + 40), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int oracle = libjpegScans(c.bytes);
        const int expected = c.scans < 0 ? oracle : c.scans;
        ASSERT_GT(expected, 0);
        EXPECT_EQ(oracle, expected);
        EXPECT_EQ(CountJpegScans(c.bytes.constData(), uint64_t(c.bytes.size()), 1000), unsigned(expected));
        EXPECT_EQ(countByteByByte(c.bytes, 1000), unsigned(expected));
    }
}

// Where libjpeg reads no further scan, the walk ends: past the limit, at a second start of image,
// after the one scan of a single-scan frame, at a frame libjpeg does not decode; and nothing is
// a scan before the start of image.
TEST_F(Streams, TheWalkEndsWhereLibjpegReadsNoFurtherScan)
{
    const QString rgb = picture(64, 48, 3);
    const QByteArray progressive = run("cjpeg", {"-progressive"}, rgb);
    const QByteArray baseline = run("cjpeg", {}, rgb);
    const int lastScan = progressive.lastIndexOf(QByteArray("\xFF\xDA", 2));
    const QByteArray secondImage = progressive.left(lastScan) + baseline + progressive.mid(lastScan);
    // The baseline's scan once more after its own.
    const int scan = baseline.indexOf(QByteArray("\xFF\xDA", 2));
    const QByteArray twice = baseline.left(baseline.size() - 2) + baseline.mid(scan);
    QByteArray lossless = baseline;
    lossless[lossless.indexOf(QByteArray("\xFF\xC0", 2)) + 1] = char(0xC3);
    const QByteArray probe = [] {
        QFile file(QString::fromStdString(vftest::sourceDir() + "/fuzz/corpus/jpeg/prog-7900-5000scans.jpg"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }();
    const struct Case {
        const char* what;
        QByteArray bytes;
        unsigned limit;
        unsigned scans;
        int libjpeg; // its count, or -1 where it fails
    } cases[] = {
        {"a progressive stream past the limit", vftest::withLastScanRepeated(progressive, 91), 100, 101, 101},
        {"a progressive stream at the limit", vftest::withLastScanRepeated(progressive, 90), 100, 100, 100},
        {"the probe of 5001 scans", probe, MaxJpegScans, MaxJpegScans + 1, 0},
        {"the probe, counted to its end", probe, 10000, 5001, 0},
        {"a second start of image", secondImage, 1000, 9, -1},
        {"a second scan after a single-scan frame", twice, 1000, 1, -1},
        {"a lossless frame", lossless, 1000, 0, -1},
        {"a picture file", QByteArray("\x89PNG\r\n\x1A\n\xFF\xD8\xFF\xDA", 12), 1000, 0, -1},
        {"fill before the start of image", QByteArray(1, char(0xFF)) + baseline, 1000, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CountJpegScans(c.bytes.constData(), uint64_t(c.bytes.size()), c.limit), c.scans);
        EXPECT_EQ(countByteByByte(c.bytes, c.limit), c.scans);
        // The probe takes libjpeg half a minute.
        if (c.libjpeg != 0) {
            EXPECT_EQ(libjpegScans(c.bytes), c.libjpeg);
        }
    }
}

// Handed a stream with what follows it in a file, libjpeg reads a stream of several scans to its
// end of image and a single-scan one to the marker that ends its data, and runs on past the bytes
// where neither lies inside them: the measure ends where libjpeg ends, or after it, and never
// where libjpeg runs past the bytes.
TEST_F(Streams, TheMeasureEndsWhereLibjpegStopsReading)
{
    const QString rgb = picture(64, 48, 3);
    const QByteArray progressive = run("cjpeg", {"-progressive"}, rgb);
    const QByteArray baseline = run("cjpeg", {}, rgb);
    const QByteArray restarts = run("cjpeg", {"-restart", "1"}, rgb);
    const QByteArray perComponent = run(
        "cjpeg",
        {"-scans", write("sequential.txt", "0: 0-63, 0, 0;\n1: 0-63, 0, 0;\n2: 0-63, 0, 0;\n").toStdString()},
        rgb);
    const QByteArray unended = progressive.left(progressive.size() - 2);
    // The next tile of a file, whose start libjpeg refuses inside a stream.
    const QByteArray next = baseline;
    const QByteArray comment = segment(0xFE, "after the scan");
    enum Libjpeg { Same, NoFurther, PastTheBytes, Untested };
    const struct Case {
        const char* what;
        QByteArray bytes;
        bool ends;
        int end;
        Libjpeg libjpeg;
    } cases[] = {
        {"progressive", progressive + next, true, int(progressive.size()), Same},
        {"a sequential scan a component", perComponent + next, true, int(perComponent.size()), Same},
        {"baseline", baseline + next, true, int(baseline.size()), NoFurther},
        {"baseline with restart markers", restarts + next, true, int(restarts.size()), NoFurther},
        {"baseline whose data a comment ends", baseline.left(baseline.size() - 2) + comment + next, true,
         int(baseline.size()), NoFurther},
        {"garbage before a progressive end of image", unended + "\x12\x34\x56\xFF\xD9" + next, true,
         int(unended.size()) + 5, Same},
        {"progressive without its end of image", unended, false, 0, PastTheBytes},
        {"baseline cut in its data", baseline.left(baseline.size() / 2), false, 0, PastTheBytes},
        // The last bytes of a tile that hide its end of image and run past the bytes given.
        {"an application segment for its end of image", unended + QByteArray("\xFF\xE0\x01\x00\xFF\xD9", 6),
         false, 0, PastTheBytes},
        {"101 scans", vftest::withLastScanRepeated(progressive, 91) + next, false, 0, Untested},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const JpegStreamExtent extent = MeasureJpegStream(c.bytes.constData(), uint64_t(c.bytes.size()));
        EXPECT_EQ(extent.ends, c.ends);
        if (c.ends) {
            EXPECT_EQ(extent.bytes, uint64_t(c.end));
        }
        const int libjpeg = libjpegReadEnd(c.bytes);
        switch (c.libjpeg) {
        case Same:
            EXPECT_EQ(libjpeg, c.end);
            break;
        case NoFurther:
            EXPECT_GE(libjpeg, 0);
            EXPECT_LE(libjpeg, c.end);
            break;
        case PastTheBytes:
            EXPECT_EQ(libjpeg, kReadPastTheBytes);
            break;
        case Untested:
            break;
        }
    }
}

namespace {

// The stream's decode into a plane: its text (empty when it decoded), and the scans the library
// had read by then.
struct Decode {
    QString error;
    int scansRead = 0;
};

Decode decode(QIODevice& device)
{
    Decode out;
    JpegFileStruct jpeg(&device);
    try {
        jpeg.ReadHeader(1, false);
        Zenfa::DataStorage::PixelPlane plane;
        jpeg.ReadPlane(plane, 1, false, 1, nullptr);
        if (plane.width() == 0)
            out.error = QStringLiteral("no plane");
    } catch (const FileFormatError& error) {
        out.error = error.Message();
    }
    out.scansRead = jpeg.Decompressor()->input_scan_number;
    return out;
}

} // namespace

// A stream of more scans than the limit fails as a damaged file: from a device it can go back
// on before the library has read past the first scan header, from one it cannot (the count
// cannot read the stream again) through the library's progress hook before the library reads
// the scan past the limit. One at the limit decodes from either.
TEST_F(Streams, AStreamPastTheLimitIsADamagedFile)
{
    const QByteArray hundred = run("cjpeg", {"-scans", script(100, 3).toStdString()}, picture(64, 48, 3));
    const QByteArray more = vftest::withLastScanRepeated(hundred, 1);
    for (const bool sequential : {false, true}) {
        SCOPED_TRACE(sequential ? "sequential" : "buffer");
        for (const QByteArray* bytes : {&hundred, &more}) {
            QBuffer buffer;
            buffer.setData(*bytes);
            buffer.open(QIODevice::ReadOnly);
            // A pipe that knows its length, which the stream's check of the data's length reads.
            vftest::SequentialBytes pipe(*bytes, true);
            const Decode got = decode(sequential ? static_cast<QIODevice&>(pipe) : buffer);
            if (bytes == &hundred) {
                EXPECT_EQ(got.error, QString());
                EXPECT_EQ(got.scansRead, 100);
            } else {
                EXPECT_EQ(got.error, QStringLiteral("Damaged file!"));
                EXPECT_EQ(got.scansRead, sequential ? 101 : 1);
            }
        }
    }
}
