// The camera RAW format's embedded thumbnails of every kind LibRaw 0.20 unpacks: what each of its
// loaders would read and allocate is held to the file before it runs, and a JPEG preview is
// decoded no larger than the size asked. Fixtures from tests/support/make_dng.py and the probe
// files of the raw fuzz corpus.

#include "formats/raw/FileFormatLibRaw.h"
#include "formats/raw/RawThumbnail.h"
#include "pixels/PixelPlane.h"
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/CriticalLogCapture.h"
#include "support/DngFixtures.h"

#include <libraw/libraw.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;

namespace {

using LogCapture = vftest::CriticalLogCapture;

const vftest::DngFixtures& fixtures()
{
    return vftest::dngFixtures();
}

QByteArray corpusFile(const char* name)
{
    QFile file(QString::fromStdString(vftest::sourceDir() + "/fuzz/corpus/raw/" + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The thumbnail LoadThumbnail gives for the bytes at the size asked; the call must succeed.
QImage thumbnailOf(const QByteArray& bytes, uint32_t side)
{
    FileFormatLibRaw format;
    QBuffer buffer;
    buffer.setData(bytes);
    QImage image(4, 4, QImage::Format_RGB32);
    EXPECT_TRUE(format.LoadThumbnail(&buffer, &image, side, nullptr));
    return image;
}

uint32_t littleEndian(const QByteArray& bytes, int at, int size)
{
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = v << 8 | uint8_t(bytes.at(at + i));
    return v;
}

// Where the entry of a LONG tag of the DNG's first directory starts.
int longEntry(const QByteArray& dng, uint16_t tag)
{
    const int ifd = int(littleEndian(dng, 4, 4));
    for (int i = 0, count = int(littleEndian(dng, ifd, 2)); i < count; ++i) {
        const int entry = ifd + 2 + 12 * i;
        if (littleEndian(dng, entry, 2) == tag && littleEndian(dng, entry + 2, 2) == 4)
            return entry;
    }
    ADD_FAILURE() << "no LONG tag " << tag;
    return -1;
}

// The first value of the tag.
uint32_t firstLong(const QByteArray& dng, uint16_t tag)
{
    const int entry = longEntry(dng, tag);
    if (entry < 0)
        return 0;
    const int at = littleEndian(dng, entry + 4, 4) == 1 ? entry + 8 : int(littleEndian(dng, entry + 8, 4));
    return littleEndian(dng, at, 4);
}

// The DNG with the tag's single value replaced.
QByteArray withFirstLong(QByteArray dng, uint16_t tag, uint32_t value)
{
    const int entry = longEntry(dng, tag);
    EXPECT_EQ(littleEndian(dng, entry + 4, 4), 1u);
    for (int b = 0; entry >= 0 && b < 4; ++b)
        dng[entry + 8 + b] = char(value >> (8 * b));
    return dng;
}

} // namespace

// Every kind of preview LibRaw reads from a DNG's directories, and a Rollei file's thumbnail,
// laid out as their writers lay them out, loads.
TEST(RawThumbnail, ValidPreviewsOfEveryKindLoad)
{
    const struct Case {
        const char* name;
        QSize size;       // of the thumbnail at 160; 0 x 0: none, as LibRaw leaves it
        const char* line; // the log line when there is none
    } cases[] = {
        {"rgb-preview.dng", {160, 120}, nullptr},
        {"jpeg-preview.dng", {160, 120}, nullptr},
        {"jpeg-last.dng", {160, 120}, nullptr},
        {"jpeg-progressive-preview.dng", {160, 120}, nullptr},
        {"layer-preview.dng", {160, 120}, nullptr},
        {"kodak16-preview.dng", {160, 120}, nullptr},
        {"kodak65000-preview.dng", {160, 120}, nullptr},
        {"rollei.rdc", {160, 160}, nullptr},
        // LibRaw gathers the strips but leaves the colour count at 0.
        {"ppm-preview-strips.dng", {0, 0}, "thumbData.tcolors =  0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const QImage image = thumbnailOf(fixtures().bytes(c.name), 160);
        EXPECT_EQ(image.size(), c.size);
        EXPECT_EQ(log.lines().join('|').toStdString(), c.line ? c.line : "");
    }
    // The planes interleave into the pixels the fixture wrote: the colours of make_dng's ramp.
    const QImage layer = thumbnailOf(fixtures().bytes("layer-preview.dng"), 160);
    for (const QPoint& at : {QPoint(0, 0), QPoint(159, 0), QPoint(17, 100), QPoint(100, 33)}) {
        const int r = at.x() * 255 / 160, g = at.y() * 255 / 120;
        EXPECT_EQ(layer.pixel(at), qRgb(r, g, 255 - r)) << at.x() << "," << at.y();
    }
}

// LibRaw's Kodak loaders decode a thumbnail with the frame's colour record, which its development
// changes: LoadThumbnail gives the thumbnail LibRaw gives after developing (the oracle), without
// the development. After unpacking alone it differs where the frame's own maximum lies below its
// white level (the 65000-coded preview's ramp ends at 60000), where the frame has a black level,
// and for a four-colour frame, whose thumbnail then has four colours and is none.
TEST(RawThumbnail, KodakThumbnailsAreTheOnesLibRawGivesAfterDeveloping)
{
    const struct Case {
        const char* name;
        bool developmentMatters;
    } cases[] = {
        {"kodak16-preview.dng", false},
        {"kodak65000-preview.dng", true},
        {"kodak65000-preview-black.dng", true},
        {"kodak65000-preview-gmcy.dng", true},
    };
    const auto thumbnail = [](LibRaw& raw) {
        EXPECT_EQ(raw.unpack_thumb(), LIBRAW_SUCCESS);
        const QImage image = RawThumbnailImage(raw.imgdata.thumbnail);
        return image.isNull() ? image : image.scaled(160, 160, Qt::KeepAspectRatio, Qt::FastTransformation);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vftest::DngProcessor developed(c.name);
        ASSERT_EQ(developed.raw->dcraw_process(), LIBRAW_SUCCESS);
        const QImage expected = thumbnail(*developed.raw);
        ASSERT_EQ(expected.size(), QSize(160, 120));
        vftest::DngProcessor unpacked(c.name);
        EXPECT_EQ(thumbnail(*unpacked.raw) != expected, c.developmentMatters);

        const QImage given = thumbnailOf(fixtures().bytes(c.name), 160);
        EXPECT_EQ(given.convertToFormat(QImage::Format_RGB888),
                  expected.convertToFormat(QImage::Format_RGB888));
    }
}

// A preview whose record and bytes disagree gives no thumbnail, with the reason, on both roads
// that take one; the plane load falls back to its own rendering. Without the bounds LibRaw
// overruns its buffers (the wide Kodak thumbnail, the planes read three times over) or hands on
// memory it never wrote (the strips past the end), or the reason is another.
TEST(RawThumbnail, PreviewsTheFileCannotCarryGiveNone)
{
    const struct Case {
        const char* name;
        const char* reason;
    } cases[] = {
        {"layer-preview-count-all.dng",
         "Open thumbnail:  plane thumbnail would read 61696 bytes into planes of 57600"},
        {"ppm-preview-count0-6000.dng",
         "Open thumbnail:  bitmap thumbnail needs 108000000 bytes, the file holds 57600"},
        {"ppm-preview-strips-outside.dng",
         "Open thumbnail:  bitmap thumbnail of 57600 bytes is not its strips; its byte count is 200"},
        {"kodak16-preview-wide.dng",
         "Open thumbnail:  Kodak thumbnail of 160 x 120 does not fit its frame of 64 x 48"},
        {"kodak16-preview-short.dng",
         "Open thumbnail:  16-bit thumbnail needs 18000 bytes, the file holds 4608"},
        {"kodak65000-preview-short.dng",
         "Open thumbnail:  Kodak-coded thumbnail needs at least 2304 bytes, the file holds 864"},
        {"imacon16-preview.dng", "Open thumbnail:  16-bit thumbnail would copy 115200 bytes out of 57600"},
        // Refused by the library before it allocates the coefficients.
        {"jpeg-progressive-claims-8192.dng",
         "Open thumbnail:  JPEG thumbnail refused: \"Backing store not supported\""},
        {"rollei-thumb-20000.rdc",
         "Open thumbnail:  Rollei thumbnail needs 800000000 bytes, the file holds 4352"},
        {"imacon16-preview-6000.dng",
         "Open thumbnail:  16-bit thumbnail needs 216000000 bytes, the file holds 115200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = fixtures().bytes(c.name);
        {
            LogCapture log;
            EXPECT_TRUE(thumbnailOf(bytes, 100).isNull());
            EXPECT_EQ(log.lines().join('|').toStdString(), c.reason);
        }
        LogCapture log;
        FileFormatLibRaw format;
        QBuffer buffer;
        buffer.setData(bytes);
        Zenfa::DataStorage::PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata;
        QImage preview;
        ASSERT_TRUE(format.LoadPlane(&buffer, plane, profile, metadata, &preview, nullptr));
        EXPECT_EQ(preview.size(), QSize(256, 192));
        EXPECT_TRUE(log.lines().contains(QString::fromLatin1(c.reason)));
    }
}

// The probe files of the corpus: a 16 x 16 plane preview of 57600 bytes (LibRaw wrote 63744
// bytes into a buffer of 768), a 12000 x 12000 bitmap in 6.9 KB (846 MB) and a JPEG stream of
// 33 KB whose frame claims 16384 x 16384 (1.06 GB in the toolkit's reader).
TEST(RawThumbnail, ProbeFilesGiveNoThumbnail)
{
    const struct Case {
        const char* name;
        const char* reason;
    } cases[] = {
        {"layer-16x16-count-57600.dng",
         "Open thumbnail:  plane thumbnail would read 63744 bytes into planes of 768"},
        {"ppm-12000-small.dng",
         "Open thumbnail:  bitmap thumbnail needs 432000000 bytes, the file holds 6336"},
        {"jpeg-preview-claims-16384x16384.dng", "Open thumbnail:  JPEG thumbnail refused: \"Damaged file!\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            LogCapture log;
            EXPECT_TRUE(thumbnailOf(corpusFile(c.name), 400).isNull());
            EXPECT_EQ(log.lines().join('|').toStdString(), c.reason);
        }
        // Nor is a size offered that no load would give; a JPEG's own frame is read only when
        // it is decoded.
        if (QByteArray(c.reason).contains("JPEG"))
            continue;
        LogCapture log;
        FileFormatLibRaw format;
        QBuffer buffer;
        buffer.setData(corpusFile(c.name));
        EXPECT_TRUE(format.GetThumbnailSizes(&buffer).isEmpty());
        EXPECT_TRUE(log.lines().contains(QString::fromLatin1(c.reason)));
    }
}

// LibRaw reads a thumbnail whose length runs up to 16 KB past the end of the file, as far as the
// file goes; the JPEG is the bytes inside the file, whatever its buffer holds after them.
TEST(RawThumbnail, AJpegLengthPastTheEndWithinLibRawsToleranceKeepsItsThumbnail)
{
    const QImage exact = thumbnailOf(corpusFile("jpeg-last-exact.dng"), 400);
    ASSERT_EQ(exact.size(), QSize(400, 300));
    EXPECT_EQ(thumbnailOf(corpusFile("jpeg-last-len-past-eof-by-100.dng"), 400), exact);

    // The same at every length LibRaw lets by, the bytes the file holds from the stream's offset
    // included, and none one byte further.
    const QByteArray last = fixtures().bytes("jpeg-last.dng");
    const uint32_t held = uint32_t(last.size()) - firstLong(last, 273);
    ASSERT_GE(held, firstLong(last, 279));
    const QImage whole = thumbnailOf(last, 160);
    ASSERT_EQ(whole.size(), QSize(160, 120));
    for (uint32_t past : {0u, 1u, 100u, 16384u}) {
        LogCapture log;
        EXPECT_EQ(thumbnailOf(withFirstLong(last, 279, held + past), 160), whole) << past;
        EXPECT_TRUE(log.lines().isEmpty()) << past;
    }
    LogCapture log;
    EXPECT_TRUE(thumbnailOf(withFirstLong(last, 279, held + 16385), 160).isNull());
    EXPECT_EQ(log.lines().join('|').toStdString(), "Open thumbnail:  thumbnail past the end of the file");
}

// A JPEG preview is decoded at the largest of libjpeg's reductions that still covers the size
// asked, then scaled as any thumbnail: the same pixels as libjpeg's own program decoding at that
// reduction.
TEST(RawThumbnail, AJpegPreviewIsDecodedNoLargerThanAsked)
{
    const struct Case {
        uint32_t side;
        const char* scale; // djpeg's; null: whole
        QSize decoded, result;
    } cases[] = {
        {640, nullptr, {640, 480}, {640, 480}}, {400, nullptr, {640, 480}, {400, 300}},
        {320, "1/2", {320, 240}, {320, 240}},   {256, "1/2", {320, 240}, {256, 192}},
        {100, "1/4", {160, 120}, {100, 75}},    {50, "1/8", {80, 60}, {50, 37}},
        {10, "1/8", {80, 60}, {10, 7}},
    };
    QTemporaryDir dir;
    const std::string jpeg = dir.filePath("preview.jpg").toStdString();
    const QByteArray dng = fixtures().bytes("jpeg-preview-640.dng");
    {
        // The preview's stream, cut out of the file where its tags place it.
        QFile out(QString::fromStdString(jpeg));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(dng.mid(int(firstLong(dng, 273)), int(firstLong(dng, 279))));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        std::vector<std::string> args;
        if (c.scale)
            args = {"-scale", c.scale};
        args.insert(args.end(), {"-outfile", jpeg + ".ppm", jpeg});
        const auto run = vftest::runChild("/usr/bin/djpeg", args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const QImage reference =
            QImage(QString::fromStdString(jpeg + ".ppm")).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(reference.size(), c.decoded);

        vftest::DngProcessor processor("jpeg-preview-640.dng");
        ASSERT_EQ(processor.raw->unpack_thumb(), LIBRAW_SUCCESS);
        const QImage decoded = RawThumbnailImage(processor.raw->imgdata.thumbnail, int(c.side));
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), reference);

        const QImage thumbnail = thumbnailOf(dng, c.side);
        ASSERT_EQ(thumbnail.size(), c.result);
        EXPECT_EQ(thumbnail.convertToFormat(QImage::Format_RGB32),
                  reference.scaled(int(c.side), int(c.side), Qt::KeepAspectRatio, Qt::FastTransformation));
    }
}

// A JPEG preview of as many scans as the JPEG reader takes loads; one of more scans (each of
// them valid) is refused with the JPEG reader's text before it is decoded, on the thumbnail's
// road and the plane's, whose preview falls back to its own rendering. Counted after the library
// has started, the one whose frame claims 8192 x 8192 would fail at its allocation instead
// ("Backing store not supported").
TEST(RawThumbnail, AJpegPreviewOfMoreScansThanEncodersWriteGivesNone)
{
    const struct Case {
        const char* name;
        bool loads;
    } cases[] = {
        {"jpeg-preview-100-scans.dng", true},
        {"jpeg-preview-101-scans.dng", false},
        {"jpeg-preview-arith-1000-scans.dng", false},
        {"jpeg-preview-101-scans-claims-8192.dng", false},
    };
    const std::string refused = "Open thumbnail:  JPEG thumbnail refused: \"Damaged file!\"";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = fixtures().bytes(c.name);
        {
            LogCapture log;
            const QImage image = thumbnailOf(bytes, 160);
            EXPECT_EQ(image.size(), c.loads ? QSize(160, 120) : QSize(0, 0));
            EXPECT_EQ(log.lines().join('|').toStdString(), c.loads ? "" : refused);
        }
        LogCapture log;
        FileFormatLibRaw format;
        QBuffer buffer;
        buffer.setData(bytes);
        Zenfa::DataStorage::PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata;
        QImage preview;
        ASSERT_TRUE(format.LoadPlane(&buffer, plane, profile, metadata, &preview, nullptr));
        EXPECT_FALSE(preview.isNull());
        EXPECT_EQ(log.lines().contains(QString::fromStdString(refused)), !c.loads);
    }
}
