// The colour swatch: filling and emptying, its announcements, the ways the dialog opens, drops,
// what it hands the style, the colour-exchange interface and the screen conversion.

#include "pixels/ColorExchange.h"
#include "pixels/DragAndDropColorExchange.h"
#include "styles/StyleElements.h"
#include "support/ColorDialogRecorder.h"
#include "support/ColorValues.h"
#include "support/EventWait.h"
#include "support/PointerScript.h"
#include "support/RecordingStyle.h"
#include "support/ScreenProfile.h"
#include "widgets/ColorWidget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using vftest::RecordingStyle;
using Zenfa::DataStorage::ColorExchange;
using Zenfa::DataStorage::DragAndDropColorExchange;
using Zenfa::GUI::ColorFrameStyle;
using Zenfa::GUI::ColorWidget;
using Zenfa::Style::ZenfaColorSwatchOption;

const QString kMime = QStringLiteral("application/zenfa-color-drag&drop");

// The recorder's state under the names the cases use.
std::vector<vftest::ColorDialogCall>& dialogCalls = vftest::ColorDialogRecorder::calls();
bool& answerWithColor = vftest::ColorDialogRecorder::answers();
ColorExchange& answer = vftest::ColorDialogRecorder::answer();

using vftest::rgbValue;

// Counts every announcement of a swatch.
struct Spies {
    explicit Spies(ColorWidget* w)
        : selected(w, &ColorWidget::colorSelected), changedColor(w, &ColorWidget::colorChanged),
          dropped(w, &ColorWidget::colorDropped), changed(w, &ColorWidget::changed)
    {
    }
    QSignalSpy selected, changedColor, dropped, changed;
};

class ColorWidgetTest : public ::testing::Test {
protected:
    vftest::WidgetApplication app;
    RecordingStyle recorder{QStyleFactory::create(QStringLiteral("Fusion"))};

    void SetUp() override
    {
        vftest::ColorDialogRecorder::reset();
        ColorWidget::colorDialogHook = vftest::ColorDialogRecorder::hook;
    }
    void TearDown() override { ColorWidget::colorDialogHook = Zenfa::GUI::runDefaultColorDialog; }

    ZenfaColorSwatchOption paintedOption(ColorWidget& w)
    {
        w.setStyle(&recorder);
        recorder.clear();
        w.repaint();
        const auto calls = recorder.of(RecordingStyle::Control, Zenfa::Style::CE_ZenfaColorWidget);
        EXPECT_FALSE(calls.empty());
        if (calls.empty() || !calls.back()->as<ZenfaColorSwatchOption>())
            return ZenfaColorSwatchOption();
        return *calls.back()->as<ZenfaColorSwatchOption>();
    }
};

TEST_F(ColorWidgetTest, NewSwatchIsEmptyAndPaintsItsFrameFields)
{
    ColorWidget w;
    w.resize(30, 20);
    ASSERT_TRUE(vftest::showActive(&w));
    EXPECT_TRUE(w.isEmpty());
    ZenfaColorSwatchOption option = paintedOption(w);
    EXPECT_EQ(option.version, 1);
    EXPECT_EQ(option.rect, w.rect());
    EXPECT_EQ(option.color.alpha(), 0);
    EXPECT_TRUE(option.colorEnabled);
    EXPECT_EQ(option.borderColor, QColor(131, 130, 129));
    EXPECT_EQ(option.borderWidth, 1);
    EXPECT_EQ(option.radius, 0);
    EXPECT_FALSE(option.raisedLook);
    EXPECT_TRUE(option.innerFrame);

    ColorFrameStyle look;
    look.frameColor = QColor(10, 20, 30);
    look.frameWidth = 3;
    look.cornerRadius = 4;
    look.bevel = true;
    look.innerGap = false;
    w.SetFrameStyle(look);
    w.setColor(rgbValue(1, 0.5f, 0, 0.25f));
    w.setEnabled(false);
    option = paintedOption(w);
    EXPECT_EQ(option.borderColor, QColor(10, 20, 30));
    EXPECT_EQ(option.borderWidth, 3);
    EXPECT_EQ(option.radius, 4);
    EXPECT_TRUE(option.raisedLook);
    EXPECT_FALSE(option.innerFrame);
    EXPECT_FALSE(option.colorEnabled);
    // Shown opaque whatever the value's alpha.
    EXPECT_EQ(option.color, QColor(255, 128, 0));

    // A transparent frame colour means no frame: the colour fills the swatch.
    look.frameColor = QColor(0, 0, 0, 0);
    w.SetFrameStyle(look);
    EXPECT_EQ(paintedOption(w).borderWidth, 0);
}

TEST_F(ColorWidgetTest, SetColorAndClearColorAnnouncements)
{
    ColorWidget w;
    w.id = 7;
    Spies spies(&w);
    struct Step {
        const char* what;
        int action; // 0 setColor, 1 clearColor
        ColorExchange color;
        int changedColor, dropped, changed;
        bool empty;
    };
    const std::vector<Step> steps = {
        // Equal to the initial value with alpha ignored, but the swatch is empty: it fills.
        {"black on empty", 0, rgbValue(0, 0, 0, 0.5f), 1, 0, 1, false},
        {"same on filled", 0, rgbValue(0, 0, 0, 1.0f), 0, 0, 0, false},
        {"new colour", 0, rgbValue(0, 0, 1), 1, 0, 1, false},
        {"clear", 1, {}, 0, 1, 1, true},
        {"clear again", 1, {}, 0, 0, 0, true},
        {"same after clear", 0, rgbValue(0, 0, 1), 1, 0, 1, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        spies.changedColor.clear();
        spies.dropped.clear();
        spies.changed.clear();
        if (s.action == 0)
            w.setColor(s.color);
        else
            w.clearColor();
        EXPECT_EQ(spies.changedColor.count(), s.changedColor);
        EXPECT_EQ(spies.dropped.count(), s.dropped);
        EXPECT_EQ(spies.changed.count(), s.changed);
        if (s.changed) {
            EXPECT_EQ(spies.changed.first().first().toInt(), 7);
        }
        EXPECT_EQ(w.isEmpty(), s.empty);
    }
    // The value survives emptying.
    w.clearColor();
    EXPECT_TRUE(w.color().isEqual(rgbValue(0, 0, 1), false));
    EXPECT_EQ(spies.selected.count(), 0);
}

TEST_F(ColorWidgetTest, ClicksByModeSelectOrOpenTheDialog)
{
    struct Case {
        int mode;
        bool doubleClick;
        int selected;
        int dialogs;
    };
    const std::vector<Case> cases = {
        {0, false, 0, 1}, {0, true, 0, 2},  {1, false, 1, 0},
        {1, true, 1, 1},  {2, false, 1, 0}, {2, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " double " << c.doubleClick);
        dialogCalls.clear();
        ColorWidget w;
        w.resize(20, 20);
        w.clickMode = c.mode;
        w.setColor(rgbValue(0, 1, 0));
        ASSERT_TRUE(vftest::showActive(&w));
        Spies spies(&w);
        QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        if (c.doubleClick) {
            // The second press of a double click arrives as the double-click event.
            QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                               Qt::NoModifier);
            QApplication::sendEvent(&w, &second);
            QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        }
        vftest::processEventsUntil(50);
        EXPECT_EQ(spies.selected.count(), c.selected);
        EXPECT_EQ(int(dialogCalls.size()), c.dialogs);
        if (!dialogCalls.empty()) {
            EXPECT_EQ(dialogCalls[0].parent, &w);
            EXPECT_EQ(dialogCalls[0].title, QStringLiteral("Select Color"));
            EXPECT_TRUE(dialogCalls[0].color.isEqual(rgbValue(0, 1, 0), false));
        }
    }
}

TEST_F(ColorWidgetTest, TheDialogsAnswerFillsUnlessTransparent)
{
    ColorWidget w;
    w.id = 3;
    w.clickMode = 0;
    w.resize(20, 20);
    ASSERT_TRUE(vftest::showActive(&w));
    Spies spies(&w);
    answerWithColor = true;
    answer = ColorExchange(QColor(Qt::transparent));
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    vftest::processEventsUntil(50);
    ASSERT_EQ(dialogCalls.size(), 1u);
    EXPECT_TRUE(w.isEmpty());
    EXPECT_EQ(spies.changedColor.count(), 0);
    answer = rgbValue(1, 0, 0, 0.5f);
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    vftest::processEventsUntil(50);
    EXPECT_FALSE(w.isEmpty());
    EXPECT_EQ(spies.selected.count(), 1);
    EXPECT_EQ(spies.changedColor.count(), 1);
    EXPECT_EQ(spies.changed.count(), 1);
    EXPECT_TRUE(w.color().isEqual(rgbValue(1, 0, 0, 0.5f), false));
}

TEST_F(ColorWidgetTest, RightClickEmptiesOnlyWhenReleasedInside)
{
    ColorWidget w;
    w.resize(20, 20);
    ASSERT_TRUE(vftest::showActive(&w));
    w.setColor(rgbValue(1, 0, 1));
    Spies spies(&w);
    QTest::mousePress(&w, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(&w, Qt::RightButton, Qt::NoModifier, QPoint(25, 5));
    EXPECT_FALSE(w.isEmpty());
    QTest::mouseClick(&w, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(w.isEmpty());
    EXPECT_EQ(spies.dropped.count(), 1);

    // Without rightClickClears the click leaves it alone.
    w.setColor(rgbValue(1, 0, 1));
    w.rightClickClears = false;
    QTest::mouseClick(&w, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(w.isEmpty());

    // A disabled swatch reacts to nothing.
    w.rightClickClears = true;
    w.setEnabled(false);
    QTest::mouseClick(&w, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(w.isEmpty());
    EXPECT_EQ(spies.selected.count(), 0);
}

TEST_F(ColorWidgetTest, ContextMenuEventsAreSwallowedWhileRightClickClears)
{
    ColorWidget w;
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(1, 1));
    menu.ignore();
    EXPECT_TRUE(QApplication::sendEvent(&w, &menu));
    EXPECT_TRUE(menu.isAccepted());
    w.rightClickClears = false;
    QContextMenuEvent again(QContextMenuEvent::Mouse, QPoint(1, 1));
    QApplication::sendEvent(&w, &again);
    // The base class ignores a context menu it has no policy for.
    EXPECT_FALSE(again.isAccepted());
}

TEST_F(ColorWidgetTest, DropsTakeOnlyTheColourValueObject)
{
    ColorWidget w;
    w.resize(20, 20);
    Spies spies(&w);
    struct Case {
        const char* what;
        QMimeData* data;
        bool enterAccepted;
        bool dropAccepted;
    };
    auto* carried = new DragAndDropColorExchange(rgbValue(0.2f, 0.4f, 0.6f));
    carried->setData(kMime, QByteArray());
    auto* foreign = new QMimeData;
    // The colour's format but not the colour-value object: accepted on enter, ignored on drop.
    foreign->setData(kMime, QByteArray("0.9 0.9 0.9"));
    auto* text = new QMimeData;
    text->setText(QStringLiteral("red"));
    const std::vector<Case> cases = {
        {"foreign", foreign, true, false},
        {"text", text, false, false},
        {"colour value", carried, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, c.data, Qt::LeftButton, Qt::NoModifier);
        enter.ignore();
        QApplication::sendEvent(&w, &enter);
        EXPECT_EQ(enter.isAccepted(), c.enterAccepted);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, c.data, Qt::LeftButton, Qt::NoModifier);
        drop.ignore();
        QApplication::sendEvent(&w, &drop);
        EXPECT_EQ(drop.isAccepted(), c.dropAccepted);
    }
    EXPECT_FALSE(w.isEmpty());
    EXPECT_EQ(spies.changedColor.count(), 1);
    EXPECT_TRUE(w.color().isEqual(rgbValue(0.2f, 0.4f, 0.6f), false));
    delete carried;
    delete foreign;
    delete text;
}

TEST_F(ColorWidgetTest, HandsOutItsColourThroughTheInterface)
{
    ColorWidget w;
    w.setColor(rgbValue(0.1f, 0.2f, 0.3f, 0.4f));
    void* cast = w.qt_metacast("IColorExchanger");
    ASSERT_NE(cast, nullptr);
    auto* exchanger = static_cast<Zenfa::GUI::IColorExchanger*>(cast);
    EXPECT_EQ(exchanger, static_cast<Zenfa::GUI::IColorExchanger*>(&w));
    ColorExchange out;
    EXPECT_TRUE(exchanger->ExchangeColor(0, 0, out));
    EXPECT_TRUE(out == rgbValue(0.1f, 0.2f, 0.3f, 0.4f));
}

TEST_F(ColorWidgetTest, HoverAnnouncesEnterAndLeave)
{
    ColorWidget w;
    w.setColor(rgbValue(0, 0, 0));
    QSignalSpy enter(&w, &ColorWidget::colorHoverEnter);
    QSignalSpy leave(&w, &ColorWidget::colorHoverLeave);
    QEvent in(QEvent::Enter), out(QEvent::Leave);
    QApplication::sendEvent(&w, &in);
    QApplication::sendEvent(&w, &out);
    EXPECT_EQ(enter.count(), 1);
    EXPECT_EQ(leave.count(), 1);
}

TEST_F(ColorWidgetTest, ShowsTheScreenConversion)
{
    const QColor colours[] = {QColor(255, 0, 0), QColor(30, 160, 90), QColor(128, 128, 128)};
    {
        // The built-in screen profile is sRGB: the pixel is kept.
        ColorWidget w;
        for (const QColor& c : colours) {
            w.setColor(ColorExchange(c));
            EXPECT_EQ(w.shownColor(), c);
        }
    }
    vftest::ScopedScreenProfile screen;
    ColorWidget w;
    for (const QColor& c : colours) {
        w.setColor(ColorExchange(c));
        EXPECT_EQ(w.shownColor(), screen.engineScreenColor(c)) << c.name().toStdString();
    }
    EXPECT_NE(screen.engineScreenColor(QColor(255, 0, 0)), QColor(255, 0, 0));
}

} // namespace
