// The 3D LUT adjustment: its record in settings, clones and equality, the processing format, the
// mapping of colour channels with alpha copied and the rest left alone, the pass-through without
// tables, tables that outlive their file, and an RGB document rendered through an adjustment node.

#include "document/adjustments/Adjustment_LUT3D.h"

#include "colour/ProfileRegistry.h"
#include "document/AdjustLayer.h"
#include "document/RasterLayer.h"
#include "document/RenderNodes.h"
#include "document/SceneGraphLevels.h"
#include "document/adjustments/AdjustmentFixtures.h"
#include "document/lut/LUTLibrary.h"
#include "document/lut/LutTestSupport.h"
#include "frame/ProgressData.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"
#include "pixels/tBufferMgr.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace adjtest;
using namespace luttest;
using DataStorage::channelBit;

namespace {

using Params = Adjustment_LUT3D::sParams;

// The initializer registers the environment during static initialization, before the tests start.
// GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* const g_home = ::testing::AddGlobalTestEnvironment(new LutHome);

// Three colour channels of distinct values per pixel, and a plane of rgba plus mask and more.
std::vector<std::array<std::uint8_t, 3>> samplePixels(int n)
{
    // The first two pixels are (0, 255, 3) and (37, 244, 8). The first component wraps at i = 7,
    // where 259 becomes 3.
    std::vector<std::array<std::uint8_t, 3>> px;
    for (int i = 0; i < n; ++i)
        px.push_back({std::uint8_t(i * 37), std::uint8_t(255 - i * 11), std::uint8_t(i * 5 + 3)});
    return px;
}

std::vector<std::array<std::uint8_t, 3>> complementOf(std::vector<std::array<std::uint8_t, 3>> px)
{
    // The pixels were passed by value, so the caller's list stays as it was. (37, 244, 8) becomes
    // (218, 11, 247).
    for (auto& p : px)
        for (auto& v : p)
            v = std::uint8_t(255 - v);
    return px;
}

Adjustment_LUT3D withTables(const QString& name, cLUT_1D3_3D::shared_ptr_t lut)
{
    // Name and tables are set independently, so a test can pair any name with held tables, or pass
    // null to leave the record without them.
    Adjustment_LUT3D a;
    a.Params.Name = name;
    a.Params.Lut = std::move(lut);
    return a;
}

void process(const Adjustment& a, const PixelPlane& source, PixelPlane& destination,
             const ChannelRegions& regions, DataStorage::ProgressData* progress = nullptr)
{
    // The caches are new for each call, so nothing kept in them can carry over from one run to the
    // next.
    Adjustment::ProcessingCaches caches;
    a.Process(source, destination, regions, 0, progress, caches);
}

} // namespace

TEST(Adjustment_LUT3D, SettingsHoldOnlyTheName)
{
    SettingsMap map;
    Adjustment_LUT3D a = withTables(QStringLiteral(".Built In.cube"), complementLut());
    // Title and Modified get values that differ from a fresh record, so saving either would show
    // up as an additional key below.
    a.Params.Title = QStringLiteral("not saved");
    a.Params.Modified = 3;
    {
        SettingsGroupRW group(&map, QStringLiteral("A"));
        a.Save(group);
    }
    EXPECT_EQ(map.allKeys(), QStringList{QStringLiteral("A/LUT3D/Name")});
    EXPECT_EQ(map.value(QStringLiteral("A/LUT3D/Name")).toString(), QStringLiteral(".Built In.cube"));

    // The same name keeps the held tables and clears the counter; another name drops them.
    const cLUT_1D3_3D::shared_ptr_t held = a.Params.Lut;
    a.Load(SettingsGroupRO(&map, QStringLiteral("A")));
    EXPECT_EQ(a.Params.Name, QStringLiteral(".Built In.cube"));
    EXPECT_EQ(a.Params.Modified, 0);
    EXPECT_EQ(a.Params.Lut, held);
    EXPECT_EQ(a.Params.Title, QStringLiteral("not saved"));

    map.setValue(QStringLiteral("A/LUT3D/Name"), QStringLiteral("other.3dl"));
    a.Load(SettingsGroupRO(&map, QStringLiteral("A")));
    EXPECT_EQ(a.Params.Name, QStringLiteral("other.3dl"));
    EXPECT_EQ(a.Params.Lut, nullptr);

    SettingsMap empty;
    // A missing key must clear the name. Keeping "other.3dl" from the load before would leave the
    // record pointing at a file these settings never mention.
    a.Load(SettingsGroupRO(&empty, QStringLiteral("A")));
    EXPECT_TRUE(a.Params.Name.isEmpty());

    // A record without a name passes the image through.
    PixelPlane src = makePlane(0x1C, -1, ISize(4, 1)), dst = makePlane(0x1C, -1, ISize(4, 1));
    // The pixels go into three consecutive channels from the given one, here 2, 3 and 4, matching
    // the set 0x1C.
    writePixels(src, 2, samplePixels(4));
    process(a, src, dst, wholeRegions(0x1C, src));
    // The extra parentheses keep the comma of the template arguments from splitting the macro
    // argument in two.
    EXPECT_EQ((readPixels<std::uint8_t, 3>(dst, 2)), samplePixels(4));
}

TEST(Adjustment_LUT3D, ClonesShareTablesAndCompareByNameAndCounter)
{
    const Adjustment_LUT3D a = withTables(QStringLiteral("a.cube"), complementLut());
    // Clone returns a raw pointer that the caller has to own.
    std::unique_ptr<Adjustment_LUT3D> b(a.Clone());
    EXPECT_EQ(b->TypeId(), 14);
    EXPECT_EQ(b->Params.Lut, a.Params.Lut);
    EXPECT_TRUE(b->IsEqual(a));
    b->Params.Modified = 1;
    // Equality is checked from both sides, so a comparison that looked at the counter of just one
    // record would fail.
    EXPECT_FALSE(b->IsEqual(a));
    EXPECT_FALSE(a.IsEqual(*b));
    b->Params.Modified = 0;
    b->Params.Name = QStringLiteral("A.cube");
    EXPECT_FALSE(b->IsEqual(a)) << "names compare case-sensitively";
    // Different tables under one name and counter are still the same record.
    b->Params.Name = a.Params.Name;
    b->Params.Lut = complementLut();
    EXPECT_TRUE(b->IsEqual(a));
    b->Reset();
    // Reset keeps the chosen name, which had been set equal to that of a just before.
    EXPECT_EQ(b->Params.Name, a.Params.Name);
    EXPECT_FALSE(a.IsApplicable(1));
    EXPECT_TRUE(a.IsApplicable(2));
}

TEST(Adjustment_LUT3D, ProcessingFormatAsksForRgb)
{
    const auto srgb = DataStorage::cManagerCMM_Profile::instance()->GetProfile(QStringLiteral("*sRGB"));
    const auto gray = DataStorage::cManagerCMM_Profile::instance()->GetProfile(
        DataStorage::cManagerCMM_Profile::DefaultProfileName(1));
    ASSERT_TRUE(srgb);
    ASSERT_TRUE(gray);
    // If both lookups gave the same profile, the check on replacement at the end of the loop would
    // prove nothing.
    ASSERT_NE(gray, srgb);
    struct Case {
        DataStorage::ChannelSet in, out;
        // The profile is kept just when the colour channels are exactly 2, 3 and 4. 0x0C lacks one
        // and 0x3C has one too many, so both are replaced. Alpha (bit 13) survives where it was
        // present and is not added where it was not: 0x2002 gives 0x201C, 0x2 gives 0x1C. Mask and
        // higher channels are dropped without touching the profile, as with 0x601C and 0x1001C.
        bool replaced;
    } cases[] = {
        {0x2, 0x1C, true},   {0x2002, 0x201C, true},  {0x21E0, 0x201C, true},  {0x1E0, 0x1C, true},
        {0x1C, 0x1C, false}, {0x201C, 0x201C, false}, {0x601C, 0x201C, false}, {0x1001C, 0x1C, false},
        {0x0C, 0x1C, true},  {0x3C, 0x1C, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        DataStorage::ChannelSet set = c.in;
        int type = -3;
        // Starting from gray makes both outcomes visible. Even an RGB set keeps this gray profile,
        // as the choice follows the channels and not the profile passed in.
        Zenfa::CMM::cProfile::ptr_t profile = gray;
        Adjustment_LUT3D().ProcessingFormat(set, type, profile);
        EXPECT_EQ(set, c.out);
        EXPECT_EQ(type, -3);
        EXPECT_EQ(profile, c.replaced ? srgb : gray);
    }
}

TEST(Adjustment_LUT3D, MapsColourCopiesAlphaAndLeavesOtherChannels)
{
    const ISize size(20, 3);
    const int n = size.width * size.height;
    const ChannelSet set = 0x1E01C; // red, green, blue, alpha, mask and two more
    PixelPlane src = makePlane(set, -1, size);
    writePixels(src, 2, samplePixels(n));
    // Channels 13 to 16 get 130, 140, 150 and 160, which differ from the 7 put into the
    // destination, so a copy can be told from a channel left alone.
    for (std::uint32_t id = 13; id <= 16; ++id)
        fillChannel<std::uint8_t>(src, id, std::uint8_t(id * 10));
    // The held tables are enough for a run; the name does not have to lead to a file.
    const Adjustment_LUT3D a = withTables(QStringLiteral("not in the library.cube"), complementLut());

    PixelPlane out = makePlane(set, -1, size);
    for (std::uint32_t id = 13; id <= 16; ++id)
        fillChannel<std::uint8_t>(out, id, 7);
    process(a, src, out, wholeRegions(set, src));
    EXPECT_EQ((readPixels<std::uint8_t, 3>(out, 2)), complementOf(samplePixels(n)));
    // Alpha arrives as 130 from the source, while the mask and the two channels after it keep the
    // destination's 7 although the region selects them.
    EXPECT_EQ(readChannel<std::uint8_t>(out, 13), std::vector<std::uint8_t>(std::size_t(n), 130));
    for (std::uint32_t id = 14; id <= 16; ++id)
        EXPECT_EQ(readChannel<std::uint8_t>(out, id), std::vector<std::uint8_t>(std::size_t(n), 7)) << id;
    EXPECT_EQ((readPixels<std::uint8_t, 3>(src, 2)), samplePixels(n)) << "the source stays";

    // In place gives the same colours.
    PixelPlane same = src;
    process(a, same, same, wholeRegions(set, same));
    EXPECT_EQ((readPixels<std::uint8_t, 3>(same, 2)), complementOf(samplePixels(n)));

    // A region of alpha alone does nothing, not even the alpha copy.
    PixelPlane untouched = makePlane(set, -1, size);
    // The destination was not filled, so its zeros are the sign that nothing was written; an alpha
    // copy would have left 130.
    process(a, src, untouched, wholeRegions(channelBit(13), src));
    EXPECT_EQ(readChannel<std::uint8_t>(untouched, 13), std::vector<std::uint8_t>(std::size_t(n), 0));
    EXPECT_EQ((readPixels<std::uint8_t, 3>(untouched, 2)),
              (std::vector<std::array<std::uint8_t, 3>>(std::size_t(n))));
}

TEST(Adjustment_LUT3D, WithoutTablesTheImagePassesUnchanged)
{
    const ISize size(6, 2);
    const int n = size.width * size.height;
    PixelPlane src = makePlane(0x201C, -1, size);
    writePixels(src, 2, samplePixels(n));
    fillChannel<std::uint8_t>(src, 13, 99);
    // A table object with nothing loaded into it has to behave like a null pointer.
    auto empty = std::make_shared<cLUT_1D3_3D>();
    for (const Adjustment_LUT3D& a :
         {withTables(QString(), nullptr), withTables(QStringLiteral("unknown.cube"), nullptr),
          withTables(QStringLiteral("unknown.cube"), empty)}) {
        SCOPED_TRACE(a.Params.Name.toStdString());
        PixelPlane out = makePlane(0x201C, -1, size);
        process(a, src, out, wholeRegions(0x201C, src));
        // Passing through still means copying: colour and alpha must reach the separate
        // destination, which would otherwise keep its initial content.
        EXPECT_EQ((readPixels<std::uint8_t, 3>(out, 2)), samplePixels(n));
        EXPECT_EQ(readChannel<std::uint8_t>(out, 13), std::vector<std::uint8_t>(std::size_t(n), 99));
        PixelPlane same = src;
        process(a, same, same, wholeRegions(0x201C, same));
        EXPECT_EQ((readPixels<std::uint8_t, 3>(same, 2)), samplePixels(n));
    }
}

TEST(Adjustment_LUT3D, TablesComeFromTheLibraryAndOutliveTheirFile)
{
    const QString name = QStringLiteral("complement.cube");
    // The file has to exist before the first run, since the adjustment holds no tables and has
    // just the name to find them by.
    writeComplementFile(name);
    const Adjustment_LUT3D a = withTables(name, nullptr);
    const ISize size(9, 1);
    PixelPlane src = makePlane(0x1C, -2, size);
    std::vector<std::array<std::uint16_t, 3>> px, expected;
    for (int i = 0; i < size.width; ++i) {
        // With i up to 8 the largest values are 56000, 65535 and 51200, so none wraps. Pixel 1 is
        // (7000, 65235, 800) and is expected to become (58535, 300, 64735), with no tolerance for
        // rounding.
        px.push_back({std::uint16_t(i * 7000), std::uint16_t(65535 - i * 300), std::uint16_t(i * i * 800)});
        expected.push_back({std::uint16_t(65535 - px.back()[0]), std::uint16_t(65535 - px.back()[1]),
                            std::uint16_t(65535 - px.back()[2])});
    }
    writePixels(src, 2, px);
    // One progress object serves both rounds, so a stage left open by the first would still be
    // there in the second.
    DataStorage::ProgressData progress;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        PixelPlane out = makePlane(0x1C, -2, size);
        process(a, src, out, wholeRegions(0x1C, src), &progress);
        EXPECT_EQ((readPixels<std::uint16_t, 3>(out, 2)), expected);
        EXPECT_TRUE(progress.stages.empty()) << "the stage is closed";
        // The second round runs on the tables read in the first.
        if (round == 0) {
            // A successful removal proves that the file was at this path and rules out reading it
            // again. The adjustment's Lut stays null and process makes new caches, so the tables
            // must be kept elsewhere between the rounds.
            ASSERT_TRUE(QFile::remove(LutHome::userFolder() + QLatin1Char('/') + name));
        }
    }
    EXPECT_EQ(a.Params.Lut, nullptr) << "the adjustment's own record is not written by a run";
}

TEST(Adjustment_LUT3D, RgbDocumentThroughAnAdjustmentNode)
{
    using namespace Zenfa::Document::Detail;
    const ISize doc(70, 40);
    const IRect whole(0, 0, doc.width, doc.height);
    const PixelFormat format(0x201C, -1);
    const int n = doc.width * doc.height;

    RasterLayer::ptr_t bottom(new RasterLayer);
    bottom->SetId(1);
    RasterLayer::PlaneHandle plane(new PixelPlane(0x201C, -1, doc, PixelPlane::ProfilePtr()));
    writePixels(*plane, 2, samplePixels(n));
    // Full alpha lets the layer's colours reach the result unchanged, so the expected values are
    // the plain complement with no blending to work out.
    fillChannel<std::uint8_t>(*plane, 13, 255);
    bottom->SetPixelPlane(plane);
    bottom->SetChannelMask(0x201C);
    LayerCombinerHandle normal(new LayerCombiner);
    bottom->SetCombiner(normal);

    AdjustLayer::ptr_t adjust(new AdjustLayer);
    adjust->SetId(2);
    adjust->SetAdjustment(
        Adjustment::ptr_t(new Adjustment_LUT3D(withTables(QStringLiteral("held.cube"), complementLut()))));
    adjust->SetChannelMask(0x201C);
    adjust->SetCombiner(LayerCombinerHandle(new LayerCombiner));

    // Bottom layer first: the loops below rely on index 0 being the lowest node. The nodes are
    // built from raw layer pointers and, being declared later, are destroyed before the layers.
    const cBaseNodeSG::ptr_t nodes[] = {cBaseNodeSG::ptr_t(new cRasterLayerSG(0, bottom.get())),
                                        cBaseNodeSG::ptr_t(new cAdjustLayerSG(0, adjust.get()))};
    PlaneLevels graph{format, doc, PixelPlane::ProfilePtr(), kCoarsestSide};
    ScratchPlanes buffers;
    RenderStopFlag stop{0};
    ChannelRegions changes;
    for (std::size_t i = 0; i < 2; ++i) {
        // Each node is set up, asked for its changes and committed before any rendering begins.
        // The changes gather in one object across both nodes, while restart begins anew for each.
        nodes[i]->Setup(format, doc, PixelPlane::ProfilePtr(), nullptr, 0);
        bool restart = false;
        nodes[i]->CollectChanges(changes, true, i == 0, restart);
        nodes[i]->CommitLayer();
    }
    // The region is cut down to the render channels the target plane really has, here colour and
    // alpha, over the whole document.
    const ChannelRegions region(graph[0].plane.channels(kRenderChannels), listOf(whole));
    IRect covered;
    // Both nodes draw into the same plane in order, with covered passed from one to the next. The
    // adjustment works on what the raster layer has just painted, so swapping them would leave it
    // nothing to map.
    for (std::size_t i = 0; i < 2; ++i)
        nodes[i]->Render(graph[0], region, i == 0, covered, stop, buffers);
    EXPECT_EQ((readPixels<std::uint8_t, 3>(graph[0].plane, 2)), complementOf(samplePixels(n)));
    // Alpha comes through the adjustment node as 255; a complement applied to it as well would
    // have given 0.
    EXPECT_EQ(readChannel<std::uint8_t>(graph[0].plane, 13), std::vector<std::uint8_t>(std::size_t(n), 255));
}
