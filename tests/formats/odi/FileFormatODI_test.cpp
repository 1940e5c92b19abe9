/*
 * Checks an ODI reader and writer from both sides: archives built by hand or by zip are loaded,
 * and archives it saves are taken apart by tools that share none of its code. For loading, small
 * zips go to a temporary directory, are passed to Check and LoadPlane, and the outcome is compared
 * with a table or with ImageMagick's pixels. For saving, a plane with computed samples is written,
 * then unzip, zipinfo and libpng inspect the entries before the same file is read back. The
 * archives live on disk because Check and Save are expected to refuse other devices.
 */
#include "formats/odi/FileFormatODI.h"

#include "formats/odi/OdiZip.h"
#include "formats/png/FileSaveOptionsPNG.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include "support/ChildProcess.h"
#include "support/QtApplication.h"
#include "support/ZipBuilder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

// 40 characters with no line end. One case below cuts it to 39 to show that a prefix is not
// enough.
const QByteArray kMime = "application/vnd.oasis.opendocument.image";

void ensureApplication()
{
    vftest::offscreenApplication<QGuiApplication>();
}

// The namespace addresses are mere placeholders, so cases built on this rely on the prefixed names
// alone. The bodies that use an x: prefix do so without any declaration of it.
QByteArray content(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<office:document-content xmlns:office=\"o\" xmlns:draw=\"d\" xmlns:xlink=\"x\"><office:body>"
           "<office:image>" +
           body + "</office:image></office:body></office:document-content>";
}

// Format_RGB32 has no alpha channel, so the encoded picture is opaque whatever the pattern holds.
QByteArray pngOf(int w, int h)
{
    return vftest::encodeImage(vftest::patternImage(w, h, 7).convertToFormat(QImage::Format_RGB32), "png");
}

// Text that deflate cannot shrink much, so that a cut in its packed bytes lands within it.
QByteArray noise(int n)
{
    QByteArray text;
    // The fixed seed gives the same text on every run, which keeps the place of the cut
    // repeatable. The unsigned arithmetic wraps at 32 bits by design.
    uint32_t x = 12345;
    for (int i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        // The letter comes from the bits above the lowest 16, because the low bits of such a
        // generator repeat after short periods and would pack well.
        text.append(char('a' + (x >> 16) % 26));
    }
    return text;
}

// Deflated content whose packed bytes are cut in the middle of the text in front of the image: the
// inflater meets the next entry's header as data.
vftest::ZipItem brokenContent(const QByteArray& frame)
{
    // A random letter out of 26 carries about 4.7 bits, so 6000 of them need roughly 3500 packed
    // bytes. A cut of 2000 therefore falls inside the padding and the frame behind it is never
    // unpacked whole. Method 8 is deflate.
    vftest::ZipItem item =
        vftest::fileItem("content.xml", content("<x:pad>" + noise(6000) + "</x:pad>" + frame), 8);
    item.truncatePacked = 2000;
    return item;
}

// Returns the full path. The file is closed and flushed when the local QFile goes out of scope, so
// callers can open the path at once. A failed open is recorded but does not stop the test, as a
// function with a result cannot use ASSERT.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

struct Saved {
    bool ok = false;
    QString path;
};

// Saves the plane with options derived from the plane itself, so that colour model, sample type
// and size agree with it. The result of Save is handed back for the caller to judge.
Saved saveOdi(const QTemporaryDir& dir, const QString& name, const PixelPlane& plane)
{
    ensureApplication();
    FileFormatODI format;
    // The mask 0x1FFE covers bits 1 to 12 and so leaves out 0x2000, the bit that the alpha cases
    // add to their channel sets.
    FileSaveOptionsPtr options = format.CreateSaveOptions(
        ColorModelOfChannels(plane.channels(0x1FFE)), plane.channelType(0), plane.size(), 0x04, 0, QString());
    options->plane = plane;
    options->usedFeatures = 0x04;
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The options hold a pointer to this local file, so Save has to run before the function
    // returns.
    options->device = &file;
    Saved saved;
    saved.ok = format.Save(options, nullptr);
    saved.path = file.fileName();
    return saved;
}

// Samples of a plane in its own element type, interleaved in channel-id order.
template <class T>
std::vector<T> samplesOf(const PixelPlane& plane, Zenfa::DataStorage::ChannelSet set, int type)
{
    // T has to match the type code: callers pair -1 with uint8_t and -2 with uint16_t. A narrower
    // T would make the buffer too small for what is copied into it.
    const PixelFormat format(set, type);
    std::vector<T> out(size_t(plane.width()) * plane.height() * format.count());
    // The row stride is in bytes, not samples: a 37 pixel row of four 16-bit channels takes 37 * 4
    // * 2 = 296.
    Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, 0, plane.width(), plane.height()), out.data(),
                                             unsigned(plane.width() * format.count() * sizeof(T)), format);
    return out;
}

// libpng's rows as 16-bit samples (8-bit files widened as they are), channels as stored.
struct Decoded {
    // The zeros double as the failure result, so a caller must check the size before trusting the
    // samples.
    int width = 0, height = 0, channels = 0, depth = 0;
    std::vector<uint16_t> samples;
};

// Reads with libpng directly, so that the PNG writer is not judged by the project's own reader. No
// transformations are requested, hence channels and depth come out as the file stores them.
Decoded decodeWithLibpng(const QByteArray& bytes)
{
    Decoded d;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    struct Source {
        const QByteArray* bytes;
        int pos;
    } source{&bytes, 0};
    // libpng reports errors by jumping back here, including those raised in the read callback, so
    // this must be set before the first read.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Decoded{};
    }
    // The lambda captures nothing because libpng takes a plain function pointer. Its state travels
    // through the io pointer instead.
    png_set_read_fn(png, &source, [](png_structp p, png_bytep out, png_size_t n) {
        auto* s = static_cast<Source*>(png_get_io_ptr(p));
        // A file that ends early becomes a libpng error rather than a read past the array.
        // png_error does not return, so the copy below runs only with enough bytes left.
        if (s->pos + int(n) > s->bytes->size())
            png_error(p, "short");
        std::memcpy(out, s->bytes->constData() + s->pos, n);
        s->pos += int(n);
    });
    png_read_info(png, info);
    d.width = int(png_get_image_width(png, info));
    d.height = int(png_get_image_height(png, info));
    d.channels = png_get_channels(png, info);
    d.depth = png_get_bit_depth(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<uint8_t> row(rowBytes);
    for (int y = 0; y < d.height; ++y) {
        png_read_row(png, row.data(), nullptr);
        // PNG stores 16-bit samples with the high byte first, so bytes 0x12 0x34 become 0x1234 on
        // any host. An 8-bit 255 stays 255 and is not scaled to 65535.
        for (size_t i = 0; i < size_t(d.width) * d.channels; ++i)
            d.samples.push_back(d.depth == 16 ? uint16_t(row[2 * i] << 8 | row[2 * i + 1]) : row[i]);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return d;
}

// Returns what the program printed, which may be binary such as a PNG from unzip -p. Without a
// code pointer a non-zero exit is a test failure; with one, the caller decides.
std::string run(const std::string& program, const std::vector<std::string>& args, int* code = nullptr)
{
    const vftest::ChildResult r = vftest::runChild(program, args);
    if (code)
        *code = r.exitCode;
    else
        EXPECT_EQ(r.exitCode, 0) << program << " " << r.err;
    return r.out;
}

} // namespace

TEST(FileFormatODI, ArchivesAreFoundAndRefusedAsTheirEntriesSay)
{
    ensureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray png = pngOf(5, 4);
    const QByteArray frame = "<draw:frame><draw:image xlink:href=\"Pictures/a.png\"/></draw:frame>";
    // One error text serves both calls: Check and LoadPlane are each expected to leave exactly
    // this message.
    struct Case {
        const char* name;
        std::vector<vftest::ZipItem> items;
        bool check;
        bool loads;
        const char* error;
    };
    // In this table Check depends on the mimetype entry alone: its position and packing do not
    // matter and a trailing line end is accepted, but 39 of the 40 letters or another type of 44
    // are refused. Faults further in pass Check and fail only in LoadPlane, without a message. An
    // element between frame and image is tolerated, while an image after the frame has closed does
    // not count, and a first image without a reference is not made up for by a second one.
    const Case cases[] = {
        {"mimetype first, stored",
         {vftest::fileItem("mimetype", kMime), vftest::fileItem("content.xml", content(frame)),
          vftest::fileItem("Pictures/a.png", png)},
         true,
         true,
         ""},
        {"mimetype with a line end, deflated",
         {vftest::fileItem("content.xml", content(frame), 8), vftest::fileItem("Pictures/a.png", png),
          vftest::fileItem("mimetype", kMime + "\n", 8)},
         true,
         true,
         ""},
        {"mimetype one letter short",
         {vftest::fileItem("mimetype", kMime.left(39)), vftest::fileItem("content.xml", content(frame)),
          vftest::fileItem("Pictures/a.png", png)},
         false,
         false,
         "Bad File Format"},
        {"another media type",
         {vftest::fileItem("mimetype", "application/vnd.oasis.opendocument.text....."),
          vftest::fileItem("content.xml", content(frame))},
         false,
         false,
         "Bad File Format"},
        {"no mimetype", {vftest::fileItem("content.xml", content(frame))}, false, false, "Bad File Format"},
        {"extra element before the image",
         {vftest::fileItem("mimetype", kMime),
          vftest::fileItem("content.xml", content("<draw:frame><x:box><draw:image "
                                                  "xlink:href=\"Pictures/a.png\"/>"
                                                  "</x:box></draw:frame>")),
          vftest::fileItem("Pictures/a.png", png)},
         true,
         true,
         ""},
        {"frame closes before the image",
         {vftest::fileItem("mimetype", kMime),
          vftest::fileItem("content.xml", content("<draw:frame/><draw:image "
                                                  "xlink:href=\"Pictures/a.png\"/>")),
          vftest::fileItem("Pictures/a.png", png)},
         true,
         false,
         ""},
        {"first image without a reference",
         {vftest::fileItem("mimetype", kMime),
          vftest::fileItem("content.xml", content("<draw:frame><draw:image/><draw:image "
                                                  "xlink:href=\"Pictures/a.png\"/>"
                                                  "</draw:frame>")),
          vftest::fileItem("Pictures/a.png", png)},
         true,
         false,
         ""},
        {"referenced entry missing",
         {vftest::fileItem("mimetype", kMime), vftest::fileItem("content.xml", content(frame)),
          vftest::fileItem("a.png", png)},
         true,
         false,
         ""},
        {"no content",
         {vftest::fileItem("mimetype", kMime), vftest::fileItem("Pictures/a.png", png)},
         true,
         false,
         ""},
        {"content's compressed data broken",
         {vftest::fileItem("mimetype", kMime), brokenContent(frame), vftest::fileItem("Pictures/a.png", png)},
         true,
         false,
         ""},
        {"image is no PNG",
         {vftest::fileItem("mimetype", kMime), vftest::fileItem("content.xml", content(frame)),
          vftest::fileItem("Pictures/a.png", "not a picture")},
         true,
         false,
         ""},
    };
    int index = 0;
    for (const Case& c : cases) {
        const QString path = writeFile(dir, QString("case%1.odi").arg(index++), vftest::buildZip(c.items));
        FileFormatODI format;
        QFile file(path);
        EXPECT_EQ(format.Check(&file), c.check) << c.name;
        EXPECT_EQ(format.GetLastError().toStdString(), c.error) << c.name;
        PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata;
        QFile again(path);
        // Clears what Check left behind; otherwise its message could pass for one set by
        // LoadPlane.
        format.SetLastError(QString());
        EXPECT_EQ(format.LoadPlane(&again, plane, profile, metadata, nullptr, nullptr), c.loads) << c.name;
        EXPECT_EQ(format.GetLastError().toStdString(), c.error) << c.name;
        if (c.loads) {
            EXPECT_EQ(plane.size(), ISize(5, 4)) << c.name;
            QFile info(path);
            // The picture's own size is the single one offered, taken from the same 5 by 4 PNG.
            EXPECT_EQ(format.GetThumbnailSizes(&info), QList<QSize>{QSize(5, 4)}) << c.name;
        }
    }
}

TEST(FileFormatODI, OnlyFilesAreArchives)
{
    ensureApplication();
    FileFormatODI format;
    // The same mimetype entry would satisfy Check in a file on disk, so the refusal comes from the
    // device and not from the bytes.
    QByteArray bytes = vftest::buildZip({vftest::fileItem("mimetype", kMime)});
    QBuffer buffer(&bytes);
    EXPECT_FALSE(format.Check(&buffer));
    EXPECT_EQ(format.GetLastError().toStdString(), "Bad File Format");
    FileSaveOptionsPtr options = format.CreateSaveOptions(2, -1, ISize(1, 1), 0, 0, QString());
    options->plane = PixelPlane(0x1C, -1, ISize(1, 1), nullptr);
    QByteArray out;
    QBuffer target(&out);
    target.open(QIODevice::WriteOnly);
    options->device = &target;
    format.SetLastError(QString());
    // The target is open and writable, yet Save has to fail, leave it empty and, unlike Check, set
    // no message.
    EXPECT_FALSE(format.Save(options, nullptr));
    EXPECT_TRUE(format.GetLastError().isEmpty());
    EXPECT_TRUE(out.isEmpty());
    // The options for this format are PNG options or a type derived from them.
    EXPECT_NE(dynamic_cast<FileSaveOptionsPNG*>(options.get()), nullptr);
}

TEST(FileFormatODI, EntryDevicesSeekBackAndAllowOneAtATime)
{
    QTemporaryDir dir;
    QByteArray data;
    // The bytes repeat only every 256 positions, so a wrong offset shows: position 9000 holds 24
    // and position 3 holds 21.
    for (int i = 0; i < 10000; ++i)
        data.append(char(i * 7));
    const QString path = writeFile(
        dir, "a.zip", vftest::buildZip({vftest::fileItem("one", data, 8), vftest::fileItem("two", "2")}));
    OdiZipArchive archive(QFile::encodeName(path));
    std::shared_ptr<FileInZip> entry = archive.OpenEntry("one");
    ASSERT_TRUE(entry);
    // The archive refuses a second entry while the first is still held.
    EXPECT_FALSE(archive.OpenEntry("two"));
    EXPECT_EQ(entry->size(), 10000);
    ASSERT_TRUE(entry->seek(9000));
    EXPECT_EQ(entry->read(5), data.mid(9000, 5));
    // Going back is the harder direction, as a deflate stream cannot be entered in its middle. The
    // position after the last read is 9005.
    ASSERT_TRUE(entry->seek(3));
    EXPECT_EQ(entry->read(4), data.mid(3, 4));
    // The end itself is no valid target: with 10000 bytes the last position is 9999.
    EXPECT_FALSE(entry->seek(10000));
    // Dropping the sole reference frees the archive for the next entry.
    entry.reset();
    // The returned entry dies with this statement, so "three" is refused for being absent and not
    // because "two" is still open.
    EXPECT_TRUE(archive.OpenEntry("two"));
    EXPECT_FALSE(archive.OpenEntry("three"));
    EXPECT_THROW(OdiZipArchive(QFile::encodeName(dir.filePath("missing.zip"))), std::runtime_error);
}

TEST(FileFormatODI, SavedArchivesPassInfoZipAndHoldThePlaneAsPng)
{
    ensureApplication();
    QTemporaryDir dir;
    struct Case {
        const char* name;
        Zenfa::DataStorage::ChannelSet channels;
        int type;
    };
    // Type -1 is 8 bits a sample and -2 is 16. The set 0x201C is the RGB set 0x1C plus the alpha
    // bit 0x2000.
    const Case cases[] = {
        {"gray 8 with alpha", 0x2002, -1},
        {"gray 16 with alpha", 0x2002, -2},
        {"RGB 8 with alpha", 0x201C, -1},
        {"RGB 16 with alpha", 0x201C, -2},
    };
    for (const Case& c : cases) {
        const int w = 37, h = 5;
        PixelPlane plane(c.channels, c.type, ISize(w, h), nullptr);
        // Samples are supplied as 16-bit values for every case, and tSetData converts them for the
        // 8-bit planes.
        const PixelFormat format(c.channels, -2);
        std::vector<uint16_t> values(size_t(w) * h * format.count());
        // The multiplier scatters the values over the whole 16-bit range, so swapped bytes,
        // channels or rows would show. The first two values are 0 and 28403.
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = uint16_t(i * 2654435761u >> 7);
        Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, 0, w, h), values.data(),
                                                 unsigned(w * format.count() * 2), format);
        const Saved saved = saveOdi(dir, QString("%1.odi").arg(c.name), plane);
        ASSERT_TRUE(saved.ok) << c.name;
        const std::string path = saved.path.toStdString();

        // Has unzip verify every entry's checksum; run reports a non-zero exit as a failure.
        run("/usr/bin/unzip", {"-tq", path});
        const std::string listing = run("/usr/bin/zipinfo", {path});
        const size_t contentAt = listing.find("content.xml"), pngAt = listing.find("Background.png"),
                     mimeAt = listing.find("mimetype");
        ASSERT_NE(contentAt, std::string::npos) << listing;
        ASSERT_NE(pngAt, std::string::npos) << listing;
        ASSERT_NE(mimeAt, std::string::npos) << listing;
        EXPECT_LT(contentAt, pngAt);
        EXPECT_LT(pngAt, mimeAt);
        // Cuts out the part of a listing line in front of the entry name, where zipinfo prints the
        // packing method. On the first line rfind finds nothing and npos + 1 wraps to 0, the right
        // start.
        auto lineOf = [&](size_t at) {
            const size_t start = listing.rfind('\n', at) + 1;
            return listing.substr(start, at - start);
        };
        EXPECT_NE(lineOf(contentAt).find(" def"), std::string::npos) << lineOf(contentAt);
        // The picture is stored as it is, since PNG data is already deflated.
        EXPECT_NE(lineOf(pngAt).find(" stor "), std::string::npos) << lineOf(pngAt);
        EXPECT_NE(lineOf(mimeAt).find(" def"), std::string::npos) << lineOf(mimeAt);
        EXPECT_NE(listing.find("3 files"), std::string::npos) << listing;

        EXPECT_EQ(QByteArray::fromStdString(run("/usr/bin/unzip", {"-p", path, "content.xml"})),
                  FileFormatODI::ContentXml());
        // Pins the length too: the comparison above would not notice a change in ContentXml, as
        // both of its sides would change together.
        EXPECT_EQ(FileFormatODI::ContentXml().size(), 431);
        EXPECT_EQ(run("/usr/bin/unzip", {"-p", path, "mimetype"}), kMime.toStdString());

        const Decoded decoded = decodeWithLibpng(
            QByteArray::fromStdString(run("/usr/bin/unzip", {"-p", path, "Background.png"})));
        // A failed decode has width 0 and stops here, before the samples are compared.
        ASSERT_EQ(decoded.width, w) << c.name;
        ASSERT_EQ(decoded.height, h) << c.name;
        EXPECT_EQ(decoded.channels, int(format.count())) << c.name;
        EXPECT_EQ(decoded.depth, c.type == -2 ? 16 : 8) << c.name;
        if (c.type == -2)
            EXPECT_EQ(decoded.samples, samplesOf<uint16_t>(plane, c.channels, -2)) << c.name;
        else {
            // Widened value by value, the same way the decoder treats 8-bit files.
            const std::vector<uint8_t> bytes = samplesOf<uint8_t>(plane, c.channels, -1);
            EXPECT_EQ(decoded.samples, std::vector<uint16_t>(bytes.begin(), bytes.end())) << c.name;
        }

        // And back through this format.
        FileFormatODI odi;
        QFile file(saved.path);
        ASSERT_TRUE(odi.Check(&file)) << c.name;
        PixelPlane back;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata;
        QFile again(saved.path);
        ASSERT_TRUE(odi.LoadPlane(&again, back, profile, metadata, nullptr, nullptr)) << c.name;
        // Both planes are read as 16-bit samples, so one comparison serves both depths; an 8-bit
        // plane goes through the same conversion on either side.
        EXPECT_EQ(samplesOf<uint16_t>(back, c.channels, -2), samplesOf<uint16_t>(plane, c.channels, -2))
            << c.name;
    }
}

TEST(FileFormatODI, AnArchiveOfInfoZipLoadsToImageMagicksPixels)
{
    ensureApplication();
    QTemporaryDir dir;
    // The directory must exist beforehand, since convert does not create it.
    ASSERT_TRUE(QDir(dir.path()).mkpath("Pictures"));
    writeFile(dir, "mimetype", kMime);
    writeFile(dir, "content.xml",
              content("<draw:frame><draw:image xlink:href=\"Pictures/p.png\"/></draw:frame>"));
    // Alpha of 60% is 153 of 255. Being neither clear nor opaque, it would reveal colours
    // multiplied by alpha or an alpha that got lost.
    run("/usr/bin/convert",
        {"-size", "23x9", "gradient:red-blue", "-alpha", "set", "-channel", "A", "-evaluate", "set", "60%",
         "+channel", "-depth", "8", dir.filePath("Pictures/p.png").toStdString()});
    vftest::ChildOptions options;
    // zip records names as they are given, so it runs inside the directory to make the entry
    // "Pictures/p.png", just as the content refers to it.
    options.workingDir = dir.path().toStdString();
    // Two runs are needed because -0 applies to a whole run: the first stores mimetype at the
    // front, the second adds the other entries with normal compression.
    const vftest::ChildResult first =
        vftest::runChild("/usr/bin/zip", {"-X", "-0", "-q", "made.odi", "mimetype"}, options);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const vftest::ChildResult rest =
        vftest::runChild("/usr/bin/zip", {"-X", "-q", "made.odi", "content.xml", "Pictures/p.png"}, options);
    ASSERT_EQ(rest.exitCode, 0) << rest.err;

    FileFormatODI format;
    QFile file(dir.filePath("made.odi"));
    PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata;
    ASSERT_TRUE(format.LoadPlane(&file, plane, profile, metadata, nullptr, nullptr))
        << format.GetLastError().toStdString();
    ASSERT_EQ(plane.size(), ISize(23, 9));
    const std::string oracle =
        run("/usr/bin/convert", {dir.filePath("Pictures/p.png").toStdString(), "-depth", "8", "rgba:-"});
    // Alpha has the highest bit of the set, so channel order gives R, G, B, A as in ImageMagick's
    // rgba output. Both sides hold 23 * 9 * 4 = 828 bytes.
    const std::vector<uint8_t> ours = samplesOf<uint8_t>(plane, 0x201C, -1);
    // Equal sizes are required first, because memcmp reads that many bytes from both.
    ASSERT_EQ(ours.size(), oracle.size());
    EXPECT_EQ(0, std::memcmp(ours.data(), oracle.data(), ours.size()));
}
