// The shape selection tools' parameters, panel, settings and modes, without a window.

#include "frame/Settings.h"
#include "frame/SettingsGroup.h"
#include "product/tools/HotkeysUI.h"
#include "product/tools/ShapeSelectionToolProbe.h"
#include "support/QtApplication.h"
#include "support/StyleGallery.h"
#include "widgets/ZenfaParam.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using vftest::ShapeToolProbe;
using Zenfa::ShapeSelectionTool;
using Zenfa::ToolParams;

// The widget tests call this first, because Qt needs a QApplication before any QWidget is made.
// The class information test leaves it out, as it reads only static meta-objects.
QApplication& app()
{
    return vftest::offscreenApplication<QApplication>();
}

// Searches the whole widget tree below the panel by object name and type. The result is null when
// the panel has no such control, and the tests use that null to show that a kind lacks it.
template <class T> T* child(QWidget* panel, const char* name)
{
    return panel->findChild<T*>(QString::fromLatin1(name));
}

// The keys depend on the kind: kinds 0 and 1 carry the six bounds keys, kinds 1 to 3 carry
// Antialias. Only kind 1 has both groups.
TEST(ShapeSelectionTool, ParameterKeysOfEachKind)
{
    app();
    struct Case {
        int kind;
        std::vector<const char*> keys;
    };
    const std::vector<const char*> common = {"CreateMode", "Feather"};
    const std::vector<const char*> bounds = {"FromCenter",  "BoundsStyle", "FixedRatioX",
                                             "FixedRatioY", "FixedSizeX",  "FixedSizeY"};
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        ShapeToolProbe tool(kind);
        // The map starts with a foreign key, so the test also shows that GetParams adds to the
        // caller's map instead of replacing it.
        ToolParams params{{QStringLiteral("other"), 5}};
        tool.GetParams(params);
        // The leading 1 is the foreign key. Kind 0 gives 1 + 2 + 0 + 6 = 9, kind 1 gives 1 + 2 + 1
        // + 6 = 10, and kinds 2 and 3 give 1 + 2 + 1 = 4.
        std::size_t expected = 1 + common.size() + (kind >= 1 ? 1 : 0) + (kind <= 1 ? bounds.size() : 0);
        EXPECT_EQ(params.size(), expected);
        EXPECT_EQ(params[QStringLiteral("other")].toInt(), 5); // other keys stay
        EXPECT_EQ(params.count(QStringLiteral("Antialias")), kind >= 1 ? 1u : 0u);
        for (const char* key : bounds)
            EXPECT_EQ(params.count(QString::fromLatin1(key)), kind <= 1 ? 1u : 0u) << key;
        // The tool's own initial values.
        EXPECT_EQ(params[QStringLiteral("CreateMode")].toInt(), 1);
        EXPECT_EQ(params[QStringLiteral("Feather")].toInt(), 0);
        if (kind <= 1) {
            EXPECT_EQ(params[QStringLiteral("FixedSizeX")].toInt(), 64);
            EXPECT_EQ(params[QStringLiteral("FixedRatioY")].toInt(), 1);
        }
        // The panel has the controls of the kind only.
        QWidget* panel = tool.ParamsUI();
        EXPECT_EQ(child<QCheckBox>(panel, "ui_chAntialias") != nullptr, kind >= 1);
        EXPECT_EQ(child<QCheckBox>(panel, "chFromCenter") != nullptr, kind <= 1);
        EXPECT_EQ(child<QComboBox>(panel, "cbBoundsStyle") != nullptr, kind <= 1);
        // A second call must return the same widget. Pointers to controls found in the panel
        // earlier would go stale if each call built a new one.
        EXPECT_EQ(tool.ParamsUI(), panel);
    }
}

// Each row gives a key, the value passed in and the value kept. Together they fix the ranges:
// CreateMode 0 to 3, Feather 0 to 250, BoundsStyle 0 to 2, ratios from 1, sizes 1 to 10000. Ratios
// and sizes start at 1, so a 0 becomes 1.
TEST(ShapeSelectionTool, SetParamsClampsToThePanelRanges)
{
    app();
    struct Case {
        const char* key;
        QVariant stored;
        int taken;
    };
    const Case cases[] = {
        {"CreateMode", 7, 3},         {"CreateMode", -1, 0},  {"CreateMode", 2, 2},
        {"Feather", 100000, 250},     {"Feather", -4, 0},     {"Feather", 12, 12},
        {"BoundsStyle", 9, 2},        {"BoundsStyle", -1, 0}, {"BoundsStyle", 1, 1},
        {"FixedRatioX", 0, 1},        {"FixedRatioY", 0, 1},  {"FixedRatioY", 3, 3},
        {"FixedSizeX", 20000, 10000}, {"FixedSizeY", -5, 1},  {"FixedSizeY", 640, 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.stored.toString().toStdString());
        // A new tool for each row, so that a value kept from the row before can't make a wrong
        // result look right.
        ShapeToolProbe tool(Zenfa::ShapeRectangle);
        tool.SetParams({{QString::fromLatin1(c.key), c.stored}});
        ToolParams out;
        tool.GetParams(out);
        EXPECT_EQ(out[QString::fromLatin1(c.key)].toInt(), c.taken);
    }
    // Invalid values and missing keys leave the current ones.
    ShapeToolProbe tool(Zenfa::ShapeEllipse);
    tool.SetParams({{QStringLiteral("Feather"), 9}, {QStringLiteral("Antialias"), true}});
    // An invalid QVariant converts to 0, which is a legal feather. SetParams must therefore test
    // validity before converting, or the 9 would be lost here. Antialias is left out of this call
    // to cover the absent key.
    tool.SetParams({{QStringLiteral("Feather"), QVariant()}});
    ToolParams out;
    tool.GetParams(out);
    EXPECT_EQ(out[QStringLiteral("Feather")].toInt(), 9);
    EXPECT_TRUE(out[QStringLiteral("Antialias")].toBool());
    // The control has to agree with the parameter, not only the value that GetParams reports.
    EXPECT_EQ(child<ZenfaParam>(tool.ParamsUI(), "ui_chFeather")->value(), 9);
}

// Setting CreateMode changes the mode in use and the mode the user has chosen, which SetMode can
// also set apart from each other. The stored 7 is clamped to 3 first, so the button with index 3
// is the checked one.
TEST(ShapeSelectionTool, CreateModeBecomesCurrentAndChosenMode)
{
    app();
    ShapeToolProbe tool(Zenfa::ShapeRectangle);
    tool.SetParams({{QStringLiteral("CreateMode"), 7}});
    EXPECT_EQ(tool.Mode(), 3);
    EXPECT_EQ(tool.ChosenMode(), 3);
    EXPECT_TRUE(child<QToolButton>(tool.ParamsUI(), "bnCreate3")->isChecked());
}

// One pair of width and height fields serves two pairs of parameters. Style 0 disables the fields
// and shows 0, style 1 shows the ratio and style 2 the size, so a change of style must swap the
// values without mixing the pairs.
TEST(ShapeSelectionTool, StyleRowsFollowTheStyle)
{
    app();
    ShapeToolProbe tool(Zenfa::ShapeRectangle);
    QWidget* panel = tool.ParamsUI();
    auto* width = child<ZenfaParam>(panel, "ui_vFixedWidth");
    auto* height = child<ZenfaParam>(panel, "ui_vFixedHeight");
    auto* style = child<QComboBox>(panel, "cbBoundsStyle");
    EXPECT_FALSE(width->isEnabled());
    EXPECT_EQ(width->value(), 0);

    // The entry is looked up by its data value and not by its row, so the test doesn't depend on
    // the order of the list.
    style->setCurrentIndex(style->findData(1)); // Fixed ratio
    EXPECT_TRUE(width->isEnabled());
    EXPECT_EQ(width->value(), 1);
    width->setIntValue(3);
    height->setIntValue(2);
    // The edited controls are handed to the tool by PropertyUpdated before GetParams reads them
    // back, so the test covers the way from panel to parameters.
    tool.PropertyUpdated();
    ToolParams out;
    tool.GetParams(out);
    EXPECT_EQ(out[QStringLiteral("BoundsStyle")].toInt(), 1);
    EXPECT_EQ(out[QStringLiteral("FixedRatioX")].toInt(), 3);
    EXPECT_EQ(out[QStringLiteral("FixedRatioY")].toInt(), 2);

    // The width must now read 64, the untouched initial size. A 3 here would mean that the ratio
    // typed before had leaked into the size.
    style->setCurrentIndex(style->findData(2)); // Fixed size shows its own pair
    EXPECT_EQ(width->value(), 64);

    // From here on several settings are moved off their defaults, so that the Defaults button has
    // something to undo: ratio style with 3:2, feather 30, From Center on, mode 2.
    style->setCurrentIndex(style->findData(1));
    child<ZenfaParam>(panel, "ui_chFeather")->setIntValue(30);
    tool.PropertyUpdated();
    child<QCheckBox>(panel, "chFromCenter")->setChecked(true);
    child<QToolButton>(panel, "bnCreate2")->click();
    EXPECT_EQ(tool.ChosenMode(), 2);

    QTest::mouseClick(child<QPushButton>(panel, "Defaults"), Qt::LeftButton);
    // The map still holds the values of the earlier call. GetParams has to overwrite each of them,
    // as the ratio 3:2 would otherwise still be in it.
    tool.GetParams(out);
    EXPECT_EQ(style->currentData().toInt(), 0);
    EXPECT_FALSE(width->isEnabled());
    EXPECT_FALSE(height->isEnabled());
    EXPECT_EQ(width->value(), 0);
    EXPECT_EQ(out[QStringLiteral("BoundsStyle")].toInt(), 0);
    // The disabled fields show 0 at this point, but that 0 is display only. The stored ratio goes
    // back to 1:1 and the size stays 64, both within their ranges.
    EXPECT_EQ(out[QStringLiteral("FixedRatioX")].toInt(), 1);
    EXPECT_EQ(out[QStringLiteral("FixedRatioY")].toInt(), 1);
    EXPECT_EQ(out[QStringLiteral("FixedSizeX")].toInt(), 64);
    EXPECT_EQ(out[QStringLiteral("Feather")].toInt(), 0);
    EXPECT_FALSE(out[QStringLiteral("FromCenter")].toBool());
    // The default mode of the button is 1, the same as a new tool's. Loading from an empty
    // settings group gives 0 instead, as the settings test below shows.
    EXPECT_EQ(out[QStringLiteral("CreateMode")].toInt(), 1);
}

// Writes two groups to one INI file, then opens the file again and loads each into a new tool. The
// first group must come back unchanged and the second must be clamped by the loader.
TEST(ShapeSelectionTool, SettingsRoundTripThroughAFileAndClampOnLoad)
{
    app();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tools.ini"));
    {
        QSettings store(file, QSettings::IniFormat);
        // The backend is built on a pointer to the store, so the store is declared first and is
        // destroyed after it.
        Zenfa::TSettings<QSettings> backend(&store);
        ShapeToolProbe tool(Zenfa::ShapeEllipse);
        tool.SetParams({{QStringLiteral("CreateMode"), 2},
                        {QStringLiteral("Feather"), 40},
                        {QStringLiteral("Antialias"), true},
                        {QStringLiteral("BoundsStyle"), 2},
                        {QStringLiteral("FixedSizeX"), 100},
                        {QStringLiteral("FixedSizeY"), 50}});
        Zenfa::SettingsGroupRW group(&backend, QStringLiteral("Tools/Ellipse Selection"));
        tool.SaveSettings(group);
        // These values are written straight to the group. Going through SetParams would clamp them
        // before they reached the file, and the loader's own clamping would go untested.
        Zenfa::SettingsGroupRW broken(&backend, QStringLiteral("Tools/Broken"));
        broken.setValue(QStringLiteral("CreateMode"), 9);
        broken.setValue(QStringLiteral("Feather"), 99999);
        broken.setValue(QStringLiteral("FixedRatioY"), 0);
        broken.setValue(QStringLiteral("BoundsStyle"), 5);
        store.sync();
    }
    QSettings store(file, QSettings::IniFormat);
    Zenfa::TSettings<QSettings> backend(&store);
    {
        ShapeToolProbe tool(Zenfa::ShapeEllipse);
        tool.LoadSettings(Zenfa::SettingsGroupRO(&backend, QStringLiteral("Tools/Ellipse Selection")));
        ToolParams out;
        tool.GetParams(out);
        EXPECT_EQ(out[QStringLiteral("CreateMode")].toInt(), 2);
        EXPECT_EQ(out[QStringLiteral("Feather")].toInt(), 40);
        EXPECT_TRUE(out[QStringLiteral("Antialias")].toBool());
        EXPECT_EQ(out[QStringLiteral("BoundsStyle")].toInt(), 2);
        EXPECT_EQ(out[QStringLiteral("FixedSizeX")].toInt(), 100);
        EXPECT_EQ(out[QStringLiteral("FixedSizeY")].toInt(), 50);
        // Style 2 was loaded, so the width field shows the size pair. This proves that loading
        // also updates the panel, including the choice of pair.
        EXPECT_EQ(child<ZenfaParam>(tool.ParamsUI(), "ui_vFixedWidth")->value(), 100);
    }
    {
        ShapeToolProbe tool(Zenfa::ShapeRectangle);
        tool.LoadSettings(Zenfa::SettingsGroupRO(&backend, QStringLiteral("Tools/Broken")));
        ToolParams out;
        tool.GetParams(out);
        // Loading clamps to the same limits as SetParams: 9 becomes 3, 99999 becomes 250, 0
        // becomes 1 and style 5 becomes 2.
        EXPECT_EQ(out[QStringLiteral("CreateMode")].toInt(), 3);
        EXPECT_EQ(out[QStringLiteral("Feather")].toInt(), 250);
        EXPECT_EQ(out[QStringLiteral("FixedRatioY")].toInt(), 1);
        EXPECT_EQ(out[QStringLiteral("BoundsStyle")].toInt(), 2);
    }
    {
        // An empty group gives the loader's defaults (mode New).
        ShapeToolProbe tool(Zenfa::ShapeFreeline);
        tool.LoadSettings(Zenfa::SettingsGroupRO(&backend, QStringLiteral("Tools/None")));
        // A new tool starts in mode 1, so a 0 shows that LoadSettings ran and applied its own
        // default rather than leaving the mode alone.
        EXPECT_EQ(tool.Mode(), 0);
    }
}

TEST(ShapeSelectionTool, PanelNamesAndTexts)
{
    app();
    QAction inverse(QStringLiteral("Inverse select"));
    QAction deselect(QStringLiteral("Deselect"));
    // Both commands are registered before the tool and its panel exist, so the menu can find them
    // when it is filled. The test later compares the menu's entries with these two objects.
    Zenfa::HotkeysUI::addEntry("Inverse select", nullptr, &inverse);
    Zenfa::HotkeysUI::addEntry("Deselect", nullptr, &deselect);
    ShapeToolProbe tool(Zenfa::ShapeRectangle);
    QWidget* panel = tool.ParamsUI();
    ASSERT_NE(child<QVBoxLayout>(panel, "paramsLayout"), nullptr);
    const char* tips[] = {"New selection", "Include to selection", "Exclude from selection",
                          "Intersect with selection"};
    const char* hints[] = {"Selection_MODE_New_HINT", "Selection_MODE_Include_HINT",
                           "Selection_MODE_Exclude_HINT", "Selection_MODE_Intersect_HINT"};
    // The index in the button name is the mode number, so this loop also fixes the order New,
    // Include, Exclude, Intersect for 0 to 3. Only button 1 is checked at the start.
    for (int i = 0; i < 4; ++i) {
        auto* b = panel->findChild<QToolButton*>(QStringLiteral("bnCreate%1").arg(i));
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(b->toolTip(), QString::fromLatin1(tips[i]));
        EXPECT_EQ(b->statusTip(), QString::fromLatin1(hints[i]));
        EXPECT_EQ(b->isChecked(), i == 1);
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    }
    auto* feather = child<ZenfaParam>(panel, "ui_chFeather");
    ASSERT_NE(feather, nullptr);
    EXPECT_EQ(feather->text(), QStringLiteral("Feather"));
    EXPECT_EQ(feather->statusTip(), QStringLiteral("All_HINT_Feather"));
    auto* defaults = child<QPushButton>(panel, "Defaults");
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->text(), QStringLiteral("Set Defaults"));
    EXPECT_EQ(defaults->statusTip(), QStringLiteral("SET_DEFAULTS_HINT"));
    EXPECT_EQ(child<QLabel>(panel, "lBoundsStyle")->text(), QStringLiteral("Style:"));
    EXPECT_EQ(child<QComboBox>(panel, "cbBoundsStyle")->windowTitle(), QStringLiteral("Style:"));
    EXPECT_EQ(child<QCheckBox>(panel, "chFromCenter")->statusTip(), QStringLiteral("From center_HINT"));
    // The apply menu holds the window's two selection commands, in order.
    auto* menu = panel->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    // Pointers are compared, not texts: the menu must hold the registered actions themselves, so
    // that triggering an entry runs the window's command.
    EXPECT_EQ(menu->actions()[0], &inverse);
    EXPECT_EQ(menu->actions()[1], &deselect);
}

TEST(ShapeSelectionTool, ModifiersChooseATemporaryModeAndThePanelFollows)
{
    app();
    ShapeToolProbe tool(Zenfa::ShapeRectangle);
    QWidget* panel = tool.ParamsUI();
    // With false as second argument the mode becomes the chosen one. Starting from 0 makes a
    // wrongly stored temporary mode show up, since 1, 2 and 3 all differ from it.
    tool.SetMode(0, false);
    struct Case {
        Qt::KeyboardModifiers modifiers;
        int mode;
    };
    // Shift with Alt must be tested before either key alone, or it would end as 1 or 2. Ctrl
    // changes nothing here: with Alt the result is still 2, and alone it gives 0, like no key.
    const Case cases[] = {
        {Qt::ShiftModifier | Qt::AltModifier, 3},   {Qt::ShiftModifier, 1},   {Qt::AltModifier, 2},
        {Qt::AltModifier | Qt::ControlModifier, 2}, {Qt::ControlModifier, 0}, {Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.modifiers));
        EXPECT_EQ(tool.ModeFromModifiers(c.modifiers), c.mode);
        // With true the mode is temporary: Mode and the checked button follow the keys, while
        // ChosenMode keeps 0 throughout.
        tool.SetMode(tool.ModeFromModifiers(c.modifiers), true);
        EXPECT_EQ(tool.Mode(), c.mode);
        EXPECT_EQ(tool.ChosenMode(), 0);
        EXPECT_TRUE(panel->findChild<QToolButton*>(QStringLiteral("bnCreate%1").arg(c.mode))->isChecked());
    }
}

// While the tool is busy a SetMode call has no effect and the initial mode 1 stays. The same call
// works once the busy flag is cleared.
TEST(ShapeSelectionTool, SetModeIsIgnoredWhileAJobRuns)
{
    app();
    ShapeToolProbe tool(Zenfa::ShapeRectangle);
    tool.ParamsUI();
    tool.setBusy(true);
    tool.SetMode(3, false);
    EXPECT_EQ(tool.Mode(), 1);
    tool.setBusy(false);
    tool.SetMode(3, false);
    EXPECT_EQ(tool.Mode(), 3);
}

TEST(ShapeSelectionTool, ClassInformationOfTheFourRoles)
{
    struct Case {
        const QMetaObject* meta;
        const char* icon;
        const char* name;
        const char* hint;
    };
    const Case cases[] = {
        {&Zenfa::RectangleSelectionTool::staticMetaObject, "tools/rectangle_selection", "Rectangle Selection",
         "RectangleSelectionTool_HINT"},
        {&Zenfa::EllipseSelectionTool::staticMetaObject, "tools/ellipse_selection", "Ellipse Selection",
         "EllipseSelectionTool_HINT"},
        {&Zenfa::FreelinesSelectionTool::staticMetaObject, "tools/freelines_selection", "Freelines Selection",
         "FreelinesSelectionTool_HINT"},
        {&Zenfa::PolylinesSelectionTool::staticMetaObject, "tools/polylines_selection", "Polylines Selection",
         "PolylinesSelectionTool_HINT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto info = [&](const char* key) {
            // The index is -1 for an unknown key. The helper then returns an empty array, which
            // fails the comparison with a readable message instead of reading a bad entry.
            const int i = c.meta->indexOfClassInfo(key);
            return i < 0 ? QByteArray() : QByteArray(c.meta->classInfo(i).value());
        };
        EXPECT_EQ(info("ToolIcon"), c.icon);
        EXPECT_EQ(info("ToolName"), c.name);
        EXPECT_EQ(info("ToolDescription"), c.hint);
    }
}

TEST(ShapeSelectionTool, PicturesOfTheRectangleAndFreeLinePanels)
{
    app();
    // The style is set before any panel is made. Metrics and drawing differ between platform
    // styles, so the stored pictures hold for one fixed style only.
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    // The two kinds complement each other: the rectangle has the bounds controls without
    // Antialias, the free line has Antialias without the bounds controls.
    for (const auto& [kind, name] : {std::pair{0, "ShapeSelectionTool-rectangle.png"},
                                     std::pair{2, "ShapeSelectionTool-freeline.png"}}) {
        SCOPED_TRACE(name);
        ShapeToolProbe tool(kind);
        QWidget* panel = tool.ParamsUI();
        panel->setAttribute(Qt::WA_DontShowOnScreen);
        // The width is fixed and the height comes from the layout, so an added or removed row
        // changes the picture's size as well.
        panel->resize(240, panel->sizeHint().height());
        EXPECT_TRUE(vftest::matchesGolden(vftest::grabPage(*panel), vftest::goldenPath("product/tools", name)));
    }
}

} // namespace
