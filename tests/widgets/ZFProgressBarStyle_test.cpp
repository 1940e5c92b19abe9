/*
 * Checks the progress bar style by letting it paint into images and counting pixels of known
 * colours along a row or column. Each test gets a fresh application and a temporary folder of
 * single-colour skin images, named to the application style before the style under test is built.
 * option() describes a bar, paint() has the style draw one element of it, and count() tells how
 * many pixels match and where they begin and end. The last test uses real progress bars instead
 * and counts the style's timer events.
 */
#include "widgets/ZFProgressBarStyle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <climits>
#include <memory>

using Zenfa::GUI::ZFProgressBarStyle;

namespace {

// QApplication keeps a reference to the count and uses the argument array for its whole life, so
// both must outlive SetUp.
int appArgc = 1;
char appName[] = "vestiform-test";
char* appArgv[] = {appName, nullptr};

const QColor leftCapColour(0, 255, 0);
const QColor rightCapColour(0, 0, 255);
const QColor grooveColour(128, 128, 128);
const QColor barColour(255, 0, 0);

// Skin images in a folder of the test's own, which the application style names as its resource
// folder: caps 4 and 6 pixels wide, everything 10 pixels high.
class ProgressBarStyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<QApplication>(appArgc, appArgv);
        ASSERT_TRUE(skins.isValid());
        ASSERT_TRUE(QDir(skins.path()).mkpath(QStringLiteral("skin")));
        // The groove and bar images are one pixel wide, so a wider run of their colours can only
        // come from stretching or repeating them. No stripe image is written, on which the busy
        // bar test relies.
        writeSkin("progress_bar_left.png", 4, leftCapColour);
        writeSkin("progress_bar_right.png", 6, rightCapColour);
        writeSkin("progress_bar_no_bar.png", 1, grooveColour);
        writeSkin("progress_bar_bar.png", 1, barColour);
        QApplication::style()->setProperty("ResourcePath", skins.path() + QLatin1Char('/'));
    }
    void TearDown() override { app.reset(); }

    void writeSkin(const char* name, int width, const QColor& colour)
    {
        QImage image(width, 10, QImage::Format_ARGB32);
        image.fill(colour);
        // The assertion leaves only this helper: SetUp goes on with the next image, but googletest
        // then skips the test body because a fatal failure was recorded.
        ASSERT_TRUE(image.save(skins.filePath(QStringLiteral("skin/") + QLatin1String(name))));
    }

    // A horizontal bar whose fill area (between insets and caps) is 200 pixels wide.
    static QStyleOptionProgressBar option(int minimum, int maximum, int progress)
    {
        QStyleOptionProgressBar o;
        // The terms are inset, left cap, fill area, right cap and inset, 214 in all. The fill area
        // covers columns 6 to 205, and images 10 high centred in a height of 20 cover rows 5 to
        // 14.
        o.rect = QRect(0, 0, 2 + 4 + 200 + 6 + 2, 20);
        o.minimum = minimum;
        o.maximum = maximum;
        o.progress = progress;
        o.textVisible = false;
        o.orientation = Qt::Horizontal;
        o.direction = Qt::LeftToRight;
        return o;
    }

    static QImage paint(const ZFProgressBarStyle& style, QStyle::ControlElement element,
                        const QStyleOptionProgressBar& o)
    {
        QImage image(o.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // No widget is passed, so the style has to draw from the option alone.
        style.drawControl(element, &o, &painter);
        painter.end();
        return image;
    }

    static int count(const QImage& image, const QColor& colour, bool alongRow, int at, int* first = nullptr,
                     int* last = nullptr)
    {
        // The position "at" is a row when alongRow is set and a column otherwise. Without a match
        // first and last keep the caller's value, hence the -1 the callers start with. Matches
        // need not be adjacent: the run has no holes when last - first + 1 equals the result.
        int n = 0;
        const int length = alongRow ? image.width() : image.height();
        for (int i = 0; i < length; ++i) {
            const QColor c = alongRow ? image.pixelColor(i, at) : image.pixelColor(at, i);
            if (c != colour)
                continue;
            if (n == 0 && first)
                *first = i;
            if (last)
                *last = i;
            ++n;
        }
        return n;
    }

    std::unique_ptr<QApplication> app;
    QTemporaryDir skins;
};

} // namespace

TEST_F(ProgressBarStyleTest, DeterminateFillIsProportionalAndStaysInsideTheGroove)
{
    struct Case {
        const char* name;
        int minimum, maximum, progress, expected;
    };
    // The expected width is 200 * (progress - minimum) / (maximum - minimum), held between 0 and
    // 200; for the negative range 200 * 100 / 200 = 100. An empty range would divide by zero and
    // must show no fill. The reset bar has -1 because QProgressBar::reset() puts the value one
    // below the minimum. The widest range spans 2^32 - 1, more than an int can hold.
    const Case cases[] = {
        {"half", 0, 100, 50, 100},
        {"full", 0, 100, 100, 200},
        {"beyond maximum", 0, 100, 150, 200},
        {"below minimum", 10, 100, 0, 0},
        {"reset bar", 0, 100, -1, 0},
        {"negative range", -100, 100, 0, 100},
        {"empty range", 50, 50, 50, 0},
        {"widest range", INT_MIN, INT_MAX, INT_MAX, 200},
        {"window's range", 0, 10000, 5000, 100},
    };
    ZFProgressBarStyle style;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image =
            paint(style, QStyle::CE_ProgressBarContents, option(c.minimum, c.maximum, c.progress));
        int first = -1;
        EXPECT_EQ(count(image, barColour, true, 10, &first), c.expected);
        if (c.expected > 0) {
            EXPECT_EQ(first, 6);
        }
        // One groove height, centred.
        EXPECT_EQ(count(image, barColour, true, 4), 0);
        EXPECT_EQ(count(image, barColour, true, 15), 0);
    }
}

TEST_F(ProgressBarStyleTest, GrooveHasCapsAtTheInsetsAndStretchedMiddle)
{
    ZFProgressBarStyle style;
    const QImage image = paint(style, QStyle::CE_ProgressBarGroove, option(0, 100, 50));
    int first = -1;
    int last = -1;
    // From the left: 2 blank columns, the left cap on 2 to 5, the middle on 6 to 205, the right
    // cap on 206 to 211. The calls share first and last, so a position has to be checked before
    // the next call overwrites it.
    EXPECT_EQ(count(image, leftCapColour, true, 10, &first, &last), 4);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(count(image, rightCapColour, true, 10, &first, &last), 6);
    EXPECT_EQ(last, 211);
    EXPECT_EQ(count(image, grooveColour, true, 10, &first, &last), 200);
    EXPECT_EQ(first, 6);
    EXPECT_EQ(count(image, barColour, true, 10), 0);
}

TEST_F(ProgressBarStyleTest, ResetBarShowsOnlyItsGroove)
{
    ZFProgressBarStyle style;
    QStyleOptionProgressBar o = option(0, 100, -1);
    const QImage image = paint(style, QStyle::CE_ProgressBar, o);
    EXPECT_EQ(count(image, barColour, true, image.height() / 2), 0);
    EXPECT_GT(count(image, grooveColour, true, image.height() / 2), 0);

    // The same option at full progress does show the bar colour, so the zero above comes from the
    // reset value and not from a whole-bar element that leaves out its fill.
    o.progress = 100;
    const QImage full = paint(style, QStyle::CE_ProgressBar, o);
    EXPECT_GT(count(full, barColour, true, full.height() / 2), 0);
}

TEST_F(ProgressBarStyleTest, DirectionAndOrientationPlaceTheFill)
{
    ZFProgressBarStyle style;
    struct Case {
        const char* name;
        Qt::LayoutDirection direction;
        bool inverted;
        int first;
    };
    // Reversed bars fill from the right: the 100 pixels end before the right cap and inset.
    const Case cases[] = {
        {"left to right", Qt::LeftToRight, false, 6},
        {"right to left", Qt::RightToLeft, false, 108},
        {"left to right inverted", Qt::LeftToRight, true, 108},
        {"right to left inverted", Qt::RightToLeft, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStyleOptionProgressBar o = option(0, 100, 50);
        o.direction = c.direction;
        o.invertedAppearance = c.inverted;
        int first = -1;
        EXPECT_EQ(count(paint(style, QStyle::CE_ProgressBarContents, o), barColour, true, 10, &first), 100);
        EXPECT_EQ(first, c.first);
    }

    // A vertical bar fills from the bottom up, or from the top down when inverted.
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted);
        QStyleOptionProgressBar o = option(0, 100, 50);
        o.orientation = Qt::Vertical;
        o.rect = QRect(0, 0, 20, 214);
        o.invertedAppearance = inverted;
        int first = -1;
        int last = -1;
        EXPECT_EQ(count(paint(style, QStyle::CE_ProgressBarContents, o), barColour, false, 10, &first, &last),
                  100);
        // Only the end where the fill starts is checked: row 207 for rows 108 to 207, or row 6 for
        // rows 6 to 105 when inverted.
        EXPECT_EQ(inverted ? first : last, inverted ? 6 : 207);
    }
}

TEST_F(ProgressBarStyleTest, OldOptionVersionsAndBusyBarsWithoutStripeDrawNothing)
{
    ZFProgressBarStyle style;
    QStyleOptionProgressBar old = option(0, 100, 100);
    // qstyleoption_cast refuses an option whose version is below that of the class asked for. At
    // full progress a current option gives 200 bar pixels, so the version alone accounts for the
    // 0.
    old.version = 1;
    EXPECT_EQ(count(paint(style, QStyle::CE_ProgressBarContents, old), barColour, true, 10), 0);
    EXPECT_EQ(count(paint(style, QStyle::CE_ProgressBarGroove, old), grooveColour, true, 10), 0);

    // Without a stripe image a busy bar shows its groove only; a bar too short for any fill
    // area draws nothing either.
    QStyleOptionProgressBar busy = option(0, 0, 0);
    EXPECT_EQ(count(paint(style, QStyle::CE_ProgressBarContents, busy), barColour, true, 10), 0);
    // Insets and caps take 14 columns, so at a width of 8 the fill area would be -6 wide. Nothing
    // is compared; the call only has to return.
    busy.rect = QRect(0, 0, 8, 20);
    paint(style, QStyle::CE_ProgressBarContents, busy);
}

TEST_F(ProgressBarStyleTest, MissingSkinImagesDrawNothingAndDoNotFail)
{
    QApplication::style()->setProperty("ResourcePath", skins.path() + QStringLiteral("/absent/"));
    ZFProgressBarStyle style;
    for (const auto& o : {option(0, 100, 50), option(0, 0, 0), option(0, 100, 100)}) {
        const QImage image = paint(style, QStyle::CE_ProgressBar, o);
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixelColor(x, 10).alpha(), 0) << x;
    }
}

namespace {

// Counts the timer events its object receives.
class TimerTicks : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            ++count;
        // Returning false passes the event on to the watched object, so counting does not stop the
        // animation.
        return false;
    }
};

// Runs the event loop for ms milliseconds, or until done() holds.
template <class Done> void spin(int ms, Done done)
{
    QElapsedTimer clock;
    clock.start();
    // processEvents() returns once nothing is pending, so the loop polls rather than sleeps and
    // asks done() between rounds.
    while (clock.elapsed() < ms && !done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST_F(ProgressBarStyleTest, BarsGivenTheStyleMayGoBeforeIt)
{
    // The style follows shown busy bars with its animation timer; a bar deleted first must leave no
    // entry behind: the timer ticks while the bar is shown and stops once it is gone.
    auto style = std::make_unique<ZFProgressBarStyle>();
    TimerTicks ticks;
    style->installEventFilter(&ticks);
    // The second round shows that a timer which stopped with one bar starts again for the next.
    for (int round = 0; round < 2; ++round) {
        auto bar = std::make_unique<QProgressBar>();
        // QWidget::setStyle() takes no ownership: the style outlives both bars and is freed at the
        // end.
        bar->setStyle(style.get());
        bar->setRange(0, 0);
        bar->show();
        ticks.count = 0;
        spin(5000, [&] { return ticks.count >= 2; });
        EXPECT_GE(ticks.count, 2) << "round " << round;
        bar->repaint();
        bar.reset();
        // Events still pending after the deletion are delivered before the counter is cleared, so
        // only new ticks can spoil the zero below.
        QCoreApplication::processEvents();
        ticks.count = 0;
        spin(200, [] { return false; }); // five of the animation's 40 ms steps
        EXPECT_EQ(ticks.count, 0) << "round " << round;
    }
    style.reset();
}
