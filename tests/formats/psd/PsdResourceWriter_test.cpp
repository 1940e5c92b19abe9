// The written image resource section, read back by our reader and by exiftool; the stored
// thumbnail decoded by djpeg.

#include "formats/psd/PsdFileStruct.h"

#include "colour/ProfileRegistry.h"
#include "document/MetaData.h"
#include "formats/DataTree.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/IccTestSupport.h"
#include "tests/support/PsdBuilder.h"
#include "tests/support/QtApplication.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

const char* const Xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                        "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
                        "xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:format>image/x</dc:format>"
                        "</rdf:Description></rdf:RDF></x:xmpmeta>";

// 300 x 200 RGB with alpha: the left half opaque red, the right half fully clear.
PixelPlane halfClear()
{
    PixelPlane plane(0x201C, -1, Zenfa::ISize(300, 200), nullptr);
    // Each pixel stores red, also where alpha is 0, so the clear half can turn white only by being
    // flattened, not through its own colour.
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            pixels.insert(pixels.end(), {255, 0, 0, uint8_t(x < 150 ? 255 : 0)});
    // The ids give the order of the interleaved bytes and end with EndOfList. They are the numbers
    // of the bits set in 0x201C.
    static const uint32_t ids[] = {2, 3, 4, 13, PixelFormat::EndOfList};
    Zenfa::DataStorage::tSetData<PixelPlane>(plane, Zenfa::IRect(0, 0, 300, 200), pixels.data(), 0,
                                             PixelFormat(ids, -1));
    return plane;
}

// A whole 8 x 4 RGB file: header, the written resources, no layers and a flat merged image.
QByteArray writeFile(const Zenfa::Document::MetaData::ptr_t& metadata, const ContainerNodePtr& exif,
                     const QByteArray& icc, const PixelPlane* thumbnailOf)
{
    // The header takes 26 bytes: signature, version 1, six zeros, 3 channels, height 4 before
    // width 8, depth 8 and mode 3. The 32-bit zero after it is the length of an empty colour mode
    // section, so the resources start at 30.
    QByteArray bytes("8BPS");
    vftest::psdPut16(bytes, 1);
    bytes.append(6, '\0');
    vftest::psdPut16(bytes, 3);
    vftest::psdPut32(bytes, 4);
    vftest::psdPut32(bytes, 8);
    vftest::psdPut16(bytes, 8);
    vftest::psdPut16(bytes, 3);
    vftest::psdPut32(bytes, 0);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    {
        PsdFileStruct psd(&buffer, 1);
        // The buffer opens at its beginning with the bytes kept, so the writer has to move past
        // the 30 already there or it would overwrite the header.
        psd.Seek(bytes.size());
        psd.m_resolutionX = 300.0;
        psd.m_resolutionY = 150.0;
        psd.m_resolutionUnit = 2;
        psd.m_iccProfile = icc;
        psd.m_depth = 8;
        // The thumbnail has to exist before the resources are written, since it is stored as one
        // of them.
        if (thumbnailOf)
            psd.MakeThumbnail(*thumbnailOf);
        psd.WriteImageResources(metadata, exif, false);
        // A zero length makes an empty layer and mask section between the resources and the merged
        // image.
        psd.WriteUInt32(0);
        PixelPlane image(0x1C, -1, Zenfa::ISize(8, 4), nullptr);
        psd.WriteImageData(image, false, 1, nullptr);
        psd.SelectCodec(0);
    }
    // psd is destroyed at the end of the inner scope, before the device it writes to is closed.
    buffer.close();
    return bytes;
}

// Gives each test its own temporary directory, removed together with the fixture, and makes sure
// an application object exists.
class PsdResourceWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        vftest::offscreenApplication<QGuiApplication>();
        ASSERT_TRUE(dir.isValid());
    }
    // Writes under one fixed name, so a second call in the same test replaces the first file. The
    // file is closed when out is destroyed on return, before a tool opens the path.
    QString save(const QByteArray& bytes)
    {
        const QString path = dir.filePath("written.psd");
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(PsdResourceWriter, ReadBackByOurReaderAndExiftool)
{
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    metadata->GetSection("IPTC")->SetValue("Keywords",
                                           QVariantList{QStringLiteral("sea"), QStringLiteral("salt")});
    metadata->GetSection("XMP")->SetValue("XMLPacket", QByteArray(Xmp));
    auto exif = std::make_shared<ContainerNode>("IFD0");
    exif->AddData(MakeDataNode("Make", QByteArray("Maker")));
    exif->AddData(MakeDataNode("Artist", QByteArray("Jane Roe")));
    auto sub = std::make_shared<ContainerNode>("EXIF");
    sub->AddData(MakeDataNode("PixelXDimension", 8));
    exif->AddContainer(sub);
    const QByteArray icc =
        vftest::saveToBytes(*Zenfa::DataStorage::cManagerCMM_Profile::instance()->GetProfile("*sRGB"));
    ASSERT_FALSE(icc.isEmpty());
    const PixelPlane image = halfClear();
    // The thumbnail source is 300 x 200 while the file itself is 8 x 4, so the thumbnail size
    // checked below cannot come from the merged image.
    const QByteArray bytes = writeFile(metadata, exif, icc, &image);

    // Our reader.
    {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        PsdFileStruct psd(&buffer, 1);
        // Reading follows the order of the file: the 26-byte header, the colour mode section right
        // after it, then the resources from the position held in m_imageResourcesPos.
        psd.ReadHeader();
        psd.ReadColorModeData(26);
        const ContainerNodePtr root = std::make_shared<ContainerNode>();
        psd.ReadImageResources(psd.m_imageResourcesPos, root);
        EXPECT_EQ(psd.m_resolutionX, 300.0);
        EXPECT_EQ(psd.m_resolutionY, 150.0);
        EXPECT_EQ(psd.m_iccProfile, icc);
        EXPECT_EQ(psd.m_thumbWidth, 160u);
        // 200 * 160 / 300 = 106.7, rounded to 107, keeps the proportions of the source.
        EXPECT_EQ(psd.m_thumbHeight, 107u);
        EXPECT_EQ(root->GetContainer("IPTC")->GetData("Keywords")->ValueCount(), 2u);
        EXPECT_EQ(root->GetContainerByPath("TMP/IFD0")->GetData("Make")->GetString(0), "Maker");
        // Goes past the layer section by its stored length, here 0, to reach the merged image. A
        // resource section with a wrong length would put this step in the wrong place.
        psd.FindImageDataBySectionLength();
        PixelPlane plane;
        psd.ReadImageDataReduced(plane, 1);
        EXPECT_EQ(plane.size(), Zenfa::ISize(8, 4));
    }

    // Skipping here drops only the exiftool checks; failures recorded above still count.
    if (!QFile::exists(QStringLiteral("/usr/bin/exiftool")))
        GTEST_SKIP() << "exiftool is not installed";
    const QString path = save(bytes);
    // -n asks for plain numbers instead of formatted text and -j for JSON, an array with one
    // object per file.
    const vftest::ChildResult r = vftest::runChild("/usr/bin/exiftool", {"-j", "-n", path.toStdString()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QJsonObject tags =
        QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).array().at(0).toObject();
    EXPECT_EQ(tags.value("XResolution").toDouble(), 300.0) << r.out;
    EXPECT_EQ(tags.value("YResolution").toDouble(), 150.0);
    EXPECT_EQ(tags.value("Keywords").toArray(), (QJsonArray{"sea", "salt"}));
    EXPECT_EQ(tags.value("Format").toString(), "image/x");
    EXPECT_EQ(tags.value("Make").toString(), "Maker");
    EXPECT_EQ(tags.value("Artist").toString(), "Jane Roe");
    // exiftool's name for the EXIF tag PixelXDimension; the ImageWidth checked next comes from the
    // file header.
    EXPECT_EQ(tags.value("ExifImageWidth").toInt(), 8);
    EXPECT_EQ(tags.value("ImageWidth").toInt(), 8);
    const vftest::ChildResult profile =
        vftest::runChild("/usr/bin/exiftool", {"-b", "-ICC_Profile", path.toStdString()});
    ASSERT_EQ(profile.exitCode, 0);
    EXPECT_EQ(QByteArray::fromStdString(profile.out), icc);
}

TEST_F(PsdResourceWriter, StoredThumbnailIsFlattenedOnWhite)
{
    const PixelPlane image = halfClear();
    QByteArray unused;
    QBuffer device(&unused);
    device.open(QIODevice::ReadWrite);
    PsdFileStruct psd(&device, 1);
    psd.MakeThumbnail(image);
    EXPECT_EQ(psd.m_thumbWidth, 160u);
    EXPECT_EQ(psd.m_thumbHeight, 107u);
    // Three bytes for each of 160 pixels, already a multiple of 4, so the rows need no padding.
    EXPECT_EQ(psd.m_thumbRowBytes, 480u);
    EXPECT_EQ(psd.m_thumbTotalSize, 480u * 107);
    EXPECT_EQ(psd.m_thumbCompressedSize, uint32_t(psd.m_thumbnail.size()));
    if (!QFile::exists(QStringLiteral("/usr/bin/djpeg")))
        GTEST_SKIP() << "djpeg is not installed";
    const QString jpeg = dir.filePath("thumb.jpg");
    QFile out(jpeg);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(psd.m_thumbnail);
    out.close();
    const vftest::ChildResult r = vftest::runChild("/usr/bin/djpeg", {"-pnm", jpeg.toStdString()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // "P6\n160 107\n255\n" and the samples.
    const std::string header = "P6\n160 107\n255\n";
    // The header is checked before any sample is indexed, because pixel() counts from the end of
    // these 15 bytes.
    ASSERT_EQ(r.out.compare(0, header.size(), header), 0) << r.out.substr(0, 20);
    const auto pixel = [&](int x, int y) {
        // Pixel (20, 50) starts at 15 + (50 * 160 + 20) * 3 = 24075.
        const size_t at = header.size() + (size_t(y) * 160 + size_t(x)) * 3;
        return std::vector<int>{uint8_t(r.out[at]), uint8_t(r.out[at + 1]), uint8_t(r.out[at + 2])};
    };
    // JPEG is lossy, so each channel may be off by up to 6.
    const auto near = [](const std::vector<int>& got, std::vector<int> want) {
        for (size_t i = 0; i < 3; ++i)
            if (std::abs(got[i] - want[i]) > 6)
                return false;
        return true;
    };
    // The halves meet at x = 80 in the thumbnail. Columns 20 and 140 lie 60 pixels to either side,
    // away from the blending at the edge.
    EXPECT_TRUE(near(pixel(20, 50), {255, 0, 0}));
    EXPECT_TRUE(near(pixel(140, 50), {255, 255, 255}));
}

TEST_F(PsdResourceWriter, GuidesResource)
{
    // The whole block as written: header, version, grid cycles, count, entries, pad.
    const auto block = [](const std::vector<std::pair<uint32_t, uint8_t>>& entries) {
        QByteArray data;
        for (uint32_t value : {1u, 576u, 576u, uint32_t(entries.size())})
            vftest::psdPut32(data, value);
        for (const auto& [position, direction] : entries) {
            vftest::psdPut32(data, position);
            data.append(char(direction));
        }
        QByteArray out("8BIM");
        vftest::psdPut16(out, 1032);
        // An empty name: a zero length byte and one more byte to make it even.
        vftest::psdPut16(out, 0);
        // The stored size leaves out the pad byte: one entry makes 16 + 5 = 21 bytes of data, and
        // the zero that follows is not counted.
        vftest::psdPut32(out, uint32_t(data.size()));
        out += data;
        if (data.size() % 2)
            out.append('\0');
        return out;
    };
    struct Case {
        const char* text; // null: no "Guidelines" key
        QByteArray expected;
    };
    // Text entries are x:y:angle. Angles 0, 180 and -180 use y and direction 1, 90 and -90 use x
    // and direction 0, and the 45-degree ones are dropped. Positions are in 1/32 pixel: 100.5 * 32
    // = 3216. With no usable entry no block is expected at all, rather than one with a count of 0.
    const Case cases[] = {
        {"100:100.5:0;10:50:90;", block({{3216, 1}, {320, 0}})},
        {"0:7:0;", block({{224, 1}})},
        {"5:5:45;-3:2:-45;", {}},
        {nullptr, {}},
        // Horizontal guides first whatever the text order; a bad entry loses itself only.
        {"3:4:90;junk;1:2:180;;9:8:-90;0:6:-180", block({{64, 1}, {192, 1}, {96, 0}, {288, 0}})},
        // Six significant digits before the scaling; negative positions held at 0.
        {"0:0.0312499999:0;-5:-1:0;", block({{1, 1}, {0, 1}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no key");
        Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
        // The section has a value in both branches; without a text only the Guidelines key is
        // absent.
        if (c.text)
            metadata->GetSection("ZENFA")->SetValue("Guidelines", QString::fromLatin1(c.text));
        else
            metadata->GetSection("ZENFA")->SetValue("Other", QStringLiteral("0:0:0;"));
        QByteArray bytes;
        QBuffer device(&bytes);
        device.open(QIODevice::ReadWrite);
        PsdFileStruct psd(&device, 1);
        // The return value counts the whole block, header and pad byte included.
        EXPECT_EQ(psd.WriteGuidesResource(metadata), c.expected.size());
        device.close();
        EXPECT_EQ(bytes.toHex(), c.expected.toHex());
    }
    QByteArray unused;
    QBuffer device(&unused);
    device.open(QIODevice::ReadWrite);
    PsdFileStruct psd(&device, 1);
    // Null metadata is accepted and gives a size of 0.
    EXPECT_EQ(psd.WriteGuidesResource(nullptr), 0);
}

TEST_F(PsdResourceWriter, SaveMetadataMapping)
{
    struct Case {
        const char* description; // null: no profile
        uint16_t mode;
        int colorSpace;
    };
    // In EXIF, ColorSpace 1 is sRGB and 65535 is uncalibrated. With a profile its description
    // decides, even in mode 4, and the letter case matters: srgb does not pass for sRGB. Without a
    // profile the mode decides: 3 gives 1 and 4 gives 65535.
    for (const Case& c :
         {Case{"sRGB IEC61966-2.1", 3, 1}, Case{"sRGB", 4, 1}, Case{"srgb built-in", 3, 65535},
          Case{"Adobe RGB (1998)", 3, 65535}, Case{nullptr, 3, 1}, Case{nullptr, 4, 65535}}) {
        SCOPED_TRACE(c.description ? c.description : "no profile");
        Zenfa::CMM::cProfile::ptr_t profile;
        if (c.description) {
            profile = Zenfa::CMM::cProfile::ptr_t(new Zenfa::CMM::cProfile());
            profile->SetTextTag(0x64657363, QString::fromLatin1(c.description));
        }
        Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
        metadata->GetSection("/STD")->SetValue("Author", QStringLiteral("Jane"));
        QByteArray unused;
        QBuffer device(&unused);
        device.open(QIODevice::ReadWrite);
        PsdFileStruct psd(&device, 1);
        psd.m_colorMode = c.mode;
        const ContainerNodePtr tree = psd.MapSaveMetadata(metadata, profile, 40, 30, true);
        const ContainerNodePtr exif = tree->GetContainer("EXIF");
        EXPECT_EQ(exif->GetData("ColorSpace")->GetInt(0), c.colorSpace);
        EXPECT_EQ(exif->GetData("PixelXDimension")->GetInt(0), 40);
        EXPECT_EQ(tree->GetData("Artist")->GetValue(0).toByteArray(), "Jane");
        // No Make was set; GetData still returns a node that can be asked, an empty one.
        EXPECT_TRUE(tree->GetData("Make")->IsEmpty());
    }
}

TEST_F(PsdResourceWriter, SaveResolutionNeedsAllThreeKeys)
{
    struct Case {
        bool unit;
        double x;
    };
    // Without ResolutionUnit the given 240 is ignored and the default of 72 with unit 2 stays.
    // With it, 240 is taken as it stands together with unit 3, not converted to inches.
    for (const Case& c : {Case{false, 72.0}, Case{true, 240.0}}) {
        Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
        auto& std = metadata->GetSection("/STD");
        std->SetValue("XResolution", 240.0);
        std->SetValue("YResolution", 120.0);
        if (c.unit)
            std->SetValue("ResolutionUnit", 3u);
        QByteArray unused;
        QBuffer device(&unused);
        device.open(QIODevice::ReadWrite);
        PsdFileStruct psd(&device, 1);
        // Without the metadata asked for, the resolution is still taken and no EXIF is made.
        const ContainerNodePtr tree = psd.MapSaveMetadata(metadata, {}, 4, 4, false);
        EXPECT_TRUE(tree->IsEmpty());
        EXPECT_EQ(psd.m_resolutionX, c.x);
        EXPECT_EQ(psd.m_resolutionUnit, c.unit ? 3u : 2u);
    }
}

} // namespace
