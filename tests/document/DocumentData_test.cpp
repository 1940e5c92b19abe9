/*
 * Checks a document's layers, selections, metadata and thumbnails, and above all how they are
 * shared between copies. Objects are held through counted handles, and a copy of a handle acts as
 * a snapshot. An edit first calls DetachForWrite on the document, then fetches the inner object
 * through a call meant for writing, which replaces shared objects on the way down and leaves the
 * snapshot as it was. Insert calls take the handle by reference and return the object's id, where
 * 0 means failure. Thumbnails are the exception to copying: they are written in place, so
 * snapshots see them.
 */
#include "document/DocumentData.h"
#include "document/RasterLayer.h"
#include "document/Thumbnails.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"

#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;

namespace {

// Id 0 asks InsertLayer to assign a number; any other id is kept.
Layer::ptr_t raster(std::uint32_t id = 0, const char* name = "")
{
    Layer::ptr_t l(new RasterLayer);
    l->SetId(id);
    l->SetName(name);
    return l;
}

Selection::ptr_t selection(std::uint32_t id)
{
    Selection::ptr_t s(new Selection);
    s->SetId(id);
    return s;
}

// The ids come in list order, front first, so a test can compare positions as well as contents.
std::vector<std::uint32_t> selectionIds(const DocumentData& d)
{
    std::vector<std::uint32_t> ids;
    for (const Selection::ptr_t& s : d.Selections())
        ids.push_back(s->Id());
    return ids;
}

QString s_log;
void captureLog(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    // The category goes in front of the text, so a test can check which category logged a message
    // along with its wording.
    s_log += QString::fromLatin1(context.category) + ": " + text + "\n";
}

} // namespace

TEST(DocumentData, NewDocument)
{
    DocumentData d;
    EXPECT_EQ(d.Channels(), 0x201Cu);
    EXPECT_EQ(d.DataType(), -1);
    EXPECT_EQ(d.Size(), ISize(0, 0));
    EXPECT_FALSE(d.Profile());
    EXPECT_FALSE(d.GetMetaData());
    ASSERT_TRUE(d.Root());
    EXPECT_TRUE(d.Root()->Children().empty());
    EXPECT_TRUE(d.Selections().empty());
    EXPECT_EQ(d.ActiveSelectionId(), 0u);
    EXPECT_EQ(d.objectName(), "DocumentData");

    d.SetChannelSet(0xFFFFFFFFu);
    // The set is masked to bits 1 to 16. All ones therefore shrink to 0x1FFFE, and a value with
    // just bit 0 becomes empty.
    EXPECT_EQ(d.Channels(), 0x1FFFEu);
    d.SetChannelSet(1);
    EXPECT_EQ(d.Channels(), 0u);
}

TEST(DocumentData, LayerIdsAndSelection)
{
    DocumentData d;
    Layer::ptr_t a = raster();
    EXPECT_EQ(d.InsertLayer(a, 0, 0, 1), 1u);
    // The first layer becomes selected because nothing was selected before. The second insert,
    // below, leaves that selection alone.
    EXPECT_EQ(d.GetLayerSelection().selectedIds, (std::vector<std::uint32_t>{1}));
    Layer::ptr_t b = raster();
    EXPECT_EQ(d.InsertLayer(b, 0, 0, 1), 2u);
    EXPECT_EQ(d.GetLayerSelection().selectedIds, (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(d.Root()->Children().front().get(), b.get()) << "a new layer lands on top";

    DocumentData e;
    for (std::uint32_t id : {1u, 2u, 4u}) {
        Layer::ptr_t l = raster(id);
        EXPECT_EQ(e.InsertLayer(l, 0, 0, 1), id) << "a preset id is kept";
    }
    // NewLayerId reports the lowest free id without reserving it: with 1, 2 and 4 present it gives
    // 3, and the insert after it gets the same 3. Once the gap is filled, the next is 5.
    EXPECT_EQ(e.NewLayerId(), 3u);
    Layer::ptr_t next = raster();
    EXPECT_EQ(e.InsertLayer(next, 0, 0, 1), 3u);
    EXPECT_EQ(e.NewLayerId(), 5u);
}

TEST(DocumentData, InsertLayerNumbersAPrivateCopyOfASharedLayer)
{
    DocumentData d;
    Layer::ptr_t l = raster();
    // The second handle makes the layer shared. InsertLayer has to write an id into it, so it
    // detaches first and points l at the copy, while the object seen through this handle keeps id
    // 0.
    const Layer::ptr_t other = l;
    EXPECT_EQ(d.InsertLayer(l, 0, 0, 1), 1u);
    EXPECT_NE(l.get(), other.get());
    EXPECT_EQ(other->Id(), 0u);
}

TEST(DocumentData, InsertUnderAMissingParentFails)
{
    DocumentData d;
    Layer::ptr_t top = raster(9, "top");
    d.InsertLayer(top, 0, 0, 1);
    // Inserting the top layer selected it. The selection is emptied so that the check below can
    // tell whether a failed insert selects anything.
    d.LayerSelectionForWrite().Clear();
    s_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    Layer::ptr_t l = raster();
    // Parent 5 doesn't exist, while parent 9, used next, exists but is a raster layer. Both fail
    // in the same way: a logged message and a return of 0.
    const std::uint32_t missing = d.InsertLayer(l, 5, 0, 1);
    Layer::ptr_t m = raster();
    const std::uint32_t notGroup = d.InsertLayer(m, 9, 0, 1);
    // The previous handler is back before the checks run, so an early return from them can't leave
    // the capture installed.
    qInstallMessageHandler(previous);
    EXPECT_EQ(missing, 0u);
    EXPECT_EQ(notGroup, 0u);
    EXPECT_TRUE(s_log.contains("lib.doc: ParentId( 5 ) isn't LayerGroup")) << s_log.toStdString();
    EXPECT_TRUE(s_log.contains("ParentId( 9 ) isn't LayerGroup")) << s_log.toStdString();
    EXPECT_EQ(d.Root()->Children().size(), 1u);
    EXPECT_TRUE(d.GetLayerSelection().selectedIds.empty()) << "a failed insert selects nothing";
    // The number is given before the parent is looked up. With only layer 9 present the lowest
    // free id is 1.
    EXPECT_EQ(l->Id(), 1u) << "the layer keeps its new id";
}

TEST(DocumentData, InsertIntoANestedGroup)
{
    DocumentData d;
    Layer::ptr_t g(new LayerGroup);
    d.InsertLayer(g, 0, 0, 1);
    Layer::ptr_t a = raster();
    Layer::ptr_t b = raster();
    // The arguments after the layer are the parent's id, a sibling's id and the placement. Sibling
    // 0 means none, and placement 2 in the next insert puts the layer right after sibling 2.
    EXPECT_EQ(d.InsertLayer(a, 1, 0, 1), 2u);
    EXPECT_EQ(d.InsertLayer(b, 1, 2, 2), 3u);
    const auto& children = static_cast<const LayerGroup&>(*d.FindLayer(1)).Children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->Id(), 2u);
    EXPECT_EQ(children[1]->Id(), 3u);

    std::vector<Layer*> parents;
    // With true the nearest parent comes first and the root last; with false the order is
    // reversed. Each call replaces the contents of the vector, so an id of 0 or an unknown id
    // leaves it empty instead of keeping old entries.
    d.GetParents(3, parents, true);
    ASSERT_EQ(parents.size(), 2u);
    EXPECT_EQ(parents[0]->Id(), 1u);
    EXPECT_EQ(parents[1], d.Root().get());
    d.GetParents(3, parents, false);
    ASSERT_EQ(parents.size(), 2u);
    EXPECT_EQ(parents[0], d.Root().get());
    d.GetParents(1, parents, false);
    EXPECT_EQ(parents, (std::vector<Layer*>{d.Root().get()}));
    d.GetParents(0, parents, false);
    EXPECT_TRUE(parents.empty());
    d.GetParents(42, parents, false);
    EXPECT_TRUE(parents.empty());
}

TEST(DocumentData, SelectionIds)
{
    // Unlike layer ids, these aren't the lowest free number: {7} gives 6, not 1. The results fit
    // the number just below the lowest id whose predecessor is above 0 and free, so {1, 2, 4}
    // gives 3. Without such a gap it is one past the highest, and 1 for an empty list. The order
    // of the list doesn't matter.
    struct Case {
        std::vector<std::uint32_t> present;
        std::uint32_t next;
    } cases[] = {{{}, 1}, {{1}, 2}, {{7}, 6}, {{2}, 1}, {{1, 2, 4}, 3}, {{4, 2, 1}, 3}, {{2, 3}, 1}};
    for (const Case& c : cases) {
        DocumentData d;
        for (std::uint32_t id : c.present) {
            Selection::ptr_t s = selection(id);
            d.InsertSelection(s, 0, 0);
        }
        EXPECT_EQ(d.NewSelectionId(), c.next);
        Selection::ptr_t s = selection(0);
        EXPECT_EQ(d.InsertSelection(s, 0, 0), c.next);
    }
}

TEST(DocumentData, InsertSelectionRelativeToAnAnchor)
{
    // Placement 1 goes before the anchor; 0 and 2 go after it. With anchor 0, or an anchor that
    // isn't in the list, such as 5, the selection goes to the front.
    struct Case {
        std::uint32_t anchor;
        int where;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {0, 1, {9, 1, 2}}, {2, 1, {1, 9, 2}}, {2, 0, {1, 2, 9}}, {1, 2, {1, 9, 2}}, {5, 1, {9, 1, 2}},
    };
    for (const Case& c : cases) {
        DocumentData d;
        Selection::ptr_t s2 = selection(2), s1 = selection(1), s9 = selection(9);
        // With anchor 0 each insert lands at the front, so adding 2 and then 1 gives the starting
        // list {1, 2}.
        d.InsertSelection(s2, 0, 0);
        d.InsertSelection(s1, 0, 0);
        EXPECT_EQ(d.InsertSelection(s9, c.anchor, c.where), 9u);
        EXPECT_EQ(selectionIds(d), c.expected) << c.anchor << " " << c.where;
    }
}

TEST(DocumentData, FindAndActivateSelections)
{
    DocumentData d;
    Selection::ptr_t none = selection(1);
    Selection::ptr_t zeros = selection(2);
    zeros->SetMask(DataStorage::DataChannel::shared_ptr_t(new DataStorage::DataChannel(ISize(4, 4), -1)));
    Selection::ptr_t full = selection(3);
    full->SetMask(DataStorage::DataChannel::shared_ptr_t(new DataStorage::DataChannel(ISize(4, 4), -1)));
    full->Mask()->fillRectMax(full->Mask()->rect());
    // Pointers to the handles are used because InsertSelection takes a handle by reference and may
    // replace it. Looping over copies would also add owners, and the identity checks below could
    // then fail.
    for (Selection::ptr_t* s : {&none, &zeros, &full})
        d.InsertSelection(*s, 0, 0);
    EXPECT_EQ(d.FindSelection(1, false).get(), none.get());
    // With true, a selection counts only if its mask holds something: 1 has no mask, 2 has one
    // that was never filled, and 3 is filled to the maximum.
    EXPECT_FALSE(d.FindSelection(1, true));
    EXPECT_FALSE(d.FindSelection(2, true));
    EXPECT_EQ(d.FindSelection(3, true).get(), full.get());
    EXPECT_FALSE(d.FindSelection(0, false));
    EXPECT_FALSE(d.FindSelection(4, false));

    d.SetActiveSelection(3);
    EXPECT_EQ(d.ActiveSelectionId(), 3u);
    // An id that isn't in the document is ignored and the active selection stays. This includes 0,
    // so the call can't be used to deactivate.
    d.SetActiveSelection(8);
    EXPECT_EQ(d.ActiveSelectionId(), 3u);
    d.SetActiveSelection(0);
    EXPECT_EQ(d.ActiveSelectionId(), 3u);
}

TEST(DocumentData, Resolution)
{
    // Unit 3 is per centimetre, so 300 becomes 300 * 2.54 = 762 per inch; unit 2 is per inch
    // already, and an unknown unit such as 7 is treated likewise. If either axis is zero or
    // negative, or the unit is missing, both axes fall back to 72.
    struct Case {
        QVariant x, y, unit;
        double expected;
    } cases[] = {
        {300, 300, 3, 762.0}, {300, 300, 2, 300.0},     {0, 300, 2, 72.0},
        {300, -1, 2, 72.0},   {150.5, 150.5, 7, 150.5}, {300, 300, QVariant(), 72.0},
    };
    for (const Case& c : cases) {
        DocumentData d;
        d.SetMetaData(MetaData::ptr_t(new MetaData));
        // Once the document has metadata, asking for a section that doesn't exist yet creates it.
        // Without metadata, as in the bare document below, the same call returns a null handle.
        MetaDataSection::ptr_t& std = d.GetMetaSection("/STD");
        ASSERT_TRUE(std);
        std->SetValue("xresolution", c.x);
        std->SetValue("YResolution", c.y);
        if (c.unit.isValid())
            std->SetValue("ResolutionUnit", c.unit);
        const auto r = d.Resolution();
        EXPECT_DOUBLE_EQ(r.first, c.expected);
        EXPECT_DOUBLE_EQ(r.second, c.expected);
    }
    DocumentData bare;
    EXPECT_EQ(bare.Resolution(), std::make_pair(72.0, 72.0));
    EXPECT_FALSE(bare.GetMetaSection("/STD"));
    EXPECT_FALSE(bare.FindMetaSection("/STD"));
    EXPECT_FALSE(bare.RemoveMetaSection("/STD"));
}

TEST(DocumentData, MetaSectionWritesDetachTheSharedMetadata)
{
    DocumentData::ptr_t d(new DocumentData);
    d->SetMetaData(MetaData::ptr_t(new MetaData));
    d->GetMetaSection("/STD")->SetValue("Author", "a");
    const DocumentData::ptr_t snapshot = d;
    // After this, d is a new document that still shares its metadata with the snapshot.
    // GetMetaSection then detaches the metadata before handing out the section, so "b" and the
    // later removal stay in d.
    Scriptable::DetachForWrite(d);
    d->GetMetaSection("/STD")->SetValue("Author", "b");
    EXPECT_EQ(snapshot->FindMetaSection("/STD")->GetValue("Author").toString(), "a");
    EXPECT_EQ(d->FindMetaSection("/STD")->GetValue("Author").toString(), "b");
    EXPECT_TRUE(d->RemoveMetaSection("/STD"));
    EXPECT_TRUE(snapshot->FindMetaSection("/STD"));
}

TEST(DocumentData, ThumbnailKeys)
{
    DocumentData d;
    Layer::ptr_t l = raster(12);
    d.InsertLayer(l, 0, 0, 1);
    const QString k1 = ThumbnailKeyForLayer(d, *l);
    const QString k2 = ThumbnailKeyForLayer(d, *l);
    // The parts are the document's tag and the object's tag in hex, the id in decimal, and a
    // sequence number. Tags are signed 32-bit numbers, hence the optional minus.
    const QRegularExpression form("^ShapeCache_(-?[0-9a-f]+):(-?[0-9a-f]+):12@([0-9]+)$");
    const auto m1 = form.match(k1);
    ASSERT_TRUE(m1.hasMatch()) << k1.toStdString();
    EXPECT_EQ(m1.captured(1), QString::number(d.tag(), 16));
    EXPECT_EQ(m1.captured(2), QString::number(l->tag(), 16));
    // Nothing changed between the two calls, yet the keys differ, because every key made takes the
    // next sequence number.
    EXPECT_EQ(thumbnailKeySequence(k2), thumbnailKeySequence(k1) + 1);

    Selection::ptr_t s = selection(3);
    d.InsertSelection(s, 0, 0);
    const QString ks = ThumbnailKeyForSelection(d, *s);
    EXPECT_TRUE(ks.startsWith(
        QString("ShapeCache_%1:%2:3@").arg(QString::number(d.tag(), 16), QString::number(s->tag(), 16))))
        << ks.toStdString();

    // The number is read after the last @, so "x@1@5" gives 5. Without an @, or without digits
    // after it, the result is 0.
    struct Case {
        const char* key;
        int sequence;
    } cases[] = {{"a@17", 17}, {"", 0}, {"abc", 0}, {"x@1@5", 5}, {"x@", 0}, {"x@y", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(thumbnailKeySequence(c.key), c.sequence) << c.key;
}

TEST(DocumentData, SetThumbnailTargets)
{
    DocumentData d;
    Layer::ptr_t l = raster(4);
    d.InsertLayer(l, 0, 0, 1);
    Selection::ptr_t s = selection(2);
    d.InsertSelection(s, 0, 0);
    QImage img(10, 10, QImage::Format_ARGB32);
    img.fill(Qt::blue);

    // The first argument picks the target: 0 a layer, 1 a layer's mask, 2 a selection. The second
    // is the id, where layer 0 is the root. An empty key makes the document generate one.
    d.SetThumbnail(0, 0, img, "root-key");
    EXPECT_EQ(d.Root()->ThumbnailKey(false), "root-key");
    d.SetThumbnail(0, 4, img, QString());
    EXPECT_TRUE(l->ThumbnailKey(false).startsWith("ShapeCache_"));
    d.SetThumbnail(1, 4, img, "m");
    EXPECT_TRUE(l->ThumbnailKey(true).isEmpty()) << "no mask";
    d.SetThumbnail(2, 2, img, QString());
    EXPECT_TRUE(s->Thumbnails().key.startsWith("ShapeCache_"));
    // Selection 7 doesn't exist and 5, in the next call, is no known target. Both calls are
    // ignored.
    d.SetThumbnail(2, 7, img, "x");
    d.SetThumbnail(5, 4, img, "x");
    EXPECT_NE(l->ThumbnailKey(false), "x");

    // In place: a snapshot sharing the layer sees it.
    const DocumentData::ptr_t snapshot(d.Clone());
    d.SetThumbnail(0, 4, img, "shared");
    EXPECT_EQ(snapshot->FindLayer(4)->ThumbnailKey(false), "shared");
}

TEST(DocumentData, LayerSelectionState)
{
    LayerSelectionState a;
    a.selectedIds = {3, 4};
    a.auxValue = 5;
    a.auxFlag = true;
    a.auxIds = {1};
    LayerSelectionState b = a;
    EXPECT_EQ(a, b);
    b.auxIds = {2};
    EXPECT_NE(a, b);
    // SelectOnly also resets the aux fields, so nothing from the former selection lingers. Id 0
    // stands for no layer and gives an empty list.
    b.SelectOnly(7);
    EXPECT_EQ(b.selectedIds, (std::vector<std::uint32_t>{7}));
    EXPECT_EQ(b.auxValue, 0);
    EXPECT_FALSE(b.auxFlag);
    EXPECT_TRUE(b.auxIds.empty());
    b.SelectOnly(0);
    EXPECT_TRUE(b.selectedIds.empty());
    a.Clear();
    EXPECT_EQ(a, LayerSelectionState());
    EXPECT_TRUE(containsId({1, 5}, 5));
    EXPECT_FALSE(containsId({1, 5}, 2));

    DocumentData d;
    d.SetLayerSelection(d.GetLayerSelection());
    // The static form accepts a null document and yields an empty selection, which spares callers
    // a check.
    EXPECT_TRUE(DocumentData::LayerSelection(DocumentData::ptr_t()).selectedIds.empty());
}

// An edit through the document: snapshot intact, new tags only on the path, the rest shared.
TEST(DocumentCopyOnWrite, EditThroughTheDocument)
{
    DocumentData::ptr_t doc(new DocumentData);
    Layer::ptr_t g1(new LayerGroup), g2(new LayerGroup);
    Layer::ptr_t a = raster(0, "A"), b = raster(0, "B"), target = raster(0, "T"), c = raster(0, "C");
    // The ids follow the order of insertion: A 1, g1 2, C 3, B 4, g2 5, T 6. T sits in g2, which
    // sits in g1, so the path to it is root, 2, 5, 6, and layers 1, 3 and 4 lie beside it.
    doc->InsertLayer(a, 0, 0, 1);
    const std::uint32_t g1Id = doc->InsertLayer(g1, 0, 0, 1);
    doc->InsertLayer(c, 0, 0, 1);
    doc->InsertLayer(b, g1Id, 0, 1);
    const std::uint32_t g2Id = doc->InsertLayer(g2, g1Id, 0, 1);
    const std::uint32_t tId = doc->InsertLayer(target, g2Id, 0, 1);
    Selection::ptr_t sel = selection(0);
    doc->InsertSelection(sel, 0, 0);
    // The local handles count as owners too. Dropping them leaves the document, and later its
    // snapshot, as the only holders, so the sharing tested is theirs alone.
    for (Layer::ptr_t* h : {&g1, &g2, &a, &b, &target, &c})
        h->reset();
    sel.reset();

    const DocumentData::ptr_t snapshot = doc;
    // Holds a bare address rather than a handle, since a handle would add an owner and change what
    // is being measured.
    struct Seen {
        const void* object;
        std::int32_t tag;
    };
    auto seen = [](const Scriptable* s) { return Seen{s, s->tag()}; };
    const Seen docBefore = seen(snapshot.get()), rootBefore = seen(snapshot->Root().get()),
               g1Before = seen(snapshot->FindLayer(g1Id).get()),
               g2Before = seen(snapshot->FindLayer(g2Id).get()),
               tBefore = seen(snapshot->FindLayer(tId).get());

    // The document must be detached first. Otherwise doc and snapshot are one object, and
    // replacing a layer in it would change the snapshot too.
    Scriptable::DetachForWrite(doc);
    // The reference is to the handle stored in the parent group, whose ancestors this call has
    // already detached. A copy of the handle would not do: the detach below would replace the copy
    // and the document would keep the old layer.
    Layer::ptr_t& handle = doc->FindLayerForWrite(tId);
    Scriptable::DetachForWrite(handle);
    handle->SetName("edited");

    // The snapshot: the same objects with the same tags and contents.
    EXPECT_EQ(snapshot.get(), docBefore.object);
    EXPECT_EQ(snapshot->tag(), docBefore.tag);
    EXPECT_EQ(snapshot->Root().get(), rootBefore.object);
    EXPECT_EQ(snapshot->FindLayer(g1Id).get(), g1Before.object);
    EXPECT_EQ(snapshot->FindLayer(g2Id).get(), g2Before.object);
    EXPECT_EQ(snapshot->FindLayer(tId).get(), tBefore.object);
    EXPECT_EQ(snapshot->FindLayer(tId)->Name(), "T");
    EXPECT_EQ(snapshot->FindLayer(tId)->tag(), tBefore.tag);

    // The working document: new objects with higher tags exactly on the path.
    for (auto [now, before] :
         {std::make_pair(static_cast<const Scriptable*>(doc.get()), docBefore),
          std::make_pair(static_cast<const Scriptable*>(doc->Root().get()), rootBefore),
          std::make_pair(static_cast<const Scriptable*>(doc->FindLayer(g1Id).get()), g1Before),
          std::make_pair(static_cast<const Scriptable*>(doc->FindLayer(g2Id).get()), g2Before),
          std::make_pair(static_cast<const Scriptable*>(doc->FindLayer(tId).get()), tBefore)}) {
        EXPECT_NE(static_cast<const void*>(now), before.object);
        // A detached copy gets a fresh, higher tag, so anything keyed by tag, such as a thumbnail
        // key, can tell the edited state from the old one.
        EXPECT_GT(now->tag(), before.tag);
    }
    EXPECT_EQ(doc->FindLayer(tId)->Name(), "edited");
    // Untouched subtrees and objects: shared.
    for (std::uint32_t id : {1u, 3u, 4u})
        EXPECT_EQ(doc->FindLayer(id).get(), snapshot->FindLayer(id).get()) << id;
    // Selections aren't on the path to the layer, so the detached document still points at the
    // same objects.
    EXPECT_EQ(doc->Selections().front().get(), snapshot->Selections().front().get());
    EXPECT_EQ(doc->GetLayerSelection(), snapshot->GetLayerSelection());
}

TEST(DocumentData, PinnedIsClearInNewAndCopiedDocuments)
{
    DocumentData fresh;
    EXPECT_FALSE(fresh.Pinned());
    fresh.SetPinned(true);
    EXPECT_TRUE(fresh.Pinned());
    // The source is pinned at this moment, so a plain copy of all its fields would carry the flag
    // along.
    DocumentData::ptr_t copy(fresh.Clone());
    EXPECT_FALSE(copy->Pinned()) << "a copy is a new state, not the pinned one";
}
