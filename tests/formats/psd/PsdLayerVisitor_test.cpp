// The walk from a layer tree to Photoshop layer records: order and numbering, the group records,
// the flags, locks, masks, restrictions and channel numbers each kind carries, and the kinds that
// give no record.

#include "formats/psd/PsdLayerVisitor.h"

#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/ShapesLayer.h"
#include "document/TextLayer.h"
#include "document/TextOnPathLayer.h"
#include "document/adjustments/Adjustment_Invert.h"
#include "formats/psd/PsdLayerKeys.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelPlane.h"

#include "tests/support/QtApplication.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IPoint;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;

namespace {

// Bit n of a channel set stands for channel id n: 0x201C is 0x2000 + 0x10 + 0x8 + 0x4, so ids 2, 3
// and 4 for colour and 13 for alpha. The 0x1C used further down is the same set without alpha.
constexpr uint32_t RGBA = 0x201C;
using Rect = ImageInfoRecord::Rect;

// The default size is not square, so a swap of width and height shows up in the rectangle checks.
// DocRect repeats this size and has to change along with it.
DocumentData::ptr_t makeDocument(uint32_t channels = RGBA, int type = -1, ISize size = {64, 48})
{
    DocumentData::ptr_t d(new DocumentData());
    d->SetSize(size);
    d->SetChannelSet(channels);
    d->SetDataType(type);
    return d;
}

// A plane of the set whose alpha (when the set has one) is full-scale over covered; colour
// channel id holds the value id * 10 there.
PixelPlane::shared_ptr_t makePlane(uint32_t channels, int type, ISize size, const IRect& covered)
{
    // The plane starts without a cover colour to rely on: a test that reads a channel depends on
    // what is filled below, inside covered. Pixels outside covered are what lets a record's
    // rectangle come out smaller than the plane.
    PixelPlane::shared_ptr_t plane(new PixelPlane(channels, type, size, nullptr));
    // Ids run from 1 to 13, and those outside the plane's set give a null channel and are skipped.
    // One loop therefore serves gray, three-colour and four-colour sets, with or without alpha.
    for (uint32_t id = 1; id <= 13; ++id)
        if (DataChannel* c = plane->channelForOverwrite(id)) {
            if (id == 13) {
                // Alpha is filled with the maximum of the element type, so the covered area counts
                // as opaque for 8-bit, 16-bit and float planes alike.
                c->fillRectMax(covered);
                continue;
            }
            // Eight zeroed bytes hold one element of whichever type is in use; the branches write
            // the first 1, 2 or 4 of them.
            uint8_t value[8] = {};
            if (type == -1)
                value[0] = uint8_t(id * 10);
            else if (type == -2) {
                // 2570 is 10 * 257, the 8-bit value 10 widened to 16 bits. Id 3 gives 7710, which
                // matches 30 in the 8-bit case, and the largest colour id, 12, gives 30840, still
                // within 16 bits.
                const uint16_t v = uint16_t(id * 2570);
                std::memcpy(value, &v, 2);
            } else {
                // Type -3 ends up here. Id / 20 keeps the float colours between 0.05 and 0.6,
                // distinct for each id and below full scale.
                const float v = float(id) / 20.0f;
                std::memcpy(value, &v, 4);
            }
            c->fillRect(covered, value, sizeof value);
        }
    return plane;
}

// A null plane is allowed and leaves the layer with no pixels set at all, which differs from a
// plane that covers nothing; both cases are tested. The layer's channel mask is RGBA whatever set
// the plane has.
Layer::ptr_t raster(const QString& name, const PixelPlane::shared_ptr_t& plane, IPoint position = {})
{
    Zenfa::IntrusivePtr<Zenfa::Document::RasterLayer> layer(new Zenfa::Document::RasterLayer());
    layer->SetName(name);
    layer->SetChannelMask(RGBA);
    if (plane)
        layer->SetPixelPlane(plane);
    layer->SetPosition(position);
    // The count lives in the layer itself, so a second pointer made from the raw one shares
    // ownership, and the layer outlives the local pointer.
    return Layer::ptr_t(layer.get());
}

// The 16 x 16 plane is larger than the default covered area of 10 x 10, so the expected record
// rectangle {0, 0, 10, 10} shows trimming to the opaque pixels and not the plane's size.
Layer::ptr_t raster(const QString& name, const IRect& covered = {0, 0, 10, 10})
{
    return raster(name, makePlane(RGBA, -1, {16, 16}, covered));
}

Layer::ptr_t group(const QString& name)
{
    Layer::ptr_t g(new Zenfa::Document::LayerGroup());
    g->SetName(name);
    g->SetChannelMask(RGBA);
    return g;
}

// The pixels are put in directly as the layer's rendered data, so no font or text layout affects
// the expected rectangles. An empty covered gives a text layer with data but no visible pixels.
Layer::ptr_t text(const IRect& covered)
{
    Zenfa::IntrusivePtr<Zenfa::Document::TextLayer> layer(new Zenfa::Document::TextLayer());
    layer->SetName("T");
    layer->SetChannelMask(RGBA);
    Zenfa::Document::TextLayer::DataHandle data(new Zenfa::Document::TextLayer::sDataHolder());
    data->Plane = *makePlane(RGBA, -1, {32, 32}, covered);
    layer->SetData(data);
    return Layer::ptr_t(layer.get());
}

// Without data the layer has nothing to render and gives no record. With data, the covered part of
// the 64 x 64 plane is {2, 3, 12, 9}, the rectangle the shapes case expects.
Layer::ptr_t shapes(bool withData)
{
    Zenfa::IntrusivePtr<Zenfa::Document::ShapesLayer> layer(new Zenfa::Document::ShapesLayer());
    layer->SetName("S");
    layer->SetChannelMask(RGBA);
    if (withData) {
        Zenfa::Document::ShapesLayer::DataHandle data(new Zenfa::Document::ShapesLayer::sDataHolder());
        data->Plane = *makePlane(RGBA, -1, {64, 64}, {2, 3, 12, 9});
        layer->SetData(data);
    }
    return Layer::ptr_t(layer.get());
}

// Parent 0 puts the layer at the top level. Position 0 is the top of its parent, so layers come
// out in the records in the order they were inserted. The returned id is the document's own and
// need not equal the record's LayerId.
uint32_t insert(DocumentData& d, Layer::ptr_t layer, uint32_t parent = 0)
{
    return d.InsertLayer(layer, parent, 0, 0);
}

// Holds what the visitor collected, so that it can be checked after the visitor is gone. The
// selected set holds record numbers, not document layer ids.
struct Walk {
    ImageInfoRecords records;
    std::set<uint32_t> selected;
};

// One switch drives both of the visitor's options. With it off, shapes come out as plain pixels
// and the text record's type tree stays empty; with it on, shapes keep their data.
Walk walk(DocumentData& d, bool withTrees = false)
{
    PsdLayerVisitor visitor(d, withTrees, withTrees);
    d.Root()->Accept(visitor);
    return {std::move(visitor.Records), std::move(visitor.SelectedIndices)};
}

// The numbers in record order. A gap in them means that a layer used up a number without giving a
// record.
std::vector<uint32_t> indices(const Walk& w)
{
    std::vector<uint32_t> out;
    for (const ImageInfoRecord& r : w.records)
        out.push_back(r.LayerId);
    return out;
}

// Pairs the number written for Photoshop with the model's channel id, in order: {-1, 13} is
// transparency from alpha, {0, 2} the first colour of an RGB document.
std::vector<std::pair<int, int>> entries(const ImageInfoRecord& r)
{
    std::vector<std::pair<int, int>> out;
    for (const ChannelInfo& c : r.Channels)
        out.emplace_back(c.PsdId, c.ChannelId);
    return out;
}

bool allZero(const DataChannel& c)
{
    // The buffer starts at 1, not 0, so a uniform result that left it unwritten would not pass as
    // zero. Just the first byte is compared, which is the whole element for the 8-bit channels
    // this is used on.
    uint8_t value[8] = {1};
    return c.isUniform(value) && value[0] == 0;
}

// Dereferences the lookup result directly, so id must be one that insert returned for this same
// document.
Layer& layerOf(DocumentData& d, uint32_t id)
{
    return *d.FindLayerForWrite(id);
}

class PsdLayerVisitorTest : public ::testing::Test {
protected:
    void SetUp() override { vftest::offscreenApplication<QGuiApplication>(); }
};

TEST_F(PsdLayerVisitorTest, RecordsRunFromTheBottomWithEachGroupBracketed)
{
    // A above group G holding B: divider, B, G, A.
    DocumentData::ptr_t d = makeDocument();
    // G goes in first and A afterwards on top of it, so bottom to top the order is G, then A. The
    // divider opens the group from below and takes number 1 itself, which pushes B to 2, G to 3
    // and A to 4.
    const uint32_t g = insert(*d, group("G"));
    insert(*d, raster("B"), g);
    insert(*d, raster("A"));
    const Walk w = walk(*d);
    ASSERT_EQ(w.records.size(), 4u);
    EXPECT_EQ(w.records[0].Name, "</Layer group>");
    EXPECT_EQ(w.records[0].SectionType, 3u);
    EXPECT_EQ(w.records[1].Name, "B");
    EXPECT_EQ(w.records[2].Name, "G");
    EXPECT_EQ(w.records[2].SectionType, 1u);
    EXPECT_EQ(w.records[3].Name, "A");
    EXPECT_EQ(indices(w), (std::vector<uint32_t>{1, 2, 3, 4}));
}

// One row of the table: build fills an empty 64 x 48 RGBA document, check looks at the walk's
// result. Check gets no document, so it can rely on record numbers and contents but not on layer
// ids.
struct Case {
    std::string name;
    std::function<void(DocumentData&)> build;
    std::function<void(const Walk&)> check;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it, a failure would print the parameter as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class PsdLayerVisitorCases : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { vftest::offscreenApplication<QGuiApplication>(); }
};

TEST_P(PsdLayerVisitorCases, Records)
{
    DocumentData::ptr_t d = makeDocument();
    GetParam().build(*d);
    GetParam().check(walk(*d));
}

// The edges run left, top, right, bottom, with right and bottom exclusive, so width is the third
// minus the first.
const Rect DocRect{0, 0, 64, 48};

std::vector<Case> cases()
{
    std::vector<Case> out;
    out.push_back({"RootAddsNothing", [](DocumentData& d) { insert(d, raster("A")); },
                   [](const Walk& w) {
                       ASSERT_EQ(w.records.size(), 1u);
                       EXPECT_EQ(w.records[0].LayerId, 1u);
                       EXPECT_EQ(w.records[0].NameSource, PsdKey("layr"));
                       EXPECT_EQ(w.records[0].PsdFlags, 8);
                       EXPECT_EQ(w.records[0].Bounds, (Rect{0, 0, 10, 10}));
                   }});
    out.push_back({"EmptyGroupDividerThenOwnRecord", [](DocumentData& d) { insert(d, group("G")); },
                   [](const Walk& w) {
                       ASSERT_EQ(w.records.size(), 2u);
                       const ImageInfoRecord& divider = w.records[0];
                       const ImageInfoRecord& own = w.records[1];
                       EXPECT_EQ(indices(w), (std::vector<uint32_t>{1, 2}));
                       EXPECT_EQ(divider.NameSource, PsdKey("lset"));
                       // 24 is 8 | 16. Plain rasters and text give 8 alone; the group records,
                       // adjustment and shapes cases add the 16.
                       EXPECT_EQ(divider.PsdFlags, 24);
                       // The divider has a fixed mode of 2, while the group's own record takes the
                       // mode of the group, 1 when it has no combiner.
                       EXPECT_EQ(divider.BlendMode, 2);
                       EXPECT_EQ(divider.Bounds, (Rect{0, 0, 0, 0}));
                       EXPECT_EQ(own.SectionType, 1u);
                       EXPECT_EQ(own.BlendMode, 1);
                       EXPECT_EQ(own.PsdFlags, 24);
                       EXPECT_EQ(own.Name, "G");
                       // Transparency, then the document's colours, none with data.
                       const std::vector<std::pair<int, int>> want{{-1, 13}, {0, 2}, {1, 3}, {2, 4}};
                       EXPECT_EQ(entries(divider), want);
                       EXPECT_EQ(entries(own), want);
                       for (const ChannelInfo& c : own.Channels) {
                           // The length counts the two-byte compression code that precedes channel
                           // data in a PSD file, so a channel without pixels still has length 2,
                           // not 0.
                           EXPECT_EQ(c.DataLength, 2u);
                           EXPECT_FALSE(c.Data);
                       }
                   }});
    out.push_back({"ClosedGroupWithCombiner",
                   [](DocumentData& d) {
                       Layer::ptr_t g = group("G");
                       // Flag 0x200 marks the group as closed and turns the section type of its
                       // own record from 1 into 2. The combiner's mode 5 and opacity 0.5 also go
                       // to that record, while the divider keeps mode 2.
                       g->SetFlags(g->Flags() | 0x200);
                       Zenfa::Document::LayerCombinerHandle combiner(new Zenfa::Document::LayerCombiner());
                       combiner->SetMode(5);
                       combiner->SetOpacityCoeff(0.5f);
                       g->SetCombiner(combiner);
                       insert(d, g);
                   },
                   [](const Walk& w) {
                       ASSERT_EQ(w.records.size(), 2u);
                       EXPECT_EQ(w.records[0].BlendMode, 2);
                       EXPECT_EQ(w.records[1].SectionType, 2u);
                       EXPECT_EQ(w.records[1].BlendMode, 5);
                       EXPECT_FLOAT_EQ(w.records[1].Opacity, 0.5f);
                   }});
    out.push_back({"HiddenClippedBlendClipped",
                   [](DocumentData& d) {
                       const uint32_t id = insert(d, raster("A"));
                       // Clears 1 and 0x800 and sets 0x400. The cleared 1 gives record flag 2
                       // (hidden), 0x400 gives Clipping 1, and the missing 0x800 gives
                       // BlendClipped 0. The second layer has 1 and 0x800 set and must show the
                       // opposite values.
                       layerOf(d, id).SetFlags((layerOf(d, id).Flags() & ~0x801u & ~1u) | 0x400);
                       const uint32_t b = insert(d, raster("B"));
                       layerOf(d, b).SetFlags(layerOf(d, b).Flags() | 0x800 | 1);
                   },
                   [](const Walk& w) {
                       ASSERT_EQ(w.records.size(), 2u);
                       EXPECT_EQ(w.records[0].PsdFlags, 8 | 2);
                       EXPECT_EQ(w.records[0].Clipping, 1);
                       EXPECT_EQ(w.records[0].BlendClipped, 0u);
                       EXPECT_EQ(w.records[1].PsdFlags, 8);
                       EXPECT_EQ(w.records[1].Clipping, 0);
                       EXPECT_EQ(w.records[1].BlendClipped, 1u);
                   }});
    out.push_back({"LockWords",
                   [](DocumentData& d) {
                       // One layer per single lock bit. The word arrives unchanged in Locks, and
                       // record flag 1 has to be set for 2, 4 and 16 but clear for 1.
                       for (uint32_t locks : {1u, 2u, 4u, 16u}) {
                           const uint32_t id = insert(d, raster("L", {2, 2, 6, 6}));
                           layerOf(d, id).SetExtraFlags(locks);
                       }
                   },
                   [](const Walk& w) {
                       // Each insert goes on top: the first inserted is the first record.
                       ASSERT_EQ(w.records.size(), 4u);
                       const uint32_t locks[] = {1, 2, 4, 16};
                       for (size_t i = 0; i < 4; ++i) {
                           SCOPED_TRACE(locks[i]);
                           EXPECT_EQ(w.records[i].Locks, locks[i]);
                           EXPECT_EQ(w.records[i].PsdFlags & 1, locks[i] == 1 ? 0 : 1);
                       }
                   }});
    out.push_back(
        {"EmptyBoundsRasterTakesTheDocument",
         [](DocumentData& d) {
             // Nothing in the plane is covered, so neither its 16 x 16 size nor the position {5,
             // 5} may reach the record: the rectangle is the document's, and the channels are
             // zero-filled at 64 x 48.
             insert(d, raster("E", makePlane(RGBA, -1, {16, 16}, IRect()), {5, 5}));
         },
         [](const Walk& w) {
             ASSERT_EQ(w.records.size(), 1u);
             const ImageInfoRecord& r = w.records[0];
             EXPECT_EQ(r.Bounds, DocRect);
             ASSERT_EQ(entries(r), (std::vector<std::pair<int, int>>{{-1, 13}, {0, 2}, {1, 3}, {2, 4}}));
             for (const ChannelInfo& c : r.Channels) {
                 ASSERT_TRUE(c.Data);
                 EXPECT_EQ(c.Data->size(), ISize(64, 48));
                 EXPECT_TRUE(allZero(*c.Data));
             }
         }});
    out.push_back(
        {"RasterWithoutPlaneIsTransparentDocument",
         [](DocumentData& d) { insert(d, raster("N", PixelPlane::shared_ptr_t())); },
         [](const Walk& w) {
             ASSERT_EQ(w.records.size(), 1u);
             const ImageInfoRecord& r = w.records[0];
             EXPECT_EQ(r.Bounds, DocRect);
             EXPECT_EQ(r.NameSource, PsdKey("layr"));
             ASSERT_EQ(entries(r), (std::vector<std::pair<int, int>>{{-1, 13}, {0, 2}, {1, 3}, {2, 4}}));
             for (const ChannelInfo& c : r.Channels) {
                 ASSERT_TRUE(c.Data);
                 // With no plane to take a type from, the channels are expected in the document's
                 // element type, 8-bit here.
                 EXPECT_EQ(c.Data->type(), -1);
                 EXPECT_TRUE(allZero(*c.Data));
             }
         }});
    out.push_back(
        {"RasterWithoutAlphaKeepsItsWholePlane",
         [](DocumentData& d) {
             // The plane has no alpha, so there is nothing to trim by and all of it counts. At
             // position {3, 4}, 20 x 12 pixels end at 3 + 20 = 23 and 4 + 12 = 16.
             insert(d, raster("P", makePlane(0x1C, -1, {20, 12}, {0, 0, 20, 12}), {3, 4}));
         },
         [](const Walk& w) {
             ASSERT_EQ(w.records.size(), 1u);
             const ImageInfoRecord& r = w.records[0];
             EXPECT_EQ(r.Bounds, (Rect{3, 4, 23, 16}));
             ASSERT_EQ(entries(r), (std::vector<std::pair<int, int>>{{-1, 13}, {0, 2}, {1, 3}, {2, 4}}));
             uint8_t value[8] = {};
             // The transparency entry exists although the plane has no alpha channel, and is
             // expected at full scale, 255. isUniform writes the common value to the buffer, which
             // is then reused for channel id 3, filled with 3 * 10 = 30.
             ASSERT_TRUE(r.Channels[0].Data->isUniform(value));
             EXPECT_EQ(value[0], 255);
             ASSERT_TRUE(r.Channels[2].Data->isUniform(value));
             EXPECT_EQ(value[0], 30);
             EXPECT_EQ(r.Channels[2].Data->size(), ISize(20, 12));
         }});
    out.push_back(
        {"OpaqueLockedFirstLayerIsTheBackground",
         [](DocumentData& d) {
             const uint32_t bg = insert(d, raster("B", makePlane(RGBA, -1, {64, 48}, {0, 0, 64, 48})));
             // Lock 4 on an opaque layer that fills the document and lies at the bottom makes it
             // the background.
             layerOf(d, bg).SetExtraFlags(4);
             const uint32_t flat = insert(d, raster("F", makePlane(0x1C, -1, {64, 48}, {0, 0, 64, 48})));
             // 5 still contains lock 4, and a plane without alpha is opaque, so what keeps this
             // layer from being a background is its place as the second record.
             layerOf(d, flat).SetExtraFlags(5);
         },
         [](const Walk& w) {
             ASSERT_EQ(w.records.size(), 2u);
             // The first record is the background: no transparency entry.
             EXPECT_EQ(w.records[0].NameSource, PsdKey("bgnd"));
             EXPECT_EQ(entries(w.records[0]), (std::vector<std::pair<int, int>>{{0, 2}, {1, 3}, {2, 4}}));
             // The same at index 2 is an ordinary layer, with full-scale transparency.
             EXPECT_EQ(w.records[1].NameSource, PsdKey("layr"));
             EXPECT_EQ(w.records[1].Channels.front().ChannelId, 13);
         }});
    // The pixels equal those of the background in the previous case, so the missing lock alone
    // decides that this is an ordinary layer with a transparency entry.
    out.push_back({"TranslucentOrUnlockedFirstLayerIsNoBackground",
                   [](DocumentData& d) {
                       // Opaque but unlocked.
                       insert(d, raster("U", makePlane(RGBA, -1, {64, 48}, {0, 0, 64, 48})));
                   },
                   [](const Walk& w) {
                       ASSERT_EQ(w.records.size(), 1u);
                       EXPECT_EQ(w.records[0].NameSource, PsdKey("layr"));
                       EXPECT_EQ(w.records[0].Channels.front().ChannelId, 13);
                   }});
    out.push_back({"EmptyTextLeavesAGapAndKeepsItsSelection",
                   [](DocumentData& d) {
                       insert(d, raster("A"));
                       const uint32_t t = insert(d, text(IRect()));
                       insert(d, raster("C"));
                       // The selection is given as document ids and comes back as record numbers.
                       // The empty text layer takes number 2 and gives no record, yet 2 stays in
                       // the selected set, and C still gets 3.
                       d.LayerSelectionForWrite().selectedIds = {t};
                   },
                   [](const Walk& w) {
                       EXPECT_EQ(indices(w), (std::vector<uint32_t>{1, 3}));
                       EXPECT_EQ(w.selected, (std::set<uint32_t>{2}));
                   }});
    out.push_back({"TextGivesItsRenderedPixels",
                   [](DocumentData& d) {
                       const uint32_t t = insert(d, text({4, 6, 14, 9}));
                       // The position is added to the covered area: {4, 6, 14, 9} moved by {10, 1}
                       // is {14, 7, 24, 10}, which leaves channels of 10 x 3.
                       layerOf(d, t).SetPosition({10, 1});
                   },
                   [](const Walk& w) {
                       ASSERT_EQ(w.records.size(), 1u);
                       const ImageInfoRecord& r = w.records[0];
                       EXPECT_EQ(r.Bounds, (Rect{14, 7, 24, 10}));
                       EXPECT_EQ(r.PsdFlags, 8);
                       EXPECT_TRUE(r.TypeToolTree->IsEmpty());
                       ASSERT_EQ(r.Channels.size(), 4u);
                       EXPECT_EQ(r.Channels[1].Data->size(), ISize(10, 3));
                   }});
    // Shapes without data behave like empty text: number 1 is used up and the raster above gets 2.
    // The next case is the contrast, where a text on a path takes no number and the raster gets 1.
    out.push_back({"ShapesWithoutDataUseANumber",
                   [](DocumentData& d) {
                       insert(d, shapes(false));
                       insert(d, raster("A"));
                   },
                   [](const Walk& w) { EXPECT_EQ(indices(w), (std::vector<uint32_t>{2})); }});
    out.push_back({"TextOnPathUsesNoNumber",
                   [](DocumentData& d) {
                       Layer::ptr_t path(new Zenfa::Document::TextOnPathLayer());
                       insert(d, path);
                       insert(d, raster("A"));
                   },
                   [](const Walk& w) { EXPECT_EQ(indices(w), (std::vector<uint32_t>{1})); }});
    // The walk runs with its options off, so the shapes layer is named as an ordinary pixel layer
    // and carries no shape data, but keeps flag 16.
    out.push_back({"ShapesWithOptionsClearArePixels", [](DocumentData& d) { insert(d, shapes(true)); },
                   [](const Walk& w) {
                       ASSERT_EQ(w.records.size(), 1u);
                       EXPECT_EQ(w.records[0].NameSource, PsdKey("layr"));
                       EXPECT_EQ(w.records[0].PsdFlags, 24);
                       EXPECT_FALSE(w.records[0].ShapesData);
                       EXPECT_EQ(w.records[0].Bounds, (Rect{2, 3, 12, 9}));
                   }});
    out.push_back({"MaskEntryFirst",
                   [](DocumentData& d) {
                       const uint32_t id = insert(d, raster("M"));
                       Layer& layer = layerOf(d, id);
                       DataChannel::shared_ptr_t mask(new DataChannel(ISize(64, 48), -1));
                       const uint8_t on = 200;
                       mask->fillRect(IRect(5, 7, 25, 17), &on);
                       layer.SetMask(mask);
                       // The mask has an offset of its own: {5, 7, 25, 17} moved by {-2, 3} is {3,
                       // 10, 23, 20}. The record's mask is trimmed to that area, 20 x 10, and not
                       // the 64 x 48 it was made with.
                       layer.SetMaskOffset({-2, 3});
                       // Clearing layer flag 2 and leaving 0x4000, the bit of mask channel 14, out
                       // of the channel mask together give mask flags 1 | 2. The next case sets
                       // both and expects 0.
                       layer.SetFlags(layer.Flags() & ~2u);
                       layer.SetChannelMask(0x1C);
                   },
                   [](const Walk& w) {
                       ASSERT_EQ(w.records.size(), 1u);
                       const ImageInfoRecord& r = w.records[0];
                       ASSERT_EQ(r.Channels.size(), 5u);
                       EXPECT_EQ(r.Channels[0].PsdId, -2);
                       EXPECT_EQ(r.Channels[0].ChannelId, 14);
                       EXPECT_EQ(r.Channels[1].PsdId, -1);
                       EXPECT_EQ(r.MaskBounds, (Rect{3, 10, 23, 20}));
                       EXPECT_EQ(r.MaskFlags, 1 | 2);
                       ASSERT_TRUE(r.Channels[0].Data);
                       EXPECT_EQ(r.Channels[0].Data->size(), ISize(20, 10));
                       uint8_t value = 0;
                       ASSERT_TRUE(r.Channels[0].Data->isUniform(&value));
                       EXPECT_EQ(value, 200);
                   }});
    out.push_back({"MaskRelativeAndEnabled",
                   [](DocumentData& d) {
                       const uint32_t id = insert(d, raster("M"));
                       Layer& layer = layerOf(d, id);
                       DataChannel::shared_ptr_t mask(new DataChannel(ISize(8, 8), -1));
                       mask->fillRectMax(IRect(0, 0, 8, 8));
                       layer.SetMask(mask);
                       layer.SetFlags(layer.Flags() | 2);
                       layer.SetChannelMask(RGBA | 0x4000);
                   },
                   [](const Walk& w) {
                       ASSERT_EQ(w.records.size(), 1u);
                       EXPECT_EQ(w.records[0].MaskFlags, 0);
                       EXPECT_EQ(w.records[0].MaskBounds, (Rect{0, 0, 8, 8}));
                   }});
    out.push_back({"ChannelMaskWithoutGreenRestrictsIt",
                   [](DocumentData& d) {
                       const uint32_t g = insert(d, group("G"));
                       // 0x8 is the bit of channel id 3, the second colour of the set.
                       // Restrictions use Photoshop's numbering, where id 3 is 1, hence {1}. The
                       // layer and the group's own record carry it, the divider does not.
                       layerOf(d, g).SetChannelMask(RGBA & ~0x8u);
                       const uint32_t a = insert(d, raster("A"), g);
                       layerOf(d, a).SetChannelMask(RGBA & ~0x8u);
                   },
                   [](const Walk& w) {
                       ASSERT_EQ(w.records.size(), 3u);
                       EXPECT_TRUE(w.records[0].ChannelRestrictions.empty());
                       EXPECT_EQ(w.records[1].ChannelRestrictions, (std::set<uint32_t>{1}));
                       EXPECT_EQ(w.records[2].ChannelRestrictions, (std::set<uint32_t>{1}));
                   }});
    out.push_back({"AdjustmentHasOnlyItsMask",
                   [](DocumentData& d) {
                       Zenfa::IntrusivePtr<Zenfa::Document::AdjustLayer> layer(
                           new Zenfa::Document::AdjustLayer());
                       layer->SetName("Inv");
                       layer->SetAdjustment(
                           Zenfa::Document::Adjustment::ptr_t(new Zenfa::Document::Adjustment_Invert()));
                       insert(d, Layer::ptr_t(layer.get()));
                   },
                   [](const Walk& w) {
                       ASSERT_EQ(w.records.size(), 1u);
                       EXPECT_EQ(w.records[0].NameSource, PsdKey("cont"));
                       EXPECT_EQ(w.records[0].PsdFlags, 24);
                       EXPECT_TRUE(w.records[0].Adjustment);
                       // No mask was set, so the list is empty: an adjustment gets neither the
                       // transparency entry nor the colour entries that even an empty group has.
                       EXPECT_TRUE(w.records[0].Channels.empty());
                   }});
    out.push_back({"BlendIfAndSelection",
                   [](DocumentData& d) {
                       const uint32_t id = insert(d, raster("A"));
                       Zenfa::Document::LayerCombinerFilterHandle filter(
                           new Zenfa::Document::LayerCombinerFilter());
                       // The eight numbers all differ, so a swap of two fields would fail the
                       // check. ThisLayer fills the Src half of the range and UnderlyingLayer the
                       // Dst half; a layer without a filter keeps the default range.
                       filter->ThisLayer = {10, 20, 200, 250};
                       filter->UnderlyingLayer = {1, 2, 3, 4};
                       layerOf(d, id).SetCombinerFilter(filter);
                       insert(d, raster("B"));
                       d.LayerSelectionForWrite().selectedIds = {id};
                   },
                   [](const Walk& w) {
                       ASSERT_EQ(w.records.size(), 2u);
                       const BlendRange& r = w.records[0].GrayBlendRange;
                       EXPECT_EQ(std::vector<int>({r.SrcMinBeg, r.SrcMinEnd, r.SrcMaxBeg, r.SrcMaxEnd,
                                                   r.DstMinBeg, r.DstMinEnd, r.DstMaxBeg, r.DstMaxEnd}),
                                 std::vector<int>({10, 20, 200, 250, 1, 2, 3, 4}));
                       EXPECT_EQ(w.records[1].GrayBlendRange, BlendRange());
                       EXPECT_EQ(w.selected, (std::set<uint32_t>{1}));
                   }});
    return out;
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(All, PsdLayerVisitorCases, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST_F(PsdLayerVisitorTest, ColourEntriesNumberTheModelsChannels)
{
    struct Model {
        uint32_t channels;
        std::vector<std::pair<int, int>> colour;
    };
    // Colour numbers restart at 0 for every model, whatever ids it uses: 0x21E0 holds ids 5 to 8
    // plus alpha 13, so 5 becomes 0 and 8 becomes 3. The same list is expected for the divider,
    // the raster and the group, although the layers' channel masks stay RGBA.
    const std::vector<Model> models{
        {0x2002, {{0, 1}}},
        {0x201C, {{0, 2}, {1, 3}, {2, 4}}},
        {0x21E0, {{0, 5}, {1, 6}, {2, 7}, {3, 8}}},
        {0x2E00, {{0, 9}, {1, 10}, {2, 11}}},
    };
    for (const Model& m : models) {
        SCOPED_TRACE(m.channels);
        DocumentData::ptr_t d = makeDocument(m.channels);
        const uint32_t g = insert(*d, group("G"));
        insert(*d, raster("A", makePlane(m.channels, -1, {8, 8}, {0, 0, 8, 8})), g);
        const Walk w = walk(*d);
        ASSERT_EQ(w.records.size(), 3u);
        std::vector<std::pair<int, int>> want{{-1, 13}};
        want.insert(want.end(), m.colour.begin(), m.colour.end());
        for (const ImageInfoRecord& r : w.records)
            EXPECT_EQ(entries(r), want);
    }
}

TEST_F(PsdLayerVisitorTest, ShapesOptionKeepsTheData)
{
    DocumentData::ptr_t d = makeDocument();
    insert(*d, shapes(true));
    const Walk w = walk(*d, true);
    ASSERT_EQ(w.records.size(), 1u);
    EXPECT_EQ(w.records[0].NameSource, PsdKey("shap"));
    EXPECT_TRUE(w.records[0].ShapesData);
}

TEST_F(PsdLayerVisitorTest, ChannelsKeepTheElementType)
{
    // The 8-bit type -1 is covered by the other tests. Document and plane get the same type here,
    // so this checks that the type passes through, not a conversion between types. The 4 x 4 size
    // shows that trimming by alpha also works on 16-bit and float planes.
    for (int type : {-2, -3}) {
        SCOPED_TRACE(type);
        DocumentData::ptr_t d = makeDocument(RGBA, type);
        insert(*d, raster("A", makePlane(RGBA, type, {8, 8}, {1, 1, 5, 5})));
        const Walk w = walk(*d);
        ASSERT_EQ(w.records.size(), 1u);
        for (const ChannelInfo& c : w.records[0].Channels) {
            ASSERT_TRUE(c.Data);
            EXPECT_EQ(c.Data->type(), type);
            EXPECT_EQ(c.Data->size(), ISize(4, 4));
        }
    }
}

} // namespace

// A layer whose position the int range only just holds (a text box far out in a file) gives a
// record rectangle within the 32 bits of its fields: moved back as a whole, of its channels' size.
TEST_F(PsdLayerVisitorTest, RectanglesAtTheEdgeOfTheIntRangeStayWithinTheFields)
{
    DocumentData::ptr_t d = makeDocument();
    // The covered area would run from INT32_MAX - 1 to INT32_MAX + 3 across, so it moves back by 3
    // to end at INT32_MAX. Downwards, INT32_MIN + 1 to INT32_MIN + 5 fits and stays put, which
    // shows that the two axes are handled separately.
    insert(*d, raster("A", makePlane(RGBA, -1, {8, 8}, {1, 1, 5, 5}), {INT32_MAX - 2, INT32_MIN}));
    const uint32_t t = insert(*d, text({4, 7, 14, 10}));
    // Here both axes overflow: the right edge would be INT32_MAX + 14 and the bottom INT32_MAX +
    // 10. Moving back by 14 and 10 puts left at INT32_MAX - 10 and top at INT32_MAX - 3, still 10
    // x 3.
    layerOf(*d, t).SetPosition({INT32_MAX, INT32_MAX});
    const Walk w = walk(*d);
    ASSERT_EQ(w.records.size(), 2u);
    EXPECT_EQ(w.records[0].Bounds, (Rect{INT32_MAX - 4, INT32_MIN + 1, INT32_MAX, INT32_MIN + 5}));
    EXPECT_EQ(w.records[1].Bounds, (Rect{INT32_MAX - 10, INT32_MAX - 3, INT32_MAX, INT32_MAX}));
    // Cutting the rectangle off at the limit would also keep it within 32 bits but make it smaller
    // than its pixel data, so the size of every channel is compared with the rectangle as well.
    for (const ImageInfoRecord& r : w.records) {
        ASSERT_FALSE(r.Channels.empty());
        for (const ChannelInfo& c : r.Channels)
            EXPECT_EQ(c.Data->size(), ISize(r.Bounds[2] - r.Bounds[0], r.Bounds[3] - r.Bounds[1]));
    }
}
