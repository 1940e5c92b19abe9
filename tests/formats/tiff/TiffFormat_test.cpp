// The TIFF format as the registry sees it: the probe, the operation table's answers, the read
// operations' failures and log lines, image information, the profile a load ends with and the
// layer mask.

#include "support/QtApplication.h"
#include "support/TiffFixtures.h"

#include "colour/ProfileRegistry.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/tiff/FileFormatTiff.h"
#include "formats/tiff/FileSaveOptionsTiff.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using vftest::TiffSpec;
using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;

namespace {

// Holds ordinary data in memory but reports itself as sequential, which is enough to reach the
// refusal of devices that cannot seek.
class SequentialBuffer : public QBuffer {
public:
    bool isSequential() const override { return true; }
};

// A global because a Qt message handler is a plain function pointer and cannot carry a reference
// to a test's own list.
QStringList g_log;

// Keeps critical messages and drops the rest. While it is installed nothing reaches the usual
// output.
void collectLog(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg)
        g_log << message;
}

// The single block holds one byte per pixel for the size given here. A test that later changes the
// width, depth or sample count keeps this block unless it replaces it, which suits files that
// should fail before their pixels matter.
TiffSpec grayImage(uint32_t width, uint32_t height, uint8_t value = 90)
{
    TiffSpec s;
    s.width = width;
    s.height = height;
    s.blocks = {QByteArray(int(width * height), char(value))};
    return s;
}

// Each test gets a new fixture and with it a new FileFormatTiff, so a last error cannot carry over
// from one test to another.
class TiffFormat : public ::testing::Test {
protected:
    void SetUp() override { vftest::offscreenApplication<QGuiApplication>(); }

    // The buffer is handed over unopened, so LoadPlane has to open it itself. The results land in
    // the caller's objects, and without a preview pointer no preview is requested.
    bool load(const QByteArray& bytes, PixelPlane& plane, Zenfa::CMM::cProfile::ptr_t& profile,
              Zenfa::Document::MetaData::ptr_t& metadata, QImage* preview = nullptr)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        return format.LoadPlane(&buffer, plane, profile, metadata, preview, nullptr);
    }

    // Callers compare the returned pointer with the one a load yields, so those tests require the
    // very object the manager holds and not an equal copy.
    static Zenfa::CMM::cProfile::ptr_t builtIn(const char* name)
    {
        return Zenfa::DataStorage::cManagerCMM_Profile::instance()->GetProfile(QString::fromLatin1(name));
    }

    FileFormatTiff format;
};

} // namespace

TEST_F(TiffFormat, Probe)
{
    // A big-endian file, used under several names below so that the name or the kind of device is
    // what decides.
    const QByteArray mm = vftest::makeTiff([] {
        TiffSpec s = grayImage(2, 2);
        s.littleEndian = false;
        return s;
    }());
    QByteArray bigTiff = vftest::makeTiff(grayImage(2, 2));
    // Byte 2 is the low byte of the version number in a little-endian header. Raising it from 42
    // to 43 turns the header into a BigTIFF one.
    bigTiff[2] = 0x2B;
    QTemporaryDir dir;
    // The QFile is destroyed on return, which closes it and flushes the bytes before the probe
    // opens the path.
    auto saved = [&](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    };
    // The device is a factory, so each one is made when its turn comes and freed after its checks.
    // The error is compared only where the probe should refuse.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QIODevice>()> device;
        bool ok;
        const char* error;
    };
    // The same bytes pass or fail by name alone. The ending is matched without regard to case and
    // without needing a dot, so "motif" is accepted, while a device without a file name is judged
    // by its content.
    const Case cases[] = {
        {"picture.TIFF, MM", [&] { return std::make_unique<QFile>(saved("picture.TIFF", mm)); }, true, ""},
        {"picture.png", [&] { return std::make_unique<QFile>(saved("picture.png", mm)); }, false,
         "Bad File Format"},
        {"a name ending in motif", [&] { return std::make_unique<QFile>(saved("motif", mm)); }, true, ""},
        {"memory buffer, any name",
         [&] {
             auto b = std::make_unique<QBuffer>();
             b->setData(mm);
             b->setObjectName("picture.png");
             return std::unique_ptr<QIODevice>(std::move(b));
         },
         true, ""},
        {"picture.png opened from its descriptor, without a name",
         [&] {
             // Opening from a descriptor leaves the QFile without a name, so the .png ending is
             // out of sight. AutoCloseHandle makes the QFile close the descriptor.
             auto f = std::make_unique<QFile>();
             const int fd = ::open(QFile::encodeName(saved("descriptor.png", mm)).constData(), O_RDONLY);
             f->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
             return std::unique_ptr<QIODevice>(std::move(f));
         },
         true, ""},
        {"BigTIFF", [&] { return std::make_unique<QFile>(saved("big.tif", bigTiff)); }, false,
         "Bad File Format"},
        {"missing file", [&] { return std::make_unique<QFile>(dir.filePath("none.tif")); }, false,
         "Can not open file"},
        {"sequential",
         [&] {
             auto b = std::make_unique<SequentialBuffer>();
             b->setData(mm);
             return std::unique_ptr<QIODevice>(std::move(b));
         },
         false, "File is sequential!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker for the last error: an accepted probe must leave it in place and a refused one
        // must replace it.
        format.SetLastError(QStringLiteral("before"));
        const std::unique_ptr<QIODevice> device = c.device();
        EXPECT_EQ(format.Check(device.get()), c.ok);
        EXPECT_EQ(format.GetLastError(), c.ok ? QStringLiteral("before") : QString::fromLatin1(c.error));
        // A load may follow on the same device, so an accepted probe has to leave it at the start.
        if (c.ok) {
            EXPECT_EQ(device->pos(), 0);
        }
    }
    // A null device is refused too, but in contrast to the refusals above it leaves the last error
    // as it was.
    format.SetLastError(QStringLiteral("before"));
    EXPECT_FALSE(format.Check(nullptr));
    EXPECT_EQ(format.GetLastError(), QStringLiteral("before"));
}

TEST_F(TiffFormat, OperationTable)
{
    EXPECT_EQ(format.GetFormatFlags(), 0u);
    EXPECT_EQ(format.GetExtension(), QByteArray("tif"));
    EXPECT_EQ(format.GetFilterString(), QByteArray("Tagged Image File Format (*.tif *.tiff)"));
    EXPECT_EQ(format.GetCapabilities(), 31u);
    EXPECT_EQ(format.GetMaxDimension(), 0xFFFFFFFFu);
    EXPECT_EQ(format.GetFormatId(), 4);
    // Models 1 to 4 are kept, and the other values tried here, 0, 5 and 9, turn into 2.
    const std::pair<int, int> models[] = {{0, 2}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 2}, {9, 2}};
    for (const auto& [in, out] : models)
        EXPECT_EQ(format.GetSaveColorModel(in), out) << in;
    // -1 to -3 are kept, -4 becomes -3, and values that are not negative become -1.
    const std::pair<int, int> types[] = {{-1, -1}, {-2, -2}, {-3, -3}, {-4, -3}, {0, -1}, {7, -1}};
    for (const auto& [in, out] : types)
        EXPECT_EQ(format.GetSaveDataType(in), out) << in;
    // The four sets 0x2, 0x1C, 0x1E0 and 0xE00 come back with 0x2000 added. 0x1E, which mixes two
    // of them, gives 0x201C, as do 0 and 0x1000, and the stray bit in 0x4002 is dropped.
    const std::pair<uint32_t, uint32_t> channels[] = {{0x2, 0x2002},   {0x2002, 0x2002}, {0x1E0, 0x21E0},
                                                      {0xE00, 0x2E00}, {0x1C, 0x201C},   {0x1000, 0x201C},
                                                      {0x1E, 0x201C},  {0x0, 0x201C},    {0x4002, 0x2002}};
    for (const auto& [in, out] : channels)
        EXPECT_EQ(format.GetSaveChannels(in), out) << std::hex << in;

    // The TIFF record, without its panel; a save without a device is refused.
    FileSaveOptionsPtr options = format.CreateSaveOptions(2, -1, Zenfa::ISize(4, 4), 0x1F, 0, QString());
    // The cast checks the concrete type behind the base pointer. It must be fatal, since the next
    // lines use the record.
    ASSERT_TRUE(dynamic_cast<FileSaveOptionsTiff*>(options.get()));
    EXPECT_FALSE(options->widget);
    EXPECT_FALSE(format.Save(options, nullptr));
    EXPECT_EQ(format.GetLastError(), QStringLiteral("Can not create TiffFileStruct!"));
}

// A failed load: false, the message as the last error, and one critical log line.
TEST_F(TiffFormat, FailedLoadsAndTheirLogLines)
{
    // A size, but no strips or tiles anywhere.
    const QByteArray noImage = vftest::makeTiffChain(
        {{vftest::noImage(), {vftest::longTag(256, 2), vftest::longTag(257, 2)}, {}, {}}});
    // The offset points far beyond the few bytes of the file, so the directory is read normally
    // and the failure comes with the strip.
    TiffSpec lost = grayImage(2, 2);
    lost.offsetsOverride = {0x7FFFFF00};
    TiffSpec jpeg2000 = grayImage(2, 2);
    jpeg2000.compression = 34712;
    TiffSpec deep = grayImage(2, 2);
    deep.bitsPerSample = 20;
    // RGB of 65535 samples, LZW, whose strip lies past the end: the directory refuses it before
    // any strip is read.
    TiffSpec samples = grayImage(2, 2);
    samples.photometric = 2;
    samples.samplesPerPixel = 65535;
    samples.compression = 5;
    samples.offsetsOverride = {0x7FFFFF00};
    // The size is changed after the 4-byte block was made, so the file stays tiny while claiming
    // 4.9 billion pixels. The expected message is about the size and not a read error, so the size
    // check has to come first.
    TiffSpec wide = grayImage(2, 2);
    wide.width = 70000;
    wide.height = 70000;
    struct Case {
        const char* name;
        QByteArray file;
        const char* error;
    };
    const Case cases[] = {
        {"no image directory", noImage, "Damaged file!"},
        {"JPEG 2000", vftest::makeTiff(jpeg2000), "Unsupported compression: JP2000"},
        {"20 bits", vftest::makeTiff(deep), "Unsupported bit depth!"},
        {"too large", vftest::makeTiff(wide), "Image is too large!"},
        {"65535 samples", vftest::makeTiff(samples), "Damaged file!"},
        {"strip past the end", vftest::makeTiff(lost), "Read error!"},
    };
    // The list outlives a test, so it is emptied before the handler starts filling it.
    g_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectLog);
    // The loop uses EXPECT throughout: a fatal failure here would leave the test with the handler
    // still installed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata;
        EXPECT_FALSE(load(c.file, plane, profile, metadata));
        EXPECT_EQ(format.GetLastError(), QString::fromLatin1(c.error));
    }
    // Reading information logs nothing.
    QBuffer buffer;
    buffer.setData(noImage);
    ImageInfo info;
    // Uses a file whose load has just failed and logged, while the handler is still active, so a
    // line from this call would upset the count below.
    EXPECT_FALSE(format.GetImageInfo(&buffer, &info));
    qInstallMessageHandler(previous);
    // One line per case and none from GetImageInfo. It is fatal because the loop below indexes the
    // log by case number.
    ASSERT_EQ(g_log.size(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(g_log[int(i)],
                  QStringLiteral("FileFormatTiff::LoadPlane() : exception caught %1\n").arg(cases[i].error));
}

TEST_F(TiffFormat, ImageInfoIsTurnedByTheOrientation)
{
    TiffSpec s;
    s.width = 3000;
    s.height = 2000;
    s.blocks = {QByteArray(16, '\0')}; // information reads no pixels
    // Orientation 6 is a quarter turn, so the reported width and height change places.
    s.orientation = 6;
    s.bitsPerSample = 16;
    QBuffer buffer;
    buffer.setData(vftest::makeTiff(s));
    ImageInfo info;
    ASSERT_TRUE(format.GetImageInfo(&buffer, &info));
    EXPECT_EQ(info.width, 2000u);
    EXPECT_EQ(info.height, 3000u);
    EXPECT_EQ(info.bitsPerSample, 16u);
    EXPECT_EQ(info.channels, 1u);
    EXPECT_EQ(info.colorModel, 1u);

    // Orientation 4 is a vertical flip, which leaves the width and height as stored.
    s.orientation = 4;
    s.samplesPerPixel = 4;
    s.photometric = 5;
    // QBuffer does not accept new data while it is open, so it is closed before the second file
    // goes in.
    buffer.close();
    buffer.setData(vftest::makeTiff(s));
    ASSERT_TRUE(format.GetImageInfo(&buffer, &info));
    EXPECT_EQ(info.width, 3000u);
    EXPECT_EQ(info.channels, 4u);
    EXPECT_EQ(info.colorModel, 3u);
}

TEST_F(TiffFormat, LoadPlaneWithPreviewProfileAndOrientation)
{
    TiffSpec s;
    s.width = 600;
    s.height = 300;
    s.samplesPerPixel = 3;
    s.photometric = 2;
    s.orientation = 6;
    QByteArray rows;
    // Red follows x, green follows y and blue is constant. The coordinates are cut to 8 bits, so
    // both patterns start again after 256.
    for (uint32_t y = 0; y < s.height; ++y)
        for (uint32_t x = 0; x < s.width; ++x)
            rows += QByteArray(1, char(x & 0xFF)) + char(y & 0xFF) + char(0x40);
    s.blocks = {rows};
    const QByteArray file = vftest::makeTiff(s);

    PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata;
    QImage preview;
    ASSERT_TRUE(load(file, plane, profile, metadata, &preview)) << qPrintable(format.GetLastError());
    EXPECT_EQ(plane.size(), Zenfa::ISize(300, 600));
    EXPECT_EQ(plane.channels(), 0x201Cu);
    EXPECT_EQ(profile.get(), builtIn("*sRGB").get());
    // The preview image is the turned preview plane, at most 256 on its longer side.
    EXPECT_EQ(preview.size(), QSize(128, 256));
    // Blue is the same in the whole picture, so the expected value does not depend on which pixels
    // the preview was made from.
    EXPECT_EQ(qBlue(preview.pixel(10, 10)), 0x40);

    // The same file without a preview must give an identical plane, so asking for a preview must
    // not affect the full image.
    PixelPlane plain;
    ASSERT_TRUE(load(file, plain, profile, metadata));
    EXPECT_EQ(vftest::planeElements(plain), vftest::planeElements(plane));
}

// An embedded CMYK profile on an RGB directory gives way to the RGB default.
TEST_F(TiffFormat, ProfileOfTheWrongColourSpace)
{
    // The built-in profile is copied by saving and reloading it, so the new description goes into
    // the copy and not into the object the manager shares.
    Zenfa::CMM::cProfile::ptr_t cmyk(new Zenfa::CMM::cProfile());
    {
        QBuffer saved;
        ASSERT_TRUE(builtIn("*CMYK")->SaveToDevice(&saved));
        ASSERT_TRUE(cmyk->LoadFromMemory(saved.data().constData(), saved.data().size()));
    }
    ASSERT_TRUE(cmyk->SetTextTag(Zenfa::CMM::iccSignature("desc"), QStringLiteral("Press CMYK")));
    QBuffer icc;
    ASSERT_TRUE(cmyk->SaveToDevice(&icc));
    TiffSpec s = grayImage(2, 2);
    s.samplesPerPixel = 3;
    s.photometric = 2;
    s.blocks = {QByteArray(12, '\x20')};
    // Tag 34675 holds the ICC profile, stored with type 7, undefined bytes.
    vftest::TiffDirectory directory{s, {{34675, 7, {}, icc.data()}}, {}, {}};
    PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata;
    ASSERT_TRUE(load(vftest::makeTiffChain({directory}), plane, profile, metadata));
    EXPECT_EQ(profile.get(), builtIn("*sRGB").get());
}

TEST_F(TiffFormat, LoadMask)
{
    TiffSpec image = grayImage(4, 2, 10);
    // One bit per pixel, with each row starting a new byte: the top four bits of 0xA0 are 1010 and
    // of 0x50 are 0101, which load as 255, 0, 255, 0 and 0, 255, 0, 255.
    TiffSpec mask = grayImage(4, 2);
    mask.photometric = 4;
    mask.bitsPerSample = 1;
    mask.blocks = {QByteArray("\xA0\x50", 2)};
    // Three pixels still fit one byte per row, so the block stays valid and the width is the one
    // thing that rules this mask out.
    TiffSpec otherSize = mask;
    otherSize.width = 3;
    // Tag 254 tells what kind of image a directory holds; the value 4 marks a transparency mask.
    const vftest::TiffTag maskKind = vftest::longTag(254, 4);
    const QByteArray withMask = vftest::makeTiffChain({{image, {}, {}, {}}, {mask, {maskKind}, {}, {}}});
    const QByteArray wrongSize =
        vftest::makeTiffChain({{image, {}, {}, {}}, {otherSize, {maskKind}, {}, {}}});

    // Without a mask of the image's size: false, the mask untouched.
    for (const QByteArray& file : {vftest::makeTiff(image), wrongSize}) {
        DataChannel channel(Zenfa::ISize(4, 2), -1);
        // 33 is neither of the values a one-bit mask loads as, so a partly written channel could
        // not pass for an untouched one.
        const uint8_t value = 33;
        channel.fillRect(channel.rect(), &value);
        QBuffer buffer;
        buffer.setData(file);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_FALSE(format.LoadMask(&buffer, channel));
        uint8_t seen = 0;
        EXPECT_TRUE(channel.isUniform(&seen));
        EXPECT_EQ(seen, 33);
    }

    // With one: the mask takes it, a channel sharing the mask's tiles keeps them.
    DataChannel channel(Zenfa::ISize(4, 2), -1);
    // The copy is made before the load and shares its tiles with the channel. Writing the mask
    // into those tiles in place would change the copy too, which the last check would catch.
    const DataChannel shared(channel);
    QBuffer buffer;
    buffer.setData(withMask);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(format.LoadMask(&buffer, channel));
    PixelPlane read(channel, 1);
    EXPECT_EQ(vftest::planeElements(read), (std::vector<uint32_t>{255, 0, 255, 0, 0, 255, 0, 255}));
    // Starts at 1 so that the expected 0 has to come from isUniform and not from the variable's
    // initial value.
    uint8_t seen = 1;
    EXPECT_TRUE(shared.isUniform(&seen));
    EXPECT_EQ(seen, 0);
}
