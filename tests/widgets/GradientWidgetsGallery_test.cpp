// The gradient editor, its stop pop-up panel, the gradient library and the range gradient
// sliders as a user sees them under Fusion, against pictures in this folder.

#include "styles/ZenfaStyle.h"
#include "support/AppEnvironment.h"
#include "support/ColorValues.h"
#include "support/EventWait.h"
#include "support/QtApplication.h"

// The gallery helper names the program's style class without its namespace.
using Zenfa::Style::ZenfaStyle;

#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"
#include "gradient/GradientData.h"
#include "support/StyleGallery.h"
#include "widgets/GradientContextUI.h"
#include "widgets/GradientEdit.h"
#include "widgets/GradientLibrary.h"
#include "widgets/RangeGradientSlider.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using vftest::GalleryPage;
using Zenfa::Document::GradientData;
using Zenfa::Document::GradientPoint;

// The group is part of the picture's name, so changing the string makes a test look for another
// picture.
QString golden(const char* group)
{
    return vftest::goldenPath(QStringLiteral("widgets"),
                              vftest::goldenName(QStringLiteral("Fusion"), 1, QLatin1String(group)));
}

// The enabled flags and whatever else a point holds keep their defaults; a caller that needs them
// different sets them afterwards, as fiveStops does.
GradientPoint stop(float position, QColor colour, int opacity = 100)
{
    GradientPoint p;
    p.Position = position;
    p.Opacity = opacity;
    p.Color = Zenfa::DataStorage::ColorExchange(colour);
    return p;
}

GradientData fiveStops()
{
    GradientData g;
    g.Smooth = 60;
    g.Points = {stop(0.0f, QColor(20, 30, 120)), stop(0.2f, QColor(40, 160, 220), 70),
                stop(0.45f, QColor(250, 250, 250), 20), stop(0.7f, QColor(240, 150, 40)),
                stop(1.0f, QColor(150, 20, 30))};
    // stop() has no argument for this flag, so it is cleared once the list exists. The stop at
    // 0.45 then counts for its opacity of 20 but has its colour switched off.
    g.Points[2].ColorEnabled = 0;
    // Has to follow the last change to Points and its flags, because it works from the finished
    // list.
    g.UpdateDerivedPoints();
    return g;
}

class GradientWidgetsGalleryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application must exist before a style is created or a widget built. If the style
        // cannot be set, the fatal failure in SetUp makes gtest skip the test body, so no picture
        // is compared under another style.
        vftest::offscreenApplication<QApplication>();
        ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    }
    vftest::AppEnvironment env;
};

TEST_F(GradientWidgetsGalleryTest, EditorAndStopPanel)
{
    GalleryPage page(QSize(520, 330));
    auto* edit = page.place(new Zenfa::GUI::GradientEdit, QRect(10, 10, 240, 34));
    edit->SetGradient(fiveStops());
    // The same gradient once more, disabled, so that the picture covers both states side by side.
    auto* disabled = page.place(new Zenfa::GUI::GradientEdit, QRect(10, 54, 240, 34));
    disabled->SetGradient(fiveStops());
    disabled->setEnabled(false);

    // The stop panel as the pop-up holds it, for a middle stop.
    auto* holder = page.place(new QWidget, QRect(260, 10, 250, 300));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* panel = new Zenfa::GUI::GradientContextUI;
    layout->addWidget(panel);
    // The copy needs a name: p refers into its Points, and a reference into a temporary's list
    // would dangle after the statement.
    const GradientData five = fiveStops();
    const GradientPoint& p = five.Points[1];
    panel->position = p.Position;
    panel->opacity = p.Opacity;
    panel->color = p.Color;
    // The three fields are plain data; this call carries them into the controls, so it comes after
    // the assignments.
    panel->UpdateControls();
    page.show();
    vftest::processEventsUntil(200);
    EXPECT_TRUE(vftest::matchesGolden(vftest::grabPage(page), golden("gradient-editor")));
}

TEST_F(GradientWidgetsGalleryTest, LibraryWithPresetsAndEntries)
{
    // The presets have to be on disk before the library widget is created further down.
    const QString presets = env.path(QStringLiteral("shared/vestiform/Presets/gradient.presets"));
    QDir().mkpath(QFileInfo(presets).absolutePath());
    QFile file(presets);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    std::map<int, Zenfa::GUI::GradientLibrary::Entry> builtIn;
    builtIn[1] = {QStringLiteral("Black, White"), GradientData()};
    builtIn[2] = {QStringLiteral("Five"), fiveStops()};
    // The presets file has the same format as an export, so the library's own writer can produce
    // it.
    file.write(Zenfa::GUI::GradientLibrary::LibraryBytes(builtIn));
    // Flushes the buffered bytes; the file object is still alive when the library reads the
    // presets.
    file.close();

    // A settings map in memory takes the place of the application's store, as this fixture starts
    // a plain QApplication and no ZenfaApplication.
    Zenfa::SettingsMap map;
    {
        Zenfa::SettingsGroupRW library(&map, QStringLiteral("Gradient/GradientLibrary"));
        library.setValue(QStringLiteral("Timestamp"), 1);
        const QColor colours[3][2] = {{QColor(255, 0, 0), QColor(255, 255, 0)},
                                      {QColor(0, 80, 0), QColor(120, 255, 180)},
                                      {QColor(60, 0, 90), QColor(255, 120, 200)}};
        for (int i = 0; i < 3; ++i) {
            GradientData g;
            // The end stops get opacities of 10, 40 and 70, so the previews show different amounts
            // of transparency.
            g.Points = {stop(0.0f, colours[i][0]), stop(1.0f, colours[i][1], 30 * i + 10)};
            // Pads the number to five digits, Item_00000 to Item_00002, the form in which the
            // library writes its groups.
            Zenfa::SettingsGroupRW item(library, QStringLiteral("Item_%1").arg(i, 5, 10, QLatin1Char('0')));
            item.setValue(QStringLiteral("Name"), QStringLiteral("Mine %1").arg(i));
            g.Save(item);
        }
    }
    GalleryPage page(QSize(240, 230));
    auto* lib = page.place(new Zenfa::GUI::GradientLibrary, QRect(5, 5, 230, 220));
    // Takes the group one level above the library's own: "Gradient", not
    // "Gradient/GradientLibrary".
    lib->ReadStore(Zenfa::SettingsGroupRO(&map, QStringLiteral("Gradient")));
    // Two presets and three stored entries. Stopping here gives a clearer failure than a picture
    // that differs.
    ASSERT_EQ(lib->list()->count(), 5);
    // Picks "Mine 1" by its id, so the picture includes a selected user entry.
    lib->OnGradientSelected(1);
    page.show();
    vftest::processEventsUntil(100);
    EXPECT_TRUE(vftest::matchesGolden(vftest::grabPage(page), golden("gradient-library")));
}

TEST_F(GradientWidgetsGalleryTest, RangeSlidersPairedAndFree)
{
    GalleryPage page(QSize(240, 120));
    auto* plain = page.place(new Zenfa::GUI::RangeGradientSlider, QRect(10, 10, 220, 20));
    plain->SetValues({0.1f, 0.5f, 0.9f});
    // Colours the middle handle alone, which leaves the other two with their defaults for
    // comparison.
    plain->SetHandleColors(1, QColor(200, 60, 60), Qt::black);
    auto* paired = page.place(new Zenfa::GUI::RangeGradientSlider, QRect(10, 40, 220, 20));
    paired->SetPaired(true);
    // Five values leave one without a partner, and two of them meet at 0.6, so the picture covers
    // both an odd count and handles on the same spot.
    paired->SetValues({0.1f, 0.3f, 0.6f, 0.6f, 0.8f});
    paired->SetColors(QColor(0, 0, 120), QColor(255, 220, 0));
    auto* free = page.place(new Zenfa::GUI::RangeGradientSlider, QRect(10, 70, 220, 20));
    // Set before the values, which are deliberately out of order.
    free->SetFreeOrder(true);
    free->SetValues({0.7f, 0.2f, 0.45f});
    free->SetHandleColors(0, QColor(60, 60, 200), Qt::white);
    // Six pixels wide, to fix how the slider is drawn when it has hardly any room.
    auto* small = page.place(new Zenfa::GUI::RangeGradientSlider, QRect(10, 100, 6, 12));
    small->SetValues({0.5f});
    page.show();
    EXPECT_TRUE(vftest::matchesGolden(vftest::grabPage(page), golden("range-sliders")));
}

} // namespace
