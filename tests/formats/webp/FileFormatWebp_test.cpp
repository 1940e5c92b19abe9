// The WebP format against libwebp's own programs: files made by cwebp and webpmux load to what
// dwebp decodes, with their profile and metadata chunks; saved files decode exactly (lossless),
// hold the bitstream libwebp makes from the same pixels and configuration, and pass webpinfo.

#include "colour/cProfile.h"
#include "document/MetaData.h"
#include "document/Scriptable.h"
#include "formats/webp/FileFormatWebp.h"
#include "formats/webp/FileSaveOptionsWebp.h"
#include "frame/ProgressData.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "support/CancelAtStep.h"
#include "support/ChildProcess.h"
#include "support/LcmsProfile.h"
#include "support/QtApplication.h"

#include <webp/decode.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::Document::MetaData;

namespace {

// Pixels are packed R, G, B, A bytes, row after row with no padding, so pixels.size() is width *
// height * 4. Every source of pixels in these tests is brought to this layout so that a plain byte
// comparison is enough.
struct Rgba {
    int width = 0;
    int height = 0;
    QByteArray pixels;
};

Rgba planePixels(const PixelPlane& plane)
{
    // The buffer is sized before the read because tGetData writes straight into it, with a row
    // stride of width * 4 bytes.
    Rgba out{plane.width(), plane.height(), QByteArray(plane.width() * plane.height() * 4, '\0')};
    Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, 0, plane.width(), plane.height()),
                                             out.pixels.data(), unsigned(plane.width() * 4),
                                             PixelFormat(0x201C, -1));
    return out;
}

// A w x h plane of the channels whose sample c of pixel (x, y) is (x * 37 + y * 11 + c * 60) % 256,
// alpha (x * 40 + y * 7) % 256 with a column of alpha 0 under varied colours.
PixelPlane makePlane(uint32_t channels, int w, int h)
{
    PixelPlane plane(channels, -1, ISize(w, h), nullptr);
    // The sample count comes from the plane's own format, so the same helper fills gray, CMYK, Lab
    // and RGB planes, with or without alpha.
    const PixelFormat format = plane.pixelFormat(0x1FFFE);
    const int n = int(format.count());
    std::vector<uint8_t> row(size_t(w) * size_t(n));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < n; ++c) {
                // Alpha is the last sample of a pixel, and only when the channel mask has bit
                // 0x2000. For 0x1C the last sample is an ordinary colour.
                const bool alpha = c == n - 1 && (channels & 0x2000);
                // With 0x201C, pixel (2, 1) gets alpha 2 * 40 + 7 = 87 and second colour 74 + 11 +
                // 60 = 145. Column x == 1 has alpha 0 but still carries colours, which reveals an
                // encoder that discards colour under full transparency.
                row[size_t(x * n + c)] =
                    uint8_t(alpha ? (x == 1 ? 0 : (x * 40 + y * 7) % 256) : (x * 37 + y * 11 + c * 60) % 256);
            }
        // Rows are stored one at a time from the packed row buffer, and the rectangle from y to y
        // + 1 covers exactly one row.
        Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, y, w, y + 1), row.data(), unsigned(w * n),
                                                 format);
    }
    return plane;
}

// A progress record that notes the step total of each stage it counts in and the steps counted.
class StepLog : public Zenfa::DataStorage::ProgressData {
public:
    void step() override
    {
        // The total is noted before the base class counts the step, one entry per step. A single
        // stage of 13 that is fully counted therefore leaves thirteen entries of 13.
        totals.push_back(total.load());
        Zenfa::DataStorage::ProgressData::step();
    }
    std::vector<int32_t> totals;
};

// The chunk identifiers of a RIFF file in order.
std::vector<std::string> chunkIds(const QByteArray& file)
{
    std::vector<std::string> ids;
    // The first chunk follows the 12 bytes of "RIFF", the file size and "WEBP".
    int at = 12;
    // A chunk header takes 8 bytes, so the loop ends when fewer remain and the size bytes below
    // are never read past the end.
    while (at + 8 <= file.size()) {
        ids.push_back(file.mid(at, 4).toStdString());
        // Sizes are little-endian. The uint8_t casts matter because char may be signed, and a byte
        // such as 0xF0 would otherwise smear ones over the higher bits.
        const uint32_t size = uint8_t(file[at + 4]) | uint8_t(file[at + 5]) << 8 |
                              uint8_t(file[at + 6]) << 16 | uint32_t(uint8_t(file[at + 7])) << 24;
        // RIFF pads odd payloads to an even length without counting the pad byte in the size. A
        // size of 5 moves the position by 8 + 5 + 1 = 14.
        at += 8 + int(size + (size & 1));
    }
    return ids;
}

// Gives the payload of the named chunk without its header. The result is empty when the chunk is
// absent and also when the file cannot be parsed. The name needs all four characters, including
// the trailing space in "XMP ".
QByteArray muxChunk(const QByteArray& file, const char* fourcc)
{
    WebPData data{reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size())};
    // The 0 asks the mux not to copy the input, so file has to stay alive until WebPMuxDelete.
    WebPMux* mux = WebPMuxCreate(&data, 0);
    QByteArray out;
    WebPData chunk{nullptr, 0};
    // The mux lends the chunk's bytes, so they are copied into out before the mux is deleted.
    if (mux && WebPMuxGetChunk(mux, fourcc, &chunk) == WEBP_MUX_OK)
        out = QByteArray(reinterpret_cast<const char*>(chunk.bytes), int(chunk.size));
    WebPMuxDelete(mux);
    return out;
}

// The chunks of the image (ALPH, VP8 or VP8L, with their headers) of a still file, as the mux
// hands out its first frame.
QByteArray imageBitstream(const QByteArray& file)
{
    // Comparing whole files would also compare the container, which differs as soon as a profile
    // or metadata is stored. This goes through the mux to a file of one frame and then collects
    // the image chunks alone.
    WebPData data{reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size())};
    WebPMux* mux = WebPMuxCreate(&data, 0);
    QByteArray frameFile;
    WebPMuxFrameInfo frame{};
    if (mux && WebPMuxGetFrame(mux, 1, &frame) == WEBP_MUX_OK) {
        // The frame arrives as a small WebP file of its own, with a RIFF header, which is why the
        // walk below starts at 12 again.
        frameFile =
            QByteArray(reinterpret_cast<const char*>(frame.bitstream.bytes), int(frame.bitstream.size));
        // Unlike the bytes from WebPMuxGetChunk, the frame's bitstream belongs to the caller and
        // must be released here.
        WebPDataClear(&frame.bitstream);
    }
    WebPMuxDelete(mux);
    QByteArray out;
    int at = 12;
    while (at + 8 <= frameFile.size()) {
        const QByteArray id = frameFile.mid(at, 4);
        const uint32_t size = uint8_t(frameFile[at + 4]) | uint8_t(frameFile[at + 5]) << 8 |
                              uint8_t(frameFile[at + 6]) << 16 | uint32_t(uint8_t(frameFile[at + 7])) << 24;
        // The span covers the 8-byte header, the payload and the pad byte, so both sides of a
        // comparison include the same framing.
        const int whole = 8 + int(size + (size & 1));
        // A VP8X chunk is left out because its flags describe the container rather than the coded
        // pixels.
        if (id == "ALPH" || id == "VP8 " || id == "VP8L")
            out += frameFile.mid(at, whole);
        at += whole;
    }
    return out;
}

// libwebp called directly with the writer's configuration on the same RGBA pixels.
QByteArray encodeDirectly(const Rgba& image, bool lossless, float quality)
{
    WebPConfig config;
    // Fills in libwebp's defaults first. The assignments after it must match what the writer sets,
    // since the results are compared byte for byte and a single different setting can change the
    // stream.
    WebPConfigInit(&config);
    config.lossless = lossless;
    config.quality = quality;
    config.method = 6;
    config.sns_strength = 0;
    config.filter_sharpness = 7;
    // Keeps the colours of pixels with alpha 0. Without it the encoder may replace them, and the
    // transparent column from makePlane would not survive a lossless round trip.
    config.exact = 1;
    WebPPicture picture;
    WebPPictureInit(&picture);
    // This has to be set before the import, because it decides whether the import stores ARGB or
    // converts to YUV. Lossless coding needs the ARGB samples. The width and height must also be
    // known by then.
    picture.use_argb = 1;
    picture.width = image.width;
    picture.height = image.height;
    WebPPictureImportRGBA(&picture, reinterpret_cast<const uint8_t*>(image.pixels.constData()),
                          image.width * 4);
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    // WebPMemoryWrite appends to the WebPMemoryWriter it finds in custom_ptr, so the two fields
    // have to be set together.
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    EXPECT_TRUE(WebPEncode(&config, &picture));
    // The bytes are copied out of the writer before it is cleared, since clearing frees its
    // memory.
    const QByteArray file(reinterpret_cast<const char*>(writer.mem), int(writer.size));
    WebPMemoryWriterClear(&writer);
    WebPPictureFree(&picture);
    return imageBitstream(file);
}

// Gives each test its own temporary directory and the paths of the four libwebp programs. The
// helpers take bare file names and place them in that directory. An ASSERT that fails in SetUp
// keeps the test body from running.
class WebpFormat : public ::testing::Test {
protected:
    void SetUp() override
    {
        vftest::offscreenApplication<QGuiApplication>();
        ASSERT_TRUE(m_dir.isValid());
        for (const char* name : {"cwebp", "dwebp", "webpmux", "webpinfo"}) {
            const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
            ASSERT_FALSE(path.isEmpty()) << name << " missing: run scripts/install-deps.sh";
            m_tools[name] = path.toStdString();
        }
    }

    std::string path(const std::string& name) const
    {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }

    // Runs one of the programs found in SetUp. A non-zero exit is recorded as a failure but the
    // test goes on. Both output streams are returned joined, so a caller can search the text
    // without knowing which stream a program prints to.
    std::string run(const char* tool, const std::vector<std::string>& args)
    {
        const vftest::ChildResult r = vftest::runChild(m_tools[tool], args);
        EXPECT_EQ(r.shellStatus(), 0) << tool << ": " << r.err;
        return r.out + r.err;
    }

    void writeFile(const std::string& name, const QByteArray& bytes)
    {
        QFile file(QString::fromStdString(path(name)));
        // An ASSERT in a helper leaves just the helper, so the calling test continues. The file is
        // closed when the QFile goes out of scope, which puts the bytes on disk before a program
        // is started on them.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray readFile(const std::string& name)
    {
        QFile file(QString::fromStdString(path(name)));
        // ASSERT cannot be used in a function that returns a value, so a failed open is recorded
        // here and the result is empty.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // A PNG picture of varied colours, with graded alpha when asked.
    void drawPng(const std::string& name, int w, int h, bool alpha)
    {
        // ARGB32 holds colours that are not multiplied by alpha, so pixels with low alpha keep
        // their full colour. Pixel (30, 2) with alpha is red 690 % 256 = 178, green 82, blue 60
        // and alpha 272 % 256 = 16.
        QImage picture(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture.setPixel(
                    x, y,
                    qRgba((x * 23) % 256, (y * 41) % 256, (x * y) % 256, alpha ? (x * 9 + y) % 256 : 255));
        ASSERT_TRUE(picture.save(QString::fromStdString(path(name))));
    }

    // dwebp's own decoding of a file, as RGBA.
    Rgba dwebp(const std::string& name)
    {
        // The PAM output is a text header followed by raw samples, which can be taken over without
        // another image decoder.
        run("dwebp", {"-quiet", "-pam", path(name), "-o", path(name + ".pam")});
        const QByteArray pam = readFile(name + ".pam");
        // The header ends with "ENDHDR" and a newline, 7 bytes in all, so the samples start at end
        // + 7. The lines before it supply the width and height.
        const int end = pam.indexOf("ENDHDR\n");
        Rgba out;
        for (const QByteArray& line : pam.left(end).split('\n')) {
            if (line.startsWith("WIDTH "))
                out.width = line.mid(6).toInt();
            if (line.startsWith("HEIGHT "))
                out.height = line.mid(7).toInt();
        }
        out.pixels = pam.mid(end + 7);
        return out;
    }

    // Holds everything a load hands back, so a test can examine the error text and the untouched
    // outputs of a failed load as well as a good result.
    struct Loaded {
        bool ok = false;
        QString error;
        PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        MetaData::ptr_t metadata;
        QImage preview;
    };

    // Loads from memory through a new format object. The profile passed in as profileBefore is
    // what the load starts with, which lets a test tell a profile that was left alone from one
    // that was replaced.
    Loaded load(const QByteArray& bytes, Zenfa::DataStorage::ProgressData* progress = nullptr,
                const Zenfa::CMM::cProfile::ptr_t& profileBefore = {})
    {
        QByteArray copy = bytes;
        // The buffer is handed over unopened, so LoadPlane has to open the device itself. The copy
        // is there because QBuffer wants a byte array it may modify.
        QBuffer buffer(&copy);
        FileFormatWebp format;
        Loaded result;
        result.metadata = new MetaData();
        result.profile = profileBefore;
        result.ok = format.LoadPlane(&buffer, result.plane, result.profile, result.metadata, &result.preview,
                                     progress);
        result.error = format.GetLastError();
        return result;
    }

    struct Saved {
        bool ok = false;
        QString error;
        QByteArray bytes;
    };

    // The defaults describe a lossy save at quality 75 with profile and metadata switched on but
    // no metadata object. A test changes just the fields it is about.
    struct SaveRequest {
        uint32_t available = 0x1C;
        bool lossless = false;
        uint32_t quality = 75;
        bool useProfile = true;
        bool useExif = true;
        MetaData::ptr_t metadata;
        Zenfa::DataStorage::ProgressData* progress = nullptr;
        QIODevice* device = nullptr;
    };

    // As a caller drives a save: the record, the export, the conversion, the device and Save.
    Saved save(const PixelPlane& image, const SaveRequest& request)
    {
        FileFormatWebp format;
        // The order of calls matters: the options are created, then adjusted, and only then passed
        // to ExportImage, PrepareSaveImage and Save, so that the later steps see the adjusted
        // values.
        FileSaveOptionsPtr options =
            format.CreateSaveOptions(2, -1, image.size(), request.available, 0, QString());
        auto* record = dynamic_cast<FileSaveOptionsWebp*>(options.get());
        EXPECT_NE(record, nullptr);
        record->Lostless = request.lossless;
        record->Quality = request.quality;
        record->SetUsedProfile(request.useProfile);
        record->SetUsedExif(request.useExif);
        format.ExportImage(options, image, Zenfa::CMM::cProfile::ptr_t(), request.metadata);
        format.PrepareSaveImage(options);
        Saved saved;
        QBuffer buffer(&saved.bytes);
        buffer.open(QIODevice::WriteOnly);
        // When a request brings its own device, nothing goes into buffer and saved.bytes stays
        // empty. Either device is already open for writing when Save gets it.
        options->device = request.device ? request.device : &buffer;
        saved.ok = format.Save(options, request.progress);
        saved.error = format.GetLastError();
        return saved;
    }

    QTemporaryDir m_dir;
    // Maps a program's bare name to its full path. SetUp fills it and run reads it.
    std::map<std::string, std::string> m_tools;
};

void expectSamePixels(const Rgba& got, const Rgba& expected)
{
    // Dimensions are compared before the bytes, so a wrong size is reported as such. The byte
    // arrays are compared inside EXPECT_TRUE, which keeps a mismatch from printing both pictures
    // in full.
    ASSERT_EQ(got.width, expected.width);
    ASSERT_EQ(got.height, expected.height);
    ASSERT_EQ(got.pixels.size(), expected.pixels.size());
    EXPECT_TRUE(got.pixels == expected.pixels);
}

} // namespace

TEST_F(WebpFormat, LoadsWhatDwebpDecodes)
{
    struct Case {
        const char* name;
        bool alpha;
        std::vector<std::string> options;
    };
    // The reference is another decode of the same file, so losses made by cwebp do not matter. Any
    // difference comes from the loading side.
    const Case cases[] = {
        {"lossy", false, {"-q", "80"}},
        {"lossless", false, {"-lossless"}},
        {"lossy-alpha", true, {"-q", "60", "-alpha_q", "90"}},
        {"lossless-alpha", true, {"-lossless", "-exact"}},
    };
    // An empty profile that serves as a marker. The check further down compares pointers, so it
    // would notice even a replacement with equal content.
    const Zenfa::CMM::cProfile::ptr_t sentinel(new Zenfa::CMM::cProfile());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string png = std::string(c.name) + ".png";
        const std::string webp = std::string(c.name) + ".webp";
        // Both dimensions are odd on purpose for the lossy cases, where chroma has half the
        // resolution. A width of 37 has 19 chroma columns, the last of which covers a single pixel
        // column.
        drawPng(png, 37, 21, c.alpha);
        std::vector<std::string> args = c.options;
        // The options come first, then the input and output, so each case needs to list only what
        // sets it apart.
        args.insert(args.end(), {"-quiet", path(png), "-o", path(webp)});
        run("cwebp", args);
        const QByteArray file = readFile(webp);

        const Loaded loaded = load(file, nullptr, sentinel);
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        // Opaque files load into a plane with an alpha channel too, while GetImageInfo below
        // reports 3 channels for them.
        EXPECT_EQ(loaded.plane.channels(), 0x201Cu);
        expectSamePixels(planePixels(loaded.plane), dwebp(webp));
        // No "ICCP" chunk: the caller's profile stays, the plane has none.
        EXPECT_EQ(loaded.profile.get(), sentinel.get());
        EXPECT_FALSE(loaded.plane.profile());
        auto& standard = loaded.metadata->FindSection("/STD");
        ASSERT_TRUE(standard);
        EXPECT_EQ(standard->GetValue("Width"), QVariant(37));
        EXPECT_EQ(standard->GetValue("Height"), QVariant(21));
        EXPECT_EQ(loaded.preview.size(), QSize(37, 21));

        FileFormatWebp format;
        QByteArray copy = file;
        // One buffer serves the three calls that follow, so none of them may rely on a freshly
        // made device.
        QBuffer buffer(&copy);
        ImageInfo info;
        // A value no 8-bit picture would give, so the 8 expected below must have been written by
        // GetImageInfo.
        info.bitsPerSample = 99;
        ASSERT_TRUE(format.GetImageInfo(&buffer, &info));
        EXPECT_EQ(info.width, 37u);
        EXPECT_EQ(info.height, 21u);
        EXPECT_EQ(info.bitsPerSample, 8u);
        EXPECT_EQ(info.channels, c.alpha ? 4u : 3u);
        EXPECT_EQ(info.colorModel, 2u);
        EXPECT_EQ(format.GetThumbnailSizes(&buffer), QList<QSize>{QSize(37, 21)});
        QImage thumbnail;
        ASSERT_TRUE(format.LoadThumbnail(&buffer, &thumbnail, 10, nullptr));
        // The size argument limits the longer side: a picture 37 wide and 21 high becomes 10 wide,
        // with the height scaled down along with it.
        EXPECT_EQ(std::max(thumbnail.width(), thumbnail.height()), 10);
    }
}

TEST_F(WebpFormat, ThumbnailOfALargePictureShowsItAtItsSize)
{
    // Four flat quarters, far larger than the thumbnail: the picture stays at the thumbnail size.
    const QRgb colours[4] = {qRgb(250, 10, 10), qRgb(10, 250, 10), qRgb(10, 10, 250), qRgb(240, 240, 20)};
    QImage picture(640, 320, QImage::Format_RGB32);
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 640; ++x)
            picture.setPixel(x, y, colours[(y / 160) * 2 + x / 320]);
    ASSERT_TRUE(picture.save(QString::fromStdString(path("quarters.png"))));
    run("cwebp", {"-quiet", "-lossless", path("quarters.png"), "-o", path("quarters.webp")});
    QByteArray file = readFile("quarters.webp");
    // The widths scale by 1/10, 5/32 and 1/2, so one ratio is not a whole-number reduction.
    for (int side : {64, 100, 320}) {
        SCOPED_TRACE(side);
        FileFormatWebp format;
        QBuffer buffer(&file);
        QImage thumbnail;
        ASSERT_TRUE(format.LoadThumbnail(&buffer, &thumbnail, uint32_t(side), nullptr));
        ASSERT_EQ(thumbnail.size(), QSize(side, side / 2));
        for (int k = 0; k < 4; ++k) {
            // Samples the middle of quarter k. For side 100 and k = 3 that is x = 50 + 25 = 75 and
            // y = 25 + 12 = 37, in a thumbnail of 100 x 50. The tolerance of 2 leaves room for
            // rounding in the scaling.
            const QRgb got = thumbnail.pixel((k % 2) * side / 2 + side / 4, (k / 2) * side / 4 + side / 8);
            EXPECT_NEAR(qRed(got), qRed(colours[k]), 2) << k;
            EXPECT_NEAR(qGreen(got), qGreen(colours[k]), 2) << k;
            EXPECT_NEAR(qBlue(got), qBlue(colours[k]), 2) << k;
        }
    }
}

TEST_F(WebpFormat, ChunksReachTheProfileAndTheMetadata)
{
    // The tests build files with an ICC, an EXIF and an XMP chunk in turn, and then follow each to
    // the place where a load delivers it.
    const vftest::LcmsProfile lcms;
    ASSERT_FALSE(lcms.bytes.isEmpty());
    writeFile("profile.icc", lcms.bytes);
    drawPng("picture.png", 16, 12, true);
    run("cwebp", {"-quiet", "-lossless", path("picture.png"), "-o", path("plain.webp")});

    // An EXIF block of IFD0 only, in big-endian order.
    QByteArray exif("MM\0\x2A\0\0\0\x08\0\x02"
                    "\x01\x0F\0\x02\0\0\0\x04Sun\0"
                    "\x01\x12\0\x03\0\0\0\x01\0\x03\0\0"
                    "\0\0\0\0",
                    38);
    // The block was given its length of 38 explicitly because it contains zero bytes. As a plain C
    // string it would end after "MM".
    writeFile("block.exif", exif);
    // The accented letter takes two bytes in UTF-8, so reading the chunk in a one-byte encoding
    // would show up as a changed text.
    const QString packet = QStringLiteral("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                                          "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF/>\u00e9</x:xmpmeta>"
                                          "<?xpacket end='w'?>");
    writeFile("packet.xmp", packet.toUtf8());
    // Each call adds one chunk to the previous result, so all.webp ends up with the three of them.
    // The unchanged plain.webp is used again for the broken profile.
    run("webpmux", {"-set", "icc", path("profile.icc"), path("plain.webp"), "-o", path("icc.webp")});
    run("webpmux", {"-set", "exif", path("block.exif"), path("icc.webp"), "-o", path("exif.webp")});
    run("webpmux", {"-set", "xmp", path("packet.xmp"), path("exif.webp"), "-o", path("all.webp")});

    const Loaded loaded = load(readFile("all.webp"));
    ASSERT_TRUE(loaded.ok);
    expectSamePixels(planePixels(loaded.plane), dwebp("all.webp"));
    ASSERT_TRUE(loaded.profile);
    // The plane and the output argument refer to the same profile object, not to two equal ones.
    EXPECT_EQ(loaded.plane.profile().get(), loaded.profile.get());
    QBuffer icc;
    ASSERT_TRUE(loaded.profile->SaveToDevice(&icc));
    // The reference is read and written by cProfile as well. Whatever that round trip does to the
    // bytes happens on both sides, so the comparison is about the profile that was loaded.
    Zenfa::CMM::cProfile::ptr_t reference(new Zenfa::CMM::cProfile());
    ASSERT_TRUE(reference->LoadFromMemory(lcms.bytes.constData(), lcms.bytes.size()));
    QBuffer referenceBytes;
    ASSERT_TRUE(reference->SaveToDevice(&referenceBytes));
    EXPECT_EQ(icc.data(), referenceBytes.data());

    EXPECT_EQ(loaded.metadata->FindSection("/STD")->GetValue("Make"), QVariant(QStringLiteral("Sun")));
    EXPECT_EQ(loaded.metadata->FindSection("/STD")->GetValue("Width"), QVariant(16));
    EXPECT_EQ(loaded.metadata->FindSection("/EXIF")->GetValue("Orientation"), QVariant(3));
    // The packet from "<x:xmpmeta" to the end of its closing tag.
    EXPECT_EQ(loaded.metadata->FindSection("/XMP")->GetValue("XMLPacket"),
              QVariant(QStringLiteral("<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF/>\u00e9</x:xmpmeta>")));
    EXPECT_FALSE(loaded.metadata->HasSection("/GPS"));

    FileFormatWebp format;
    QByteArray copy = readFile("all.webp");
    QBuffer buffer(&copy);
    // A new record, so the value found in it can only come from LoadMetaInfo and not from the full
    // load above.
    MetaData::ptr_t only(new MetaData());
    ASSERT_TRUE(format.LoadMetaInfo(&buffer, only));
    EXPECT_EQ(only->FindSection("/STD")->GetValue("Make"), QVariant(QStringLiteral("Sun")));

    // A profile chunk that does not parse: the load goes on without it.
    writeFile("broken.icc", QByteArray(200, 'x'));
    run("webpmux", {"-set", "icc", path("broken.icc"), path("plain.webp"), "-o", path("broken.webp")});
    const Zenfa::CMM::cProfile::ptr_t sentinel(new Zenfa::CMM::cProfile());
    const Loaded broken = load(readFile("broken.webp"), nullptr, sentinel);
    ASSERT_TRUE(broken.ok);
    EXPECT_EQ(broken.profile.get(), sentinel.get());
    EXPECT_FALSE(broken.plane.profile());
}

// A plain TEST, because KeptXmpText works on strings and needs none of the libwebp programs. Text
// without the element is kept whole, an element that is never closed runs to the end, and a
// closing tag ahead of the opening one is ignored.
TEST(WebpXmp, KeptText)
{
    struct Case {
        const char* packet;
        const char* kept;
    };
    for (const Case& c :
         {Case{"<a/>", "<a/>"}, Case{"pre<x:xmpmeta>m</x:xmpmeta>post", "<x:xmpmeta>m</x:xmpmeta>"},
          Case{"pre<x:xmpmeta>open", "<x:xmpmeta>open"}, Case{"</x:xmpmeta>pre<x:xmpmeta>m", "<x:xmpmeta>m"},
          Case{"<X:XMPMETA>", "<X:XMPMETA>"}}) {
        EXPECT_EQ(KeptXmpText(QString::fromLatin1(c.packet)), QString::fromLatin1(c.kept)) << c.packet;
    }
}

TEST_F(WebpFormat, AnimationLoadsItsFirstFrameAtItsOwnSize)
{
    // The first frame is smaller than the second, so the frame size of 20 x 10 and the canvas size
    // of 40 x 30 cannot be mistaken for each other.
    drawPng("first.png", 20, 10, true);
    drawPng("second.png", 40, 30, false);
    run("cwebp", {"-quiet", "-lossless", "-exact", path("first.png"), "-o", path("first.webp")});
    run("cwebp", {"-quiet", path("second.png"), "-o", path("second.webp")});
    run("webpmux", {"-frame", path("first.webp"), "+100+0+0", "-frame", path("second.webp"), "+100+0+0",
                    "-loop", "0", "-o", path("anim.webp")});
    const QByteArray file = readFile("anim.webp");
    const Loaded loaded = load(file);
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    expectSamePixels(planePixels(loaded.plane), dwebp("first.webp"));
    // The metadata reports the canvas, while the plane and the thumbnail sizes follow the first
    // frame.
    EXPECT_EQ(loaded.metadata->FindSection("/STD")->GetValue("Width"), QVariant(40));
    EXPECT_EQ(loaded.metadata->FindSection("/STD")->GetValue("Height"), QVariant(30));
    FileFormatWebp format;
    QByteArray copy = file;
    QBuffer buffer(&copy);
    EXPECT_EQ(format.GetThumbnailSizes(&buffer), QList<QSize>{QSize(20, 10)});
}

// The probe's messages, and files that pass it without holding a WebP image.
// The load hands the decoder the file in stretches and moves each band of finished rows into the
// tiles as it comes. Pictures large enough to take many stretches, at widths that leave a partial
// tile and heights whose last band ends inside a tile, with and without alpha, lossy and lossless,
// give exactly libwebp's decode of the whole file at once; a file cut inside its pixels is refused.
TEST_F(WebpFormat, BandedLoadGivesTheWholePictureDecode)
{
    struct Case {
        int w, h;
        bool alpha, lossless;
    };
    const Case cases[] = {
        {333, 517, false, false}, {333, 517, true, false}, {130, 700, false, true}, {65, 1000, true, true}};
    // The fixed seed gives the same noise in each run. Noise hardly compresses, which is what
    // makes the files large enough for this test.
    std::mt19937 random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << (c.alpha ? " alpha" : "")
                                        << (c.lossless ? " lossless" : " lossy"));
        std::vector<uint8_t> rgba(size_t(c.w) * c.h * 4);
        // Every fourth byte is alpha. For the opaque cases it is set to 255 without drawing a
        // random number, and the remaining bytes are noise.
        for (size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = i % 4 == 3 && !c.alpha ? 255 : uint8_t(random());
        uint8_t* encoded = nullptr;
        const size_t size = c.lossless ? WebPEncodeLosslessRGBA(rgba.data(), c.w, c.h, c.w * 4, &encoded)
                                       : WebPEncodeRGBA(rgba.data(), c.w, c.h, c.w * 4, 90.0f, &encoded);
        ASSERT_GT(size, 0u);
        const QByteArray file(reinterpret_cast<const char*>(encoded), int(size));
        WebPFree(encoded);
        // Enough bytes for the decoder to be handed many stretches.
        ASSERT_GT(file.size(), 100000);

        int w = 0, h = 0;
        // Decodes the complete file in one call as the reference. The encoder may have changed the
        // noise, so the decoded pixels are compared rather than rgba.
        uint8_t* whole =
            WebPDecodeRGBA(reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size()), &w, &h);
        ASSERT_NE(whole, nullptr);
        const Rgba expected{w, h, QByteArray(reinterpret_cast<const char*>(whole), w * h * 4)};
        WebPFree(whole);

        const Loaded loaded = load(file);
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        expectSamePixels(planePixels(loaded.plane), expected);

        // Half a file loses many rows, whereas a file one byte short may lack next to nothing of
        // the picture. Both must be refused with the same message.
        for (const int kept : {file.size() / 2, file.size() - 1}) {
            const Loaded cut = load(file.left(kept));
            EXPECT_FALSE(cut.ok) << kept;
            EXPECT_EQ(cut.error, QStringLiteral("Damaged file!"));
        }
    }
}

TEST_F(WebpFormat, ProbeAndBrokenFiles)
{
    FileFormatWebp format;
    // A null device is refused without leaving an error text, unlike the failures that follow.
    EXPECT_FALSE(format.Check(nullptr));
    EXPECT_TRUE(format.GetLastError().isEmpty());

    QFile missing(QString::fromStdString(path("missing.webp")));
    EXPECT_FALSE(format.Check(&missing));
    EXPECT_EQ(format.GetLastError(), QStringLiteral("Can not open file"));

    // Behaves like a normal buffer but claims to be sequential. Its content starts with a proper
    // WebP signature, so the refusal comes from the device and not from the bytes.
    struct Sequential : QBuffer {
        using QBuffer::QBuffer;
        bool isSequential() const override { return true; }
    };
    QByteArray riff("RIFF\0\0\0\0WEBPVP8 ", 16);
    Sequential pipe(&riff);
    EXPECT_FALSE(format.Check(&pipe));
    EXPECT_EQ(format.GetLastError(), QStringLiteral("File is sequential!"));

    // A PNG signature, a RIFF file of another kind, a file shorter than the signature and an empty
    // one. The explicit length keeps the zero bytes of the RIFF case.
    for (const QByteArray& other : {QByteArray("\x89PNG\r\n\x1a\n"), QByteArray("RIFF\0\0\0\0WAVE", 12),
                                    QByteArray("RIF"), QByteArray()}) {
        QByteArray copy = other;
        QBuffer buffer(&copy);
        // Clears the text of the previous round, which would otherwise satisfy the check below
        // even if Check set nothing.
        format.SetLastError(QString());
        EXPECT_FALSE(format.Check(&buffer));
        EXPECT_EQ(format.GetLastError(), QStringLiteral("Bad File Format"));
        EXPECT_TRUE(format.GetThumbnailSizes(&buffer).isEmpty());
    }

    // "RIFF" and "WEBP" with nothing sound behind them.
    QByteArray broken("RIFF\x20\0\0\0WEBPVP8 \x10\0\0\0garbagegarbage!!", 36);
    QBuffer buffer(&broken);
    format.SetLastError(QString());
    // The probe accepts the file although its image data is garbage, so damage has to be found by
    // the calls that read further.
    EXPECT_TRUE(format.Check(&buffer));
    PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    MetaData::ptr_t metadata(new MetaData());
    EXPECT_FALSE(format.LoadPlane(&buffer, plane, profile, metadata, nullptr, nullptr));
    EXPECT_EQ(format.GetLastError(), QStringLiteral("Damaged file!"));
    // A file that passes the probe but cannot be read yields one entry of 0 x 0, while a file that
    // fails the probe yields an empty list.
    EXPECT_EQ(format.GetThumbnailSizes(&buffer), QList<QSize>{QSize(0, 0)});
    ImageInfo info;
    format.SetLastError(QString());
    EXPECT_FALSE(format.GetImageInfo(&buffer, &info));
    EXPECT_EQ(format.GetLastError(), QStringLiteral("Damaged file!"));
    // Missing metadata is not an error here. The record also went through the failed LoadPlane, so
    // the two checks below show that neither call left an entry or a section in it.
    EXPECT_TRUE(format.LoadMetaInfo(&buffer, metadata));
    EXPECT_TRUE(metadata->Root()->Entries().empty());
    EXPECT_TRUE(metadata->Root()->Subsections().empty());
    QImage thumbnail;
    format.SetLastError(QString());
    EXPECT_FALSE(format.LoadThumbnail(&buffer, &thumbnail, 64, nullptr));
    EXPECT_EQ(format.GetLastError(), QStringLiteral("Damaged file!"));
    MetaData::ptr_t none;
    EXPECT_FALSE(format.LoadMetaInfo(&buffer, none));
}

TEST_F(WebpFormat, ProgressStagesCountTheirPhasesAndClose)
{
    drawPng("picture.png", 8, 8, false);
    run("cwebp", {"-quiet", path("picture.png"), "-o", path("picture.webp")});
    const QByteArray file = readFile("picture.webp");
    {
        StepLog log;
        ASSERT_TRUE(load(file, &log).ok);
        // Thirteen steps that each saw a total of 13: one stage, counted to its end. Adding or
        // removing a phase of the load changes both numbers.
        EXPECT_EQ(log.totals, std::vector<int32_t>(13, 13));
        // An empty stage list means the stage was closed, so the caller's progress record can be
        // used for further work.
        EXPECT_TRUE(log.stages.empty());
    }
    {
        StepLog log;
        FileFormatWebp format;
        QByteArray copy = file;
        QBuffer buffer(&copy);
        QImage thumbnail;
        ASSERT_TRUE(format.LoadThumbnail(&buffer, &thumbnail, 4, &log));
        EXPECT_EQ(log.totals, std::vector<int32_t>(11, 11));
        EXPECT_TRUE(log.stages.empty());
    }
    {
        StepLog log;
        SaveRequest request;
        request.progress = &log;
        ASSERT_TRUE(save(makePlane(0x201C, 5, 4), request).ok);
        EXPECT_EQ(log.totals, std::vector<int32_t>(14, 14));
        EXPECT_TRUE(log.stages.empty());
    }
    // Cancelled half-way: false, the stage closed all the same.
    for (int step : {1, 6}) {
        vftest::CancelAtStep cancel(step);
        const Loaded loaded = load(file, &cancel);
        EXPECT_FALSE(loaded.ok);
        EXPECT_EQ(loaded.error, QStringLiteral("Canceled by user"));
        EXPECT_TRUE(cancel.stages.empty());
        vftest::CancelAtStep cancelSave(step);
        SaveRequest request;
        request.progress = &cancelSave;
        const Saved saved = save(makePlane(0x201C, 5, 4), request);
        EXPECT_FALSE(saved.ok);
        EXPECT_TRUE(saved.bytes.isEmpty());
        EXPECT_TRUE(cancelSave.stages.empty());
    }
}

TEST_F(WebpFormat, LosslessSavesDecodeExactly)
{
    const PixelPlane image = makePlane(0x201C, 23, 9);
    SaveRequest request;
    request.lossless = true;
    // Far from the 100 that the last check encodes with, so a writer that passed this value on
    // would be likely to produce a different stream.
    request.quality = 5;
    const Saved saved = save(image, request);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    writeFile("saved.webp", saved.bytes);
    // Colours under alpha 0 included.
    expectSamePixels(dwebp("saved.webp"), planePixels(image));
    expectSamePixels(planePixels(load(saved.bytes).plane), planePixels(image));
    // Lossless encodes at quality 100 whatever the record's quality holds.
    EXPECT_EQ(imageBitstream(saved.bytes), encodeDirectly(planePixels(image), true, 100.0f));
}

TEST_F(WebpFormat, BitstreamIsLibwebpsOwnForTheConfiguration)
{
    const PixelPlane image = makePlane(0x201C, 31, 17);
    // Two qualities show that the record's value reaches the encoder. A fixed setting could match
    // at most one of the two streams.
    for (uint32_t quality : {30u, 90u}) {
        SCOPED_TRACE(quality);
        SaveRequest request;
        request.quality = quality;
        const Saved saved = save(image, request);
        ASSERT_TRUE(saved.ok);
        EXPECT_EQ(imageBitstream(saved.bytes), encodeDirectly(planePixels(image), false, float(quality)));
    }
}

// A profiled RGB image with metadata: the container holds its chunks in the order the container
// format prescribes, webpinfo finds no error, and the ICC chunk holds the profile's own bytes.
TEST_F(WebpFormat, ChunksAreWrittenInContainerOrder)
{
    const vftest::LcmsProfile lcms;
    Zenfa::CMM::cProfile::ptr_t profile(new Zenfa::CMM::cProfile());
    ASSERT_TRUE(profile->LoadFromMemory(lcms.bytes.constData(), lcms.bytes.size()));
    PixelPlane image = makePlane(0x201C, 12, 6);
    image.setProfile(profile);
    MetaData::ptr_t metadata(new MetaData());
    // The section handle is held by reference, so if DetachForWrite puts another object into it,
    // the metadata record sees that object too.
    auto& exif = metadata->GetSection("/EXIF");
    Zenfa::Document::Scriptable::DetachForWrite(exif);
    exif->SetValue("Make", QStringLiteral("Maker"));
    auto& xmp = metadata->GetSection("/XMP");
    Zenfa::Document::Scriptable::DetachForWrite(xmp);
    // The key is in lower case here and still reaches the chunk, and a later load returns it as
    // "XMLPacket".
    xmp->SetValue("xmlpacket", QStringLiteral("<x:xmpmeta>\u00fc</x:xmpmeta>"));
    SaveRequest request;
    request.metadata = metadata;
    const Saved saved = save(image, request);
    ASSERT_TRUE(saved.ok);
    // The test image has alpha, so its lossy stream consists of ALPH and "VP8 ". The profile
    // stands before the image data and the metadata after it, with VP8X in front.
    EXPECT_EQ(chunkIds(saved.bytes),
              (std::vector<std::string>{"VP8X", "ICCP", "ALPH", "VP8 ", "EXIF", "XMP "}));
    writeFile("chunks.webp", saved.bytes);
    const std::string info = run("webpinfo", {path("chunks.webp")});
    EXPECT_NE(info.find("No error detected."), std::string::npos) << info;
    // webpmux extracts the profile, which checks the chunk without relying on the format's own
    // load.
    run("webpmux", {"-get", "icc", path("chunks.webp"), "-o", path("got.icc")});
    QBuffer expected;
    ASSERT_TRUE(profile->SaveToDevice(&expected));
    EXPECT_EQ(readFile("got.icc"), expected.data());
    // The chunk holds the bare text in UTF-8, without a length prefix or a terminating zero.
    EXPECT_EQ(muxChunk(saved.bytes, "XMP "), QStringLiteral("<x:xmpmeta>\u00fc</x:xmpmeta>").toUtf8());

    const Loaded again = load(saved.bytes);
    // The value was set in "/EXIF" but comes back in "/STD", so the sections are not mirrored one
    // to one by a save and a load.
    EXPECT_EQ(again.metadata->FindSection("/STD")->GetValue("Make"), QVariant(QStringLiteral("Maker")));
    EXPECT_EQ(again.metadata->FindSection("/XMP")->GetValue("XMLPacket"),
              QVariant(QStringLiteral("<x:xmpmeta>\u00fc</x:xmpmeta>")));
}

TEST_F(WebpFormat, SavesEveryColourModelAsRgb)
{
    struct Case {
        const char* name;
        uint32_t channels;
    };
    for (const Case& c : {Case{"gray", 0x2}, Case{"gray-alpha", 0x2002}, Case{"cmyk", 0x1E0},
                          Case{"lab-alpha", 0x2E00}, Case{"rgb", 0x1C}}) {
        SCOPED_TRACE(c.name);
        PixelPlane image = makePlane(c.channels, 6, 5);
        // The mask drops the alpha bit 0x2000 and leaves the colour channels: 0x2E00 becomes 0xE00
        // and is not RGB, 0x1C stays 0x1C.
        const bool rgb = (c.channels & 0x1FFE) == 0x1C;
        // A profiled image: only RGB keeps it.
        const vftest::LcmsProfile lcms;
        Zenfa::CMM::cProfile::ptr_t profile(new Zenfa::CMM::cProfile());
        ASSERT_TRUE(profile->LoadFromMemory(lcms.bytes.constData(), lcms.bytes.size()));
        // Just the RGB image is given the profile, so an ICCP chunk is expected in that case and
        // in no other.
        if (rgb)
            image.setProfile(profile);
        SaveRequest request;
        // Lossless, so that the differences seen below come from the colour conversion and alpha
        // can be compared exactly.
        request.lossless = true;
        const Saved saved = save(image, request);
        ASSERT_TRUE(saved.ok);
        EXPECT_EQ(muxChunk(saved.bytes, "ICCP").isEmpty(), !rgb);
        const Rgba decoded = planePixels(load(saved.bytes).plane);
        const bool alpha = c.channels & 0x2000;
        // The condition on alpha skips the whole loop for images that have it. For the others the
        // fourth byte of each pixel must be opaque.
        for (int i = 0; i < decoded.pixels.size() && !alpha; i += 4) {
            ASSERT_EQ(uint8_t(decoded.pixels[i + 3]), 255) << i;
        }
        if (c.channels == 0x2 || c.channels == 0x2002) {
            // Gray converts to neutral red, green and blue.
            for (int i = 0; i < decoded.pixels.size(); i += 4) {
                ASSERT_NEAR(uint8_t(decoded.pixels[i]), uint8_t(decoded.pixels[i + 1]), 1) << i;
                ASSERT_NEAR(uint8_t(decoded.pixels[i]), uint8_t(decoded.pixels[i + 2]), 1) << i;
            }
        }
        if (alpha) {
            const Rgba source = planePixels(image);
            // Alpha is not touched by the colour conversion, so it must match the source without
            // tolerance. Starting at 3 and going in fours visits the alpha bytes only.
            for (int i = 3; i < decoded.pixels.size(); i += 4)
                ASSERT_EQ(decoded.pixels[i], source.pixels[i]) << i;
        }
    }
}

TEST_F(WebpFormat, MetadataChunksFollowTheRecord)
{
    // Opaque: a file without its optional chunks is a simple one.
    const PixelPlane image = makePlane(0x1C, 4, 4);
    MetaData::ptr_t empty(new MetaData());
    MetaData::ptr_t bigBytes(new MetaData());
    {
        auto& xmp = bigBytes->GetSection("/XMP");
        Zenfa::Document::Scriptable::DetachForWrite(xmp);
        // One byte more than the longest byte array that is still written. The 65503 bytes further
        // down are kept, these 65504 are dropped.
        xmp->SetValue("XMLPacket", QByteArray(65504, 'b'));
    }
    MetaData::ptr_t bigText(new MetaData());
    {
        auto& xmp = bigText->GetSection("/XMP");
        Zenfa::Document::Scriptable::DetachForWrite(xmp);
        // The same length as the byte array that is dropped, but held as text, and expected in the
        // file in full. The length limit therefore depends on the type of the value.
        xmp->SetValue("XMLPacket", QString(65504, QLatin1Char('t')));
    }
    MetaData::ptr_t smallBytes(new MetaData());
    {
        auto& xmp = smallBytes->GetSection("/XMP");
        Zenfa::Document::Scriptable::DetachForWrite(xmp);
        xmp->SetValue("XMLPacket", QByteArray(65503, 's'));
    }
    struct Case {
        const char* name;
        bool useExif;
        MetaData::ptr_t metadata;
        int exifSize; // -1: no chunk
        int xmpSize;
    };
    // The "off" case carries a text that would be written otherwise, so the one switch holds back
    // both chunks. An empty record still produces an EXIF chunk of 32 bytes, while a null record
    // produces none.
    for (const Case& c :
         {Case{"off", false, bigText, -1, -1}, Case{"on, empty", true, empty, 32, -1},
          Case{"on, no object", true, MetaData::ptr_t(), -1, -1},
          Case{"bytes too long", true, bigBytes, 32, -1}, Case{"text", true, bigText, 32, 65504},
          Case{"bytes", true, smallBytes, 32, 65503}}) {
        SCOPED_TRACE(c.name);
        SaveRequest request;
        request.useExif = c.useExif;
        request.metadata = c.metadata;
        const Saved saved = save(image, request);
        ASSERT_TRUE(saved.ok);
        const QByteArray exif = muxChunk(saved.bytes, "EXIF");
        const QByteArray xmp = muxChunk(saved.bytes, "XMP ");
        EXPECT_EQ(c.exifSize < 0 ? -1 : exif.size(), c.exifSize);
        EXPECT_EQ(c.xmpSize < 0 ? -1 : xmp.size(), c.xmpSize);
        if (c.exifSize < 0 && c.xmpSize < 0) {
            // With neither chunk, and no alpha or profile, the file has no VP8X header either,
            // just the single image chunk.
            EXPECT_EQ(chunkIds(saved.bytes), std::vector<std::string>{"VP8 "});
        }
    }
}

// A device that takes only part of the file, or none, fails the save.
TEST_F(WebpFormat, ShortWritesFail)
{
    struct Limited : QBuffer {
        qint64 room;
        explicit Limited(qint64 r) : room(r) {}
        qint64 writeData(const char* data, qint64 length) override
        {
            // Takes what still fits and reports that count. With room for 10, a write of 12 bytes
            // returns 10, and the next one returns -1 because nothing is left.
            const qint64 taken = std::min(length, room);
            room -= taken;
            return taken == 0 && length > 0 ? -1 : QBuffer::writeData(data, taken);
        }
    };
    // Room for 0 bytes fails at the first write, and room for 10 fails after a part of the file
    // has already been accepted.
    for (qint64 room : {qint64(0), qint64(10)}) {
        SCOPED_TRACE(room);
        Limited device(room);
        device.open(QIODevice::WriteOnly);
        SaveRequest request;
        request.device = &device;
        const Saved saved = save(makePlane(0x201C, 8, 8), request);
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.error, QStringLiteral("Write error!"));
    }
    // An image the bitstream cannot describe fails in the encoder, with nothing written.
    const Saved huge = save(PixelPlane(0x201C, -1, ISize(16384, 1), nullptr), SaveRequest());
    EXPECT_FALSE(huge.ok);
    EXPECT_TRUE(huge.bytes.isEmpty());
}

// The registry hands WebP files to this format.
TEST_F(WebpFormat, CreatesItsRecords)
{
    FileFormatWebp format;
    EXPECT_EQ(format.GetCapabilities(), 0x1Fu);
    EXPECT_EQ(format.GetFormatId(), 11);
    EXPECT_EQ(format.GetExtension(), QByteArray("webp"));
    EXPECT_EQ(format.GetFilterString(), QByteArray("Web Picture (*.webp)"));
    EXPECT_EQ(format.GetMaxDimension(), 0xFFFFFFFFu);
    EXPECT_EQ(format.GetSaveColorModel(4), 4);
    EXPECT_EQ(format.GetSaveDataType(-2), -2);
    // The feature values and the group name differ from each other, so the checks below would
    // notice arguments stored in the wrong field.
    FileSaveOptionsPtr plain =
        format.CreateSaveOptions(3, -2, ISize(1, 1), 0x18, 0x04, QStringLiteral("Other"));
    ASSERT_TRUE(dynamic_cast<FileSaveOptionsWebp*>(plain.get()));
    // Creating the options makes no widget, so a save can be driven without any user interface, as
    // the save helper does.
    EXPECT_FALSE(plain->widget);
    EXPECT_EQ(plain->settingsGroup, QStringLiteral("Other"));
    EXPECT_EQ(plain->availableFeatures, 0x18u);
    // The options point back to the format that created them, so the format has to outlive their
    // use.
    EXPECT_EQ(plain->format, &format);
    EXPECT_EQ(plain->lostFeatures, 0x04u);
}
