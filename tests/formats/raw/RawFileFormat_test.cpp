// The camera RAW format: probing, image information and embedded thumbnails, checked against
// LibRaw's own programs on DNG fixtures written by tests/support/make_dng.py.

#include "document/MetaData.h"
#include "formats/FileFormatError.h"
#include "formats/FileFormatManager.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/raw/FileFormatLibRaw.h"
#include "formats/raw/RawThumbnail.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "support/BuildPaths.h"
#include "support/CancelAtStep.h"
#include "support/ChildProcess.h"
#include "support/CriticalLogCapture.h"
#include "support/DngFixtures.h"
#include "support/QtApplication.h"
#include "support/RawRoads.h"
#include "support/SequentialBytes.h"

#include <libraw/libraw.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

using namespace Zenfa::Document::FileFormat;

namespace {

using Fixtures = vftest::DngFixtures;
using Processor = vftest::DngProcessor;

const Fixtures& fixtures()
{
    return vftest::dngFixtures();
}

// Every road refuses the bytes as damaged, none of them after unpacking.
void expectRefusedBeforeUnpacking(const QByteArray& bytes)
{
    const vftest::RawRoads roads = vftest::tryEveryRawRoad(bytes);
    EXPECT_TRUE(roads.allFailed);
    ASSERT_EQ(roads.errors.size(), 5);
    for (const QString& error : roads.errors)
        EXPECT_EQ(error, FileFormatText("Damaged file!"));
    for (const QString& line : roads.lines)
        EXPECT_FALSE(line.contains("unpack")) << line.toStdString();
}

using LogCapture = vftest::CriticalLogCapture;
using vftest::SequentialBytes;

} // namespace

TEST(RawFileFormat, IdentityAndNoSavePath)
{
    FileFormatLibRaw format;
    EXPECT_EQ(
        format.GetFilterString(),
        QByteArray("RAW Images(*.3fr *.arq *.arw *.cr2 *.cr3 *.crw *.der *.dng *.erf *.fff *.iiq *.kdc "
                   "*.mdc *.mef *.mos *.mrw *.nef *.nrw *.orf *.ori *.pef *.raf *.raw *.rw2 *.rwl *.sr2 "
                   "*.srf *.srw *.x3f)"));
    EXPECT_EQ(format.GetExtension(), QByteArray("raw"));
    EXPECT_EQ(format.GetFormatId(), 12);
    EXPECT_EQ(format.GetCapabilities(), 0x11u);
    EXPECT_EQ(format.GetFormatFlags(), 0u);
    EXPECT_FALSE(format.keepRawData());
    format.setKeepRawData(true);
    EXPECT_TRUE(format.keepRawData());
    EXPECT_FALSE(format.CreateSaveOptions(2, 1, Zenfa::ISize{64, 48}, 0, 0, QString()));
    FileSaveOptionsPtr none;
    format.SetLastError(QStringLiteral("before"));
    EXPECT_FALSE(format.Save(none, nullptr));
    EXPECT_EQ(format.GetLastError(), QStringLiteral("before"));

    // Complete options with an image and an open device: still nothing reaches the device.
    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::ReadWrite));
    FileSaveOptionsPtr options(new FileSaveOptionsBase(&format, 0x0F, 0, QString()));
    options->plane = Zenfa::DataStorage::PixelPlane(Zenfa::DataStorage::RgbSet, Zenfa::DataStorage::TypeU8,
                                                    Zenfa::ISize{64, 48}, {});
    options->device = &out;
    EXPECT_FALSE(format.Save(options, nullptr));
    EXPECT_EQ(out.size(), 0);
    EXPECT_EQ(out.pos(), 0);
    EXPECT_EQ(format.GetLastError(), QStringLiteral("before"));
}

// What the probe refuses the plane load refuses with the probe's text (a null device leaves the
// text as it was), without touching its outputs.
TEST(RawFileFormat, PlaneLoadRefusesWhatTheProbeRefuses)
{
    const Fixtures& fx = fixtures();
    const struct Case {
        const char* what;
        std::function<std::unique_ptr<QIODevice>()> device;
        const char* error;
    } cases[] = {
        {"PNG named .dng", [&] { return std::make_unique<QFile>(fx.path("png-named.dng")); },
         "Bad File Format"},
        {"sequential valid DNG", [&] { return std::make_unique<SequentialBytes>(fx.bytes("bayer.dng")); },
         "File is sequential!"},
        {"null device", [] { return std::unique_ptr<QIODevice>(); }, "before"},
    };
    for (const Case& c : cases) {
        FileFormatLibRaw format;
        format.SetLastError(QStringLiteral("before"));
        std::unique_ptr<QIODevice> device = c.device();
        Zenfa::DataStorage::PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata;
        QImage preview;
        EXPECT_FALSE(format.LoadPlane(device.get(), plane, profile, metadata, &preview, nullptr)) << c.what;
        EXPECT_EQ(format.GetLastError(),
                  c.error == std::string("before") ? QStringLiteral("before") : FileFormatText(c.error))
            << c.what;
        EXPECT_EQ(plane.width(), 0) << c.what;
        EXPECT_FALSE(profile) << c.what;
        EXPECT_FALSE(metadata) << c.what;
        EXPECT_TRUE(preview.isNull()) << c.what;
    }
}

// A device that counts its reads.
class CountedFile : public QFile {
public:
    using QFile::QFile;
    int reads = 0;

protected:
    qint64 readData(char* data, qint64 size) override
    {
        ++reads;
        return QFile::readData(data, size);
    }
};

TEST(RawFileFormat, MetadataLoadFailuresLeaveTheMetadataAlone)
{
    const Fixtures& fx = fixtures();
    const struct Case {
        const char* what;
        std::function<std::unique_ptr<QIODevice>()> device;
        const char* error; // null: left as it was
        const char* line;  // the one log line's start; null: none
    } cases[] = {
        {"null device", [] { return std::unique_ptr<QIODevice>(); }, nullptr, nullptr},
        {"PNG named .dng", [&] { return std::make_unique<QFile>(fx.path("png-named.dng")); },
         "Bad File Format", nullptr},
        {"0 bytes",
         [] {
             auto b = std::make_unique<QBuffer>();
             b->open(QIODevice::ReadOnly);
             return std::unique_ptr<QIODevice>(std::move(b));
         },
         "Bad File Format", nullptr},
        {"sequential valid DNG", [&] { return std::make_unique<SequentialBytes>(fx.bytes("bayer.dng")); },
         "File is sequential!", nullptr},
        {"cut after its directories", [&] { return std::make_unique<QFile>(fx.path("cut.dng")); },
         "Damaged file!", nullptr},
        {"samples LibRaw cannot decode", [&] { return std::make_unique<QFile>(fx.path("not-deflate.dng")); },
         nullptr, "LoadMetaInfo: rawProcessor->unpack: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        FileFormatLibRaw format;
        format.setKeepRawData(true);
        format.SetLastError(QStringLiteral("before"));
        std::unique_ptr<QIODevice> device = c.device();
        Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData);
        metadata->GetSection("/STD")->SetValue("Title", QStringLiteral("kept"));
        const Zenfa::Document::MetaData* object = metadata.get();
        EXPECT_FALSE(format.LoadMetaInfo(device.get(), metadata));
        EXPECT_EQ(format.GetLastError(), c.error ? FileFormatText(c.error) : QStringLiteral("before"));
        ASSERT_EQ(metadata.get(), object);
        ASSERT_EQ(metadata->Root()->Subsections().size(), 1u);
        EXPECT_EQ(metadata->Root()->Subsections()[0]->Entries().size(), 1u);
        if (c.line) {
            ASSERT_EQ(log.lines().size(), 1);
            const QString& line = log.lines().front();
            EXPECT_TRUE(line.startsWith(c.line)) << line.toStdString();
            // LibRaw's own text follows, after the literal's blank and the stream's own.
            EXPECT_GT(line.size(), int(strlen(c.line)) + 1);
            EXPECT_TRUE(line.mid(int(strlen(c.line))).startsWith(' ')) << line.toStdString();
        } else {
            EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('|').toStdString();
        }
    }

    // An empty handle: false before the device is read.
    FileFormatLibRaw format;
    CountedFile file(fx.path("bayer.dng"));
    Zenfa::Document::MetaData::ptr_t none;
    EXPECT_FALSE(format.LoadMetaInfo(&file, none));
    EXPECT_FALSE(none);
    EXPECT_EQ(file.reads, 0);
}

TEST(RawFileFormat, Check)
{
    const Fixtures& fx = fixtures();
    const struct Case {
        const char* what;
        std::function<std::unique_ptr<QIODevice>()> device;
        bool result;
        const char* error; // null: left as it was
    } cases[] = {
        {"null device", [] { return std::unique_ptr<QIODevice>(); }, false, nullptr},
        {"closed file", [&] { return std::make_unique<QFile>(fx.path("bayer.dng")); }, true, nullptr},
        {"missing file", [&] { return std::make_unique<QFile>(fx.path("none.dng")); }, false,
         "Can not open file"},
        {"sequential valid DNG", [&] { return std::make_unique<SequentialBytes>(fx.bytes("bayer.dng")); },
         false, "File is sequential!"},
        {"0 bytes",
         [] {
             auto b = std::make_unique<QBuffer>();
             b->open(QIODevice::ReadOnly);
             return std::unique_ptr<QIODevice>(std::move(b));
         },
         false, "Bad File Format"},
        {"JPEG named .dng", [&] { return std::make_unique<QFile>(fx.path("jpeg-named.dng")); }, false,
         "Bad File Format"},
        {"PNG named .dng", [&] { return std::make_unique<QFile>(fx.path("png-named.dng")); }, false,
         "Bad File Format"},
        {"cut after its IFD still opens", [&] { return std::make_unique<QFile>(fx.path("cut.dng")); }, true,
         nullptr},
        {"open at position 100",
         [&] {
             auto f = std::make_unique<QFile>(fx.path("jpeg-preview.dng"));
             f->open(QIODevice::ReadOnly);
             f->seek(100);
             return std::unique_ptr<QIODevice>(std::move(f));
         },
         true, nullptr},
    };
    for (const Case& c : cases) {
        FileFormatLibRaw format;
        format.SetLastError(QStringLiteral("before"));
        std::unique_ptr<QIODevice> device = c.device();
        EXPECT_EQ(format.Check(device.get()), c.result) << c.what;
        EXPECT_EQ(format.GetLastError(), c.error ? FileFormatText(c.error) : QStringLiteral("before"))
            << c.what;
        if (c.result) {
            EXPECT_TRUE(device->isOpen()) << c.what << ": a device Check opened stays open";
            EXPECT_EQ(device->pos(), 0) << c.what;
        }
    }
}

TEST(RawFileFormat, RegistryLoadsAJpegNamedDngAsJpeg)
{
    const Fixtures& fx = fixtures();
    FileFormatManager manager(nullptr);
    manager.SetOption(true);
    Zenfa::DataStorage::PixelPlane plane;
    ASSERT_TRUE(manager.LoadImage(fx.path("jpeg-named.dng"), &plane)) << manager.GetLastError().toStdString();
    EXPECT_EQ(plane.width(), 64);
    EXPECT_EQ(plane.height(), 48);
}

TEST(RawFileFormat, ImageInformationMatchesLibRawsOwnProgram)
{
    const Fixtures& fx = fixtures();
    const struct Case {
        const char* name;
        uint32_t width, height, colorModel;
    } cases[] = {
        {"bayer.dng", 64, 48, 2},    {"bayer-o3.dng", 64, 48, 2},    {"bayer-o6.dng", 48, 64, 2},
        {"bayer-o8.dng", 48, 64, 2}, {"linear-mono.dng", 64, 48, 1}, {"jpeg-preview.dng", 64, 48, 2},
    };
    const QRegularExpression outputSize(QStringLiteral("Output size:\\s+(\\d+) x (\\d+)"));
    for (const Case& c : cases) {
        const auto identify = vftest::runChild("/usr/bin/raw-identify", {"-v", fx.dir() + "/" + c.name});
        ASSERT_EQ(identify.exitCode, 0) << c.name << identify.err;
        const auto match = outputSize.match(QString::fromStdString(identify.out));
        ASSERT_TRUE(match.hasMatch()) << c.name;

        FileFormatLibRaw format;
        QFile file(fx.path(c.name));
        ImageInfo info;
        ASSERT_TRUE(format.GetImageInfo(&file, &info)) << c.name;
        EXPECT_EQ(info.width, match.captured(1).toUInt()) << c.name;
        EXPECT_EQ(info.height, match.captured(2).toUInt()) << c.name;
        EXPECT_EQ(info.width, c.width) << c.name;
        EXPECT_EQ(info.height, c.height) << c.name;
        EXPECT_EQ(info.bitsPerSample, 8u) << c.name;
        EXPECT_EQ(info.channels, 0u) << c.name;
        EXPECT_EQ(info.colorModel, c.colorModel) << c.name;
    }
}

TEST(RawFileFormat, FailuresGiveTheFailureValueAndALogLine)
{
    const Fixtures& fx = fixtures();
    {
        LogCapture log;
        FileFormatLibRaw format;
        QFile file(fx.path("not-deflate.dng"));
        ImageInfo info;
        EXPECT_FALSE(format.GetImageInfo(&file, &info));
        ASSERT_FALSE(log.lines().isEmpty());
        EXPECT_TRUE(log.lines().front().startsWith("GetImageInfo: rawProcessor->unpack: "))
            << log.lines().front().toStdString();
        QFile again(fx.path("not-deflate.dng"));
        EXPECT_TRUE(format.GetThumbnailSizes(&again).isEmpty());
        EXPECT_TRUE(log.lines().back().startsWith("GetThumbnailSizes: rawProcessor->unpack: "));
        QFile third(fx.path("not-deflate.dng"));
        QImage image;
        EXPECT_FALSE(format.LoadThumbnail(&third, &image, 100, nullptr));
        EXPECT_TRUE(log.lines().back().startsWith("LoadThumbnail: rawProcessor->unpack: "));
    }
    {
        // Not a RAW file: the probe's text, and nothing logged.
        LogCapture log;
        FileFormatLibRaw format;
        QFile file(fx.path("png-named.dng"));
        ImageInfo info;
        EXPECT_FALSE(format.GetImageInfo(&file, &info));
        EXPECT_EQ(format.GetLastError(), FileFormatText("Bad File Format"));
        EXPECT_TRUE(log.lines().isEmpty());
    }
}

TEST(RawFileFormat, ThumbnailSizes)
{
    const Fixtures& fx = fixtures();
    const struct Case {
        const char* name;
        QList<QSize> sizes;
    } cases[] = {
        {"jpeg-preview.dng", {QSize(160, 120)}},
        {"rgb-preview-256.dng", {QSize(256, 171)}},
        {"bayer.dng", {}},
        {"jpeg-named.dng", {}},
    };
    for (const Case& c : cases) {
        FileFormatLibRaw format;
        QFile file(fx.path(c.name));
        EXPECT_EQ(format.GetThumbnailSizes(&file), c.sizes) << c.name;
    }
}

TEST(RawFileFormat, ThumbnailsEqualWhatLibRawExtracts)
{
    const Fixtures& fx = fixtures();
    const struct Case {
        const char* name;
        const char* extracted;
    } cases[] = {
        {"rgb-preview.dng", "rgb-preview.dng.thumb.ppm"},
        {"jpeg-preview.dng", "jpeg-preview.dng.thumb.jpg"},
    };
    for (const Case& c : cases) {
        const auto extract = vftest::runChild("/usr/bin/simple_dcraw", {"-e", fx.dir() + "/" + c.name});
        ASSERT_EQ(extract.exitCode, 0) << c.name << extract.err;
        const QImage expected = QImage(fx.path(c.extracted)).convertToFormat(QImage::Format_RGB888);
        ASSERT_FALSE(expected.isNull()) << c.extracted;

        FileFormatLibRaw format;
        QFile file(fx.path(c.name));
        QImage image;
        ASSERT_TRUE(format.LoadThumbnail(&file, &image, 160, nullptr)) << c.name;
        ASSERT_EQ(image.size(), QSize(160, 120)) << c.name;
        EXPECT_EQ(image.convertToFormat(QImage::Format_RGB888), expected) << c.name;
    }
    // A smaller preview is enlarged to fit the square asked for.
    FileFormatLibRaw format;
    QFile file(fx.path("rgb-preview.dng"));
    QImage image;
    ASSERT_TRUE(format.LoadThumbnail(&file, &image, 256, nullptr));
    EXPECT_EQ(image.size(), QSize(256, 192));
}

TEST(RawFileFormat, OpenThumbnailTurnsByTheFlipCode)
{
    Processor unturned("rgb-preview-256.dng");
    const QImage plain = FileFormatLibRaw::OpenThumbnail(*unturned.raw, 256, 0);
    ASSERT_EQ(plain.size(), QSize(256, 171));
    const struct Case {
        int code;
        QSize size;
        // Where the source pixel (x, y) lands.
        std::function<QPoint(int, int)> to;
    } cases[] = {
        {1, {256, 171}, [](int x, int y) { return QPoint(x, y); }},
        {3, {256, 171}, [](int x, int y) { return QPoint(255 - x, 170 - y); }},
        {6, {171, 256}, [](int x, int y) { return QPoint(170 - y, x); }},
        {4, {171, 256}, [](int x, int y) { return QPoint(170 - y, x); }},
        {5, {171, 256}, [](int x, int y) { return QPoint(y, 255 - x); }},
        {8, {256, 171}, [](int x, int y) { return QPoint(x, y); }},
    };
    for (const Case& c : cases) {
        Processor p("rgb-preview-256.dng");
        const QImage turned = FileFormatLibRaw::OpenThumbnail(*p.raw, 256, c.code);
        ASSERT_EQ(turned.size(), c.size) << c.code;
        for (const QPoint& at : {QPoint(0, 0), QPoint(255, 0), QPoint(17, 150), QPoint(200, 33)})
            EXPECT_EQ(turned.pixel(c.to(at.x(), at.y())), plain.pixel(at))
                << c.code << " " << at.x() << "," << at.y();
    }
}

TEST(RawFileFormat, NoThumbnailIsANullImageAndTrue)
{
    LogCapture log;
    FileFormatLibRaw format;
    QFile file(fixtures().path("bayer.dng"));
    QImage image(4, 4, QImage::Format_RGB32);
    EXPECT_TRUE(format.LoadThumbnail(&file, &image, 256, nullptr));
    EXPECT_TRUE(image.isNull());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().front().startsWith("Open thumbnail: ")) << log.lines().front().toStdString();
}

TEST(RawFileFormat, CancelStopsTheThumbnail)
{
    for (int step = 1; step <= 4; ++step) {
        FileFormatLibRaw format;
        QFile file(fixtures().path("jpeg-preview.dng"));
        vftest::CancelAtStep progress(step);
        QImage image;
        EXPECT_FALSE(format.LoadThumbnail(&file, &image, 100, &progress)) << step;
        EXPECT_EQ(format.GetLastError(), FileFormatText("Canceled by user")) << step;
    }
}

TEST(RawFileFormat, ThumbnailFormatLines)
{
    const char* names[7] = {"LIBRAW_THUMBNAIL_UNKNOWN",  "LIBRAW_THUMBNAIL_JPEG",  "LIBRAW_THUMBNAIL_BITMAP",
                            "LIBRAW_THUMBNAIL_BITMAP16", "LIBRAW_THUMBNAIL_LAYER", "LIBRAW_THUMBNAIL_ROLLEI",
                            "LIBRAW_THUMBNAIL_H265"};
    LogCapture log;
    for (int format = 0; format <= 7; ++format)
        LogThumbnailFormat(format);
    ASSERT_EQ(log.lines().size(), 8);
    for (int format = 0; format <= 6; ++format)
        EXPECT_EQ(log.lines()[format], QStringLiteral("Unexpected thumbnail format:  %1").arg(names[format]));
    EXPECT_EQ(log.lines()[7], QStringLiteral("Unknown thumbnail format =  7"));
}

TEST(RawFileFormat, ThumbnailRecordsThatLieAboutTheirSize)
{
    std::vector<char> pixels(64 * 48 * 3, char(0x80));
    const QByteArray jpeg = fixtures().bytes("jpeg-named.dng");
    // The same JPEG with a frame header that claims 60000 x 60000.
    QByteArray huge = jpeg;
    const int sof = huge.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    huge[sof + 5] = char(0xEA);
    huge[sof + 6] = char(0x60);
    huge[sof + 7] = char(0xEA);
    huge[sof + 8] = char(0x60);
    const struct Case {
        const char* what;
        int format, width, height, colors;
        const char* data;
        unsigned length;
        QSize size; // empty: a null image
        const char* line;
    } cases[] = {
        {"bitmap that fits", 2, 64, 48, 3, pixels.data(), unsigned(pixels.size()), {64, 48}, nullptr},
        {"gray bitmap", 2, 64, 48, 1, pixels.data(), 64 * 48, {64, 48}, nullptr},
        {"bitmap one byte short",
         2,
         64,
         48,
         3,
         pixels.data(),
         unsigned(pixels.size()) - 1,
         {},
         "Open thumbnail: "},
        {"bitmap of width 0", 2, 0, 48, 3, pixels.data(), unsigned(pixels.size()), {}, "Open thumbnail: "},
        {"huge bitmap over a small buffer",
         2,
         65535,
         65535,
         3,
         pixels.data(),
         unsigned(pixels.size()),
         {},
         "Open thumbnail: "},
        {"JPEG", 1, 64, 48, 3, jpeg.constData(), unsigned(jpeg.size()), {64, 48}, nullptr},
        {"JPEG claiming 60000 x 60000",
         1,
         64,
         48,
         3,
         huge.constData(),
         unsigned(huge.size()),
         {},
         "Open thumbnail: "},
        {"no data", 2, 64, 48, 3, nullptr, 0, {}, "thumbData.thumb is nullptr"},
        {"four colours", 1, 64, 48, 4, jpeg.constData(), unsigned(jpeg.size()), {}, "thumbData.tcolors =  4"},
        {"16-bit bitmap",
         3,
         64,
         48,
         3,
         pixels.data(),
         unsigned(pixels.size()),
         {},
         "Unexpected thumbnail format:  LIBRAW_THUMBNAIL_BITMAP16"},
        {"unknown format 0",
         0,
         64,
         48,
         3,
         pixels.data(),
         unsigned(pixels.size()),
         {},
         "Unknown thumbnail format =  0"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        libraw_thumbnail_t thumb = {};
        thumb.tformat = LibRaw_thumbnail_formats(c.format);
        thumb.twidth = ushort(c.width);
        thumb.theight = ushort(c.height);
        thumb.tcolors = c.colors;
        thumb.tlength = c.length;
        thumb.thumb = const_cast<char*>(c.data);
        const QImage image = RawThumbnailImage(thumb);
        if (c.size.isEmpty()) {
            EXPECT_TRUE(image.isNull()) << c.what;
        } else {
            EXPECT_EQ(image.size(), c.size) << c.what;
        }
        if (c.line) {
            ASSERT_EQ(log.lines().size(), 1) << c.what;
            EXPECT_TRUE(log.lines().front().startsWith(c.line))
                << c.what << ": " << log.lines().front().toStdString();
        } else {
            EXPECT_TRUE(log.lines().isEmpty()) << c.what;
        }
    }
}

namespace {

// The DNG with the values of some of its first directory's SHORT and LONG tags replaced.
QByteArray withTags(QByteArray dng, const std::map<uint16_t, uint32_t>& values)
{
    auto get = [&](int at, int size) {
        uint32_t v = 0;
        for (int i = size - 1; i >= 0; --i)
            v = v << 8 | uint8_t(dng.at(at + i));
        return v;
    };
    const int ifd = int(get(4, 4));
    const int count = int(get(ifd, 2));
    for (int i = 0; i < count; ++i) {
        const int entry = ifd + 2 + 12 * i;
        const auto it = values.find(uint16_t(get(entry, 2)));
        if (it == values.end())
            continue;
        const int size = get(entry + 2, 2) == 3 ? 2 : 4;
        for (int b = 0; b < size; ++b)
            dng[entry + 8 + b] = char(it->second >> (8 * b));
    }
    return dng;
}

} // namespace

// LibRaw allocates the whole raw frame a header claims before it decodes a byte. A frame more
// than the file's bytes can carry under its decoder is refused on every road with the reader's
// text, and LibRaw never unpacks it.
TEST(RawFileFormat, RawFramesTheFileCannotCarryAreRefusedBeforeUnpacking)
{
    const QByteArray bayer = fixtures().bytes("bayer.dng");
    ASSERT_EQ(bayer.size(), 6584); // 6144 bytes of samples from offset 440
    const auto coded = [&](uint32_t compression, uint32_t width, uint32_t height) {
        return withTags(bayer, {{259, compression}, {256, width}, {257, height}, {278, height}});
    };
    const struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"stored: 8000 x 6000 in 6 KB", coded(1, 8000, 6000)},
        {"stored: one column more than the strip", coded(1, 65, 48)},
        {"stored: cut after its directories", fixtures().bytes("cut.dng")},
        {"lossless JPEG: no stream in the strip", coded(7, 64, 48)},
        // 6584 bytes of Deflate's densest carry 3397344 samples of 16 bits.
        {"Deflate: 4096 x 830", coded(8, 4096, 830)},
        {"lossless JPEG: a frame header of 4096 rows in a strip of 48",
         fixtures().bytes("lj14-claims-4096-rows.dng")},
        {"lossless JPEG: a frame header of 47 rows in a strip of 48, whose last row no stream codes",
         fixtures().bytes("lj14-claims-47-rows.dng")},
        {"lossless JPEG: no first Huffman table, with which LibRaw decodes nothing",
         fixtures().bytes("lj14-no-first-table.dng")},
        // 16 tiles of 256 x 256 need 384 bytes each at two bits a block, in a file of 2214.
        {"lossy JPEG: every tile offset names one flat tile", fixtures().bytes("lossy-flat-onetile.dng")},
        // 1,572,864 blocks of three components need 196 KB at a bit a block, in a file of 33 KB
        // whose one scan codes the 262,144 blocks of one.
        {"lossy JPEG: a progressive 8192 x 8192 stream that codes one DC scan of one component",
         fixtures().bytes("lossy-prog-8192-one-dc-scan.dng")},
        // The pieces need four (sixteen) times the bytes of the stream they name; the file's
        // unnamed bytes would hold them.
        {"lossless JPEG: four tiles name one stream", fixtures().bytes("lj8-flat-tiles-one-stream.dng")},
        {"lossy JPEG: sixteen tiles name one stream", fixtures().bytes("lossy-flat-onetile-padded.dng")},
        // Its samples alone fit four times in its bytes; with the header LibRaw reads for each
        // piece, they do not.
        {"lossless JPEG: four tiles name one stream whose header carries 60000 bytes",
         fixtures().bytes("lj8-flat-tiles-one-stream-long-header.dng")},
        {"lossless JPEG: 27000 tiles name one stream whose header carries 786 KB of tables",
         fixtures().bytes("lj14-27000-tiles-one-stream.dng")},
        // libjpeg would decode every scan of each tile: one more than the JPEG reader takes.
        {"lossy JPEG: tiles of 101 scans", fixtures().bytes("lossy-tiles-101-scans.dng")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefusedBeforeUnpacking(c.bytes);
    }

    // Just within each bound, LibRaw unpacks: the undecodable Deflate data fails there, with its
    // text in the log and no refusal; the densest lossless JPEG streams, a flat frame at one bit
    // a sample, load.
    const struct Within {
        const char* what;
        QByteArray bytes;
        bool unpackFails;
    } within[] = {
        {"stored: the whole strip", bayer, false},
        {"Deflate: 4096 x 829", coded(8, 4096, 829), true},
        {"lossless JPEG: flat 8-bit tiles", fixtures().bytes("lj8-flat-tiles.dng"), false},
        {"lossless JPEG: a flat 16-bit strip", fixtures().bytes("lj16-flat-strip.dng"), false},
        {"lossless JPEG: a flat three-sample strip", fixtures().bytes("lj16-flat-linear-strip.dng"), false},
    };
    for (const Within& c : within) {
        SCOPED_TRACE(c.what);
        const vftest::RawRoads roads = vftest::tryEveryRawRoad(c.bytes);
        EXPECT_FALSE(roads.errors.contains(FileFormatText("Damaged file!")));
        EXPECT_FALSE(roads.errors.contains(FileFormatText("Image is too large!")));
        EXPECT_EQ(roads.lines.filter("rawProcessor->unpack: ").size(), c.unpackFails ? 5 : 0)
            << roads.lines.join('|').toStdString();
        if (!c.unpackFails) {
            EXPECT_FALSE(roads.allFailed);
        }
    }
}

// LibRaw's lossless reader reads a stream's header again for every piece that names it and builds
// a decoder for every Huffman table the header defines; neither it nor libjpeg limits how often a
// header defines a table. A header with more tables than an encoder writes is refused on every
// road before LibRaw reads it.
TEST(RawFileFormat, StreamHeadersWithMoreTablesThanAnEncoderWritesAreRefused)
{
    for (const char* name :
         {"lj14-table-defined-twice.dng", "lj14-ac-table.dng", "lj14-table-of-257-codes.dng",
          "lj14-empty-table-segments.dng", "lossy-quant-table-defined-twice.dng"}) {
        SCOPED_TRACE(name);
        expectRefusedBeforeUnpacking(fixtures().bytes(name));
    }
}

// A frame over the pixel limit is never unpacked; the thumbnail, its size and the metadata need
// no frame and are given, the image and its information are refused.
TEST(RawFileFormat, AFrameOverThePixelLimitKeepsItsThumbnailAndMetadata)
{
    QFile find(QString::fromStdString(vftest::sourceDir()) +
               "/fuzz/corpus/raw/packed-dng-of-26718-by-19623-in-5883-bytes");
    ASSERT_TRUE(find.open(QIODevice::ReadOnly));
    const QByteArray camera = find.readAll();
    for (const QByteArray& bytes : {camera, fixtures().bytes("frame-over-limit-preview.dng")}) {
        const vftest::RawRoads roads = vftest::tryEveryRawRoad(bytes);
        ASSERT_EQ(roads.errors.size(), 5);
        EXPECT_EQ(roads.errors[0], FileFormatText("Image is too large!")); // the image information
        EXPECT_EQ(roads.errors[4], FileFormatText("Image is too large!")); // the plane
        for (const QString& line : roads.lines)
            EXPECT_FALSE(line.contains("unpack")) << line.toStdString();
    }

    const QByteArray bytes = fixtures().bytes("frame-over-limit-preview.dng");
    FileFormatLibRaw format;
    QBuffer buffer;
    buffer.setData(bytes);
    EXPECT_EQ(format.GetThumbnailSizes(&buffer), QList<QSize>{QSize(160, 120)});
    QImage image;
    EXPECT_TRUE(format.LoadThumbnail(&buffer, &image, 100, nullptr));
    EXPECT_EQ(image.size(), QSize(100, 75));
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData);
    EXPECT_TRUE(format.LoadMetaInfo(&buffer, metadata));
    EXPECT_TRUE(bool(metadata->GetSection(QByteArrayLiteral("/TMP/FILTER_Raw"))));

    // A Kodak thumbnail is decoded into a buffer of the frame's size, which is not read here.
    QBuffer kodak;
    kodak.setData(fixtures().bytes("frame-over-limit-kodak-preview.dng"));
    QImage none;
    EXPECT_TRUE(format.LoadThumbnail(&kodak, &none, 100, nullptr));
    EXPECT_TRUE(none.isNull());
}

namespace {

std::vector<uint16_t> planeSamples(const Zenfa::DataStorage::PixelPlane& plane)
{
    using namespace Zenfa::DataStorage;
    static const PixelFormat format(RgbAlphaSet, -2);
    std::vector<uint16_t> values(size_t(plane.width()) * plane.height() * 4);
    tGetData<PixelPlane>(plane, Zenfa::IRect(0, 0, plane.width(), plane.height()), values.data(), 0, format);
    return values;
}

// The file develops, to the plane the reference file develops to.
void expectDevelopsAs(const QByteArray& file, const QByteArray& reference)
{
    QString error;
    const Zenfa::DataStorage::PixelPlane expected = vftest::developedRaw(reference);
    const Zenfa::DataStorage::PixelPlane plane = vftest::developedRaw(file, &error);
    ASSERT_GT(expected.width(), 0);
    ASSERT_GT(plane.width(), 0) << error.toStdString();
    EXPECT_EQ(plane.size(), expected.size());
    EXPECT_TRUE(planeSamples(plane) == planeSamples(expected));
}

} // namespace

// A frame in tiles, in strips, or in several lossless JPEG streams develops to the same picture
// as its samples in one stored strip: LibRaw 0.20 reads stored rows straight on from the data's
// offset, decodes only the first strip's stream and a single tile as a strip.
TEST(RawFileFormat, FramesInPiecesDevelopAsTheirSamplesInOneStrip)
{
    const struct Case {
        const char* strip;
        const char* pieces;
    } cases[] = {
        {"u12-strip.dng", "u12-tiles.dng"},
        {"u12-strip.dng", "u12-tiles-directory-last.dng"},
        {"u12-strip.dng", "u12-tiles-preview.dng"},
        {"u12-strip.dng", "u12-strips.dng"},
        {"u8-strip.dng", "u8-tiles.dng"},
        {"u16-strip.dng", "u16-tiles.dng"},
        {"u10-linear-strip.dng", "u10-linear-tiles.dng"},
        {"lj14-strip-as-stored.dng", "lj14-strip.dng"},
        {"lj14-strip-as-stored.dng", "lj14-strips.dng"},
        {"lj14-strip-as-stored.dng", "lj14-tiles.dng"},
        {"lj14-strip-as-stored.dng", "lj14-tiles-preview.dng"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces);
        expectDevelopsAs(fixtures().bytes(c.pieces), fixtures().bytes(c.strip));
    }

    // A lossless JPEG tile wider than its frame, whose rows LibRaw 0.20 would wrap at the
    // frame's width, is refused.
    QString error;
    EXPECT_EQ(vftest::developedRaw(fixtures().bytes("lj14-onetile-padded.dng"), &error).width(), 0);
    EXPECT_EQ(error, FileFormatText("Damaged file!"));
}

// Layouts that other writers make and LibRaw decodes: pixels of two samples (the SuperCCD layout)
// in tiles, a last strip coded to its full RowsPerStrip, odd-height frames of 8 to 16 bits in one
// stream of row pairs, which leaves the last row to the zeroed frame. Each develops as its stored
// twin, whose frame LibRaw unpacks to the samples the fixture wrote for the coded file.
TEST(RawFileFormat, LayoutsOfOtherWritersDevelopToTheirWrittenSamples)
{
    const struct Case {
        const char* coded;
        const char* twin;
    } cases[] = {
        {"lj14-2sample-tiles.dng", "u14-2sample-strip.dng"},
        {"lj14-strips-last-padded.dng", "u14-128x40-strip.dng"},
        {"lj8-odd-rows-one-stream.dng", "u8-odd-rows-last-zero.dng"},
        {"lj12-odd-rows-one-stream.dng", "u12-odd-rows-last-zero.dng"},
        {"lj16-odd-rows-one-stream.dng", "u16-odd-rows-last-zero.dng"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coded);
        const vftest::DngProcessor twin(c.twin);
        const libraw_rawdata_t& raw = twin.raw->imgdata.rawdata;
        const QByteArray written = fixtures().bytes((std::string(c.coded) + ".samples").c_str());
        ASSERT_NE(raw.raw_image, nullptr);
        ASSERT_EQ(size_t(written.size()), size_t(raw.sizes.raw_width) * raw.sizes.raw_height * 2);
        EXPECT_EQ(std::memcmp(raw.raw_image, written.constData(), size_t(written.size())), 0);
        expectDevelopsAs(fixtures().bytes(c.coded), twin.bytes);
    }
}

// Valid coded frames of the kinds the bounds look at load on every road.
TEST(RawFileFormat, ValidCodedFramesLoadOnEveryRoad)
{
    for (const char* name :
         {"lossy-tiles.dng", "lossy-tiles-100-scans.dng", "lossy-prog-tiles.dng",
          "lossy-prog-256-dc-scan.dng", "lj12-linear-strip.dng", "lj14-tiles-preview.dng",
          "lj14-2sample-tiles.dng", "lj14-strips-last-padded.dng", "lj12-odd-rows-one-stream.dng",
          "u12-tiles-preview.dng", "u10-linear-tiles.dng"}) {
        SCOPED_TRACE(name);
        const vftest::RawRoads roads = vftest::tryEveryRawRoad(fixtures().bytes(name));
        EXPECT_FALSE(roads.allFailed);
        for (const QString& error : roads.errors)
            EXPECT_EQ(error, QStringLiteral("before"));
    }
}

// LibRaw hands libjpeg each lossy piece's stream with every byte after it, whatever the piece's
// count, for every piece that names it; libjpeg reads a stream of several scans to its end of
// image and a single-scan one to the end of its data. Tiles that each end in an application
// segment reaching into the next took every later tile into each one's read and into the scan
// walk (the probe's kind: 65,536 tiles in 16 MB, 54 s). A stream that does not end inside the
// bytes of every piece that names it, and pieces whose reads of one stream do not fit in the bytes
// they name, are refused before LibRaw unpacks; their twins load.
TEST(RawFileFormat, LossyStreamsMustEndInsideTheirPieces)
{
    QFile probe(QString::fromStdString(vftest::sourceDir()) + "/fuzz/corpus/raw/lossy-hops-256.dng");
    ASSERT_TRUE(probe.open(QIODevice::ReadOnly));
    const struct Case {
        const char* what;
        QByteArray bytes;
    } refused[] = {
        {"the probe: 256 tiles, each hopping into the next", probe.readAll()},
        {"16 tiles, each hopping into the next", fixtures().bytes("lossy-prog-tiles-hop-into-the-next.dng")},
        // Each stream must end before the next one's start.
        {"16 tiles, each hopping into the next, whose counts reach the end of the file",
         fixtures().bytes("lossy-prog-tiles-hop-counts-to-the-end.dng")},
        {"a tile whose count and stream reach over the next",
         fixtures().bytes("lossy-prog-tiles-first-hops-over-the-second.dng")},
        {"baseline tiles whose counts stop short of their data's end",
         fixtures().bytes("lossy-tiles-counts-short-of-the-end.dng")},
        {"progressive tiles whose counts stop short of their end of image",
         fixtures().bytes("lossy-prog-tiles-counts-short-of-the-end.dng")},
        {"16 tiles read one stream through its 16 KB before its end of image",
         fixtures().bytes("lossy-one-stream-zeros-before-its-end.dng")},
        {"16 tiles name one stream, one of them with a count short of its end of image",
         fixtures().bytes("lossy-one-stream-one-count-short.dng")},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        expectRefusedBeforeUnpacking(c.bytes);
    }
    // A last stream without its end of image ends where the file does, past which libjpeg reads
    // nothing.
    for (const char* name : {"lossy-prog-tiles-own-segment-last.dng", "lossy-prog-tiles-last-unended.dng",
                             "lossy-one-stream-zeros-after-its-end.dng"}) {
        SCOPED_TRACE(name);
        const vftest::RawRoads roads = vftest::tryEveryRawRoad(fixtures().bytes(name));
        EXPECT_FALSE(roads.allFailed);
        for (const QString& error : roads.errors)
            EXPECT_EQ(error, QStringLiteral("before"));
    }
}

// An error libjpeg meets in a lossy tile's header fails the frame and leaves none of libjpeg's
// memory behind: the sanitizer build's leak check at the program's end sees what would be left.
TEST(RawFileFormat, ALossyTileLibjpegRefusesFailsTheFrameWithoutALeak)
{
    const vftest::RawRoads roads =
        vftest::tryEveryRawRoad(fixtures().bytes("lossy-tiles-bad-scan-header.dng"));
    // The thumbnail sizes need no frame; every road that unpacks it fails.
    EXPECT_TRUE(roads.lines.join(QLatin1Char('\n')).contains(QStringLiteral("rawProcessor->unpack: ")))
        << roads.lines.join(QLatin1Char('\n')).toStdString();
    for (const QString& error : roads.errors)
        EXPECT_EQ(error, QStringLiteral("before"));
}

// The thumbnail's bytes must lie inside the file before LibRaw reads them.
TEST(RawFileFormat, AThumbnailPastTheEndOfTheFileIsNone)
{
    LogCapture log;
    FileFormatLibRaw format;
    QBuffer buffer;
    // The preview strip of 57600 bytes from offset 596 claims 200000.
    buffer.setData(withTags(fixtures().bytes("rgb-preview.dng"), {{279, 200000}}));
    QImage image(4, 4, QImage::Format_RGB32);
    EXPECT_TRUE(format.LoadThumbnail(&buffer, &image, 160, nullptr));
    EXPECT_TRUE(image.isNull());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines().front(), QStringLiteral("Open thumbnail:  thumbnail past the end of the file"));
}

TEST(RawFileFormat, RuntimeLibraryIsNotOlderThanItsHeaders)
{
    EXPECT_TRUE(LIBRAW_RUNTIME_CHECK_VERSION_NOTLESS()) << LibRaw::version();
}

// The file with the TIFF version number (bytes 2 and 3) set to another: LibRaw reads it as a TIFF
// all the same.
QByteArray withTiffVersion(QByteArray bytes, uint16_t version)
{
    bytes[2] = char(version & 0xFF);
    bytes[3] = char(version >> 8);
    return bytes;
}

QByteArray bigEndian32(uint32_t v)
{
    const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(bytes, 4);
}

// The TIFF as the EXIF block of a JPEG, behind a JFIF segment when asked.
QByteArray inJpeg(const QByteArray& tiff, bool behindJfif)
{
    QByteArray out("\xFF\xD8", 2);
    if (behindJfif)
        out += QByteArray("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    out += QByteArray("\xFF\xE1", 2) + bigEndian32(uint32_t(body.size() + 2)).mid(2) + body;
    return out + QByteArray("\xFF\xD9", 2);
}

// The TIFF as a Fuji RAF's frame, whose place the header gives at byte 100.
QByteArray inRaf(const QByteArray& tiff)
{
    QByteArray header = QByteArray("FUJIFILMCCD-RAW 0201FF383501").leftJustified(256, '\0');
    header.replace(100, 4, bigEndian32(256));
    return header + tiff;
}

// The TIFF as a Minolta MRW's TTW block.
QByteArray inMrw(const QByteArray& tiff)
{
    const QByteArray block = QByteArray("\0TTW", 4) + bigEndian32(uint32_t(tiff.size())) + tiff;
    return QByteArray("\0MRM", 4) + bigEndian32(uint32_t(block.size())) + block;
}

// The TIFF as the EXIF block of the JPEG in a QuickTime file's CNDA atom, inside its moov atom.
QByteArray inQuickTime(const QByteArray& tiff)
{
    const auto atom = [](const char* tag, const QByteArray& payload) {
        return bigEndian32(uint32_t(8 + payload.size())) + QByteArray(tag, 4) + payload;
    };
    return atom("ftyp", QByteArray("qt    \0\0qt  ", 12)) + atom("moov", atom("CNDA", inJpeg(tiff, false)));
}

// The TIFF in a Minolta block that another TIFF's Sony SR2 private data (tag 0x7250) holds.
QByteArray behindSonyPrivateData(const QByteArray& tiff)
{
    const auto little = [](uint32_t v, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out += char(v >> (8 * i));
        return out;
    };
    const QByteArray block = inMrw(tiff);
    const uint32_t blockAt = 8 + 2 + 12 + 4;
    return QByteArray("II*\0", 4) + little(8, 4) + little(1, 2) + little(0x7250, 2) + little(7, 2) +
           little(uint32_t(block.size()), 4) + little(blockAt, 4) + little(0, 4) + block;
}

// LibRaw 0.20 reads through a stray pointer while it opens a file whose CFA pattern is not its
// repeat's size (the fuzzer's find was a pattern of 36 behind no repeat): every road refuses such
// a file before LibRaw sees it, whatever version number its header carries (a fuzz find was the
// file with 0xF52A) and wherever LibRaw reads the TIFF from, and the X-Trans file with its repeat
// of 6 x 6 still develops.
TEST(RawFileFormat, ACfaPatternThatIsNotItsRepeatIsRefusedBeforeLibRawOpensIt)
{
    for (const char* name : {"cfa-pattern-beyond-its-repeat.dng", "cfa-pattern-without-repeat.dng"}) {
        const QByteArray tiff = fixtures().bytes(name);
        const struct Case {
            const char* what;
            QByteArray bytes;
        } cases[] = {
            {"as written", tiff},
            {"version 0xF52A", withTiffVersion(tiff, 0xF52A)},
            {"version 0x55", withTiffVersion(tiff, 0x55)},
            {"version 0x4F52", withTiffVersion(tiff, 0x4F52)},
            {"a JPEG's EXIF block", inJpeg(tiff, false)},
            {"a JPEG's EXIF block behind its JFIF segment", inJpeg(tiff, true)},
            {"a Fuji RAF's frame", inRaf(tiff)},
            {"a Minolta MRW's TTW block", inMrw(tiff)},
            {"a TTW block in another TIFF's Sony private data", behindSonyPrivateData(tiff)},
            {"a QuickTime file's CNDA atom", inQuickTime(tiff)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << name << ", " << c.what);
            const vftest::RawRoads roads = vftest::tryEveryRawRoad(c.bytes);
            ASSERT_EQ(roads.errors.size(), 5);
            for (const QString& error : roads.errors)
                EXPECT_EQ(error, FileFormatText("Damaged file!"));
        }
    }
    QString error;
    EXPECT_GT(vftest::developedRaw(fixtures().bytes("xtrans.dng"), &error).width(), 0) << error.toStdString();
}

// The frame checks walk the directories LibRaw reads whatever the header's version number, so
// a valid DNG whose number is not 42 develops as the one that says 42.
TEST(RawFileFormat, ADngWhoseHeaderCarriesAnotherVersionDevelopsAsItsTwin)
{
    expectDevelopsAs(withTiffVersion(fixtures().bytes("bayer.dng"), 0xF52A), fixtures().bytes("bayer.dng"));
}
