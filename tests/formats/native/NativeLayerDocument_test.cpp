/*
 * Checks how a native layer document is written and read back: header, layer tree, selections,
 * colour profile and progress. Some tests store a built document and load it; others put records
 * together by hand, so that the loader also meets damaged, colliding and out-of-range values.
 * DocumentFile takes both through the loader: read() gives the document, or null on failure, and
 * error then holds the message. Stored siblings run from bottom to top while Children() runs from
 * top to bottom, so expected orders are reversed between the two.
 */
#include "NativeDocumentFixtures.h"
#include "support/QtApplication.h"

#include "colour/ProfileRegistry.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/Selection.h"
#include "document/effects/ColorOverlay.h"
#include "formats/native/ZenfaLayerStruct.h"
#include "frame/ProgressData.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "support/PlaneFixtures.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <random>

using namespace Zenfa::Document::FileFormat;
using nativetest::DocPtr;
using nativetest::documentBody;
using nativetest::DocumentFile;
using nativetest::errorOf;
using nativetest::headerBytes;
using nativetest::layerRecord;
using nativetest::MemoryStream;
using nativetest::named;
using nativetest::NativeFile;
using nativetest::newDocument;
using nativetest::rasterLayer;
using nativetest::recordBytes;
using nativetest::recordOf;
using Zenfa::ISize;
using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;
using Zenfa::Document::LayerGroup;
using Zenfa::Document::LayerSelectionState;
using Zenfa::Document::RasterLayer;
using Zenfa::Document::Selection;

namespace {

class NativeLayerDocument : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so that Qt's application object exists by the time
    // documents are made.
    static void SetUpTestSuite() { vftest::offscreenApplication<QGuiApplication>(); }
};

// Gives the names in the order of Children(), top layer first, which is the reverse of the order
// in a file.
QStringList childNames(const LayerGroup& group)
{
    QStringList names;
    for (const Layer::ptr_t& c : group.Children())
        names << c->Name();
    return names;
}

TEST_F(NativeLayerDocument, ChildrenStoreBottomFirstAndLoadInOrder)
{
    DocPtr d = newDocument();
    // Inserted with zeros, a layer goes in front of those already in the root, so L3, L2, L1 ends
    // as L1, L2, L3.
    for (const char* name : {"L3", "L2", "L1"}) {
        Layer::ptr_t layer = rasterLayer(name, 10);
        d->InsertLayer(layer, 0, 0, 0);
    }
    ASSERT_EQ(childNames(*d->Root()), QStringList({"L1", "L2", "L3"}));
    DocumentFile file;
    file.write(recordOf(*d));

    // The root record's directory, walked by hand: the children come bottom first.
    auto window = file.f.block(0);
    const BlockDirectory body = Native::ReadBlockDirectory(*window);
    const BlockDirectoryEntry* rootEntry = Native::FindBlock(body, 0x800006);
    ASSERT_TRUE(rootEntry);
    // The length of the document header, which the entries' start offsets do not include. The name
    // "Doc" takes 3 + 1 units of 2 bytes, 8 in all; width, height and channel set take 4 bytes
    // each, the type 1 and a last field 4, together 17. The first block thus begins at 25.
    const uint64_t base = 2 * (3 + 1) + 17;
    BlockFileStruct root(*window, base + rootEntry->start, rootEntry->size);
    const BlockDirectory children = Native::ReadBlockDirectory(root);
    // Reading the directory has moved the position, so the header is read from the start again.
    // Where it ends is the base for the children's offsets, just as 25 was for the blocks of the
    // document.
    root.Seek(0);
    const auto rootHeader = Native::ReadLayerHeader(root);
    const uint64_t rootBase = uint64_t(root.GetPos());
    QStringList stored;
    for (const BlockDirectoryEntry& e : children) {
        EXPECT_EQ(e.id, 0x800007u);
        BlockFileStruct child(root, rootBase + e.start, e.size);
        stored << Native::ReadLayerHeader(child)->name;
    }
    EXPECT_EQ(stored, QStringList({"L3", "L2", "L1"}));
    // The root is stored as a layer record of its own, with id 0 and the pass-through mode 1.
    EXPECT_EQ(rootHeader->id, 0u);
    EXPECT_EQ(rootHeader->blendMode, 1u);

    const DocumentData* back = file.read();
    ASSERT_TRUE(back) << file.error.toStdString();
    EXPECT_EQ(childNames(*back->Root()), QStringList({"L1", "L2", "L3"}));
    EXPECT_EQ(back->Size(), d->Size());
    EXPECT_EQ(file.loaded.back().name, "Doc");
}

// Stores one layer per case and checks what the loader makes of its header. Blend modes 0 and 99
// become 2, Normal, while 5 and 3 are kept; an opacity of 1.5 is cut to 1 and one of -2 raised to
// 0.
TEST_F(NativeLayerDocument, HeaderFieldsAsApplied)
{
    struct Case {
        const char* what;
        uint32_t mode;
        float opacity;
        uint32_t flags;
        int expectedMode;
        float expectedOpacity;
    };
    const std::vector<Case> cases = {
        {"mode 0 is Normal", 0, 0.5f, 0x16B, 2, 0.5f},
        {"mode 99 is Normal", 99, 1.0f, 0x16B, 2, 1.0f},
        {"opacity 1.5 is 1", 5, 1.5f, 0x16B, 5, 1.0f},
        {"opacity below 0 is 0", 3, -2.0f, 1, 3, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZenfaLayerStruct s = named(7, "R");
        s.blendMode = c.mode;
        s.opacity = c.opacity;
        s.flags = c.flags;
        // The negative numbers make sure that positions and mask offsets are read as signed
        // values.
        s.x = -3;
        s.y = 4;
        s.maskX = 5;
        s.maskY = -6;
        s.channelMask = 0x8000001C; // bit 31 is not stored
        s.extraFlags = 0xABCD;
        DocumentFile file;
        file.writeBytes(documentBody({{0x800007, layerRecord(s)}}));
        const DocumentData* d = file.read();
        ASSERT_TRUE(d) << file.error.toStdString();
        ASSERT_EQ(d->Root()->Children().size(), 1u);
        const Layer& layer = *d->Root()->Children()[0];
        EXPECT_EQ(layer.Id(), 7u);
        EXPECT_EQ(layer.Name(), "R");
        EXPECT_EQ(layer.Combiner()->Mode(), c.expectedMode);
        EXPECT_FLOAT_EQ(layer.Combiner()->OpacityCoeff(), c.expectedOpacity);
        EXPECT_EQ(layer.Position().x, -3);
        EXPECT_EQ(layer.Position().y, 4);
        EXPECT_EQ(layer.MaskOffset().x, 5);
        EXPECT_EQ(layer.MaskOffset().y, -6);
        EXPECT_EQ(layer.ChannelMask(), 0x1Cu);
        EXPECT_EQ(layer.ExtraFlags(), 0xABCDu);
        EXPECT_FALSE(layer.CombinerFilter());
        EXPECT_TRUE(layer.PixelPlane().channels() == 0); // saved without pixels, loaded so
    }
    // Flags 0 gain the change bits of the position and mask-offset setters.
    ZenfaLayerStruct s = named(3, "F");
    // Just the bits 384 and 48 are looked at below, because the loader's own setter calls raise
    // them even when the stored flags are 0.
    s.flags = 0;
    DocumentFile file;
    file.writeBytes(documentBody({{0x800007, layerRecord(s)}}));
    const DocumentData* d = file.read();
    ASSERT_TRUE(d) << file.error.toStdString();
    EXPECT_EQ(d->Root()->Children()[0]->Flags() & (384 | 48), 384u | 48u);
}

// The pass with i = -1 leaves the bytes of named() alone and must give no filter. The other eight
// change one byte each, and a single changed byte is enough for a filter to appear.
TEST_F(NativeLayerDocument, EachBlendIfByteMakesAFilter)
{
    for (int i = -1; i < 8; ++i) {
        SCOPED_TRACE(i);
        ZenfaLayerStruct s = named(2, "B");
        // A byte of 0 becomes 17 and other values become 200, so the new value can be told from 0
        // in both cases.
        if (i >= 0)
            s.blendIf[i] = s.blendIf[i] == 0 ? 17 : 200;
        DocumentFile file;
        file.writeBytes(documentBody({{0x800007, layerRecord(s)}}));
        const DocumentData* d = file.read();
        ASSERT_TRUE(d) << file.error.toStdString();
        const auto& filter = d->Root()->Children()[0]->CombinerFilter();
        if (i < 0) {
            EXPECT_FALSE(filter);
            continue;
        }
        ASSERT_TRUE(filter);
        const auto& a = filter->ThisLayer;
        const auto& b = filter->UnderlyingLayer;
        // The stored order: four limits of this layer, then the same four of the underlying one.
        // With i = 5, for example, the changed byte has to turn up as MinEnd of the underlying
        // layer.
        const uint8_t got[8] = {a.MinBeg, a.MinEnd, a.MaxBeg, a.MaxEnd,
                                b.MinBeg, b.MinEnd, b.MaxBeg, b.MaxEnd};
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(got[k], s.blendIf[k]) << k;
    }
}

TEST_F(NativeLayerDocument, RootKeepsTheDocumentsOwnGroupAndGroupsPassThrough)
{
    DocPtr d = newDocument();
    Layer::ptr_t group(new LayerGroup());
    group->SetName("G");
    const uint32_t gid = d->InsertLayer(group, 0, 0, 0);
    Layer::ptr_t inner = rasterLayer("R", 50);
    d->InsertLayer(inner, gid, 0, 0);
    // The root's record carries a name like other layers, but the loaded document keeps its own
    // root group, so this name must not come back.
    d->RootForWrite()->SetName("stored root name");
    DocumentFile file;
    file.write(recordOf(*d));
    const DocumentData* back = file.read();
    ASSERT_TRUE(back) << file.error.toStdString();
    EXPECT_EQ(back->Root()->Name(), QString());
    ASSERT_EQ(back->Root()->Children().size(), 1u);
    const Layer& g = *back->Root()->Children()[0];
    EXPECT_EQ(g.Kind(), Layer::GroupKind);
    // The group was made without a combiner and loads with mode 1, pass-through. The raster layer
    // inside it has mode 2, Normal.
    EXPECT_EQ(g.Combiner()->Mode(), 1);
    const auto& kids = static_cast<const LayerGroup&>(g).Children();
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(kids[0]->Combiner()->Mode(), 2);
    // Pointers are compared: the lookup by id has to lead to the very object that sits in the
    // tree.
    EXPECT_EQ(back->FindLayer(kids[0]->Id()).get(), kids[0].get());
}

TEST_F(NativeLayerDocument, StoredIdsThatCollideAreRenumbered)
{
    // Two raster layers with id 5, and a nested group with id 0 whose child must stay inside it.
    const QByteArray innerChild = layerRecord(named(9, "inside"));
    const QByteArray zeroGroup = layerRecord(named(0, "zero group"), {{0x800007, innerChild}});
    DocumentFile file;
    file.writeBytes(documentBody({{0x800007, layerRecord(named(5, "first"))},
                                  {0x800007, layerRecord(named(5, "second"))},
                                  {0x800006, zeroGroup}}));
    const DocumentData* d = file.read();
    ASSERT_TRUE(d) << file.error.toStdString();
    const auto& top = d->Root()->Children();
    ASSERT_EQ(top.size(), 3u);
    // The records were stored as first, second, zero group, from the bottom up, so Children()
    // lists them the other way round.
    EXPECT_EQ(childNames(*d->Root()), QStringList({"zero group", "second", "first"}));
    // The layer read first keeps the id 5, and the later one with the same id gets a new one.
    EXPECT_EQ(top[2]->Id(), 5u);
    EXPECT_NE(top[1]->Id(), 5u);
    EXPECT_NE(top[1]->Id(), 0u);
    // Id 0 means the root when a parent is named. A group left with it would have its child put
    // into the root beside it instead of inside.
    EXPECT_NE(top[0]->Id(), 0u);
    const auto& inner = static_cast<const LayerGroup&>(*top[0]).Children();
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0]->Name(), "inside");
    // A set drops duplicates, so four entries mean that the ids differ across both levels of the
    // tree.
    std::set<uint32_t> ids = {top[0]->Id(), top[1]->Id(), top[2]->Id(), inner[0]->Id()};
    EXPECT_EQ(ids.size(), 4u);
}

// The overall value after every step.
struct ProgressRecorder : Zenfa::DataStorage::ProgressData {
    std::vector<double> values;
    // The base class counts first, so the value recorded is the one after the step. Both overloads
    // are overridden, or steps made through the other would leave no value here.
    void step() override
    {
        ProgressData::step();
        values.push_back(progress.load());
    }
    void step(int n) override
    {
        ProgressData::step(n);
        values.push_back(progress.load());
    }
};

// Reads one raster record per case and follows the overall progress. With the pixels alone, four
// steps lead to 1.0, 0.25 each. With a mask the pixels end at 0.8 and the mask's four steps share
// the other 0.2, 0.05 each. With effects the value reaches 0.8 and stays there.
TEST_F(NativeLayerDocument, RasterPixelsTakeTheWholeProgressUnlessTheRecordHoldsMore)
{
    // A gray plane and a mask of four mixed tiles each: four steps apiece.
    std::mt19937 rng(3);
    // A size of 100 x 70 needs two tiles of 64 pixels in both directions, which makes the four.
    // Channel set 0x2 is bit 1, so the gray channel has id 1.
    PixelPlane::shared_ptr_t plane(new PixelPlane(0x2, -1, {100, 70}, {}));
    vftest::randomize(rng, *plane->channelForWrite(1), 0);
    DataChannel::shared_ptr_t mask(new DataChannel(ISize(100, 70), -1));
    vftest::randomize(rng, *mask, 0);
    struct Case {
        const char* what;
        bool mask;
        bool effects;
        double afterPixels;
    };
    const std::vector<Case> cases = {
        {"pixels only", false, false, 1.0},
        {"pixels and a mask", true, false, 0.8},
        {"pixels and an effects list", false, true, 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = std::make_shared<ZenfaLayerStruct>(named(3, "R"));
        s->kindId = Native::RasterLayerKind;
        s->plane = plane;
        if (c.mask)
            s->mask = mask;
        if (c.effects)
            s->effects = {Zenfa::Document::Scriptable::ptr_t(new Zenfa::Document::ColorOverlay())};
        NativeFile f;
        f.add(Native::RasterLayerKind,
              [&](ZenfaFileStruct& st) { return Native::WriteLayerRecord(st, s); });
        // Has to come before block(0): it writes the tile data and the directory, then reads the
        // directory back, and block() finds its window through it.
        f.finish();
        auto window = f.block(0);
        // Made with the size and channel set of the stored plane.
        DocPtr d = newDocument({100, 70}, 0x2);
        LayerSelectionState selection;
        ProgressRecorder progress;
        Native::ReadRasterLayer(*window, f.context, *d, selection, 0, &progress);
        ASSERT_EQ(progress.values.size(), c.mask ? 8u : 4u);
        // Index 3 is the fourth step, the last one of the pixels.
        EXPECT_NEAR(progress.values[3], c.afterPixels, 1e-9);
        // The mask fills the rest; an effects list counts no steps.
        EXPECT_NEAR(progress.values.back(), c.mask ? 1.0 : c.afterPixels, 1e-9);
    }
}

// A channel record of one value, w x h elements of the type, as the writer stores a uniform one.
QByteArray uniformChannel(int type, uint32_t w = 30, uint32_t h = 20)
{
    // The type is stored as its low byte, so -1 becomes 0xFF and -4 becomes 0xFC. One element's
    // bytes follow, whatever w and h are: 1 for the 8-bit type, 8 for doubles, 81 for the type 81.
    MemoryStream m;
    m.stream->WriteUInt32(w);
    m.stream->WriteUInt32(h);
    m.stream->WriteUInt8(uint8_t(type & 0xFF));
    m.stream->WriteUInt8(77);
    for (uint32_t i = 0; i < Zenfa::DataStorage::elementSize(type); ++i)
        m.stream->WriteUInt8(0x40);
    return m.bytes;
}

// A plane record of red, green and blue channels of the type.
QByteArray uniformPlane(int type)
{
    // The set 0x1C has three bits, and the record holds three channel blocks to go with them.
    MemoryStream header;
    header.stream->WriteUInt32(0x1C);
    return recordBytes(header.bytes,
                       {{25, uniformChannel(type)}, {25, uniformChannel(type)}, {25, uniformChannel(type)}});
}

// A raster record of the plane, with a mask of the mask type when one is given.
QByteArray rasterRecord(int planeType, int maskType = 0)
{
    // A mask type of 0 stands for no mask, which leaves negative types and positive element sizes
    // free for real ones. The mask follows the plane as a block with id 26.
    std::vector<std::pair<uint32_t, QByteArray>> blocks = {{0x800002, uniformPlane(planeType)}};
    if (maskType != 0)
        blocks.push_back({26, uniformChannel(maskType, 50, 40)});
    return layerRecord(named(4, "r"), blocks);
}

// The last two of the seven numbers repeat the mask's size, 50 x 40. The mask is a block with id
// 25 here, as the channels of a plane are, and not 26 as in a layer.
QByteArray selectionRecord(int maskType)
{
    MemoryStream header;
    Native::WriteUtf16String(*header.stream, "s");
    for (uint32_t v : {0u, 0u, 0u, 0u, 0u, 50u, 40u})
        header.stream->WriteUInt32(v);
    return recordBytes(header.bytes, {{25, uniformChannel(maskType, 50, 40)}});
}

TEST_F(NativeLayerDocument, Failures)
{
    // Built from the inside out. The leaf is itself stored under the group id 0x800006 and counts
    // as a level, so this one is MaxGroupDepth + 2 groups deep, past the limit.
    QByteArray deep = layerRecord(named(1000, "leaf"));
    for (int i = 0; i < Native::MaxGroupDepth + 1; ++i)
        deep = layerRecord(named(uint32_t(i + 1), "g"), {{0x800006, deep}});
    // The leaf and MaxGroupDepth - 1 groups around it make exactly MaxGroupDepth levels, the
    // deepest nesting that still loads.
    QByteArray allowed = layerRecord(named(1000, "leaf"));
    for (int i = 0; i < Native::MaxGroupDepth - 1; ++i)
        allowed = layerRecord(named(uint32_t(i + 1), "g"), {{0x800006, allowed}});

    // The document header written field by field. Its record below gets a selection block and no
    // root block, so the directory is sound and just the root is absent.
    MemoryStream noRootHeader;
    Native::WriteUtf16String(*noRootHeader.stream, "D");
    for (uint32_t v : {50u, 40u, 0x1Cu})
        noRootHeader.stream->WriteUInt32(v);
    noRootHeader.stream->WriteUInt8(0xFF);
    noRootHeader.stream->WriteUInt32(0);
    struct Case {
        const char* what;
        QByteArray body;
        QString error;
    };
    // The two large sizes test different limits. 100000 x 100000 is 10^10 pixels, a product that
    // 32 bits would wrap to 1410065408; 16777216 x 1 has a modest area but a row too long for the
    // tiles. The truncated record has 6 header bytes followed by an empty directory.
    const std::vector<Case> cases = {
        {"no root record", recordBytes(noRootHeader.bytes, {{0x80000E, QByteArray(8, '\0')}}),
         "Damaged file!"},
        {"groups nested too deep", documentBody({{0x800006, deep}}), "Damaged file!"},
        {"groups nested to the limit", documentBody({{0x800006, allowed}}), "(none)"},
        {"document too large", documentBody({}, {}, 100000, 100000), "Image is too large!"},
        {"document a pixel high, wider than its tiles allow", documentBody({}, {}, 16777216, 1),
         "Image is too large!"},
        {"document of width 0", documentBody({}, {}, 0, 10), "Damaged file!"},
        {"truncated layer header", documentBody({{0x800007, recordBytes(QByteArray(6, '\1'), {})}}),
         "Read beyond of file!"},
        {"unknown kinds and effect ids are passed over",
         documentBody({{0x800099, layerRecord(named(4, "x"))},
                       {0x800007, layerRecord(named(4, "y"),
                                              {{0x800010, recordBytes({}, {{23, QByteArray(4, 'a')},
                                                                           {25, QByteArray(4, 'b')}})}})}}),
         "(none)"},
        // Layers hold colour channels of the types documents are made in, and 8-bit masks.
        {"a raster plane of 16-bit elements", documentBody({{0x800007, rasterRecord(-2)}}), "(none)"},
        {"a raster plane of float elements", documentBody({{0x800007, rasterRecord(-3)}}), "(none)"},
        {"a raster plane of doubles", documentBody({{0x800007, rasterRecord(-4)}}), "Damaged file!"},
        {"a raster plane of 81-byte user elements", documentBody({{0x800007, rasterRecord(81)}}),
         "Damaged file!"},
        {"an 8-bit layer mask", documentBody({{0x800007, rasterRecord(-1, -1)}}), "(none)"},
        {"a 16-bit layer mask", documentBody({{0x800007, rasterRecord(-1, -2)}}), "Damaged file!"},
        {"a layer mask of 3-byte user elements", documentBody({{0x800007, rasterRecord(-1, 3)}}),
         "Damaged file!"},
        {"an 8-bit selection", documentBody({}, {{0x80000E, selectionRecord(-1)}}), "(none)"},
        {"a float selection", documentBody({}, {{0x80000E, selectionRecord(-3)}}), "Damaged file!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentFile file;
        file.writeBytes(c.body);
        file.read();
        EXPECT_EQ(file.error, c.error);
        // A failed load must hand out no document and a successful one must, so the list is
        // checked together with the message.
        EXPECT_EQ(file.loaded.empty(), c.error != "(none)");
    }
}

TEST_F(NativeLayerDocument, DefaultProfileByColourModel)
{
    struct Case {
        uint32_t channels;
        int model;
        const char* profile;
    };
    // The alpha bit 0x2000 does not change the model: 0x2 gives 1 with or without it. 0x1E mixes
    // the gray bit with the three of 0x1C and belongs to no model, which gives 0, as the empty set
    // does.
    const std::vector<Case> cases = {
        {0x2, 1, "*Gray22"}, {0x2 | 0x2000, 1, "*Gray22"}, {0x1C, 2, "*sRGB"}, {0x1E0, 3, "*CMYK"},
        {0xE00, 4, "*Lab"},  {0x1000, 5, "*sRGB"},         {0x1E, 0, ""},      {0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        EXPECT_EQ(Native::ColorModelOfChannelSet(c.channels), c.model);
        DocumentFile file;
        file.writeBytes(documentBody({}, {}, 10, 10, c.channels));
        const DocumentData* d = file.read();
        ASSERT_TRUE(d) << file.error.toStdString();
        const auto expected = Zenfa::DataStorage::cManagerCMM_Profile::instance()->GetProfile(c.profile);
        // Compares pointers, so the document has to hold the registry's own profile object and not
        // an equal copy.
        EXPECT_EQ(d->Profile().get(), expected.get());
    }
}

TEST_F(NativeLayerDocument, SelectionsLoadInOrderUnderFreshIds)
{
    DocPtr d = newDocument();
    for (int i = 0; i < 2; ++i) {
        Selection::ptr_t s(new Selection());
        DataChannel::shared_ptr_t mask(new DataChannel(ISize(80, 40), -1));
        const uint8_t full = uint8_t(100 + i);
        mask->fillRect(Zenfa::IRect(i * 10, 0, i * 10 + 20, 10), &full);
        s->SetMask(mask);
        s->SetName(QStringLiteral("S%1").arg(i + 1));
        // The second selection is placed relative to the first. With the list still empty there is
        // no id to name, and 0 is passed.
        d->InsertSelection(s, d->Selections().empty() ? 0 : d->Selections().back()->Id(), 2);
    }
    ASSERT_EQ(d->Selections().size(), 2u);
    // The second one is active, so the loader has to carry the choice over to the new ids: 2 is
    // expected below, the id that S2 gets.
    d->SetActiveSelection(d->Selections()[1]->Id());
    DocumentFile file;
    file.write(recordOf(*d));
    const DocumentData* back = file.read();
    ASSERT_TRUE(back) << file.error.toStdString();
    ASSERT_EQ(back->Selections().size(), 2u);
    EXPECT_EQ(back->Selections()[0]->Name(), "S1");
    EXPECT_EQ(back->Selections()[1]->Name(), "S2");
    EXPECT_EQ(back->Selections()[0]->Id(), 1u);
    EXPECT_EQ(back->Selections()[1]->Id(), 2u);
    EXPECT_EQ(back->ActiveSelectionId(), 2u);
}

TEST_F(NativeLayerDocument, ImageInformationFromTheHeader)
{
    struct Case {
        uint8_t type;
        bool ok;
        uint32_t bits;
    };
    // The type byte is read as signed: 0xFF is -1 with 8 bits, down to 0xFC, -4, with 64. 0xFB is
    // not a known type. A positive type is an element size in bytes, so 4 gives 32 bits.
    for (const Case& c : std::vector<Case>{{0xFF, true, 8},
                                           {0xFE, true, 16},
                                           {0xFD, true, 32},
                                           {0xFC, true, 64},
                                           {0xFB, false, 0},
                                           {4, true, 32}}) {
        SCOPED_TRACE(int(c.type));
        MemoryStream m;
        Native::WriteUtf16String(*m.stream, "N");
        m.stream->WriteUInt32(300);
        m.stream->WriteUInt32(200);
        // Bits 2, 3, 4, 13 and 31 are set, yet 4 channels are expected, because bit 31 is not
        // counted as one.
        m.stream->WriteUInt32(0x8000201C);
        m.stream->WriteUInt8(c.type);
        m.stream->WriteUInt32(0);
        ImageInfo info;
        EXPECT_EQ(Native::ReadLayerDocumentInfo(*m.stream, info), c.ok);
        // These fields are checked for the refused type too: size, channel count and colour model
        // are filled in even when the function returns false.
        EXPECT_EQ(info.width, 300u);
        EXPECT_EQ(info.height, 200u);
        EXPECT_EQ(info.channels, 4u);
        EXPECT_EQ(info.colorModel, 2u);
        if (c.ok) {
            EXPECT_EQ(info.bitsPerSample, c.bits);
        }
    }
}

} // namespace
