/*
 * Builds small PSD files in memory with chosen image resource blocks and checks what the reader
 * makes of them, in the fields of PsdFileStruct and in the metadata tree. The block helpers supply
 * the data, and Read runs the header, colour mode and resource steps in that order before a case
 * looks at the result. The other tests load metadata through FileFormatPSB, read a file made by
 * ImageMagick, and ask the save check which metadata sections it reports.
 */
#include "formats/psd/FileFormatPSD.h"
#include "formats/psd/PsdFileStruct.h"

#include "colour/ProfileRegistry.h"
#include "document/MetaData.h"
#include "formats/DataTree.h"
#include "tests/support/IccTestSupport.h"
#include "tests/support/PsdBuilder.h"
#include "tests/support/QtApplication.h"
#include "tests/support/TiffFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using vftest::PsdBuilder;
using vftest::psdPut16;
using vftest::psdPut32;

namespace {

// Makes the 16 bytes of resource 1005. Both resolutions are 16.16 fixed point, so 72 is passed as
// 72 << 16. Each has its own unit, 1 for per inch and 2 for per centimetre, and the two need not
// agree.
QByteArray resolution(uint32_t horizontal, uint16_t hUnit, uint32_t vertical, uint16_t vUnit)
{
    QByteArray out;
    psdPut32(out, horizontal);
    psdPut16(out, hUnit);
    psdPut16(out, 3);
    psdPut32(out, vertical);
    psdPut16(out, vUnit);
    psdPut16(out, 3);
    return out;
}

// A big-endian TIFF structure whose first directory holds ASCII entries.
QByteArray exifBlock(const std::vector<std::pair<uint16_t, QByteArray>>& texts)
{
    QByteArray out("MM");
    psdPut16(out, 42);
    psdPut32(out, 8);
    QByteArray values;
    // The texts follow the directory: 8 header bytes, 2 for the count, 12 per entry and 4 for the
    // next directory's offset. With two entries the first text is at 8 + 2 + 24 + 4 = 38.
    const uint32_t valuesAt = 8 + 2 + uint32_t(texts.size()) * 12 + 4;
    psdPut16(out, uint16_t(texts.size()));
    for (const auto& [tag, text] : texts) {
        // The entry's count includes the terminating zero, so it is added before the size is
        // taken.
        const QByteArray value = text + '\0';
        psdPut16(out, tag);
        psdPut16(out, 2);
        psdPut32(out, uint32_t(value.size()));
        psdPut32(out, valuesAt + uint32_t(values.size()));
        values += value;
        // Keeps each text at an even offset: "Maker" with its zero fills 38 to 43, and "(c) us", 7
        // bytes from 44, gets one pad byte.
        if (values.size() % 2)
            values.append('\0');
    }
    psdPut32(out, 0);
    return out + values;
}

QByteArray iptcKeyword(const QByteArray& word)
{
    // Three fixed bytes, a 16-bit length and the text, so the word sea makes 8 bytes.
    QByteArray out("\x1C\x02\x19", 3);
    psdPut16(out, uint16_t(word.size()));
    return out + word;
}

// The data of resource 1032: version, grid cycles, a count and the given entries.
QByteArray guides(uint32_t count, const std::vector<std::pair<uint32_t, uint8_t>>& entries)
{
    // count is written as given, whether or not it agrees with entries, so that a case can claim
    // more or fewer than are there.
    QByteArray out;
    for (uint32_t value : {1u, 576u, 576u, count})
        psdPut32(out, value);
    for (const auto& [position, direction] : entries) {
        psdPut32(out, position);
        out.append(char(direction));
    }
    return out;
}

struct Read {
    explicit Read(const QByteArray& bytes)
        : data(bytes), buffer(&data), root(std::make_shared<ContainerNode>())
    {
        buffer.open(QIODevice::ReadOnly);
        psd = std::make_unique<PsdFileStruct>(&buffer, 1);
        psd->ReadHeader();
        // 26 is the size of the file header, where the colour mode section begins.
        psd->ReadColorModeData(26);
        psd->ReadImageResources(psd->m_imageResourcesPos, root);
    }
    // The declaration order matters: buffer points at data and psd at buffer, so they are built in
    // this order and destroyed in reverse.
    QByteArray data;
    QBuffer buffer;
    ContainerNodePtr root;
    std::unique_ptr<PsdFileStruct> psd;
};

TEST(PsdResources, ReadingEdgeCases)
{
    struct Case {
        std::string name;
        std::function<void(PsdBuilder&)> make;
        std::function<void(const Read&)> check;
    };
    const std::vector<Case> cases = {
        {"no resources", [](PsdBuilder&) {},
         [](const Read& r) {
             EXPECT_EQ(r.psd->m_resolutionX, 72.0);
             EXPECT_EQ(r.psd->m_resolutionY, 72.0);
             EXPECT_EQ(r.psd->m_resolutionUnit, 2u);
             // With no resources the layer section follows the header and two 4-byte length
             // fields, at 34.
             EXPECT_EQ(r.psd->m_layerInfoPos, 26u + 4 + 4);
         }},
        {"mixed units",
         [](PsdBuilder& b) { b.addResource(1005, resolution(72 << 16, 1, uint32_t(28.35 * 65536), 2)); },
         [](const Read& r) {
             EXPECT_EQ(r.psd->m_resolutionUnit, 2u);
             // The units differ, so the centimetre value is converted to inches: 28.35 * 2.54 =
             // 72.009.
             EXPECT_NEAR(r.psd->m_resolutionY, 72.009, 0.001);
             EXPECT_EQ(r.psd->m_resolutionX, 72.0);
         }},
        {"centimetres", [](PsdBuilder& b) { b.addResource(1005, resolution(50 << 16, 2, 50 << 16, 2)); },
         [](const Read& r) {
             // With both values per centimetre nothing is converted, and the unit becomes 3.
             EXPECT_EQ(r.psd->m_resolutionUnit, 3u);
             EXPECT_EQ(r.psd->m_resolutionY, 50.0);
         }},
        {"transparent index 0xFFFF leaves it to the alpha identifiers",
         [](PsdBuilder& b) {
             // 0xFFFF stands for no index; the transparency flag then comes from the zero
             // identifier in resource 1053.
             b.addResource(1047, QByteArray("\xFF\xFF", 2));
             QByteArray ids;
             psdPut32(ids, 0);
             b.addResource(1053, ids);
         },
         [](const Read& r) {
             EXPECT_EQ(r.psd->m_transparentIndex, -1);
             EXPECT_TRUE(r.psd->m_mergedHasTransparency);
         }},
        {"transparent index alone", [](PsdBuilder& b) { b.addResource(1047, QByteArray("\0\5", 2)); },
         [](const Read& r) {
             EXPECT_EQ(r.psd->m_transparentIndex, 5);
             EXPECT_TRUE(r.psd->m_mergedHasTransparency);
         }},
        {"odd sizes are padded, the next block read",
         [](PsdBuilder& b) {
             b.addResource(1060, "<x/>\n");
             b.addResource(1024, QByteArray("\0\3", 2));
         },
         [](const Read& r) {
             // The packet is the padded data, its pad byte included.
             EXPECT_EQ(r.root->GetContainer("XMP")->GetData("XMLPacket")->GetValue(0).toByteArray(),
                       QByteArray("<x/>\n", 6));
             // Layer 3 is found only if the reader steps over the pad byte of the 5-byte block
             // before it.
             EXPECT_EQ(r.psd->m_targetLayer, 3);
         }},
        {"1059 read as 1058, texts trimmed, a blank make dropped",
         [](PsdBuilder& b) {
             b.addResource(1059, exifBlock({{0x010F, "   "}, {0x013B, "  Jane Roe  "}}));
         },
         [](const Read& r) {
             // The STD container is filled by this separate step out of what was read before, so
             // it has to run after the resources are in the tree.
             r.psd->ReadStdInfo(r.root);
             const ContainerNodePtr std = r.root->GetContainer("STD");
             EXPECT_EQ(std->GetData("Author")->GetString(0), "Jane Roe");
             EXPECT_TRUE(std->GetData("Make")->IsEmpty());
             EXPECT_EQ(std->GetData("Width")->GetUInt(0), 1u);
         }},
        {"IPTC keywords, groups and selection",
         [](PsdBuilder& b) {
             b.addResource(1028, iptcKeyword("sea") + iptcKeyword("salt"));
             b.addResource(1026, QByteArray("\0\1\0\2\0\7", 6));
             QByteArray selection;
             psdPut16(selection, 5); // more than the block holds: only the two present are read
             psdPut32(selection, 9);
             psdPut32(selection, 4);
             b.addResource(1069, selection);
         },
         [](const Read& r) {
             const DataNodePtr keywords = r.root->GetContainer("IPTC")->GetData("Keywords");
             ASSERT_EQ(keywords->ValueCount(), 2u);
             EXPECT_EQ(keywords->GetString(1), "salt");
             EXPECT_EQ(r.psd->m_layerGroupIds, (std::vector<uint16_t>{1, 2, 7}));
             EXPECT_EQ(r.psd->m_selectedLayerIds, (std::set<uint32_t>{4, 9}));
         }},
        {"guides in 1/32 pixel across a 200 x 100 image",
         [](PsdBuilder& b) {
             b.width = 200;
             b.height = 100;
             b.addResource(1032, guides(2, {{3216, 1}, {320, 0}}));
         },
         [](const Read& r) {
             // The missing coordinate is filled with the middle of the image: the horizontal guide
             // gets x = 200 / 2 and the vertical one y = 100 / 2. The stored positions are divided
             // by 32: 3216 / 32 = 100.5.
             EXPECT_EQ(r.root->GetContainer("ZENFA")->GetData("Guidelines")->GetString(0),
                       "100:100.5:0;10:50:90;");
         }},
        {"guide entries stop at the data's end; a direction not 0 is horizontal",
         [](PsdBuilder& b) {
             b.width = 9;
             // Seven entries are claimed, but 16 + 5 + 2 = 23 bytes hold only one whole entry. It
             // gives y = 64 / 32 = 2, and x is half the width, 9 / 2 = 4.5.
             QByteArray data = guides(7, {{64, 2}});
             data.append("\0\0", 2); // less than one more entry
             b.addResource(1032, data);
             b.addResource(1024, QByteArray("\0\4", 2));
         },
         [](const Read& r) {
             EXPECT_EQ(r.root->GetContainer("ZENFA")->GetData("Guidelines")->GetString(0), "4.5:2:0;");
             // The next block is still found, so reading goes on from the guides block's size and
             // not from where its entries ran out.
             EXPECT_EQ(r.psd->m_targetLayer, 4);
         }},
        {"a guides block under 16 bytes or without entries adds nothing",
         [](PsdBuilder& b) {
             // The first block has 12 of the 16 fixed bytes. In the second the count of 0 wins
             // over the entry that follows it.
             b.addResource(1032, guides(1, {}).left(12));
             b.addResource(1032, guides(0, {{64, 1}}));
         },
         [](const Read& r) { EXPECT_TRUE(r.root->GetContainer("ZENFA")->IsEmpty()); }},
        {"a foreign signature ends the reading",
         [](PsdBuilder& b) {
             // The changed signature and the checks for this case are in the loop below, which
             // finds it by name, so the texts must stay equal.
             b.addResource(1024, QByteArray("\0\1", 2));
             b.addResource(1047, QByteArray("\0\2", 2));
         },
         [](const Read&) {}},
        {"a short thumbnail block is skipped",
         [](PsdBuilder& b) {
             b.addResource(1036, QByteArray(20, '\1'));
             // Comes after the short block, so its value 0x10 = 16 shows that reading goes on past
             // it.
             b.addResource(1046, QByteArray("\0\x10", 2));
         },
         [](const Read& r) {
             EXPECT_TRUE(r.psd->m_thumbnail.isEmpty());
             EXPECT_EQ(r.psd->m_thumbWidth, 0u);
             EXPECT_EQ(r.psd->m_indexedColorCount, 16);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PsdBuilder b;
        c.make(b);
        QByteArray bytes = b.build();
        if (c.name == "a foreign signature ends the reading") {
            // The second block's signature.
            const int second = int(bytes.indexOf("8BIM", 40));
            // The first block starts at 34, so the search from 40 passes its signature and finds
            // the second. The bytes can be changed only after build() has produced them.
            bytes.replace(second, 4, "8BIX");
        }
        Read r(bytes);
        if (c.name == "a foreign signature ends the reading") {
            // The block before the foreign signature keeps its effect; the one behind it is not
            // read, which leaves the index at -1.
            EXPECT_EQ(r.psd->m_targetLayer, 1);
            EXPECT_EQ(r.psd->m_transparentIndex, -1);
        }
        c.check(r);
    }
}

TEST(PsdResources, MetadataOnlyLoad)
{
    PsdBuilder b;
    b.width = 640, b.height = 480;
    b.addResource(1005, resolution(300 << 16, 1, 300 << 16, 1));
    b.addResource(1058, exifBlock({{0x010F, "Maker"}, {0x8298, "(c) us"}}));
    QByteArray bytes = b.build();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FileFormatPSB format;
    Zenfa::Document::MetaData::ptr_t none;
    // Null metadata gives false. The same buffer is then loaded again without being rewound here.
    EXPECT_FALSE(format.LoadMetaInfo(&buffer, none));
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    ASSERT_TRUE(format.LoadMetaInfo(&buffer, metadata));
    const auto& std = metadata->GetSection("/STD");
    EXPECT_EQ(std->GetValue("XResolution").toDouble(), 300.0);
    EXPECT_EQ(std->GetValue("ResolutionUnit").toUInt(), 2u);
    EXPECT_EQ(std->GetValue("Width").toUInt(), 640u);
    EXPECT_EQ(std->GetValue("Make").toString(), "Maker");
    EXPECT_EQ(std->GetValue("Copyright").toString(), "(c) us");
    // The hint is PSD although a FileFormatPSB did the loading.
    EXPECT_EQ(metadata->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), "PSD");

    // A failed load leaves the metadata as it was.
    QByteArray cut = bytes.left(40);
    // 40 bytes keep the whole header and the first 6 bytes of the resource block that starts at
    // 34. The width could therefore be read, yet it must not reach kept.
    QBuffer damaged(&cut);
    damaged.open(QIODevice::ReadOnly);
    Zenfa::Document::MetaData::ptr_t kept(new Zenfa::Document::MetaData());
    EXPECT_FALSE(format.LoadMetaInfo(&damaged, kept));
    EXPECT_EQ(format.GetLastError(), "Read error!");
    EXPECT_FALSE(kept->GetSection("/STD")->GetValue("Width").isValid());
}

TEST(PsdResources, MagickResolutionAndProfile)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/convert")))
        GTEST_SKIP() << "ImageMagick is not installed";
    vftest::offscreenApplication<QGuiApplication>();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto srgb = Zenfa::DataStorage::cManagerCMM_Profile::instance()->GetProfile("*sRGB");
    ASSERT_TRUE(srgb);
    const QByteArray icc = vftest::saveToBytes(*srgb);
    ASSERT_FALSE(icc.isEmpty());
    const QString iccPath = dir.filePath("profile.icc");
    QFile out(iccPath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(icc);
    // Closed so that the whole profile is in the file before convert reads it.
    out.close();
    const QString file = dir.filePath("dense.psd");
    ASSERT_TRUE(vftest::runTool("/usr/bin/convert", {"-size", "8x6", "xc:orange", "-density", "300", "-units",
                                                     "PixelsPerInch", "-profile", iccPath, file}));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    Read r(in.readAll());
    // ImageMagick rounds the 16.16 value down.
    EXPECT_NEAR(r.psd->m_resolutionX, 300.0, 0.01);
    EXPECT_NEAR(r.psd->m_resolutionY, 300.0, 0.01);
    EXPECT_EQ(r.psd->m_resolutionUnit, 2u);
    EXPECT_EQ(r.psd->m_iccProfile, icc);
}

TEST(PsdResources, SaveCheckOfOtherSections)
{
    struct Case {
        std::string name;
        std::function<void(Zenfa::Document::MetaData&)> fill;
        bool other;
    };
    // Guidelines in ZENFA and values in EXIF do not count as other sections; a second ZENFA key or
    // a TEXT entry does.
    const std::vector<Case> cases = {
        {"guides only", [](auto& m) { m.GetSection("/ZENFA")->SetValue("Guidelines", "1:2:0;"); }, false},
        {"guides and another key",
         [](auto& m) {
             m.GetSection("/ZENFA")->SetValue("Guidelines", "1:2:0;");
             m.GetSection("/ZENFA")->SetValue("Zoom", 2);
         },
         true},
        {"a text section", [](auto& m) { m.GetSection("/TEXT")->SetValue("Comment", "hello"); }, true},
        {"standard and EXIF", [](auto& m) { m.GetSection("/EXIF")->SetValue("FNumber", 2.8); }, false},
    };
    const Zenfa::DataStorage::PixelPlane image(0x1C, -1, Zenfa::ISize(4, 4), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
        c.fill(*metadata);
        FileFormatPSD format;
        // Both start at 0 for each case, so a bit seen below was set by this call.
        uint32_t used = 0;
        uint32_t lost = 0;
        format.CheckSaveImage(image, {}, metadata, used, lost);
        // Bit 0x80 of used and bit 0x10 of lost go together: both are expected for the cases with
        // other sections and neither for the rest.
        EXPECT_EQ((used & 0x80) != 0, c.other);
        EXPECT_EQ((lost & 0x10) != 0, c.other);
    }
}

} // namespace
