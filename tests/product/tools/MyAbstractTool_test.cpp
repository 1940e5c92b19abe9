// The tool base: role texts per role id, the viewport the tool works in, and the base parameter
// operations.

#include "product/tools/MyAbstractTool.h"
#include "support/QtApplication.h"
#include "view/ImageWindow.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Zenfa::MyAbstractTool;

// The smallest tool that can be created: the cursor update does nothing, and the constructor's
// flag sets SecondView, which decides between the window's master and slave viewport.
class Tool : public MyAbstractTool {
public:
    explicit Tool(bool second = false) { SecondView = second; }
    void UpdateCursor(int) override {}
};

std::string text(const Zenfa::RoleText& t)
{
    // The stored length must end at the terminator, so that a caller may use the text either as a
    // C string or by its length.
    EXPECT_EQ(static_cast<int>(std::strlen(t.data())), t.length());
    return std::string(t.data(), static_cast<std::size_t>(t.length()));
}

TEST(MyAbstractTool, RoleTextsFollowTheCurrentRole)
{
    Tool tool;
    tool.SetTitle(3, "UndoRedo", "Rectangle Selection");
    tool.SetIconName(3, "tools/rectangle_selection");
    tool.SetHintKey(3, "RectangleSelectionTool_HINT");
    tool.SetTitle(4, "UndoRedo", "Ellipse Selection");
    // A second title for role 3 replaces the first; role 4 keeps its own.
    tool.SetTitle(3, "PluginUIClass", "Square Selection");
    tool.SetTitle(5, nullptr, nullptr);

    struct Case {
        int role;
        const char* context;
        const char* title;
        const char* icon;
        const char* hint;
    };
    const Case cases[] = {
        {3, "PluginUIClass", "Square Selection", "tools/rectangle_selection", "RectangleSelectionTool_HINT"},
        {4, "UndoRedo", "Ellipse Selection", "", ""},
        {5, "", "", "", ""}, // null texts are stored as the empty text
        {9, "", "", "", ""}, // a role without entries
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        // The getters take no role. ToolId selects whose texts they return, so one tool can be
        // read again for each case.
        tool.ToolId = c.role;
        EXPECT_EQ(text(tool.TrContext()), c.context);
        EXPECT_EQ(text(tool.Title()), c.title);
        EXPECT_EQ(text(tool.IconName()), c.icon);
        EXPECT_EQ(text(tool.HintKey()), c.hint);
    }
}

TEST(MyAbstractTool, TextsOutliveTheCallersBuffer)
{
    Tool tool;
    const char source[] = "Freelines Selection";
    char* buffer = new char[sizeof source];
    std::memcpy(buffer, source, sizeof source);
    tool.SetTitle(5, buffer, buffer);
    tool.SetIconName(5, buffer);
    tool.SetHintKey(5, buffer);
    // The terminator is left in place, so a tool that kept the caller's pointer would show a run
    // of x here, or read freed memory, instead of the source text.
    std::memset(buffer, 'x', sizeof source - 1);
    delete[] buffer;
    tool.ToolId = 5;
    EXPECT_EQ(text(tool.Title()), source);
    EXPECT_EQ(text(tool.TrContext()), source);
    EXPECT_EQ(text(tool.IconName()), source);
    EXPECT_EQ(text(tool.HintKey()), source);
}

TEST(MyAbstractTool, ViewportFollowsTheWindowAndTheViewFlag)
{
    vftest::offscreenApplication<QApplication>();
    Zenfa::DataView::ImageWindow window;
    window.SetSplitMode(2, 0); // the second viewport exists while the view is split
    ASSERT_NE(window.GetMasterViewport(), nullptr);
    ASSERT_NE(window.GetSlaveViewport(), nullptr);
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second);
        Tool tool(second);
        // The mask depends on the view flag alone and is right before a window is known, while the
        // viewport stays null until Activate and is null again after Deactivate.
        EXPECT_EQ(tool.GetViewportMask(), second ? 2u : 1u);
        EXPECT_EQ(tool.Viewport(), nullptr);
        tool.Activate(&window);
        EXPECT_EQ(tool.Viewport(), second ? window.GetSlaveViewport() : window.GetMasterViewport());
        tool.Deactivate();
        EXPECT_EQ(tool.Viewport(), nullptr);
    }
}

TEST(MyAbstractTool, BaseParameterOperations)
{
    Tool tool;
    Zenfa::ToolParams params{{QStringLiteral("Feather"), 3}, {QStringLiteral("Antialias"), true}};
    tool.SetParams(params);
    // SetParams leaves the caller's two entries alone. GetParams then empties the same map: the
    // base has no parameters of its own to report, and entries already there must not pass for
    // some.
    EXPECT_EQ(params.size(), 2u);
    tool.GetParams(params);
    EXPECT_TRUE(params.empty());
    EXPECT_EQ(tool.ParamsUI(), nullptr);
    // The window reaches the tool interface through the object model.
    QObject* object = &tool;
    // qobject_cast goes by what the class declares to the meta-object system, so this fails if the
    // interface is not declared there, even though the static_cast still compiles.
    EXPECT_EQ(qobject_cast<Zenfa::DataView::AbstractTool*>(object),
              static_cast<Zenfa::DataView::AbstractTool*>(&tool));
}

} // namespace
