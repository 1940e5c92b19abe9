/*
 * Checks copy-on-write detaching, object tags, command recording and layer visiting in the
 * document model. A small Scriptable holding one integer serves the first three: its Clone
 * supplies the copy that DetachForWrite needs when a handle is shared, and its Save fills the
 * parameters that SendCommand passes to the signal. Tag numbers run on through the whole process,
 * so their absolute values are checked in a child process and elsewhere they are merely compared.
 * Two small visitors with one overridden method each then show where calls for the various layer
 * kinds end up.
 */
#include "document/DocumentData.h"
#include "document/AdjustLayer.h"
#include "document/LayerVisitor.h"
#include "document/RasterLayer.h"
#include "document/Scriptable.h"
#include "document/ShapesLayer.h"
#include "document/TextLayer.h"
#include "document/TextOnPathLayer.h"
#include "frame/SettingsGroup.h"
#include "support/QtApplication.h"
#include "support/SelfProcess.h"

#include <QApplication>
#include <QMetaObject>
#include <QMetaType>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The model only declares the workspace. A functor connection to a signal carrying its pointer
// asks the toolkit whether the pointee derives from QObject, which needs the full class; declared
// opaque, the pointer passes through the direct connections below unexamined.
Q_DECLARE_OPAQUE_POINTER(Zenfa::Document::WorkSpace*)

using namespace Zenfa::Document;

namespace {

class Thing : public Scriptable {
public:
    Thing() = default;
    Thing(const Thing& o) = default;
    // Goes through the copy constructor, so the new object starts with no holders and a tag of its
    // own; the caller must take it into a handle or delete it.
    Scriptable* Clone() const override { return new Thing(*this); }
    void Save(Zenfa::SettingsGroupRW& group) const override { group.setValue("value", value); }

    int value = 0;
};

struct DetachCase {
    const char* name;
    int extraHolders; // handles beyond the detaching one
    bool null;
    bool expectNewObject;
};

} // namespace

TEST(Scriptable, DetachForWriteCases)
{
    const DetachCase cases[] = {
        {"null handle", 0, true, false},
        {"sole holder", 0, false, false},
        {"two holders", 1, false, true},
        {"three holders", 2, false, true},
    };
    for (const DetachCase& c : cases) {
        SCOPED_TRACE(c.name);
        Zenfa::IntrusivePtr<Thing> handle;
        if (!c.null) {
            handle = new Thing;
            handle->value = 7;
            handle->setObjectName("thing");
        }
        // Each element is a further handle to the same object, so the count before the detach is
        // extraHolders + 1. With 0 the vector stays empty, as it does for the null handle.
        std::vector<Zenfa::IntrusivePtr<Thing>> others(size_t(c.extraHolders), handle);
        Thing* before = handle.get();
        const int tagBefore = before ? before->tag() : 0;

        Scriptable::DetachForWrite(handle);

        if (c.null) {
            EXPECT_FALSE(handle);
            continue;
        }
        EXPECT_EQ(handle->refCount(), 1);
        if (!c.expectNewObject) {
            EXPECT_EQ(handle.get(), before);
            EXPECT_EQ(handle->tag(), tagBefore);
            continue;
        }
        EXPECT_NE(handle.get(), before);
        // Tags rise as objects are made, so the clone's tag must be larger than the original's,
        // not just different.
        EXPECT_GT(handle->tag(), tagBefore);
        EXPECT_EQ(handle->value, 7);
        EXPECT_EQ(handle->objectName(), "thing");
        handle->value = 9;
        for (const auto& o : others) {
            EXPECT_EQ(o.get(), before);
            EXPECT_EQ(o->tag(), tagBefore);
            EXPECT_EQ(o->value, 7);
        }
        // The detached handle has given up its share: with three holders the count falls from 3 to
        // 2. Reading through before is valid because the handles in others still keep the old
        // object alive.
        EXPECT_EQ(before->refCount(), c.extraHolders);
    }
}

TEST(Scriptable, CopyHasFreshTagAndZeroCount)
{
    Zenfa::IntrusivePtr<Thing> a(new Thing);
    Zenfa::IntrusivePtr<Thing> b(static_cast<Thing*>(a->Clone()));
    EXPECT_NE(a->tag(), b->tag());
    // Lives on the stack and is never given to a handle, so its count can be read while still 0.
    Thing copy(*a);
    EXPECT_EQ(copy.refCount(), 0);
    EXPECT_NE(copy.tag(), a->tag());
}

TEST(Scriptable, CastByBaseNames)
{
    Thing t;
    // Qt compares class names as text along the chain of base classes, so these strings must match
    // the registered names exactly, template argument included.
    EXPECT_TRUE(t.inherits("Zenfa::Document::Scriptable"));
    EXPECT_TRUE(t.inherits("Tagged"));
    EXPECT_TRUE(t.inherits("RefCounted<LockingStrategy>"));
    EXPECT_STREQ(Scriptable::staticMetaObject.className(), "Zenfa::Document::Scriptable");
    EXPECT_EQ(t.CreateUI(&t), nullptr);
}

// Runs in its own process, where nothing tagged has been made before.
TEST(ScriptableChild, FirstTagsAreOneTwoThree)
{
    if (!vftest::inSelfChild())
        GTEST_SKIP();
    Thing first;
    // A pixel channel draws from the same tag counter as the scriptable objects, so the order of
    // these three declarations decides the numbers.
    Zenfa::DataStorage::DataChannel channel;
    Thing third;
    EXPECT_EQ(first.tag(), 1);
    EXPECT_EQ(channel.tag(), 2);
    EXPECT_EQ(third.tag(), 3);
}

TEST(Scriptable, TagNumberingStartsAtOneInAFreshProcess)
{
    const auto r = vftest::runSelfCase("ScriptableChild.FirstTagsAreOneTwoThree");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // The exit code alone is not enough: a child that skipped the case, or whose filter matched
    // nothing, would also end with 0 but report no passed test.
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
}

TEST(Scriptable, SendCommandRecordsOnlyWhileRecording)
{
    vftest::offscreenApplication<QApplication>();
    BaseAutomationUI ui;
    Thing owner;
    owner.value = 42;
    QVariant seen;
    QString seenPath;
    int calls = 0;
    // A functor connected without a context object runs inside the emission, so the counters can
    // be checked right after SendCommand. Path and value are copied out here rather than keeping
    // the params pointer. The ASSERT leaves just the lambda, not the test.
    QObject::connect(&ui, &BaseAutomationUI::WriteCommand,
                     [&](const char* tag, WorkSpace* ws, Zenfa::SettingsGroupRO* params) {
                         ++calls;
                         EXPECT_STREQ(tag, "Levels");
                         EXPECT_EQ(ws, nullptr);
                         ASSERT_NE(params, nullptr);
                         seenPath = params->path();
                         seen = params->value("value");
                     });
    // The form without params exists for receivers that do not take them.
    EXPECT_GE(ui.metaObject()->indexOfSignal("WriteCommand(const char*,Zenfa::Document::WorkSpace*)"), 0);
    int shortCalls = 0;
    QObject::connect(&ui, &BaseAutomationUI::WriteCommand, [&](const char*, WorkSpace*) { ++shortCalls; });

    ui.SendCommand(&owner, "Levels", nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(shortCalls, 0);

    ui.recording = true;
    // The owner's Save writes 42 under "value" into a group whose path is the command tag, and
    // both receivers are called once for the one command.
    ui.SendCommand(&owner, "Levels", nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(shortCalls, 1);
    EXPECT_EQ(seenPath, "Levels");
    EXPECT_EQ(seen.toInt(), 42);
}

namespace {

struct Recorder : LayerVisitor {
    std::vector<std::string> seen;
    void VisitLayer(Layer& layer) override
    {
        // The argument arrives as the base type, so the kind has to be found by casting; a kind
        // that is neither group nor raster is noted as "layer".
        if (dynamic_cast<LayerGroup*>(&layer))
            seen.push_back("group");
        else if (dynamic_cast<RasterLayer*>(&layer))
            seen.push_back("raster");
        else
            seen.push_back("layer");
    }
};

// A kind of the base's own: Accept reaches VisitLayer.
struct PlainLayer : Layer {
    PlainLayer* Clone() const override { return new PlainLayer(*this); }
    int Kind() const override { return 2; }
    std::uint32_t Capabilities() const override { return 0; }
    void UpdateBounds(const Zenfa::IRect*) override {}
};

struct RasterOnly : LayerVisitor {
    int rasters = 0;
    void VisitRasterLayer(RasterLayer&) override { ++rasters; }
};

} // namespace

TEST(LayerVisitor, GroupVisitedOnEnterOrLeaveByFlag)
{
    LayerGroup group;
    for (bool first : {true, false}) {
        Recorder r;
        r.visitGroupFirst = first;
        r.EnterGroup(group);
        // With the flag set the group is recorded on entering and not again on leaving; without it
        // the count goes from 0 to 1 on leaving. Either way there is one visit in total.
        EXPECT_EQ(r.seen.size(), first ? 1u : 0u);
        r.LeaveGroup(group);
        ASSERT_EQ(r.seen.size(), 1u);
        EXPECT_EQ(r.seen[0], "group");
    }
}

TEST(LayerVisitor, EveryKindFallsBackToVisitLayer)
{
    PlainLayer base;
    RasterLayer raster;
    AdjustLayer adjust;
    ShapesLayer shapes;
    TextLayer text;
    TextOnPathLayer onPath;
    Layer* layers[] = {&base, &raster, &adjust, &shapes, &text, &onPath};

    Recorder r;
    for (Layer* l : layers)
        l->Accept(r);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"layer", "raster", "layer", "layer", "layer", "layer"}));

    RasterOnly only;
    for (Layer* l : layers)
        l->Accept(only);
    // Five of the six layers end in the default VisitLayer, which does nothing, and just the
    // raster layer reaches the override.
    EXPECT_EQ(only.rasters, 1);

    LayerVisitor nothing; // every default: no effect, no crash
    for (Layer* l : layers)
        l->Accept(nothing);
    LayerGroup g;
    nothing.EnterGroup(g);
    nothing.LeaveGroup(g);
}
