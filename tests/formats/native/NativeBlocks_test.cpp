/*
 * Writes blocks into a NativeFile through lambdas that return the byte count they wrote, then
 * opens a window on one block and hands it to the Native reader under test. A file that is read
 * back goes through one order: add the blocks, call finish, and only then use the directory or a
 * block window. Expected results come from case tables, from a generated gradient picture or from
 * an external JPEG decoder, and failures are compared as the text that errorOf returns.
 */
#include "NativeFixtures.h"
#include "support/QtApplication.h"

#include "pixels/PixelPlane.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Zenfa::Document::FileFormat;
using nativetest::errorOf;
using nativetest::NativeFile;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::Document::MetaData;
using Zenfa::Document::MetaDataSection;

namespace {

class NativeBlocks : public ::testing::Test {
protected:
    // The framework calls this once before the first test of the class, so the application set-up
    // is not repeated for each test.
    static void SetUpTestSuite() { vftest::offscreenApplication<QGuiApplication>(); }
};

// The names of the sections a metadata tree block lists, read from its own directory.
QList<QByteArray> storedSections(NativeFile& f, size_t block)
{
    QList<QByteArray> names;
    auto window = f.block(block);
    const BlockDirectory directory = Native::ReadBlockDirectory(*window);
    for (const BlockDirectoryEntry& e : directory) {
        // The ASSERT macros need a void function, so a wrong id is only recorded here and the walk
        // goes on.
        EXPECT_EQ(e.id, 0x800005u);
        // Entry offsets count from behind the two-byte mark that opens the block: an entry with
        // start 0 lies at byte 2 of the window.
        BlockFileStruct section(*window, 2 + e.start, e.size);
        names << Native::ReadByteString(section);
    }
    return names;
}

TEST_F(NativeBlocks, MetadataTreeKeepsSectionsByName)
{
    struct Case {
        const char* what;
        std::vector<std::pair<QByteArray, bool>> sections; // name, with a value
        // Passed on as the last argument of WriteMetaTree. With false, EXIF is dropped from the
        // stored tree; with true, EXIF, IPTC, GPS and XMP are stored, while TMP is left out either
        // way.
        bool sectionsFlag;
        QList<QByteArray> kept;
    };
    const std::vector<Case> cases = {
        {"only TMP and EXIF", {{"TMP", true}, {"EXIF", true}}, false, {}},
        {"STD, TMP, ZENFA", {{"STD", true}, {"TMP", true}, {"ZENFA", true}}, false, {"STD", "ZENFA"}},
        {"empty STD", {{"STD", false}, {"Other", true}}, false, {"Other"}},
        {"capture sections asked for",
         {{"EXIF", true}, {"IPTC", true}, {"GPS", true}, {"XMP", true}, {"TMP", true}},
         true,
         {"EXIF", "IPTC", "GPS", "XMP"}},
        {"names are case-sensitive", {{"exif", true}, {"tmp", true}}, false, {"exif", "tmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MetaData::ptr_t metadata(new MetaData());
        for (const auto& s : c.sections) {
            // Asking a fresh tree for a name is enough to create the section, so the "empty STD"
            // case gets a section without values, which the writer must then skip.
            MetaDataSection::ptr_t& section = metadata->GetSection(s.first);
            if (s.second)
                section->SetValue("Key", 1);
        }
        NativeFile f;
        const uint64_t size = f.add(0x80000F, [&](ZenfaFileStruct& s) {
            return Native::WriteMetaTree(s, metadata, c.sectionsFlag);
        });
        f.finish();
        // With nothing to keep, the writer returns 0 and the file gets no directory entry, so
        // there is no block 0 to open and the case ends here.
        if (c.kept.isEmpty()) {
            EXPECT_EQ(size, 0u);
            EXPECT_TRUE(f.directory.empty());
            continue;
        }
        ASSERT_EQ(f.directory.size(), 1u);
        EXPECT_EQ(f.directory[0].size, size);
        // The length is given because the mark holds a zero byte, at which a plain C string would
        // end.
        EXPECT_EQ(f.blockBytes(0).left(2), QByteArray("/\0", 2));
        EXPECT_EQ(storedSections(f, 0), c.kept);
        MetaData::ptr_t read;
        auto window = f.block(0);
        ASSERT_TRUE(Native::ReadMetaBlock(*window, f.context, read));
        for (const QByteArray& name : c.kept)
            EXPECT_EQ(read->FindSection(name)->GetValue("Key").toInt(), 1) << name.constData();
    }
    NativeFile f;
    // A null tree writes nothing even when the capture sections are asked for.
    EXPECT_EQ(f.add(0x80000F, [](ZenfaFileStruct& s) { return Native::WriteMetaTree(s, {}, true); }),
              0u);
}

QImage gradientImage(int w, int h, bool alpha)
{
    QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x * 255 / w, y * 255 / h, (x + y) % 256, alpha ? (x * 7) % 256 : 255));
    return image;
}

TEST_F(NativeBlocks, ThumbnailBlockRoundTripsAndFits)
{
    struct Case {
        int width, height, size;
        uint32_t codec;
        QSize expected;
    };
    // A picture within the limit keeps its size; a larger one is scaled until its longer side
    // equals the limit. 300x100 at 256 gives 256 by 256 * 100 / 300 = 85, and 100x200 at 50 gives
    // 25x50.
    const std::vector<Case> cases = {
        {100, 50, 256, 0, {100, 50}}, {100, 50, 256, 2, {100, 50}}, {300, 100, 256, 2, {256, 85}},
        {100, 50, 256, 3, {100, 50}}, {100, 200, 50, 1, {25, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " codec " << c.codec);
        const QImage image = gradientImage(c.width, c.height, false);
        NativeFile f;
        // The thumbnail writer takes no codec argument, so the kind has to be set on the file
        // before the block is added.
        Native::SelectCodec(*f.file, c.codec);
        f.add(0x800013, [&](ZenfaFileStruct& s) { return Native::WriteThumbnailBlock(s, image); });
        f.finish();
        ASSERT_EQ(f.directory.size(), 2u); // the block and its tiles
        EXPECT_EQ(f.file->tileList.front().codecKind, c.codec);
        QImage out;
        auto window = f.block(0);
        Native::ReadPlaneThumbnail(*window, f.context, out, c.size);
        ASSERT_EQ(out.size(), c.expected);
        // A scaled thumbnail has no pixel-by-pixel partner in the source, so those cases check
        // only its size.
        if (out.size() != image.size())
            continue;
        // Lossless kinds give the pixels back; the lossy one keeps within the codec's mean error.
        int worst = 0;
        double sum = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const QRgb a = image.pixel(x, y), b = out.pixel(x, y);
                // Alpha is left out because the source picture is opaque.
                for (int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)}) {
                    worst = std::max(worst, std::abs(d));
                    sum += std::abs(d);
                }
            }
        if (c.codec == 3)
            EXPECT_LE(sum / (3.0 * c.width * c.height), 6.0);
        else
            EXPECT_EQ(worst, 0);
    }
}

TEST_F(NativeBlocks, ThumbnailThatDoesNotRenderIsDamaged)
{
    // A plane record without channels reads as an empty plane, which renders no picture.
    NativeFile f;
    // The returned size must cover both parts, the four-byte zero and the empty block directory
    // behind it.
    f.add(0x800013, [](ZenfaFileStruct& s) {
        s.WriteUInt32(0);
        return uint64_t(4) + Native::WriteBlockDirectory(s, {});
    });
    f.finish();
    QImage out;
    auto window = f.block(0);
    EXPECT_EQ(errorOf([&] { Native::ReadPlaneThumbnail(*window, f.context, out, 256); }),
              "Damaged file!");
    // The failed read must leave the caller's image null, not half filled.
    EXPECT_TRUE(out.isNull());
}

// A JPEG stream made by cjpeg, stored as a block, decodes to djpeg's pixels.
TEST_F(NativeBlocks, JpegThumbnailGivesTheReferenceDecodersPixels)
{
    const QString cjpeg = QStandardPaths::findExecutable("cjpeg"),
                  djpeg = QStandardPaths::findExecutable("djpeg");
    if (cjpeg.isEmpty() || djpeg.isEmpty())
        GTEST_SKIP() << "libjpeg-turbo-progs is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage source = gradientImage(64, 48, false).convertToFormat(QImage::Format_RGB888);
    ASSERT_TRUE(source.save(dir.filePath("in.ppm"), "PPM"));
    QProcess p;
    p.start(cjpeg, {"-quality", "85", "-outfile", dir.filePath("in.jpg"), dir.filePath("in.ppm")});
    ASSERT_TRUE(p.waitForFinished(30000));
    p.start(djpeg, {"-ppm", "-outfile", dir.filePath("ref.ppm"), dir.filePath("in.jpg")});
    ASSERT_TRUE(p.waitForFinished(30000));
    QFile jpegFile(dir.filePath("in.jpg"));
    ASSERT_TRUE(jpegFile.open(QIODevice::ReadOnly));
    const QByteArray jpeg = jpegFile.readAll();
    const QImage reference(dir.filePath("ref.ppm"), "PPM");
    ASSERT_EQ(reference.size(), QSize(64, 48));

    NativeFile f;
    f.add(0x800003, [&](ZenfaFileStruct& s) {
        s.WriteData(jpeg.constData(), jpeg.size());
        return uint64_t(jpeg.size());
    });
    // A block after it: the decoder must not read on into it.
    f.add(0x800099, [](ZenfaFileStruct& s) {
        s.WriteData("\xFF\xD9\xFF\xD9", 4);
        return uint64_t(4);
    });
    f.finish();
    QImage out;
    auto window = f.block(0);
    // 64x48 fits within 160, so the picture comes back unscaled and can be compared with the
    // reference pixel by pixel.
    Native::ReadJpegThumbnail(*window, out, 160);
    ASSERT_EQ(out.size(), QSize(64, 48));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(out.pixel(x, y) & 0xFFFFFF, reference.pixel(x, y) & 0xFFFFFF) << x << "," << y;
    // A new window starts at the beginning of the block again; the limit of 32 then halves 64x48
    // to 32x24.
    auto again = f.block(0);
    Native::ReadJpegThumbnail(*again, out, 32);
    EXPECT_EQ(out.size(), QSize(32, 24));

    // Cut short, the stream fails with the reader's error rather than reading past the block.
    NativeFile cut;
    cut.add(0x800003, [&](ZenfaFileStruct& s) {
        s.WriteData(jpeg.constData(), 200);
        return uint64_t(200);
    });
    cut.finish();
    // Only the fact of a failure is checked here, not its wording, since "(none)" is the text that
    // stands for no error.
    auto shortWindow = cut.block(0);
    EXPECT_NE(errorOf([&] { Native::ReadJpegThumbnail(*shortWindow, out, 160); }), "(none)");
}

} // namespace
