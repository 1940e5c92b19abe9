// Saving a single image or a document as a Photoshop file: what the header, colour mode data,
// resources, layer section and merged image hold for each kind of image and choice of options,
// and the images a save refuses before writing anything.

#include "formats/psd/FileFormatPSD.h"

#include "colour/ProfileRegistry.h"
#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelPlane.h"

#include "tests/formats/psd/PsdSaveFixture.h"
#include "tests/support/CancelAtStep.h"
#include "tests/support/QtApplication.h"

#include <QBuffer>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using vftest::psdLayout;
using vftest::PsdLayout;
using vftest::psdNumber;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;

namespace {

// Builds a plane whose channels can be told apart by value. Channel ids are bit numbers in the
// mask: 0x1C holds ids 2, 3 and 4, and 0x201C adds id 13. The left half of each colour channel
// gets a value derived from its id, so id 3 holds 48 in 8 bits, 12288 in 16 bits and 0.1875 in
// float. Tests that read pixels back rely on these numbers.
PixelPlane makePlane(uint32_t channels, int type, ISize size)
{
    PixelPlane plane(channels, type, size, nullptr);
    for (uint32_t id = 1; id <= 13; ++id)
        if (DataChannel* c = plane.channelForOverwrite(id)) {
            if (id == 13) {
                // Id 13, the transparency, is full only inside this rectangle, 6 wide and 5 high
                // and clear of the plane's edges. That lets a test tell a layer record cropped to
                // its visible pixels from one that covers the whole 16 by 10 plane.
                c->fillRectMax(IRect(3, 2, 9, 7));
                continue;
            }
            uint8_t value[8] = {};
            const float f = float(id) / 16.0f;
            if (type == -1)
                value[0] = uint8_t(id * 16);
            else if (type == -2) {
                // The factor keeps the largest id that gets here, 12, at 49152 and so inside 16
                // bits; an id of 16 would wrap to 0.
                const uint16_t v = uint16_t(id * 4096);
                std::memcpy(value, &v, 2);
            } else
                std::memcpy(value, &f, 4);
            c->fillRect(IRect(0, 0, size.width / 2, size.height), value, sizeof value);
        }
    return plane;
}

// One row of the layout table: the plane and export route first, then what the parsed file must
// show. The expected numbers are the file format's own codes, so mode 3 is RGB, 1 grey, 4 CMYK and
// 9 Lab, and compression 1 means run-length rows where 0 means raw ones.
struct Case {
    std::string name;
    uint32_t channels;
    int type;
    bool viaExportImage;
    // Feature bits passed to psdOptions as not wanted. With 0x04 a plane that has transparency is
    // saved with 3 channels and no layer, where the same plane with 0 gives 4 channels and one
    // layer.
    uint32_t unused;
    uint16_t mode;
    uint16_t channelCount;
    uint16_t depth;
    std::vector<uint16_t> resources;
    uint32_t colourModeLength;
    uint16_t compression;
    // The sign carries meaning: a negative count says that the merged image's first extra channel
    // is its transparency, so one such record reads as -1.
    int16_t layerCount; // 8-bit only
};

// GoogleTest finds this overload by argument type and prints the row's name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class PsdSaveCases : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { vftest::offscreenApplication<QGuiApplication>(); }
};

TEST_P(PsdSaveCases, Layout)
{
    const Case& c = GetParam();
    FileFormatPSD format;
    const PixelPlane plane = makePlane(c.channels, c.type, {16, 10});
    FileSaveOptionsPtr options = vftest::psdOptions(format, plane, c.unused);
    // The qualified name in the else branch runs the base class's export whatever the PSD class
    // declares itself. The first branch runs the PSD class's export, the one that can add a layer
    // record for transparency.
    if (c.viaExportImage)
        format.ExportImage(options, plane, nullptr, nullptr);
    else
        format.FileFormatBase::ExportImage(options, plane, nullptr, nullptr);
    const vftest::PsdSaveResult saved = vftest::psdSave(format, options);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    PsdLayout l = psdLayout(saved.bytes);
    EXPECT_EQ(l.version, 1);
    EXPECT_EQ(l.mode, c.mode);
    EXPECT_EQ(l.channels, c.channelCount);
    EXPECT_EQ(l.depth, c.depth);
    EXPECT_EQ(l.width, 16u);
    EXPECT_EQ(l.height, 10u);
    // The whole list is compared, so an extra, a missing or a reordered resource fails the row
    // too.
    EXPECT_EQ(l.resourceIds, c.resources);
    EXPECT_EQ(uint32_t(l.colourModeData.size()), c.colourModeLength);
    EXPECT_EQ(l.compression, c.compression);
    if (c.depth == 8) {
        EXPECT_EQ(l.layerCount, c.layerCount);
    }
    // A profile always: the plane carries none, so the model's default is written.
    EXPECT_FALSE(l.resources[1039].isEmpty());
}

// A file with a layer record adds 1024, 1053 and 1069 to the plain list and changes nothing else
// in it.
const std::vector<uint16_t> Plain{1005, 1035, 1036, 1039};
const std::vector<uint16_t> WithLayer{1005, 1024, 1035, 1036, 1039, 1053, 1069};

// The lambda at the end turns each row's name into a test name, so names must be unique and hold
// no spaces or punctuation. The ProfileOff row switches a feature bit off and still expects the
// plain list, 1039 included.
INSTANTIATE_TEST_SUITE_P(
    All, PsdSaveCases,
    ::testing::Values(Case{"Rgb8Plain", 0x1C, -1, false, 0, 3, 3, 8, Plain, 0, 1, 0},
                      Case{"Rgb8AlphaOff", 0x201C, -1, true, 0x04, 3, 3, 8, Plain, 0, 1, 0},
                      // The transparency: a fourth channel, negated count of the one record.
                      Case{"Rgb8ExportImageAlpha", 0x201C, -1, true, 0, 3, 4, 8, WithLayer, 0, 1, -1},
                      Case{"OpaqueExportImageAddsNoRecord", 0x1C, -1, true, 0, 3, 3, 8, Plain, 0, 1, 0},
                      Case{"Gray16", 0x2, -2, false, 0, 1, 1, 16, Plain, 0, 1, 0},
                      Case{"Cmyk8", 0x1E0, -1, false, 0, 4, 4, 8, Plain, 0, 1, 0},
                      Case{"Lab8", 0xE00, -1, false, 0, 9, 3, 8, Plain, 0, 1, 0},
                      Case{"Rgb32", 0x1C, -3, false, 0, 3, 3, 32, Plain, 74, 0, 0},
                      Case{"ProfileOff", 0x1C, -1, false, 0x08, 3, 3, 8, Plain, 0, 1, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

class PsdSave : public ::testing::Test {
protected:
    void SetUp() override { vftest::offscreenApplication<QGuiApplication>(); }
};

TEST_F(PsdSave, HighDynamicRangeColourModeData)
{
    FileFormatPSD format;
    const vftest::PsdSaveResult saved = vftest::psdSaveImage(format, makePlane(0x1C, -3, {4, 4}));
    ASSERT_TRUE(saved.ok);
    const QByteArray data = psdLayout(saved.bytes).colourModeData;
    // The pieces add up to the 74 bytes that the Rgb32 row expects. Both sides are compared as hex
    // text so that a mismatch prints readably.
    const QByteArray want = QByteArray::fromHex("68647274"
                                                "00000003"
                                                "3f000000"
                                                "00000002"
                                                "00000008"
                                                "00440065006600610075006c00740000"
                                                "0002"
                                                "0002"
                                                "00000000"
                                                "00ff"
                                                "00ff"
                                                "0101"
                                                "00000000"
                                                "00000000"
                                                "41800000"
                                                "00000001"
                                                "00000000"
                                                "3f800000");
    EXPECT_EQ(data.toHex(), want.toHex());
}

TEST_F(PsdSave, ExportImageRecordsTheTransparentLayer)
{
    FileFormatPSD format;
    const PixelPlane plane = makePlane(0x201C, -1, {16, 10});
    FileSaveOptionsPtr options = vftest::psdOptions(format, plane);
    format.ExportImage(options, plane, nullptr, nullptr);
    // This is a reference into the options, so the size check after the save sees what the save
    // left behind. The cast is unchecked and holds only because a PSD format made the options.
    const auto& record = static_cast<FileSaveOptionsPSD&>(*options);
    ASSERT_EQ(record.layerRecords.size(), 1u);
    const ImageInfoRecord& layer = record.layerRecords[0];
    EXPECT_EQ(layer.Name, "Layer 1");
    EXPECT_EQ(layer.LayerId, 1u);
    // Left, top, right and bottom of the transparent channel's filled rectangle. The channel data
    // is cropped with it, to 9 - 3 = 6 by 7 - 2 = 5.
    EXPECT_EQ(layer.Bounds, (ImageInfoRecord::Rect{3, 2, 9, 7}));
    ASSERT_EQ(layer.Channels.size(), 4u);
    // Transparency comes first with file id -1, followed by the colours 0, 1 and 2, so index 3 is
    // the last colour.
    EXPECT_EQ(layer.Channels[0].PsdId, -1);
    EXPECT_EQ(layer.Channels[0].ChannelId, 13);
    EXPECT_EQ(layer.Channels[3].PsdId, 2);
    EXPECT_EQ(layer.Channels[3].Data->size(), ISize(6, 5));
    EXPECT_EQ(record.selectedLayerIds, (std::set<uint32_t>{1}));

    PsdLayout l = psdLayout(vftest::psdSave(format, options).bytes);
    EXPECT_EQ(l.resources[1024], QByteArray::fromHex("0000"));
    EXPECT_EQ(l.resources[1053], QByteArray::fromHex("00000000"));
    // A two-byte count and then four bytes for the layer id: one layer, id 1, matching
    // selectedLayerIds.
    EXPECT_EQ(l.resources[1069], QByteArray::fromHex("000100000001"));
    // The options keep their records: a second save writes the same file.
    EXPECT_EQ(record.layerRecords.size(), 1u);

    // Transparency asked for an opaque image gives no record and no merged alpha.
    const PixelPlane opaque = makePlane(0x1C, -1, {16, 10});
    FileSaveOptionsPtr forced = vftest::psdOptions(format, opaque);
    // This must be set before ExportImage, since that call is where a layer record would be made.
    forced->availableFeatures |= CapAlpha;
    format.ExportImage(forced, opaque, nullptr, nullptr);
    EXPECT_TRUE(static_cast<FileSaveOptionsPSD&>(*forced).layerRecords.empty());
    EXPECT_EQ(psdLayout(vftest::psdSave(format, forced).bytes).channels, 3);
}

TEST_F(PsdSave, RefusedImagesWriteNothingAndSayWhy)
{
    struct Refused {
        std::string name;
        PixelPlane plane;
        bool large;
        QString error;
    };
    // Mask 0x1000 is id 12 alone and 0x6 mixes ids 1 and 2; neither forms a colour space the save
    // accepts. The size rows are one past the limit, 30000 for a PSD and 300000 for a PSB, and one
    // pixel thick, which keeps the planes small.
    const std::vector<Refused> refused{
        {"indexed", PixelPlane(0x1000, -1, {4, 4}, nullptr), false, "Unsupported color space!"},
        {"unknown", PixelPlane(0x6, -1, {4, 4}, nullptr), false, "Unsupported color space!"},
        {"wide", PixelPlane(0x1C, -1, {30001, 1}, nullptr), false, "Image is too large!"},
        {"tall", PixelPlane(0x1C, -1, {1, 30001}, nullptr), false, "Image is too large!"},
        {"psb wider", PixelPlane(0x1C, -1, {300001, 1}, nullptr), true, "Image is too large!"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        FileFormatPSD psd;
        FileFormatPSB psb;
        // Binding to the base class reference keeps the PSB object whole, so its own limits and
        // field widths apply.
        FileFormatPSD& format = r.large ? psb : psd;
        // A stale text is planted first, so the check on the error proves that the refusal
        // replaced it.
        format.SetLastError("older");
        const vftest::PsdSaveResult saved = vftest::psdSaveImage(format, r.plane);
        EXPECT_FALSE(saved.ok);
        EXPECT_TRUE(saved.bytes.isEmpty());
        EXPECT_EQ(saved.error, r.error);
    }
    // The large document takes what the document cannot.
    FileFormatPSB psb;
    const vftest::PsdSaveResult saved = vftest::psdSaveImage(psb, PixelPlane(0x1C, -1, {30001, 1}, nullptr));
    EXPECT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_EQ(psdLayout(saved.bytes).width, 30001u);
}

TEST_F(PsdSave, WriteFailureReportsItsText)
{
    FileFormatPSD format;
    const PixelPlane plane = makePlane(0x1C, -1, {8, 8});
    FileSaveOptionsPtr options = vftest::psdOptions(format, plane);
    format.ExportImage(options, plane, nullptr, nullptr);
    QByteArray bytes;
    QBuffer readOnly(&bytes);
    readOnly.open(QIODevice::ReadOnly);
    // The options hold a plain pointer to the device, which must outlive the save. A QBuffer
    // opened for reading refuses every write, so the first one already fails.
    options->device = &readOnly;
    EXPECT_FALSE(format.Save(options, nullptr));
    EXPECT_EQ(format.GetLastError(), "Write error!");
}

TEST_F(PsdSave, CancelInTheMergedImageEndsTheSave)
{
    FileFormatPSD format;
    const PixelPlane plane = makePlane(0x1C, -1, {8, 8});
    FileSaveOptionsPtr options = vftest::psdOptions(format, plane);
    format.ExportImage(options, plane, nullptr, nullptr);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    options->device = &out;
    vftest::CancelAtStep progress(3);
    EXPECT_FALSE(format.Save(options, &progress));
    // Save returns false for a cancel and for a write failure alike; only the error text tells
    // them apart.
    EXPECT_EQ(format.GetLastError(), "Canceled by user");
    // Everything before the merged rows stays written.
    EXPECT_EQ(psdLayout(bytes).width, 8u);
}

TEST_F(PsdSave, LargeDocumentDiffersOnlyInItsWideFields)
{
    // Without layers: the version, the section and layer-info lengths (4 bytes more each) and the
    // merged image's row counts (2 bytes more each).
    const PixelPlane plane = makePlane(0x1C, -1, {16, 10});
    FileFormatPSD psd;
    FileFormatPSB psb;
    const QByteArray small = vftest::psdSaveImage(psd, plane).bytes;
    const QByteArray large = vftest::psdSaveImage(psb, plane).bytes;
    ASSERT_FALSE(small.isEmpty());
    EXPECT_EQ(psdNumber(large, 4, 2), 2u);
    // Two lengths grow by 4 bytes each, and 10 rows in each of 3 channels have a count that grows
    // by 2: 8 + 60 = 68 bytes.
    EXPECT_EQ(large.size() - small.size(), 8 + 2 * 10 * 3);
    QByteArray header = large.left(26);
    // The version is a big-endian number at bytes 4 and 5, so changing the low byte from 2 to 1
    // must make the two headers identical.
    header[5] = 1;
    EXPECT_EQ(header, small.left(26));
    const PsdLayout a = psdLayout(small);
    const PsdLayout b = psdLayout(large);
    EXPECT_EQ(a.resources, b.resources);
    EXPECT_EQ(a.compression, b.compression);
    // The same pixels either way.
    for (FileFormatPSD* format : {static_cast<FileFormatPSD*>(&psd), static_cast<FileFormatPSD*>(&psb)}) {
        QByteArray bytes = format == &psd ? small : large;
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        PixelPlane loaded;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata;
        ASSERT_TRUE(format->LoadPlane(&in, loaded, profile, metadata, nullptr, nullptr));
        uint8_t value = 0;
        // Channel id 3 was filled with 3 * 16 = 48 over the left 8 of 16 columns, so only that
        // half is checked.
        ASSERT_TRUE(loaded.channel(3)->isRectUniform(IRect(0, 0, 8, 10), &value));
        EXPECT_EQ(value, 48);
    }
}

TEST_F(PsdSave, DocumentWithoutLayersBitKeepsRecordsOnlyForALockedFirstLayer)
{
    // The same document is exported without and with lock flags on its only layer. The option
    // bits, the merged plane and the layer's pixels stay the same, so the flags alone decide
    // between no record and one.
    for (uint32_t locks : {0u, 4u}) {
        SCOPED_TRACE(locks);
        Zenfa::Document::DocumentData::ptr_t d(new Zenfa::Document::DocumentData());
        d->SetSize({16, 10});
        d->SetChannelSet(0x201C);
        d->SetDataType(-1);
        Zenfa::IntrusivePtr<Zenfa::Document::RasterLayer> layer(new Zenfa::Document::RasterLayer());
        layer->SetPixelPlane(PixelPlane::shared_ptr_t(new PixelPlane(makePlane(0x201C, -1, {16, 10}))));
        layer->SetExtraFlags(locks);
        // A second owning pointer made from the raw one works only because the count lives in the
        // layer object itself.
        Zenfa::Document::Layer::ptr_t handle(layer.get());
        d->InsertLayer(handle, 0, 0, 0);
        FileFormatPSD format;
        const PixelPlane merged = makePlane(0x1C, -1, {16, 10});
        FileSaveOptionsPtr options = vftest::psdOptions(format, merged, 0x44);
        DocumentList list;
        list.entries.push_back({d, QString()});
        format.ExportDocument(options, list, merged);
        EXPECT_EQ(static_cast<FileSaveOptionsPSD&>(*options).layerRecords.size(), locks ? 1u : 0u);
    }
}

} // namespace
