// Saved PDF files against qpdf and poppler: the structure check, the page and information
// entries, the image list, the decoded image streams and the rendered pages.

#include "formats/pdf/FileFormatPDF.h"

#include "document/MetaData.h"
#include "formats/FileFormatBase.h"
#include "formats/FileSaveOptionsBase.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include "support/ChildProcess.h"
#include "support/QtApplication.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

// Builds a plane of repeatable noise. The values are always made as 16-bit numbers and tSetData
// converts them to the plane's own type, so one generator serves both depths. For 41 x 13 pixels
// of set 0x201C that is 4 values a pixel, 2132 values in all and 328 bytes a row.
PixelPlane planeOf(Zenfa::DataStorage::ChannelSet set, int type, int w, int h, uint32_t seed)
{
    PixelPlane plane(set, type, ISize(w, h), nullptr);
    const PixelFormat format(set, -2);
    std::vector<uint16_t> values(size_t(w) * h * format.count());
    std::mt19937 random(seed);
    for (uint16_t& v : values)
        v = uint16_t(random());
    Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, 0, w, h), values.data(),
                                             unsigned(w * format.count() * 2), format);
    return plane;
}

// Saves a plane straight from the record, without ExportImage or PrepareSaveImage, so an alpha
// channel reaches Save unflattened. The colour model passed is 2 even for gray and CMYK planes;
// the tests still expect gray and CMYK images in the file. Failures are recorded with EXPECT
// because ASSERT cannot be used in a function that returns a value.
QString savePdf(const QTemporaryDir& dir, const QString& name, const PixelPlane& plane,
                const Zenfa::Document::MetaData::ptr_t& metadata = {})
{
    vftest::offscreenApplication<QGuiApplication>();
    FileFormatPDF format;
    FileSaveOptionsPtr options =
        format.CreateSaveOptions(2, plane.channelType(0), plane.size(), 0, 0, QString());
    options->plane = plane;
    options->metadata = metadata;
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    options->device = &file;
    EXPECT_TRUE(format.Save(options, nullptr)) << format.GetLastError().toStdString();
    // The local QFile closes when the function returns, which flushes its buffered bytes before an
    // outside tool opens the path.
    return file.fileName();
}

// Runs the first element as the program with the rest as its arguments, so the list must not be
// empty. A non-zero exit is recorded as a test failure along with both outputs, but the standard
// output is still returned and the test goes on.
std::string run(const std::vector<std::string>& command)
{
    const vftest::ChildResult r =
        vftest::runChild(command.front(), std::vector<std::string>(command.begin() + 1, command.end()));
    EXPECT_EQ(r.exitCode, 0) << command.front() << " " << r.err << r.out;
    return r.out;
}

// The value after "Key:" in pdfinfo's output.
std::string infoValue(const std::string& info, const std::string& key)
{
    // The newline in front ties the key to the start of a line, so text inside another value
    // cannot match. The first line has no newline before it and needs the separate rfind test at
    // position 0.
    const size_t at = info.find("\n" + key + ":");
    const size_t from =
        at == std::string::npos ? (info.rfind(key + ":", 0) == 0 ? 0 : std::string::npos) : at + 1;
    if (from == std::string::npos)
        return {};
    // Steps over the key and its colon, then over the padding spaces. Leading spaces that belong
    // to the value are lost as well, so callers compare values that do not begin with one.
    size_t start = from + key.size() + 1;
    while (start < info.size() && info[start] == ' ')
        ++start;
    return info.substr(start, info.find('\n', start) - start);
}

// Gives the bytes the decoded image stream should hold: colour channels only, rows without
// padding. The mask 0x1FFE removes the alpha bit, so 0x201C becomes 0x1C and 0x2002 becomes 0x2.
std::string samplesOf(const PixelPlane& plane)
{
    const Zenfa::DataStorage::ChannelSet colour = plane.channels(0x1FFE);
    const PixelFormat format(colour, plane.channelType(0));
    std::string raw(size_t(plane.width()) * plane.height() * format.pixelSize(), '\0');
    Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, 0, plane.width(), plane.height()), raw.data(),
                                             unsigned(plane.width() * format.pixelSize()), format);
    // PDF stores 16-bit samples with the high byte first, while the plane yields them in the order
    // of a little-endian machine. The sample 0x1234 is read as 34 12 and becomes 12 34.
    if (plane.channelType(0) == -2)
        for (size_t i = 0; i + 1 < raw.size(); i += 2)
            std::swap(raw[i], raw[i + 1]);
    return raw;
}

} // namespace

TEST(PdfTools, SavedFilesPassQpdfAndShowTheirImages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        Zenfa::DataStorage::ChannelSet set;
        int type;
        const char* color;
        int components;
        int bits;
    };
    // The two 8-bit sets 0x2002 and 0x201C carry alpha, yet 1 and 3 components are expected: alpha
    // must not show up in the image. The 16-bit rows test the byte order.
    const Case cases[] = {
        {"gray8", 0x2002, -1, "gray", 1, 8}, {"gray16", 0x2, -2, "gray", 1, 16},
        {"rgb8", 0x201C, -1, "rgb", 3, 8},   {"rgb16", 0x1C, -2, "rgb", 3, 16},
        {"cmyk8", 0x1E0, -1, "cmyk", 4, 8},  {"cmyk16", 0x1E0, -2, "cmyk", 4, 16},
    };
    for (const Case& c : cases) {
        const int w = 41, h = 13;
        const PixelPlane plane = planeOf(c.set, c.type, w, h, 11);
        const std::string path = savePdf(dir, QString("%1.pdf").arg(c.name), plane).toStdString();
        run({"/usr/bin/qpdf", "--check", path});
        const std::string info = run({"/usr/bin/pdfinfo", path});
        // Without metadata the resolution is 72 dpi, so one pixel is one point and the page size
        // equals the picture size.
        EXPECT_EQ(infoValue(info, "Page size"), "41 x 13 pts") << c.name << info;
        EXPECT_EQ(infoValue(info, "Pages"), "1") << c.name;
        const std::string list = run({"/usr/bin/pdfimages", "-list", path});
        // page num type width height color comp bpc enc ...
        const size_t row = list.find("\n   1     0 image");
        ASSERT_NE(row, std::string::npos) << list;
        std::istringstream fields(list.substr(row + 1));
        std::string page, num, type, width, height, color, comp, bpc, enc;
        fields >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc;
        EXPECT_EQ(width, "41") << c.name;
        EXPECT_EQ(height, "13") << c.name;
        EXPECT_EQ(color, c.color) << c.name;
        EXPECT_EQ(comp, std::to_string(c.components)) << c.name;
        EXPECT_EQ(bpc, std::to_string(c.bits)) << c.name;
        // Object 5 is the first image, after the catalogue (1), page tree (2), page (3) and page
        // content (4). The option makes qpdf undo the compression, so the raw samples can be
        // compared.
        const std::string stream = run({"/usr/bin/qpdf", "--show-object=5", "--filtered-stream-data", path});
        EXPECT_TRUE(stream == samplesOf(plane)) << c.name;
    }
}

// Poppler smooths images even at one page pixel a picture pixel, mixing each pixel with its
// neighbours (up to 200 levels apart on noise). The picture is therefore made of 4 x 4 blocks of
// one colour, and the pixels inside a block, whose neighbours share its colour, must come out
// exactly.
TEST(PdfTools, PopplerRendersGrayAndRgbPagesToTheirPixels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int w = 32, h = 16;
    for (bool gray : {true, false}) {
        const int n = gray ? 1 : 3;
        PixelPlane plane(gray ? 0x2 : 0x1C, -1, ISize(w, h), nullptr);
        std::vector<uint8_t> values(size_t(w) * h * n);
        std::mt19937 random(9);
        std::vector<uint8_t> blocks(size_t(w / 4) * (h / 4) * n);
        for (uint8_t& b : blocks)
            b = uint8_t(random());
        // Spreads each block's colour over its 16 pixels. In RGB, pixel (13, 6) with k = 1 lies in
        // block column 3 of row 1: values[616] takes blocks[(1 * 8 + 3) * 3 + 1], which is
        // blocks[34].
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < n; ++k)
                    values[size_t((y * w + x) * n + k)] = blocks[size_t(((y / 4) * (w / 4) + x / 4) * n + k)];
        Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, 0, w, h), values.data(), unsigned(w * n),
                                                 PixelFormat(gray ? 0x2 : 0x1C, -1));
        const std::string path = savePdf(dir, gray ? "g.pdf" : "c.pdf", plane).toStdString();
        const std::string out = dir.filePath(gray ? "g" : "c").toStdString();
        // At 72 dpi one page point becomes one output pixel, so the rendering has the picture's
        // size. With -singlefile the output name gets no page number, which lets the image be
        // opened under a fixed name.
        std::vector<std::string> command = {"/usr/bin/pdftoppm", "-r", "72", "-singlefile"};
        if (gray)
            command.push_back("-gray");
        command.insert(command.end(), {path, out});
        run(command);
        QImage rendered(QString::fromStdString(out + (gray ? ".pgm" : ".ppm")));
        ASSERT_EQ(rendered.size(), QSize(w, h)) << gray;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Drops the outer ring of each block and leaves the 2 x 2 pixels at offsets 1 and
                // 2, whose direct neighbours all lie in the same block.
                if (x % 4 == 0 || x % 4 == 3 || y % 4 == 0 || y % 4 == 3)
                    continue;
                const QRgb pixel = rendered.pixel(x, y);
                const int got[3] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
                for (int k = 0; k < n; ++k)
                    EXPECT_EQ(got[k], values[size_t((y * w + x) * n + k)]) << gray << " " << x << ", " << y;
            }
        }
    }
}

// Sends titles full of string delimiters, escapes and non-ASCII letters through Save and reads
// them back with pdfinfo. The fixed seed gives the same twelve titles on each run, so a failure
// can be repeated.
TEST(PdfTools, RandomTitlesComeBackFromPdfinfo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pieces[] = {"(",        ")",        "\\",           "a",   "Z", " ",
                              "\xC3\xA9", "\xD0\x96", "\xE6\x9D\xB1", "\\)", "(("};
    std::mt19937 random(145);
    for (int i = 0; i < 12; ++i) {
        QString title;
        const int length = 1 + int(random() % 12);
        for (int k = 0; k < length; ++k)
            title += QString::fromUtf8(pieces[random() % std::size(pieces)].toUtf8());
        // infoValue skips leading spaces, so a title that began with one could not compare equal.
        // A title made of spaces alone becomes empty here and is replaced, because an empty result
        // would look the same as a missing key.
        title = title.trimmed();
        if (title.isEmpty())
            title = QStringLiteral("(");
        Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
        metadata->GetSection("/STD")->SetValue("Title", title);
        // The trailing backslash stands right before the closing parenthesis of the PDF string.
        // Left unescaped, it would escape that parenthesis and the string would run on.
        metadata->GetSection("/STD")->SetValue("Author", title + QStringLiteral("\\"));
        const std::string path =
            savePdf(dir, QString("t%1.pdf").arg(i), planeOf(0x2, -1, 2, 2, 1), metadata).toStdString();
        run({"/usr/bin/qpdf", "--check", path});
        const std::string info = run({"/usr/bin/pdfinfo", "-enc", "UTF-8", path});
        EXPECT_EQ(infoValue(info, "Title"), title.toStdString()) << info;
        EXPECT_EQ(infoValue(info, "Author"), (title + "\\").toStdString()) << info;
    }
}

// A transparent CMYK picture goes through the save road's flattening on white: where it is
// transparent the page has no ink and renders white; where it is opaque its ink stays.
TEST(PdfTools, TransparentCmykFlattensToNoInk)
{
    // This test does not use savePdf, since the flattening happens in the steps between
    // CreateSaveOptions and Save. It therefore makes the application object itself.
    vftest::offscreenApplication<QGuiApplication>();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int w = 16, h = 8;
    for (int type : {-1, -2}) {
        SCOPED_TRACE(type);
        PixelPlane plane(0x21E0, type, ISize(w, h), nullptr);
        std::vector<uint16_t> values(size_t(w) * h * 5);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Five values a pixel: cyan, magenta, yellow, black and alpha. The transparent
                // half holds heavy ink, so merely dropping the alpha would render it nearly black
                // instead of white.
                uint16_t* p = &values[size_t((y * w + x) * 5)];
                // Cyan ink on the right half, every channel inked and transparent on the left.
                const bool opaque = x >= w / 2;
                p[0] = 65535;
                p[1] = opaque ? 0 : 40000;
                p[2] = opaque ? 0 : 50000;
                p[3] = opaque ? 0 : 65535;
                p[4] = opaque ? 65535 : 0;
            }
        Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, 0, w, h), values.data(), unsigned(w * 5 * 2),
                                                 PixelFormat(0x21E0, -2));
        FileFormatPDF format;
        uint32_t available = 0, lost = 0;
        // The order matters: CheckSaveImage fills the available and lost features, the record is
        // created from them, ExportImage hands over the picture, and PrepareSaveImage must run
        // before Save so that the plane is flattened. The LostAlpha check confirms that the
        // picture really takes this road.
        format.CheckSaveImage(plane, plane.profile(), {}, available, lost);
        ASSERT_TRUE(lost & LostAlpha);
        FileSaveOptionsPtr options =
            format.CreateSaveOptions(3, type, plane.size(), available, lost, QString());
        format.ExportImage(options, plane, plane.profile(), {});
        format.PrepareSaveImage(options);
        QFile file(dir.filePath("cmyk.pdf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        options->device = &file;
        ASSERT_TRUE(format.Save(options, nullptr)) << format.GetLastError().toStdString();
        // Closing flushes the file before pdftoppm reads it. The next type reuses the name, and
        // opening with WriteOnly truncates the old content.
        file.close();
        const std::string out = dir.filePath("cmyk").toStdString();
        run({"/usr/bin/pdftoppm", "-r", "72", "-singlefile", file.fileName().toStdString(), out});
        QImage rendered(QString::fromStdString(out + ".ppm"));
        ASSERT_EQ(rendered.size(), QSize(w, h));
        // Both points lie left of the edge at x = 8 and at least one pixel away from it, which
        // keeps the renderer's smoothing from mixing in cyan.
        for (const QPoint at : {QPoint(1, 1), QPoint(6, 6)}) {
            const QRgb white = rendered.pixel(at);
            EXPECT_GE(qRed(white), 250);
            EXPECT_GE(qGreen(white), 250);
            EXPECT_GE(qBlue(white), 250);
        }
        // Cyan ink absorbs red and leaves blue. Wide limits are used because the exact RGB values
        // depend on poppler's CMYK conversion.
        const QRgb cyan = rendered.pixel(12, 4);
        EXPECT_LT(qRed(cyan), 100);
        EXPECT_GT(qBlue(cyan), 150);
    }
}
