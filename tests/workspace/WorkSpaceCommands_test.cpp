// The document commands: a new document from an image, and "Select All", "Deselect" and
// "Inverse select" with their undo steps, also through the filter's bridge.

#include "application/ZenfaApplication.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "frame/SettingsGroup.h"
#include "frame/UserInfo.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "support/AppEnvironment.h"
#include "workimages/DataUtils.h"
#include "workspace/WorkSpace.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;

namespace {

// Runs the commands on small 8-bit planes and judges them by the document snapshots, selection
// masks and undo state they leave behind. The fixture starts a new ZenfaApplication for each test,
// and what setSetting writes there is what NewDocument later uses for author, rights and
// resolution. The first tests call NewDocument directly on an UndoHistory; the selection tests
// load such a snapshot into the Workspace helper and run commands on it. Where a command must do
// nothing, the test compares document handles: the same handle means that no new snapshot was
// made.
constexpr ChannelSet kRgb = 0x1C;

class Commands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt chooses its platform plugin when the application object is constructed, so this has
        // to come before app is created. A platform already set in the environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Written before the application exists, so that the setting is in place when its
        // constructor runs.
        env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
        app = std::make_unique<ZenfaApplication>();
    }
    void TearDown() override { app.reset(); }

    // Goes through app, so it works only between SetUp and TearDown, and a test must call it
    // before the command that reads the setting.
    void setSetting(const QString& group, const QString& key, const QVariant& value)
    {
        app->settings(group).setValue(key, value);
    }

    // Declared before app, so it is constructed first and destroyed last; the application never
    // outlives the environment it was started in.
    vftest::AppEnvironment env;
    std::unique_ptr<ZenfaApplication> app;
};

// Gives a plane without alpha whose channels 2, 3 and 4 hold 20, 30 and 40. These are the bits of
// kRgb: 4 + 8 + 16 = 0x1C. The returned handle is the only one, which matters to the tests on
// shared planes.
PixelPlane::shared_ptr_t rgbPlane(ISize size)
{
    PixelPlane::shared_ptr_t plane(new PixelPlane(kRgb, TypeU8, size, PixelPlane::ProfilePtr()));
    for (uint32_t id : {2u, 3u, 4u}) {
        const uint8_t v = uint8_t(id * 10);
        plane->channelForWrite(id)->fillRect(IRect(IPoint{0, 0}, size), &v);
    }
    return plane;
}

// Copies the channel without gaps between rows, so element (x, y) is at y * width + x. The buffer
// holds bytes, so this is for TypeU8 channels only.
std::vector<uint8_t> elements(const DataChannel& channel)
{
    std::vector<uint8_t> out(size_t(channel.width()) * size_t(channel.height()));
    getData(channel, IRect(0, 0, channel.width(), channel.height()), out.data(), unsigned(channel.width()));
    return out;
}

// Also true for a channel with no elements, so a test that relies on it should check the size as
// well.
bool allEqual(const DataChannel& channel, uint8_t v)
{
    for (uint8_t e : elements(channel)) {
        if (e != v)
            return false;
    }
    return true;
}

// A missing section gives an invalid QVariant, just as the tests expect for a missing key, so
// isValid() alone covers both cases.
QVariant stdValue(const DocumentData& document, const char* key)
{
    const MetaDataSection::ptr_t& section = document.FindMetaSection("/STD");
    return section ? section->GetValue(key) : QVariant();
}

// ---- NewDocument ---------------------------------------------------------------------------

TEST_F(Commands, NewDocumentOfAnRgbPlane)
{
    setSetting("UserInfo", "Author", QStringLiteral("Ann Author"));
    UndoHistory history;
    // An old entry with Current at 0 shows that NewDocument replaces the history: one unnamed
    // entry must remain and Current must be -1, not a second entry after "old".
    history.Items.push_back({DocumentData::ptr_t(new DocumentData), QStringLiteral("old")});
    history.Current = 0;
    PixelPlane::shared_ptr_t image = rgbPlane(ISize(70, 5));
    const QDateTime before = QDateTime::currentDateTime();
    Layer::ptr_t layer = WorkSpace::NewDocument(history, Layer::RasterKind, image, QImage(), 300);
    ASSERT_TRUE(layer);
    ASSERT_EQ(history.Items.size(), 1u);
    EXPECT_EQ(history.Current, -1);
    EXPECT_TRUE(history.Items[0].Name.isEmpty());
    const DocumentData& d = *history.Items[0].Snapshot;
    // 0x1C from the plane plus 0x2000 for the added alpha channel.
    EXPECT_EQ(d.Channels(), 0x201Cu);
    EXPECT_EQ(d.DataType(), TypeU8);
    EXPECT_EQ(d.Size(), ISize(70, 5));

    auto* raster = dynamic_cast<RasterLayer*>(layer.get());
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(raster->PixelPlaneHandle().get(), image.get()) << "an unshared plane is taken as it is";
    // The layer holds the same plane as image, so the alpha added by NewDocument can be seen
    // through the caller's handle. It must be 255 everywhere, or the new layer would not be
    // opaque.
    ASSERT_TRUE(image->hasChannel(ChannelAlpha));
    EXPECT_TRUE(allEqual(*image->channel(ChannelAlpha), 255));
    EXPECT_EQ(layer->Name(), QStringLiteral("Layer 1"));
    EXPECT_EQ(layer->ChannelMask(), 0x201Cu);
    ASSERT_TRUE(layer->Combiner());
    EXPECT_EQ(layer->Combiner()->Mode(), BlendNormal);
    EXPECT_FLOAT_EQ(layer->Combiner()->OpacityCoeff(), 1.0f);
    EXPECT_EQ(d.FindLayer(layer->Id()).get(), layer.get());

    EXPECT_EQ(stdValue(d, "Author").toString(), QStringLiteral("Ann Author"));
    EXPECT_FALSE(stdValue(d, "Copyright").isValid());
    const QVariant date = stdValue(d, "CreationDate");
    EXPECT_EQ(date.userType(), QMetaType::QDateTime);
    // The second of slack lets a date stored in whole seconds pass: started at 10.7 s and stored
    // as 10 s, it is still later than 9.7 s.
    EXPECT_GE(date.toDateTime(), before.addSecs(-1));
    for (const char* key : {"XResolution", "YResolution"}) {
        SCOPED_TRACE(key);
        // The type is checked apart from the value, because toInt() would also accept a string
        // holding "300".
        EXPECT_EQ(stdValue(d, key).userType(), QMetaType::Int);
        EXPECT_EQ(stdValue(d, key).toInt(), 300);
    }
    EXPECT_EQ(stdValue(d, "ResolutionUnit").toInt(), 2);
}

TEST_F(Commands, NewDocumentResolutionAndRightsFromTheSettings)
{
    setSetting("Units", "ScreenResolution", 96);
    setSetting("UserInfo", "Copyright", QStringLiteral("(c) us"));
    // A positive resolution is written as given, even 1; 0 and -1 both fall back to the setting,
    // 96.
    struct Case {
        int resolution;
        int written;
    } cases[] = {{300, 300}, {1, 1}, {0, 96}, {-1, 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        UndoHistory history;
        PixelPlane::shared_ptr_t image = rgbPlane(ISize(4, 4));
        WorkSpace::NewDocument(history, Layer::RasterKind, image, QImage(), c.resolution);
        const DocumentData& d = *history.Items.at(0).Snapshot;
        EXPECT_EQ(stdValue(d, "XResolution").toInt(), c.written);
        EXPECT_EQ(stdValue(d, "YResolution").toInt(), c.written);
        EXPECT_EQ(stdValue(d, "Copyright").toString(), QStringLiteral("(c) us"));
        // Without an author setting: the user's full name, or no key at all.
        const QString fullName = Zenfa::userFullName();
        // The name depends on the account running the test. When it is empty the key must be
        // absent, and the next check still holds, since an invalid QVariant converts to an empty
        // string.
        EXPECT_EQ(stdValue(d, "Author").isValid(), !fullName.isEmpty());
        EXPECT_EQ(stdValue(d, "Author").toString(), fullName);
    }
}

TEST_F(Commands, NewDocumentNeverAddsAlphaToTheCallersSharedPlane)
{
    PixelPlane::shared_ptr_t caller = rgbPlane(ISize(8, 8));
    // The second handle makes the plane shared. NewDocument must then leave it alone and point
    // image, which it takes by reference, at a plane of its own.
    PixelPlane::shared_ptr_t image = caller;
    UndoHistory history;
    Layer::ptr_t layer = WorkSpace::NewDocument(history, Layer::RasterKind, image, QImage(), 72);
    EXPECT_NE(image.get(), caller.get());
    EXPECT_FALSE(caller->hasChannel(ChannelAlpha));
    EXPECT_EQ(caller->channels(), kRgb);
    auto* raster = dynamic_cast<RasterLayer*>(layer.get());
    ASSERT_NE(raster, nullptr);
    // The layer uses the replaced plane, so the caller's image handle and the layer still agree
    // after the call.
    EXPECT_EQ(raster->PixelPlaneHandle().get(), image.get());
    EXPECT_EQ(image->channels(), 0x201Cu);
    // The copy shares the colour channels instead of copying them.
    EXPECT_EQ(image->channel(2), caller->channel(2));
}

TEST_F(Commands, NewDocumentKeepsAnExistingAlphaAndStoresTheThumbnail)
{
    PixelPlane::shared_ptr_t image(new PixelPlane(kRgb | channelBit(ChannelAlpha), TypeU8, ISize(6, 6),
                                                  PixelPlane::ProfilePtr()));
    // 128 is neither empty nor opaque, so an alpha channel that was refilled with 255 would be
    // noticed.
    const uint8_t half = 128;
    image->channelForWrite(ChannelAlpha)->fillRect(IRect(0, 0, 6, 6), &half);
    QImage thumbnail(4, 4, QImage::Format_ARGB32);
    thumbnail.fill(Qt::red);
    UndoHistory history;
    Layer::ptr_t layer = WorkSpace::NewDocument(history, Layer::RasterKind, image, thumbnail, 72);
    EXPECT_TRUE(allEqual(*image->channel(ChannelAlpha), 128));
    const DocumentData& d = *history.Items.at(0).Snapshot;
    // One thumbnail goes in, and both the root and the new layer must have one afterwards.
    EXPECT_FALSE(d.Root()->Thumbnails(false).empty());
    EXPECT_FALSE(layer->Thumbnails(false).empty());
}

// ---- Selection commands --------------------------------------------------------------------

DocumentData::ptr_t commandDocument()
{
    UndoHistory history;
    PixelPlane::shared_ptr_t image = rgbPlane(ISize(40, 30));
    WorkSpace::NewDocument(history, Layer::RasterKind, image, QImage(), 72);
    // The local history ends here; the returned handle keeps the snapshot alive.
    return history.Items.at(0).Snapshot;
}

// The default argument is evaluated at each construction, so every Workspace made without an
// argument gets a 40 x 30 document of its own and no test sees another's selections.
struct Workspace {
    explicit Workspace(DocumentData::ptr_t document = commandDocument()) : ws(QThread::NormalPriority, false)
    {
        UndoHistory history;
        history.Items.push_back({document, QString()});
        ws.SetDocument(history, "title", true);
    }
    // The result refers to a handle held elsewhere, so the tests call active() again after an undo
    // instead of relying on an earlier result.
    const Selection::ptr_t& active() const { return ws.Document()->FindSelection(ws.ActiveSelectionId(), false); }
    size_t selectionCount() const { return ws.Document()->Selections().size(); }
    // A working selection with a mask of the given size at offset, filled with 255 in rect.
    std::uint32_t makeSelection(ISize size, IPoint offset, IRect rect, bool stored)
    {
        // The selection is added inside a transaction, and the commit makes it one undo step.
        // Tests that use this helper therefore start with a step already made.
        ws.BeginTransaction("make", "", 0x05);
        Selection::ptr_t s(new Selection);
        s->SetName("made");
        s->SetMask(Selection::ChannelHandle(new DataChannel(size, TypeU8)));
        const uint8_t full = 255;
        // rect counts from the mask's own corner, not the document's; the offset set below moves
        // it into place. The rest of the mask is left unselected, which the inverse test relies
        // on.
        s->MaskForEdit()->fillRect(rect, &full);
        s->SetOffset(offset);
        s->SetStored(stored);
        const std::uint32_t id = ws.AddSelection(s, true, 0, 1);
        ws.CommitTransaction();
        return id;
    }

    WorkSpace ws;
};

TEST_F(Commands, SelectAllCreatesAFullActiveSelectionUndoTakesItBack)
{
    Workspace w;
    w.ws.SelectAll();
    const Selection::ptr_t& s = w.active();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Name(), QStringLiteral("Selection 1"));
    EXPECT_FALSE(s->IsStored());
    ASSERT_TRUE(s->Mask());
    EXPECT_EQ(s->Mask()->size(), ISize(40, 30));
    EXPECT_TRUE(allEqual(*s->Mask(), 255));
    // The command must close its own transaction and leave nothing on the busy stack, or later
    // commands would run inside its state.
    EXPECT_FALSE(w.ws.InTransaction());
    EXPECT_TRUE(w.ws.BusyStack().empty());
    w.ws.Undo();
    // Id 0 stands for no active selection. The count shows that undo removes the selection itself
    // and does not merely deactivate it.
    EXPECT_EQ(w.ws.ActiveSelectionId(), 0u);
    EXPECT_EQ(w.selectionCount(), 0u);
}

TEST_F(Commands, DeselectKeepsTheSelectionAndUndoBringsItBack)
{
    Workspace w;
    w.ws.SelectAll();
    const std::uint32_t id = w.ws.ActiveSelectionId();
    ASSERT_NE(id, 0u);
    w.ws.Deselect();
    EXPECT_EQ(w.ws.ActiveSelectionId(), 0u);
    EXPECT_EQ(w.ws.PreviousSelectionId(), id);
    // The workspace and the document each keep an active id, and both must change together, here
    // and after the undo.
    EXPECT_EQ(w.ws.Document()->ActiveSelectionId(), 0u);
    EXPECT_TRUE(w.ws.Document()->FindSelection(id, false)) << "the selection stays in the document";
    w.ws.Undo();
    EXPECT_EQ(w.ws.ActiveSelectionId(), id);
    EXPECT_EQ(w.ws.Document()->ActiveSelectionId(), id);
}

TEST_F(Commands, DeselectAndInverseWithoutAnActiveSelectionMakeNoStep)
{
    Workspace w;
    // Both commands run on this one snapshot. The Workspace is new, so CanUndo() would become true
    // with the first step either of them made.
    const DocumentData::ptr_t before = w.ws.Document();
    w.ws.Deselect();
    w.ws.InverseSelect();
    EXPECT_EQ(w.ws.Document(), before);
    EXPECT_FALSE(w.ws.CanUndo());
}

TEST_F(Commands, InverseSelectOfAWorkingSelectionWithUndo)
{
    Workspace w;
    // A 10 x 10 mask at (5, 4) whose left half is selected.
    const std::uint32_t id = w.makeSelection(ISize(10, 10), IPoint{5, 4}, IRect(0, 0, 5, 10), false);
    // Keeps the old mask alive, so that it can be compared by address after the undo.
    const Selection::ChannelHandle oldMask = w.active()->Mask();
    const IPoint oldOffset = w.active()->Offset();
    // A copy of the bytes, since the handle alone would not reveal a command that wrote into the
    // old mask in place.
    const std::vector<uint8_t> oldElements = elements(*oldMask);
    w.ws.InverseSelect();
    const Selection::ptr_t& s = w.active();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Id(), id);
    // The inverse reaches beyond the old 10 x 10 mask, so the new one has to cover the whole
    // document and start at its corner.
    EXPECT_EQ(s->Offset(), (IPoint{0, 0}));
    ASSERT_TRUE(s->Mask());
    ASSERT_EQ(s->Mask()->size(), ISize(40, 30));
    const std::vector<uint8_t> m = elements(*s->Mask());
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Mask columns 0 to 4 moved by 5 are x 5 to 9, and rows 0 to 9 moved by 4 are y 4 to
            // 13. The mask's unselected right half, x 10 to 14, must become 255 like everything
            // outside the old mask.
            const bool wasSelected = x >= 5 && x < 10 && y >= 4 && y < 14;
            ASSERT_EQ(m[size_t(y * 40 + x)], wasSelected ? 0 : 255) << x << "," << y;
        }
    }
    EXPECT_EQ(elements(*oldMask), oldElements) << "the old mask is left as it was";
    w.ws.Undo();
    EXPECT_EQ(w.active()->Offset(), oldOffset);
    // Undo brings back the same mask object, not an equal copy.
    EXPECT_EQ(w.active()->Mask().get(), oldMask.get());
}

TEST_F(Commands, InverseSelectOfAStoredSelectionDoesNothing)
{
    Workspace w;
    w.makeSelection(ISize(40, 30), IPoint{0, 0}, IRect(0, 0, 3, 3), true);
    // makeSelection has already made a step, so CanUndo() would be true in any case; the state
    // before and after is compared instead.
    const DocumentData::ptr_t before = w.ws.Document();
    const int steps = int(w.ws.UndoTree().Root()->Branches.size());
    w.ws.InverseSelect();
    EXPECT_EQ(w.ws.Document(), before);
    EXPECT_EQ(int(w.ws.UndoTree().Root()->Branches.size()), steps);
}

TEST_F(Commands, InverseSelectOfASelectionWithoutMaskSelectsEverything)
{
    Workspace w;
    w.ws.BeginTransaction("make", "", 0x05);
    // SetMask is never called on this selection. InverseSelect has to treat the missing mask as
    // nothing selected, so the result is 255 everywhere, under the same id.
    Selection::ptr_t s(new Selection);
    s->SetName("empty");
    const std::uint32_t id = w.ws.AddSelection(s, true, 0, 1);
    w.ws.CommitTransaction();
    ASSERT_FALSE(w.active()->Mask());
    w.ws.InverseSelect();
    ASSERT_EQ(w.ws.ActiveSelectionId(), id);
    ASSERT_TRUE(w.active()->Mask());
    EXPECT_EQ(w.active()->Mask()->size(), ISize(40, 30));
    EXPECT_TRUE(allEqual(*w.active()->Mask(), 255));
}

TEST_F(Commands, TheBridgeSelectsAllAndUndoesIt)
{
    Workspace w;
    // Works on the workspace by pointer; declared after w, it is destroyed first.
    DataUtils utils(&w.ws);
    utils.selectionCommand(2);
    ASSERT_TRUE(w.active());
    EXPECT_TRUE(allEqual(*w.active()->Mask(), 255));
    const DocumentData::ptr_t selected = w.ws.Document();
    // Everything is selected already: the dispatcher makes no second step.
    utils.selectionCommand(2);
    EXPECT_EQ(w.ws.Document(), selected);
    // One undo is enough to reach the state without a selection only because the second command
    // added no step.
    utils.undo();
    EXPECT_EQ(w.ws.ActiveSelectionId(), 0u);
    EXPECT_EQ(w.selectionCount(), 0u);
}

} // namespace
