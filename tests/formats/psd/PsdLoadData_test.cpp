/*
 * Builds small PSD files in memory, runs them through FileFormatPSD::LoadData and checks the
 * documents that come out. The helpers form a chain: rgbaLayer, divider and header make layer
 * records, layered wraps them in a file, load reads it into a Loaded, and sampleAt and maskAt read
 * back single pixels. Records are listed bottom-most first, as the file stores them, while the
 * loaded tree lists the top-most layer first, so indices run the opposite way. Loaded owns the
 * document, so layer references taken from it are valid only while it lives and is not reassigned.
 */
#include "formats/psd/FileFormatPSD.h"

#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/adjustments/Adjustment_Invert.h"
#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"
#include "tests/support/CriticalLogCapture.h"
#include "tests/support/PsdBuilder.h"
#include "tests/support/QtApplication.h"

#include <QBuffer>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using vftest::psdBlock;
using vftest::PsdBuilder;
using vftest::PsdLayer;
using vftest::psdLayerInfo;
using vftest::psdLayerSection;
using vftest::psdPut16;
using vftest::psdPut32;
using Zenfa::IPoint;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::Document::Layer;

namespace {

// A layer of uniform channels: transparency, red, green, blue.
PsdLayer rgbaLayer(int32_t left, int32_t top, int32_t width, int32_t height, uint8_t alpha, uint8_t r,
                   uint8_t g, uint8_t b, const char* name)
{
    PsdLayer layer;
    layer.left = left;
    layer.top = top;
    layer.right = left + width;
    layer.bottom = top + height;
    // Channel id -1 is transparency and 0 to 2 are the colours. Transparency has to stay first,
    // because RecordWithoutTransparencyIsOpaqueEverywhere removes it by erasing the first element.
    layer.channels = {{-1, PsdLayer::rawFill(width, height, alpha)},
                      {0, PsdLayer::rawFill(width, height, r)},
                      {1, PsdLayer::rawFill(width, height, g)},
                      {2, PsdLayer::rawFill(width, height, b)}};
    layer.name = name;
    return layer;
}

// Type 3 marks the bottom end of a group. As records run upwards, a divider opens the group and
// the later header record closes it, giving it its name and attributes. The divider itself has no
// name, rectangle or channels.
PsdLayer divider()
{
    PsdLayer layer;
    QByteArray type;
    psdPut32(type, 3);
    layer.blocks = psdBlock("lsct", type);
    return layer;
}

// Closes the group opened by the nearest divider still open. Type 1 and type 2 differ in the
// loaded flag 0x200, which type 2 sets. The blend key "pass" in the block is what makes the group
// load with combiner mode 1.
PsdLayer header(uint32_t type, const char* name)
{
    PsdLayer layer;
    QByteArray data;
    psdPut32(data, type);
    data += "8BIMpass";
    layer.blocks = psdBlock("lsct", data);
    layer.name = name;
    return layer;
}

// The merged image needs one plane for each colour, of width times height bytes: 16 bytes each at
// the default 4 x 4. The section is built for file version 1, so setting psd.version on the result
// would not change the layout of the layer data already in it.
PsdBuilder layered(const std::vector<PsdLayer>& layers, uint32_t width = 4, uint32_t height = 4)
{
    PsdBuilder psd;
    psd.width = width;
    psd.height = height;
    psd.layerSection = psdLayerSection(psdLayerInfo(layers, 1), 1);
    const int n = int(width * height);
    psd.imageData = PsdBuilder::rawData({QByteArray(n, 'r'), QByteArray(n, 'g'), QByteArray(n, 'b')});
    return psd;
}

// Holds the outcome of one load. After a failed load the list is expected to be empty and
// document() returns null; top() dereferences that pointer unchecked, so assert ok before calling
// it.
struct Loaded {
    bool ok = false;
    QString error;
    DocumentList list;
    const Zenfa::Document::DocumentData* document() const
    {
        return list.entries.empty() ? nullptr : list.entries[0].document.get();
    }
    const std::vector<Layer::ptr_t>& top() const { return document()->Root()->Children(); }
};

Loaded load(const QByteArray& bytes, Zenfa::DataStorage::ProgressData* progress = nullptr, uint32_t flags = 0)
{
    vftest::offscreenApplication<QGuiApplication>();
    // QBuffer takes a pointer to a mutable array and does not own it, so the copy is declared
    // before the buffer and outlives it.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    FileFormatPSD format;
    format.SetFlags(flags);
    Loaded out;
    out.ok = format.LoadData(&buffer, out.list, progress);
    // The message is taken while format still exists. Format, buffer and data all end with this
    // call, whereas the loaded documents travel out in the list.
    out.error = format.GetLastError();
    return out;
}

// Coordinates count from the plane's own top left corner, not the document's. Ids 2, 3 and 4 are
// red, green and blue and 13 is transparency. A missing channel gives 0xFFFFFFFF, which no 8-bit
// sample can equal, so the comparison fails instead of dereferencing null. The buffer is one byte,
// so this is for 8-bit channels.
uint32_t sampleAt(const Zenfa::DataStorage::PixelPlane& plane, uint32_t id, int x, int y)
{
    const Zenfa::DataStorage::DataChannel* channel = plane.channel(id);
    if (!channel)
        return 0xFFFFFFFF;
    uint8_t value = 0;
    Zenfa::DataStorage::getData(*channel, IRect(x, y, x + 1, y + 1), &value, 1, 1);
    return value;
}

// The layer must have a mask, since the pointer is not checked here; tests assert Mask() first
// where its presence is in question. Coordinates are relative to the mask, whose place in the
// document is MaskOffset().
uint32_t maskAt(const Layer& layer, int x, int y)
{
    uint8_t value = 0;
    Zenfa::DataStorage::getData(*layer.Mask(), IRect(x, y, x + 1, y + 1), &value, 1, 1);
    return value;
}

// Layer mask data: the rectangle (left, top, right, bottom), default colour and flags.
QByteArray maskData(std::array<int32_t, 4> rect, uint8_t colour, uint8_t flags)
{
    // The file stores the rectangle as top, left, bottom, right, so the indices are swapped: {10,
    // 20, 30, 40} is written as 20, 10, 40, 30. That takes bytes 0 to 15; the colour is byte 16,
    // the flags byte 17 and two zero bytes pad the data to 20.
    QByteArray mask;
    for (int32_t v : {rect[1], rect[0], rect[3], rect[2]})
        psdPut32(mask, uint32_t(v));
    mask.append(char(colour));
    mask.append(char(flags));
    mask.append(2, '\0');
    return mask;
}

} // namespace

TEST(PsdLoadData, LayersBecomeATreeTopMostFirstWithTheirAttributes)
{
    PsdLayer a = rgbaLayer(1, 2, 2, 1, 200, 10, 20, 30, "A");
    PsdLayer b = rgbaLayer(-1, 0, 3, 3, 255, 90, 80, 70, "B");
    // Each attribute of B differs from what A keeps by default, so a value that is dropped or
    // given to the wrong layer shows up. Flag 2 hides the layer, and the blend key is four
    // characters long, its trailing blank included.
    b.opacity = 128;
    b.flags = 2;
    b.blendKey = "mul ";
    b.clipping = 1;
    const Loaded loaded = load(layered({a, b}).build());
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    ASSERT_EQ(loaded.list.entries.size(), 1u);
    EXPECT_TRUE(loaded.list.entries[0].name.isEmpty());
    const auto& top = loaded.top();
    ASSERT_EQ(top.size(), 2u);
    // B is the second record and therefore lies on top, at index 0.
    const Layer& first = *top[0];
    const Layer& second = *top[1];
    EXPECT_EQ(first.Name(), QStringLiteral("B"));
    EXPECT_EQ(second.Name(), QStringLiteral("A"));
    EXPECT_EQ(first.Position(), IPoint(-1, 0));
    EXPECT_EQ(second.Position(), IPoint(1, 2));
    // Bit 0 of the loaded flags means visible, the reverse of the file, where the set bit 2 hides
    // the layer.
    EXPECT_EQ(first.Flags() & 1, 0u) << "hidden";
    EXPECT_EQ(second.Flags() & 1, 1u);
    EXPECT_EQ(first.Flags() & 0x400, 0x400u) << "clipped";
    EXPECT_EQ(first.Combiner()->Mode(), 11);
    // The opacity byte is scaled by 255, so 128 becomes about 0.502 and not exactly one half.
    EXPECT_FLOAT_EQ(first.Combiner()->OpacityCoeff(), float(128 / 255.0));
    EXPECT_EQ(second.Combiner()->Mode(), 2);
    EXPECT_FALSE(first.CombinerFilter());
    const auto& plane = second.PixelPlane();
    EXPECT_EQ(plane.size(), ISize(2, 1));
    // A is 2 x 1 pixels, so x may be 0 or 1 and y only 0, although the layer sits at (1, 2) in the
    // document.
    EXPECT_EQ(sampleAt(plane, 2, 1, 0), 10u);
    EXPECT_EQ(sampleAt(plane, 3, 1, 0), 20u);
    EXPECT_EQ(sampleAt(plane, 4, 0, 0), 30u);
    EXPECT_EQ(sampleAt(plane, 13, 0, 0), 200u);
    // The mask has one bit for each channel id: bits 2, 3 and 4 give 0x1C and bit 13 gives 0x2000,
    // together 0x201C.
    EXPECT_EQ(first.ChannelMask(), 0x201Cu);
    QImage thumbnail;
    EXPECT_TRUE(const_cast<Layer&>(second).GetThumbnail(thumbnail, false, 256));
    const auto* doc = loaded.document();
    EXPECT_EQ(doc->Size(), ISize(4, 4));
    EXPECT_EQ(doc->Channels(), 0x201Cu);
    // Type -1 stands for 8-bit samples here; SixteenBitLayersInTheirBlock expects -2.
    EXPECT_EQ(doc->DataType(), -1);
    ASSERT_TRUE(doc->GetMetaData());
    EXPECT_EQ(doc->GetMetaData()->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(),
              QStringLiteral("PSD"));
    // No selection list: the target layer index 0 selects the bottom-most layer.
    EXPECT_EQ(doc->GetLayerSelection().selectedIds, std::vector<uint32_t>{second.Id()});
}

TEST(PsdLoadData, RecordWithoutTransparencyIsOpaqueEverywhere)
{
    PsdLayer layer = rgbaLayer(0, 0, 2, 2, 0, 1, 2, 3, "");
    // Drops the transparency channel, so the alpha of 0 passed above never reaches the file. The
    // loader has to supply 255 itself, and it also replaces the empty name with "Background".
    layer.channels.erase(layer.channels.begin());
    const Loaded loaded = load(layered({layer}).build());
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    const Layer& only = *loaded.top()[0];
    EXPECT_EQ(only.Name(), QStringLiteral("Background"));
    EXPECT_EQ(only.ExtraFlags(), 5u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(sampleAt(only.PixelPlane(), 13, x, y), 255u);
}

// A rectangle that none of the record's channels fills is held to the document: no channels at
// all (a million pixels wide over a 4 x 4 document, from a 474-byte file the fuzzer found, whose
// save then wrote every row), or a mask and a channel the colour model has no place for. The
// layer keeps what the document shows; a layer whose channels hold its samples keeps its own
// rectangle, however far it reaches past the document.
TEST(PsdLoadData, ARectangleNoChannelFillsIsHeldToTheDocument)
{
    // Expected values are the overlap of the rectangle with the 4 x 4 document. For {2, -3, 9, 3},
    // x runs from 2 to 4 and y from 0 to 3, giving 2 x 3 at (2, 0). Where there is no overlap the
    // size is 0 x 0 and the position stays at the rectangle's own left and top.
    const struct Case {
        const char* name;
        std::array<int32_t, 4> rect; // left, top, right, bottom
        int channels;                // 0: none, 1: an unplaced one and a mask, 2: the model's own
        ISize size;
        IPoint position;
    } cases[] = {
        {"no channels, a million pixels wide beside the document",
         {12288, 0, 1049088, 256},
         0,
         ISize(0, 0),
         IPoint(12288, 0)},
        {"no channels, around the document", {-10, -20, 100, 200}, 0, ISize(4, 4), IPoint(0, 0)},
        {"no channels, over a corner", {2, -3, 9, 3}, 0, ISize(2, 3), IPoint(2, 0)},
        {"no channels, of no size", {5, 5, 5, 9}, 0, ISize(0, 0), IPoint(5, 5)},
        {"a mask and a channel of no place", {-2, -2, 30, 30}, 1, ISize(4, 4), IPoint(0, 0)},
        {"the model's channels", {-2, -2, 30, 30}, 2, ISize(32, 32), IPoint(-2, -2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t w = c.rect[2] - c.rect[0];
        const int32_t h = c.rect[3] - c.rect[1];
        PsdLayer layer;
        // Only here are samples made for the whole colour rectangle. The cases without channels
        // write just the four edges, so the million pixel width costs no memory in the test.
        if (c.channels == 2) {
            layer = rgbaLayer(c.rect[0], c.rect[1], w, h, 255, 9, 8, 7, "L");
        } else {
            layer.left = c.rect[0];
            layer.top = c.rect[1];
            layer.right = c.rect[2];
            layer.bottom = c.rect[3];
            layer.name = "L";
        }
        if (c.channels == 1) {
            // A fifth colour channel is none of RGB's; the mask has data of its own.
            layer.channels = {{5, PsdLayer::rawFill(w, h, 40)}, {-2, PsdLayer::rawFill(2, 2, 7)}};
            // The mask rectangle must match the 2 x 2 samples of channel -2 above. It shows that
            // the mask survives even though the layer's own rectangle is cut down.
            layer.mask = maskData({0, 0, 2, 2}, 0, 0);
        }
        const Loaded loaded = load(layered({layer}).build());
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        const Layer& only = *loaded.top()[0];
        EXPECT_EQ(only.PixelPlane().size(), c.size);
        EXPECT_EQ(only.Position(), c.position);
        // An empty plane has no pixel to read. Otherwise the last pixel is checked for opacity,
        // and the first for colour: 9 from the file's red channel, or 0 where no channel supplied
        // any.
        if (c.size.width > 0) {
            EXPECT_EQ(sampleAt(only.PixelPlane(), 13, c.size.width - 1, c.size.height - 1), 255u)
                << "opaque where the document shows it, as before";
            EXPECT_EQ(sampleAt(only.PixelPlane(), 2, 0, 0), c.channels == 2 ? 9u : 0u);
        }
        if (c.channels == 1) {
            ASSERT_TRUE(only.Mask());
            EXPECT_EQ(maskAt(only, 1, 1), 7u);
        }
    }
}

TEST(PsdLoadData, GroupsFromDividersAndHeaders)
{
    // Both header types must give the same tree and differ only in flag 0x200. The records under,
    // divider, in1, in2, Folder load as Folder above under, with in2 above in1 inside the group.
    for (uint32_t type : {1u, 2u}) {
        SCOPED_TRACE(type);
        const Loaded loaded =
            load(layered({rgbaLayer(0, 0, 1, 1, 255, 1, 1, 1, "under"), divider(),
                          rgbaLayer(0, 0, 1, 1, 255, 2, 2, 2, "in1"),
                          rgbaLayer(0, 0, 1, 1, 255, 3, 3, 3, "in2"), header(type, "Folder")})
                     .build());
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        const auto& top = loaded.top();
        ASSERT_EQ(top.size(), 2u);
        EXPECT_EQ(top[1]->Name(), QStringLiteral("under"));
        const auto* group = dynamic_cast<const Zenfa::Document::LayerGroup*>(top[0].get());
        ASSERT_TRUE(group);
        EXPECT_EQ(group->Name(), QStringLiteral("Folder"));
        EXPECT_EQ(group->Flags() & 0x200, type == 2 ? 0x200u : 0u);
        EXPECT_EQ(group->Combiner()->Mode(), 1) << "pass through";
        ASSERT_EQ(group->Children().size(), 2u);
        EXPECT_EQ(group->Children()[0]->Name(), QStringLiteral("in2"));
        EXPECT_EQ(group->Children()[1]->Name(), QStringLiteral("in1"));
    }
}

// Each layer takes the smallest id still free as it goes in, bottom-most first and a group
// before its contents, so that the ids are those of the layers inserted one by one.
TEST(PsdLoadData, LayerIdsFollowTheOrderOfInsertion)
{
    // Outer's header is the seventh record, yet it is expected to have id 2: a group counts from
    // its divider, which is the second record here. Inner likewise gets 4, ahead of deep with 5,
    // and over comes last with 6.
    const Loaded loaded = load(layered({rgbaLayer(0, 0, 1, 1, 255, 1, 1, 1, "under"), divider(),
                                        rgbaLayer(0, 0, 1, 1, 255, 2, 2, 2, "in1"), divider(),
                                        rgbaLayer(0, 0, 1, 1, 255, 3, 3, 3, "deep"), header(1, "Inner"),
                                        header(1, "Outer"), rgbaLayer(0, 0, 1, 1, 255, 4, 4, 4, "over")})
                                   .build());
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    // Names are the keys, so they must differ within this test, or one layer would overwrite
    // another's id.
    std::map<QString, uint32_t> ids;
    std::set<uint32_t> distinct;
    // A std::function, because the lambda calls itself through the captured reference to walk.
    std::function<void(const std::vector<Layer::ptr_t>&)> walk =
        [&](const std::vector<Layer::ptr_t>& layers) {
            for (const Layer::ptr_t& layer : layers) {
                ids[layer->Name()] = layer->Id();
                distinct.insert(layer->Id());
                if (const auto* group = dynamic_cast<const Zenfa::Document::LayerGroup*>(layer.get()))
                    walk(group->Children());
            }
        };
    walk(loaded.top());
    const std::map<QString, uint32_t> expected = {{QStringLiteral("under"), 1}, {QStringLiteral("Outer"), 2},
                                                  {QStringLiteral("in1"), 3},   {QStringLiteral("Inner"), 4},
                                                  {QStringLiteral("deep"), 5},  {QStringLiteral("over"), 6}};
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(distinct.size(), 6u);
    // Checks the opposite direction too: looking up an id must lead to the layer that carries it.
    for (const auto& [name, id] : expected)
        EXPECT_EQ(loaded.document()->FindLayer(id)->Name(), name);
}

// Tells structures that are refused from one that is tolerated. A header without a divider and
// excessive nesting fail with an empty result or an error, while a missing header at the end still
// loads.
TEST(PsdLoadData, DamagedGroupStructure)
{
    // A header with no divider before it.
    Loaded loaded = load(layered({rgbaLayer(0, 0, 1, 1, 255, 1, 1, 1, "x"), header(2, "Folder")}).build());
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.error, QStringLiteral("Damaged file!"));
    EXPECT_TRUE(loaded.list.entries.empty());

    // Dividers nested past the limit.
    std::vector<PsdLayer> deep(200, divider());
    // None of the 200 groups is closed, but the last case below shows that unclosed groups are
    // accepted, so it is the depth that makes this load fail.
    deep.push_back(rgbaLayer(0, 0, 1, 1, 255, 1, 1, 1, "x"));
    loaded = load(layered(deep).build());
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.error, QStringLiteral("Damaged file!"));

    // Records that end inside a group keep the groups as built.
    loaded = load(layered({divider(), rgbaLayer(0, 0, 1, 1, 255, 1, 1, 1, "inside")}).build());
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    // The unclosed group still stands at the top level with its layer inside. No header gave it a
    // name, so none is checked.
    ASSERT_EQ(loaded.top().size(), 1u);
    const auto* group = dynamic_cast<const Zenfa::Document::LayerGroup*>(loaded.top()[0].get());
    ASSERT_TRUE(group);
    ASSERT_EQ(group->Children().size(), 1u);
    EXPECT_EQ(group->Children()[0]->Name(), QStringLiteral("inside"));
}

TEST(PsdLoadData, AdjustmentLayersAndTheirMasks)
{
    PsdLayer invert;
    invert.name = "Invert";
    // The block alone makes this an adjustment layer; the record has no rectangle and no channels.
    // The two records below are copies that differ in name and mask only, so differences in the
    // results come from the mask.
    invert.blocks = psdBlock("nvrt", {});
    invert.flags = 0;
    PsdLayer masked = invert;
    masked.name = "Masked";
    masked.channels = {{-2, PsdLayer::rawFill(2, 2, 9)}};
    masked.mask = maskData({1, 1, 3, 3}, 255, 0);
    PsdLayer disabled = masked;
    disabled.name = "Disabled";
    // Byte 17 is the flags byte that maskData writes after the rectangle and the colour; bit 2
    // switches the mask off.
    disabled.mask[17] = char(2);
    const Loaded loaded = load(layered({invert, masked, disabled}).build());
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    const auto& top = loaded.top();
    ASSERT_EQ(top.size(), 3u);
    for (const auto& layer : top) {
        const auto* adjust = dynamic_cast<const Zenfa::Document::AdjustLayer*>(layer.get());
        ASSERT_TRUE(adjust) << layer->Name().toStdString();
        ASSERT_TRUE(adjust->GetAdjustment());
        EXPECT_EQ(adjust->GetAdjustment()->TypeId(), Zenfa::Document::Adjustment_Invert::kTypeId);
        EXPECT_EQ(adjust->Flags() & 0x28, 0x28u);
    }
    // The order is reversed against the records: index 2 is Invert, 1 is Masked and 0 is Disabled.
    // Bit 0x4000 of the channel mask, channel 14, is set only for a mask that is present and
    // enabled.
    EXPECT_EQ(top[2]->ChannelMask() & 0x4000, 0u) << "no mask channel";
    EXPECT_EQ(top[1]->ChannelMask() & 0x4000, 0x4000u);
    EXPECT_EQ(top[0]->ChannelMask() & 0x4000, 0u) << "mask disabled";
    ASSERT_TRUE(top[1]->Mask());
    // The stored mask covers (1, 1) to (3, 3) and is widened to the 4 x 4 document. Pixels (1, 1)
    // and (2, 2) keep the stored 9, while the corners outside it get the default colour 255.
    EXPECT_EQ(top[1]->Mask()->size(), ISize(4, 4));
    EXPECT_EQ(maskAt(*top[1], 0, 0), 255u);
    EXPECT_EQ(maskAt(*top[1], 1, 1), 9u);
    EXPECT_EQ(maskAt(*top[1], 2, 2), 9u);
    EXPECT_EQ(maskAt(*top[1], 3, 3), 255u);
}

TEST(PsdLoadData, LayerMasksAroundAndInsideTheDocument)
{
    // A mask reaching past the 50 x 50 document on every side keeps its own size and offset. One
    // inside the document is extended to 50 x 50 at offset (0, 0), so its samples start at (10,
    // 10). The field dataAt is where the stored samples begin, in mask coordinates.
    struct Case {
        std::array<int32_t, 4> rect; // left, top, right, bottom
        ISize size;
        IPoint offset;
        IPoint dataAt;
    };
    for (const Case& c : {Case{{-10, -10, 90, 90}, ISize(100, 100), IPoint(-10, -10), IPoint(0, 0)},
                          Case{{10, 10, 30, 30}, ISize(50, 50), IPoint(0, 0), IPoint(10, 10)}}) {
        SCOPED_TRACE(c.rect[0]);
        const int32_t w = c.rect[2] - c.rect[0];
        const int32_t h = c.rect[3] - c.rect[1];
        PsdLayer layer = rgbaLayer(0, 0, 5, 5, 255, 1, 2, 3, "m");
        layer.channels.emplace_back(-2, PsdLayer::rawFill(w, h, 7));
        layer.mask = maskData(c.rect, 200, 0);
        const Loaded loaded = load(layered({layer}, 50, 50).build());
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        const Layer& only = *loaded.top()[0];
        ASSERT_TRUE(only.Mask());
        EXPECT_EQ(only.Mask()->size(), c.size);
        EXPECT_EQ(only.MaskOffset(), c.offset);
        EXPECT_EQ(maskAt(only, c.dataAt.x, c.dataAt.y), 7u);
        // The far corner of the stored samples: (99, 99) in the first case and (29, 29) in the
        // second. Together with the near corner it catches a shifted or shortened copy.
        EXPECT_EQ(maskAt(only, c.dataAt.x + w - 1, c.dataAt.y + h - 1), 7u);
        // Only the extended mask has pixels to the left of its samples. There (9, 10) must show
        // the default colour 200.
        if (c.dataAt.x > 0) {
            EXPECT_EQ(maskAt(only, c.dataAt.x - 1, c.dataAt.y), 200u);
        }
        EXPECT_EQ(only.ChannelMask() & 0x4000, 0x4000u);
        QImage thumbnail;
        EXPECT_TRUE(const_cast<Layer&>(only).GetThumbnail(thumbnail, true, 256));
    }
    // Mask data without a rectangle of its own lies over the layer.
    PsdLayer layer = rgbaLayer(3, 4, 2, 2, 255, 1, 2, 3, "m");
    layer.channels.emplace_back(-2, PsdLayer::rawFill(2, 2, 7));
    // With an empty rectangle the layer's own, 2 x 2 at (3, 4), is used instead. The samples are
    // therefore found at (3, 4) to (4, 5), and (2, 4) just outside holds the default colour 0.
    layer.mask = maskData({0, 0, 0, 0}, 0, 0);
    const Loaded loaded = load(layered({layer}, 50, 50).build());
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    const Layer& only = *loaded.top()[0];
    EXPECT_EQ(maskAt(only, 3, 4), 7u);
    EXPECT_EQ(maskAt(only, 4, 5), 7u);
    EXPECT_EQ(maskAt(only, 2, 4), 0u);
}

TEST(PsdLoadData, BlendIfAndRestrictedChannels)
{
    PsdLayer layer = rgbaLayer(0, 0, 1, 1, 255, 1, 2, 3, "r");
    // Five pairs of ranges, eight bytes each: four for this layer, then four for the underlying
    // one. The first pair reads 10, 20, 30, 40 and 0, 0, 0, 255; the other four cover the full
    // range and restrict nothing.
    layer.ranges =
        QByteArray::fromHex("0a141e28000000ff") + QByteArray::fromHex("0000ffff0000ffff").repeated(4);
    QByteArray restricted;
    // The block lists file channel numbers. Channel 1 is green, which has id 3 after loading, so
    // bit 0x8 is cleared from 0x201C and 0x2014 remains.
    psdPut32(restricted, 1);
    layer.blocks = psdBlock("brst", restricted);
    PsdLayer plain = rgbaLayer(0, 0, 1, 1, 255, 1, 2, 3, "p");
    // Full ranges throughout. The loader must treat this as no filter at all, which the last check
    // confirms on the lower layer.
    plain.ranges = QByteArray::fromHex("0000ffff0000ffff").repeated(5);
    const Loaded loaded = load(layered({plain, layer}).build());
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    const Layer& top = *loaded.top()[0];
    ASSERT_TRUE(top.CombinerFilter());
    const auto& f = *top.CombinerFilter();
    EXPECT_EQ(f.ThisLayer.MinBeg, 10);
    EXPECT_EQ(f.ThisLayer.MinEnd, 20);
    EXPECT_EQ(f.ThisLayer.MaxBeg, 30);
    EXPECT_EQ(f.ThisLayer.MaxEnd, 40);
    EXPECT_EQ(f.UnderlyingLayer.MaxBeg, 0);
    EXPECT_EQ(f.UnderlyingLayer.MaxEnd, 255);
    EXPECT_EQ(top.ChannelMask(), 0x201Cu & ~0x8u) << "green (file channel 1) restricted";
    EXPECT_FALSE(loaded.top()[1]->CombinerFilter());
}

TEST(PsdLoadData, SelectionFromTheTargetIndexOrTheIdList)
{
    // Builds a file whose layers are named by their index and carry the given ids. Resource 1024
    // holds the target layer's index, and resource 1069 the list of selected ids.
    const auto withIds = [](const std::vector<uint32_t>& ids, std::vector<uint32_t> selected,
                            uint16_t target) {
        std::vector<PsdLayer> layers;
        for (size_t i = 0; i < ids.size(); ++i) {
            PsdLayer layer = rgbaLayer(0, 0, 1, 1, 255, 1, 1, 1, "");
            layer.name = QByteArray::number(int(i));
            QByteArray id;
            psdPut32(id, ids[i]);
            layer.blocks = psdBlock("lyid", id);
            layers.push_back(layer);
        }
        PsdBuilder psd = layered(layers);
        QByteArray targetData;
        psdPut16(targetData, target);
        psd.addResource(1024, targetData);
        // An empty selection leaves the resource out altogether, so the loader has only the target
        // index to go by.
        if (!selected.empty()) {
            QByteArray list;
            psdPut16(list, uint16_t(selected.size()));
            for (uint32_t id : selected)
                psdPut32(list, id);
            psd.addResource(1069, list);
        }
        return psd.build();
    };
    // Compares names instead of ids, so the test does not depend on which ids the loaded layers
    // receive. Sorting removes any dependence on the order of the selection.
    const auto selectedNames = [](const Loaded& loaded) {
        std::vector<QString> names;
        for (uint32_t id : loaded.document()->GetLayerSelection().selectedIds)
            names.push_back(loaded.document()->FindLayer(id)->Name());
        std::sort(names.begin(), names.end());
        return names;
    };
    // Target index 1 counts from the bottom and selects the layer named "1".
    Loaded loaded = load(withIds({7, 8, 9}, {}, 1));
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    EXPECT_EQ(selectedNames(loaded), std::vector<QString>{QStringLiteral("1")});
    // The target index is still 1, but the list wins: ids 9 and 7 belong to the layers at indices
    // 2 and 0, and layer "1" is not selected.
    loaded = load(withIds({7, 8, 9}, {9, 7}, 1));
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    EXPECT_EQ(selectedNames(loaded), (std::vector<QString>{QStringLiteral("0"), QStringLiteral("2")}));
}

TEST(PsdLoadData, FlatFileLoadsOneSelectedBackgroundLayer)
{
    // No layer section is set, so the merged image is the sole source of pixels. Each plane has 3
    // x 2 = 6 bytes.
    PsdBuilder psd;
    psd.width = 3;
    psd.height = 2;
    psd.imageData =
        PsdBuilder::rawData({QByteArray(6, char(11)), QByteArray(6, char(22)), QByteArray(6, char(33))});
    const Loaded loaded = load(psd.build());
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    const auto& top = loaded.top();
    ASSERT_EQ(top.size(), 1u);
    const Layer& background = *top[0];
    EXPECT_EQ(background.Name(), QStringLiteral("Background"));
    EXPECT_EQ(background.ChannelMask(), 0x201Cu);
    // (2, 1) is the last pixel of the 3 x 2 image. Green comes from the second plane; transparency
    // is not in the file and must be filled with 255.
    EXPECT_EQ(sampleAt(background.PixelPlane(), 3, 2, 1), 22u);
    EXPECT_EQ(sampleAt(background.PixelPlane(), 13, 2, 1), 255u);
    EXPECT_EQ(loaded.document()->GetLayerSelection().selectedIds, std::vector<uint32_t>{background.Id()});
    QImage thumbnail;
    EXPECT_TRUE(const_cast<Layer&>(background).GetThumbnail(thumbnail, false, 256));
}

TEST(PsdLoadData, FailuresLeaveTheListUnchanged)
{
    // Cancelled while the layer channels are read.
    std::vector<PsdLayer> layers;
    for (int i = 0; i < 4; ++i)
        layers.push_back(rgbaLayer(0, 0, 64, 64, 255, 1, 2, 3, "big"));
    const QByteArray bytes = layered(layers, 64, 64).build();
    Zenfa::DataStorage::ProgressData progress;
    // Set before the load starts, so no second thread or timing is involved.
    progress.cancel = true;
    vftest::CriticalLogCapture log("default");
    Loaded loaded = load(bytes, &progress);
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.error, QStringLiteral("Canceled by user"));
    EXPECT_TRUE(loaded.list.entries.empty());

    PsdBuilder multichannel = layered(layers, 64, 64);
    // Mode 7 is multichannel. The layers and the merged image are the same as above; the colour
    // mode alone must lead to the refusal.
    multichannel.mode = 7;
    loaded = load(multichannel.build());
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.error, QStringLiteral("Unsupported color space!"));
    EXPECT_TRUE(loaded.list.entries.empty());
}

TEST(PsdLoadData, LargeDocumentsRecordThePsdHint)
{
    PsdBuilder psd;
    psd.version = 2;
    psd.width = 1;
    psd.height = 1;
    // Version 2 files use wider length fields in the layer section, so both builders must be given
    // the same version as the header. This is why layered, which builds for version 1, is not used
    // here.
    psd.layerSection = psdLayerSection(psdLayerInfo({rgbaLayer(0, 0, 1, 1, 255, 5, 6, 7, "big")}, 2), 2);
    psd.imageData = PsdBuilder::rawData({QByteArray(1, 'r'), QByteArray(1, 'g'), QByteArray(1, 'b')});
    const Loaded loaded = load(psd.build());
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    EXPECT_EQ(loaded.top()[0]->Name(), QStringLiteral("big"));
    EXPECT_EQ(sampleAt(loaded.top()[0]->PixelPlane(), 4, 0, 0), 7u);
    // The hint stays "PSD" for the large format too, so code reading it cannot tell the two
    // versions apart by this value.
    EXPECT_EQ(
        loaded.document()->GetMetaData()->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(),
        QStringLiteral("PSD"));
}

TEST(PsdLoadData, SixteenBitLayersInTheirBlock)
{
    PsdLayer layer;
    layer.right = 1;
    layer.bottom = 1;
    layer.name = "deep";
    // Each channel gets its own value, 1000 * (id + 2): transparency 1000, red 2000, green 3000
    // and blue 4000. All exceed 255, so a reader that handled only one byte per sample could not
    // return them.
    for (int16_t id : {-1, 0, 1, 2})
        layer.channels.emplace_back(
            id, PsdBuilder::rawData({PsdBuilder::samples16({uint16_t(1000 * (id + 2))})}));
    const QByteArray info = psdLayerInfo({layer}, 1);
    PsdBuilder psd;
    psd.depth = 16;
    QByteArray block = psdBlock("Lr16", info);
    // The ordinary layer info is left empty and the records sit in the Lr16 block, so finding a
    // layer at all proves that the block was read.
    psd.layerSection = psdLayerSection({}, 1, block);
    psd.imageData = PsdBuilder::rawData(
        {PsdBuilder::samples16({1}), PsdBuilder::samples16({2}), PsdBuilder::samples16({3})});
    const Loaded loaded = load(psd.build());
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    ASSERT_EQ(loaded.top().size(), 1u);
    const auto& plane = loaded.top()[0]->PixelPlane();
    uint16_t red = 0;
    // Read directly instead of through sampleAt, whose buffer holds a single byte.
    Zenfa::DataStorage::getData(*plane.channel(2), IRect(0, 0, 1, 1), &red, 2, 1);
    EXPECT_EQ(red, 2000);
    EXPECT_EQ(loaded.document()->DataType(), -2);
}
