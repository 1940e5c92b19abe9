// The host-load thread, run by a filter of the test's own inside the start call against the test
// host's document: the document it builds, the "plug-in selection", the transparency word of the
// layer, a failing mask transfer, a cancel after the image, and its log lines.

#include "support/AppEnvironment.h"
#include "support/GlueSlave.h"

#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/RasterLayer.h"
#include "document/Selection.h"
#include "frame/Logger.h"
#include "hostbridge/GlueFilterRecord.h"
#include "hostbridge/HostLoadThread.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "workimages/DataUtils.h"

#include <gtest/gtest.h>

#include <string>

#include <stdlib.h>

using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;
using Zenfa::Document::Selection;

namespace {

// What the wrapped advance-state call does besides calling the host.
// HeldThenCancelled and HeldThenReleased hold the selection image back, as the window does, and
// cancel the load or let the image go once the document is built.
enum class Fault { None, FailMask, CancelAfterImage, HeldThenCancelled, HeldThenReleased };

AdvanceStateProc g_hostAdvance = nullptr;
Fault g_fault = Fault::None;
HostLoadThread* g_thread = nullptr;

bool isMaskRequest(const FilterRecord& r)
{
    const bool noImage =
        r.inRect.top == 0 && r.inRect.left == 0 && r.inRect.bottom == 0 && r.inRect.right == 0;
    const bool mask = r.maskRect.bottom > r.maskRect.top && r.maskRect.right > r.maskRect.left;
    return noImage && mask;
}

OSErr wrappedAdvance()
{
    FilterRecord* record = Zenfa::Glue::currentFilterRecord();
    if (g_fault == Fault::FailMask && isMaskRequest(*record))
        return -1;
    const OSErr err = g_hostAdvance();
    if (g_fault == Fault::CancelAfterImage && !isMaskRequest(*record) &&
        record->inHiPlane == record->planes - 1)
        g_thread->progress().cancel = true;
    return err;
}

// Result bits the child reports.
enum : int {
    NotSucceeded = 0x1,
    NoDocument = 0x2,
    HasPluginSelection = 0x4,
    PluginSelectionActive = 0x8,
    MaskAllZero = 0x10,
    ExtraFlagsFour = 0x20,
    ExtraFlagsAsNew = 0x40,
    MaskOfDocumentSize = 0x80,
    SelectionImageMade = 0x100,
    PlaneOfHostSize = 0x200,
    StillHeld = 0x400,
};

int runThread(FilterRecord* fr, Fault fault, bool withWorkingImage)
{
    g_hostAdvance = fr->advanceState;
    g_fault = fault;
    fr->advanceState = &wrappedAdvance;
    HostLoadThread thread;
    g_thread = &thread;
    Zenfa::DataUtils utils;
    if (withWorkingImage)
        thread.setWorkingImage(&utils);
    const bool held = fault == Fault::HeldThenCancelled || fault == Fault::HeldThenReleased;
    if (held) {
        thread.holdSelectionImage(true);
        // Called on the thread, right after the document is complete.
        QObject::connect(&thread, &HostLoadThread::documentBuilt, [&thread, fault] {
            if (fault == Fault::HeldThenCancelled)
                thread.progress().cancel = true;
            else
                thread.releaseSelectionImage();
        });
    }
    thread.start(QThread::InheritPriority);
    const bool ended = !held || thread.wait(20000);
    if (!ended)
        thread.releaseSelectionImage();
    thread.wait();
    fr->advanceState = g_hostAdvance;
    if (!ended)
        return StillHeld;

    int bits = thread.success() ? 0 : NotSucceeded;
    Zenfa::Document::UndoHistory& list = thread.documents();
    if (list.Items.empty() || !list.Items.back().Snapshot)
        return bits | NoDocument;
    const DocumentData& d = *list.Items.back().Snapshot;
    const auto& root = d.Root();
    Layer* layer = nullptr;
    for (const Layer::ptr_t& child : root->Children())
        layer = child.get();
    if (layer != nullptr) {
        if (layer->ExtraFlags() == 4)
            bits |= ExtraFlagsFour;
        if (layer->ExtraFlags() == Zenfa::Document::RasterLayer().ExtraFlags())
            bits |= ExtraFlagsAsNew;
        if (layer->PixelPlane().width() == fr->imageSize.h && layer->PixelPlane().height() == fr->imageSize.v)
            bits |= PlaneOfHostSize;
    }
    for (const Selection::ptr_t& s : d.Selections()) {
        if (!s || s->Name() != QStringLiteral("plug-in selection"))
            continue;
        bits |= HasPluginSelection;
        if (d.ActiveSelectionId() == s->Id())
            bits |= PluginSelectionActive;
        std::uint8_t v = 1;
        if (s->Mask() && s->Mask()->isUniform(&v) && v == 0)
            bits |= MaskAllZero;
        if (s->Mask() && s->Mask()->size() == d.Size())
            bits |= MaskOfDocumentSize;
    }
    if (withWorkingImage && utils.planeE().width() == d.Size().width)
        bits |= SelectionImageMade;
    return bits;
}

struct LoadRun {
    int bits = -1;
    std::string log;
};

LoadRun runLoad(const TestHost::DocumentOptions& options, Fault fault, bool withWorkingImage)
{
    // A private home (no user log rules) whose main log the forked filter writes.
    vftest::AppEnvironment env;
    // The thread's lines are in the category "default", which the built-in rules keep out.
    ::setenv("ZENFA_LOG_RULES", "default=debug", 1);
    vftest::RpcTempDir dir;
    auto doc = vftest::makeDocument(options);
    auto filter = [fault, withWorkingImage](std::int16_t selector, FilterRecord* fr, std::intptr_t*,
                                            std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        // The process entry's logger, which the slave loop alone does not install.
        initLogger();
        *result = static_cast<std::int16_t>(runThread(fr, fault, withWorkingImage));
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    LoadRun run;
    if (r.calls.size() == 1)
        run.bits = r.calls[0].result;
    run.log = env.mainLog().toStdString();
    return run;
}

TEST(HostLoadThread, WithoutAHostSelectionTheDocumentHasNoPluginSelection)
{
    TestHost::DocumentOptions options;
    options.width = 70;
    options.height = 40;
    const LoadRun r = runLoad(options, Fault::None, false);
    ASSERT_GE(r.bits, 0);
    EXPECT_FALSE(r.bits & NotSucceeded);
    EXPECT_FALSE(r.bits & NoDocument);
    EXPECT_TRUE(r.bits & PlaneOfHostSize);
    EXPECT_FALSE(r.bits & HasPluginSelection);
    // No transparency planes: the layer's extra word is 4.
    EXPECT_TRUE(r.bits & ExtraFlagsFour) << std::hex << r.bits;
    // The log lines in order.
    size_t at = 0;
    for (const char* line : {"HLT.run.1", "HLT.run.2", "HLT.run.3", "HLT.run.4", "HLT.run.5", "HLT.run.6",
                             "HLT.run.+", "~HostLoadThread() exec"}) {
        SCOPED_TRACE(line);
        const size_t found = r.log.find(line, at);
        ASSERT_NE(found, std::string::npos) << r.log;
        at = found;
    }
}

TEST(HostLoadThread, AHostSelectionBecomesTheActivePluginSelection)
{
    TestHost::DocumentOptions options;
    options.selectionMask = true;
    const LoadRun r = runLoad(options, Fault::None, true);
    ASSERT_GE(r.bits, 0);
    EXPECT_FALSE(r.bits & NotSucceeded);
    EXPECT_TRUE(r.bits & HasPluginSelection);
    EXPECT_TRUE(r.bits & PluginSelectionActive);
    EXPECT_TRUE(r.bits & MaskOfDocumentSize);
    EXPECT_FALSE(r.bits & MaskAllZero) << "the host's mask was loaded";
    EXPECT_TRUE(r.bits & SelectionImageMade);
    EXPECT_EQ(r.log.find("getMask() to 'maskmap' failed"), std::string::npos);
}

TEST(HostLoadThread, AFailingMaskTransferGivesAnEmptyPluginSelection)
{
    TestHost::DocumentOptions options;
    options.selectionMask = true;
    const LoadRun r = runLoad(options, Fault::FailMask, false);
    ASSERT_GE(r.bits, 0);
    EXPECT_FALSE(r.bits & NotSucceeded);
    EXPECT_TRUE(r.bits & HasPluginSelection);
    EXPECT_TRUE(r.bits & PluginSelectionActive);
    EXPECT_TRUE(r.bits & MaskAllZero);
    EXPECT_TRUE(r.bits & MaskOfDocumentSize);
    EXPECT_NE(r.log.find("getMask() to 'maskmap' failed\n"), std::string::npos) << r.log;
}

TEST(HostLoadThread, TransparencyPlanesKeepTheLayersExtraWord)
{
    TestHost::DocumentOptions options;
    options.transparency = true;
    const LoadRun r = runLoad(options, Fault::None, false);
    ASSERT_GE(r.bits, 0);
    EXPECT_FALSE(r.bits & NotSucceeded);
    EXPECT_FALSE(r.bits & ExtraFlagsFour);
    EXPECT_TRUE(r.bits & ExtraFlagsAsNew);
    EXPECT_EQ(r.log.find("HLT.run.6"), std::string::npos);
}

TEST(HostLoadThread, ACancelAfterTheImageLeavesNoDocument)
{
    for (bool selection : {false, true}) {
        SCOPED_TRACE(selection);
        TestHost::DocumentOptions options;
        options.selectionMask = selection;
        const LoadRun r = runLoad(options, Fault::CancelAfterImage, true);
        ASSERT_GE(r.bits, 0);
        EXPECT_TRUE(r.bits & NotSucceeded);
        EXPECT_TRUE(r.bits & NoDocument);
        EXPECT_NE(r.log.find("HLT.run.3"), std::string::npos);
        EXPECT_EQ(r.log.find("HLT.run.4"), std::string::npos);
    }
}

// A window that holds the selection image back has the document at once: a cancel meanwhile (the
// window closed) ends the thread with the document built and no selection image, and a release
// lets the image be made.
TEST(HostLoadThread, AHeldSelectionImageEndsOnACancelAndIsMadeOnARelease)
{
    TestHost::DocumentOptions options;
    options.selectionMask = true;
    const LoadRun cancelled = runLoad(options, Fault::HeldThenCancelled, true);
    ASSERT_GE(cancelled.bits, 0);
    EXPECT_FALSE(cancelled.bits & StillHeld);
    EXPECT_TRUE(cancelled.bits & NotSucceeded);
    EXPECT_FALSE(cancelled.bits & NoDocument);
    EXPECT_FALSE(cancelled.bits & SelectionImageMade);
    const LoadRun released = runLoad(options, Fault::HeldThenReleased, true);
    ASSERT_GE(released.bits, 0);
    EXPECT_FALSE(released.bits & StillHeld);
    EXPECT_FALSE(released.bits & NotSucceeded);
    EXPECT_FALSE(released.bits & NoDocument);
    EXPECT_TRUE(released.bits & SelectionImageMade);
}

} // namespace
