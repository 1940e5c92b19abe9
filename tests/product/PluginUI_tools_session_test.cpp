// The window's tools over the test host's document, in a program of its own: the session's
// window runs on the X display with an application object of its own, which the window tests'
// fixture, keeping its application for the rest of the process, would otherwise meet.

#include "display/GPUWidget.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "product/PluginUI.h"
#include "view/ImageWindow.h"
#include "workimages/DataUtils.h"
#include "widgets/colorButton.h"

#include "product/PluginUIHostSession.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>

using namespace vftest;

namespace {

// The quick selection tool's id (the window's tool numbering).
constexpr int Quick = 1;

// Over the test host's document: the host load leaves the image window without a tool and with
// click-to-compare on; after a run the image window has the active tool again.
class ToolsInASession : public windowtest::WindowRun {};

TEST_F(ToolsInASession, TheHostLoadLeavesNoToolAndARunGivesTheActiveOneBack)
{
    enum : std::uint64_t {
        NoToolAfterLoad = 1u << 20,
        CompareAfterLoad = 1u << 21,
        ToolDuringRunNone = 1u << 22,
        ToolBackAfterRun = 1u << 23,
        RunChanged = 1u << 24,
    };
    const Outcome out = loadedWindow(document(true), [](PluginUI& w, std::int16_t*) -> std::uint64_t {
        std::uint64_t bits = 0;
        if (!w.mainView->GetTool() && !w.activeTool())
            bits |= NoToolAfterLoad;
        if (w.mainView->GetTabClickToggle())
            bits |= CompareAfterLoad;
        QTest::mouseClick(w.btnSelQuickTool, Qt::LeftButton);
        new windowtest::OnRunBarShown(w, [&w, &bits](Zenfa::Document::EvalProgressBar*) {
            if (!w.mainView->GetTool())
                bits |= ToolDuringRunNone;
        });
        w.run();
        if (w.mainView->GetTool() == w.toolForId(Quick)->toolInterface &&
            w.activeTool() == w.toolForId(Quick))
            bits |= ToolBackAfterRun;
        if (w.btnUndo->isEnabled())
            bits |= RunChanged;
        return bits;
    });
    EXPECT_TRUE(out.bits & NoToolAfterLoad) << out.errors;
    EXPECT_TRUE(out.bits & CompareAfterLoad) << out.errors;
    EXPECT_TRUE(out.bits & ToolDuringRunNone) << out.errors;
    EXPECT_TRUE(out.bits & RunChanged) << out.errors;
    EXPECT_TRUE(out.bits & ToolBackAfterRun) << out.errors;
}

// A run started while a colour button borrows the eyedropper ends the pick first: afterwards no
// picker is left waiting for a colour and the image window has the active tool, not the
// eyedropper.
TEST_F(ToolsInASession, ARunEndsAPickFirst)
{
    enum : std::uint64_t {
        Picking = 1u << 20,
        PickEnded = 1u << 21,
        ToolBackAfterRun = 1u << 22,
    };
    const Outcome out = loadedWindow(document(true), [](PluginUI& w, std::int16_t*) -> std::uint64_t {
        std::uint64_t bits = 0;
        QTest::mouseClick(w.btnSelQuickTool, Qt::LeftButton);
        w.pickerClicked(w.textureMColorButton);
        if (w.colorPicker() == w.textureMColorButton)
            bits |= Picking;
        w.run();
        if (!w.colorPicker())
            bits |= PickEnded;
        if (w.mainView->GetTool() == w.toolForId(Quick)->toolInterface)
            bits |= ToolBackAfterRun;
        return bits;
    });
    EXPECT_TRUE(out.bits & Picking) << out.errors;
    EXPECT_TRUE(out.bits & PickEnded) << out.errors;
    EXPECT_TRUE(out.bits & ToolBackAfterRun) << out.errors;
}

// The window is usable once the document is shown, before the colour-similarity brush's image
// of it is made: the quick selection tool, taken up and used at once, reads the finished image
// of the whole document, never an empty or half-made one.
TEST_F(ToolsInASession, TheQuickSelectionToolAtOnceAfterTheLoadReadsTheWholeSelectionImage)
{
    enum : std::uint64_t {
        ImageOfTheDocument = 1u << 20,
        LabImage = 1u << 21,
        StrokeTaken = 1u << 22,
    };
    const Outcome out = loadedWindow(document(true, 700, 300), [](PluginUI& w, std::int16_t*) -> std::uint64_t {
        std::uint64_t bits = 0;
        QTest::mouseClick(w.btnSelQuickTool, Qt::LeftButton);
        const Zenfa::DataStorage::PixelPlane& image = w.workingData().planeE();
        if (image.width() == 700 && image.height() == 300)
            bits |= ImageOfTheDocument;
        if (image.channels() == Zenfa::DataStorage::ChannelSet(Zenfa::DataStorage::LabSet))
            bits |= LabImage;
        const QPoint middle = w.mainView->GetGPUWidget()->rect().center();
        QTest::mousePress(w.mainView->GetGPUWidget(), Qt::LeftButton, Qt::NoModifier, middle);
        QTest::mouseMove(w.mainView->GetGPUWidget(), middle + QPoint(20, 5));
        QTest::mouseRelease(w.mainView->GetGPUWidget(), Qt::LeftButton, Qt::NoModifier, middle + QPoint(20, 5));
        if (vftest::processEventsUntil(20000, [&w] { return w.btnUndo->isEnabled(); }))
            bits |= StrokeTaken;
        return bits;
    });
    EXPECT_TRUE(out.bits & ImageOfTheDocument) << out.errors;
    EXPECT_TRUE(out.bits & LabImage) << out.errors;
    EXPECT_TRUE(out.bits & StrokeTaken) << out.errors;
}

} // namespace
