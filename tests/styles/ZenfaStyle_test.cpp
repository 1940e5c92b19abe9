// The skinned style itself: its classes and folders, its two palettes read from the folder, skin
// pixmaps through the pixmap cache with the folder fallbacks, widget polish, the busy-bar
// animation and the standard icons.

#include "styles/ZenfaStyle.h"

#include "application/ZenfaApplication.h"
#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "styles/DarkStyle.h"
#include "styles/MidStyle.h"
#include "styles/ModernGray.h"
#include "styles/ModernStyle.h"
#include "styles/ShapeNames.h"
#include "support/EventWait.h"
#include "support/QtPrint.h"
#include "support/StyleFixture.h"

#include <QFile>
#include <QFrame>
#include <QPixmapCache>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace Style = Zenfa::Style;

namespace {

// The files go into the fixture's own folder, so a second call within a test adds to the first
// one's files.
class ZenfaStyleTest : public vftest::StyleFixture {
protected:
    // A folder of its own as the style's resources, holding the given files.
    QString folderWith(const std::vector<std::pair<QString, QByteArray>>& files)
    {
        // A failed open is reported with EXPECT because ASSERT cannot be used in a function that
        // returns a value. Subfolders are not created, so names have to be plain file names.
        for (const auto& [name, bytes] : files) {
            QFile f(dir.filePath(name));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        // The closing slash is part of the value: resource paths end in one, and file names are
        // appended to them directly.
        return dir.path() + QLatin1Char('/');
    }
};

// The colour at the middle of a pixmap.
QColor middle(const QPixmap& p)
{
    // For a 15 x 9 pixmap this is the pixel at (7, 4). A null pixmap has no such pixel and gives
    // an invalid colour.
    return p.toImage().pixelColor(p.width() / 2, p.height() / 2);
}

// Any opaque colour of a pixmap other than the transparent ground: the glyph's ink.
QColor firstInk(const QPixmap& p)
{
    // Scans row by row and takes the first fully opaque pixel, passing over the half-transparent
    // ones at the edges of a glyph.
    const QImage image = p.toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() == 255)
                return image.pixelColor(x, y);
    // Invalid when nothing is opaque, which includes a pixmap that failed to load.
    return QColor();
}

// A progress bar that counts its paints.
class CountingBar : public QProgressBar {
public:
    // Counts paint events delivered, not updates asked for; Qt may merge several updates into one
    // paint.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        ++paints;
        QProgressBar::paintEvent(e);
    }
};

} // namespace

TEST_F(ZenfaStyleTest, DarkAndMidAreZenfaStylesWithFoldersOfTheirOwn)
{
    struct Case {
        // These styles are never installed in the application, so the case owns and deletes them.
        std::unique_ptr<Style::ZenfaStyle> style;
        const char* name;
        const char* className;
    };
    Case cases[] = {
        {std::make_unique<Style::DarkStyle>(), "DarkStyle", "Zenfa::Style::DarkStyle"},
        {std::make_unique<Style::MidStyle>(), "MidStyle", "Zenfa::Style::MidStyle"},
        {std::make_unique<Style::ZenfaStyle>(), "ZenfaStyle", "Zenfa::Style::ZenfaStyle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.style->objectName(), QLatin1String(c.name));
        // The name comes from the meta object, so a subclass without Q_OBJECT would report its
        // base class here.
        EXPECT_STREQ(c.style->metaObject()->className(), c.className);
        // The folder follows from the name: "MidStyle" gives ":/Styles/MidStyle/".
        EXPECT_EQ(c.style->resourcePath(), QStringLiteral(":/Styles/%1/").arg(QLatin1String(c.name)));
        EXPECT_EQ(c.style->styleKind(), 0);
        EXPECT_EQ(c.style->scaleFactor(), 1.0);
        // The constructor registered the bundle: the folder's palette is there.
        EXPECT_TRUE(QFile::exists(c.style->resourcePath() + QStringLiteral("Standard.palette")));
    }
}

TEST_F(ZenfaStyleTest, StandardPaletteIsReadOnceAndFallsBackWithAMessage)
{
    const QByteArray good = "<palette><color name=\"Window\" active=\"1;2;3\" inactive=\"4;5;6\" "
                            "disabled=\"7;8;9\"/></palette>";
    // Differs from the good file only in its document type, so that alone must cause the
    // rejection.
    const QByteArray other = "<!DOCTYPE notes><palette><color name=\"Window\" active=\"1;2;3\" "
                             "inactive=\"4;5;6\" disabled=\"7;8;9\"/></palette>";
    struct Case {
        const char* what;
        QByteArray file; // empty: no file
        const char* message;
    };
    const Case cases[] = {
        {"missing", QByteArray(), "Can not find standard palette file:"},
        {"another document type", other, "Can not parse standard palette file:"},
        {"read", good, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("Standard.palette"));
        if (!c.file.isEmpty()) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.file);
        }
        Style::DarkStyle style;
        // Set before the first call of standardPalette(), whose answer is kept from then on.
        style.setProperty("ResourcePath", folder.path() + QLatin1Char('/'));
        // The log holds earlier lines too, so its length is taken first and only what was added
        // after it is searched.
        const QString before = env.mainLog();
        const QPalette p = style.standardPalette();
        const QString logged = env.mainLog().mid(before.size());
        if (c.message) {
            // Both failures give the default palette, not an invalid or half-filled one.
            EXPECT_EQ(p, QPalette());
            // QDebug's spacing, the file name quoted.
            EXPECT_TRUE(
                logged.contains(QLatin1String(c.message) + QStringLiteral(" \"") + file + QLatin1Char('"')))
                << logged.toStdString();
        } else {
            EXPECT_EQ(p.color(QPalette::Active, QPalette::Window), QColor(1, 2, 3));
            EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Window), QColor(7, 8, 9));
        }
        // Read on the first call only.
        QFile::remove(file);
        const QString beforeSecond = env.mainLog();
        // With the file gone, another read would log the "Can not find" message. An equal palette
        // and an unchanged log show that the first answer was kept, a failed one included: the
        // missing file is reported once.
        EXPECT_EQ(style.standardPalette(), p);
        EXPECT_EQ(env.mainLog(), beforeSecond);
    }
}

TEST_F(ZenfaStyleTest, ExtendedPaletteIsReadOnceAndAnswersCustomRoles)
{
    const QString folder =
        folderWith({{QStringLiteral("Extended.palette"),
                     "<palette><color name=\"OverlayEdge\" active=\"1;2;3;4\"/></palette>"}});
    Style::MidStyle style;
    style.setProperty("ResourcePath", folder);
    const Style::ExtendedPalette& first = style.extendedPalette();
    EXPECT_EQ(first.size(), 1u);
    QFile::remove(dir.filePath(QStringLiteral("Extended.palette")));
    // The same object must come back, not an equal copy, as callers are handed a reference.
    EXPECT_EQ(&style.extendedPalette(), &first);
    EXPECT_EQ(style.extendedPalette().size(), 1u);
    // The fourth number is the alpha: "1;2;3;4" is red 1, green 2, blue 3, alpha 4. A role the
    // file does not name gives an invalid colour.
    EXPECT_EQ(style.customRoleColor(Style::OverlayEdge), QColor(1, 2, 3, 4));
    EXPECT_FALSE(style.customRoleColor(Style::OverlayTransparent).isValid());

    // A missing file: empty, with the standard file's message.
    Style::MidStyle missing;
    missing.setProperty("ResourcePath", dir.path() + QStringLiteral("/absent/"));
    const QString before = env.mainLog();
    EXPECT_TRUE(missing.extendedPalette().empty());
    EXPECT_TRUE(
        env.mainLog().mid(before.size()).contains(QStringLiteral("Can not find standard palette file:")));
}

// Each setStyle() call deletes the style installed before it, so the answers must follow the
// current style. The fallback comes back when that style has no colour for the role.
TEST_F(ZenfaStyleTest, CustomColorAsksTheApplicationStyle)
{
    const QColor fallback(1, 1, 1);
    QApplication::setStyle(new Style::ModernGray);
    EXPECT_EQ(Style::customColor(Style::ScrollSliderColor, fallback), QColor(144, 144, 144, 255));
    EXPECT_EQ(Style::customColor(Style::OverlayTransparent, fallback), QColor(255, 160, 0, 100));
    QApplication::setStyle(new Style::DarkStyle);
    // DarkStyle's file does not set role 117.
    EXPECT_EQ(Style::customColor(Style::ScrollSliderColor, fallback), fallback);
    EXPECT_TRUE(Style::customColor(Style::OverlayEdge, fallback).isValid());
    // The fallback is itself a valid colour, so only this comparison shows that the style supplied
    // the answer.
    EXPECT_NE(Style::customColor(Style::OverlayEdge, fallback), fallback);
    QApplication::setStyle(new Style::ZenfaStyle);
    EXPECT_EQ(Style::customColor(Style::Button1, fallback), fallback);
}

TEST_F(ZenfaStyleTest, LoadPixmapFallsBackAndCachesUnderItsOwnFolder)
{
    // The standard icons ship in the ZenfaStyle and DarkStyle folders only, each in its own ink.
    const char* name = "std/arrow_back.png";
    const QColor darkInk = firstInk(QPixmap(QStringLiteral(":/Styles/DarkStyle/std/arrow_back.png")));
    const QColor zenfaInk = firstInk(QPixmap(QStringLiteral(":/Styles/ZenfaStyle/std/arrow_back.png")));
    // The inks identify the folder a pixmap came from, so the cases below prove nothing if they
    // are equal. Two failed loads would both be invalid colours, hence equal, and stop the test
    // here as well.
    ASSERT_NE(darkInk, zenfaInk);

    struct Case {
        const char* installed;
        QColor ink;
    };
    for (const Case& c :
         {Case{"ModernGray", darkInk}, Case{"MidStyle", darkInk}, Case{"ModernStyle", zenfaInk}}) {
        SCOPED_TRACE(c.installed);
        // Without this a pixmap cached by an earlier case could answer in place of the folder
        // search.
        QPixmapCache::clear();
        Style::ZenfaStyle* style = nullptr;
        if (QLatin1String(c.installed) == QLatin1String("ModernGray"))
            style = new Style::ModernGray;
        else if (QLatin1String(c.installed) == QLatin1String("MidStyle"))
            style = new Style::MidStyle;
        else
            style = new Style::ModernStyle;
        QApplication::setStyle(style);
        QPixmap p;
        ASSERT_TRUE(style->loadPixmap(name, &p));
        EXPECT_EQ(firstInk(p), c.ink);
        QPixmap cached;
        // The key uses the folder of the style that asked, not the one where the file was found:
        // ModernGray's entry is ":/Styles/ModernGray/std/arrow_back.png" although its ink is
        // DarkStyle's.
        ASSERT_TRUE(QPixmapCache::find(style->resourcePath() + QLatin1String(name), &cached));
        // Equal cache keys mean that both pixmaps share the same data, so the caller received the
        // very pixmap that was cached.
        EXPECT_EQ(cached.cacheKey(), p.cacheKey());
    }

    // A failure caches nothing and leaves a null pixmap.
    auto* style = new Style::ModernGray;
    QApplication::setStyle(style);
    // Starts as a real 4 x 4 pixmap, so that being null afterwards is the work of loadPixmap().
    QPixmap p(4, 4);
    EXPECT_FALSE(style->loadPixmap("skin/absent.png", &p));
    EXPECT_TRUE(p.isNull());
    QPixmap cached;
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral(":/Styles/ModernGray/skin/absent.png"), &cached));
}

TEST_F(ZenfaStyleTest, LoadPixmapReadsTheFileOnceAndScales)
{
    QImage red(10, 6, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("red.png"))));
    auto* style = new Style::ZenfaStyle;
    style->setProperty("ResourcePath", dir.path() + QLatin1Char('/'));
    QApplication::setStyle(style);
    // The factor is set before the first load, and it is the scaled pixmap that gets cached: 10 x
    // 6 times 1.5 gives 15 x 9.
    style->setScaleFactor(1.5);
    QPixmap p;
    ASSERT_TRUE(style->loadPixmap("red.png", &p));
    EXPECT_EQ(p.size(), QSize(15, 9));
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("red.png"))));
    QPixmap again;
    // The file no longer exists, so this can only be answered from the cache, and at the scaled
    // size.
    ASSERT_TRUE(style->loadPixmap("red.png", &again));
    EXPECT_EQ(again.size(), QSize(15, 9));
    EXPECT_EQ(middle(again), QColor(Qt::red));
}

TEST_F(ZenfaStyleTest, DisabledIconsAreGreyedOnlyWhenThePaletteTellsDisabledText)
{
    Style::ZenfaStyle style;
    QPixmap source(8, 8);
    source.fill(QColor(200, 30, 30));
    QStyleOption option;
    option.palette.setColor(QPalette::Active, QPalette::WindowText, Qt::white);
    option.palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::white);
    // Active and disabled text are both white: the palette makes no difference for disabled text,
    // so the icon keeps its colour.
    EXPECT_EQ(middle(style.generatedIconPixmap(QIcon::Disabled, source, &option)), QColor(200, 30, 30));
    // Only the disabled text colour changes here, and that is enough to have the icon altered.
    option.palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
    EXPECT_NE(middle(style.generatedIconPixmap(QIcon::Disabled, source, &option)), QColor(200, 30, 30));
}

TEST_F(ZenfaStyleTest, PolishTracksHoverAndUnpolishKeepsItOnToolButtons)
{
    auto* style = new Style::DarkStyle;
    QApplication::setStyle(style);
    QPushButton push;
    QToolButton tool;
    QFrame plain;
    // The widgets are never shown, so polish is called by hand. The plain frame is the control
    // case: it has no shape property and must not start tracking hover.
    style->polish(&push);
    style->polish(&tool);
    style->polish(&plain);
    EXPECT_TRUE(push.testAttribute(Qt::WA_Hover));
    EXPECT_TRUE(tool.testAttribute(Qt::WA_Hover));
    EXPECT_FALSE(plain.testAttribute(Qt::WA_Hover));
    style->unpolish(&push);
    style->unpolish(&tool);
    EXPECT_FALSE(push.testAttribute(Qt::WA_Hover));
    EXPECT_TRUE(tool.testAttribute(Qt::WA_Hover));
}

TEST_F(ZenfaStyleTest, TopBarShapeTakesTheBarColours)
{
    auto* style = new Style::ModernGray;
    QApplication::setStyle(style);
    QFrame bar;
    // The bar starts with a raised frame and margins of 4, so the checks at the end can pass only
    // if polish() resets both.
    bar.setFrameStyle(QFrame::Box | QFrame::Raised);
    bar.setContentsMargins(4, 4, 4, 4);
    // Must be set before polish(), which picks the treatment by this property.
    bar.setProperty("zenfaShape", QString::fromLatin1(Style::ShapeTopBar));
    style->polish(&bar);
    const QColor expected = style->customRoleColor(Style::TopBarBackground);
    ASSERT_TRUE(expected.isValid());
    // All three groups get the same colours, so the bar does not change when its window loses
    // focus or is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(bar.palette().color(group, QPalette::Window), expected);
        EXPECT_EQ(bar.palette().color(group, QPalette::WindowText), QColor(Qt::white));
    }
    // A child widget paints its Window colour only with this flag; without it the palette change
    // would not show.
    EXPECT_TRUE(bar.autoFillBackground());
    EXPECT_EQ(bar.contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(bar.frameStyle(), QFrame::NoFrame | QFrame::Plain);
}

TEST_F(ZenfaStyleTest, PolishGivesAButtonTheIconOfItsPrefix)
{
    auto* style = new Style::DarkStyle;
    QApplication::setStyle(style);
    QPushButton button;
    // The value is a prefix without a file extension. Both properties are set before polish(),
    // which turns the prefix into an icon.
    button.setProperty("zenfaIcon", QStringLiteral("std/arrow_back"));
    button.setProperty("zenfaShape", QString::fromLatin1(Style::ShapeToolButton));
    style->polish(&button);
    ASSERT_FALSE(button.icon().isNull());
    EXPECT_EQ(button.iconSize(), QSize(32, 32));
}

TEST_F(ZenfaStyleTest, StandardIconsComeFromTheStdPrefixes)
{
    // The casts give the list a single element type, without which it could not be deduced. Each
    // style passes to the application when its turn comes.
    for (Style::ZenfaStyle* style : {static_cast<Style::ZenfaStyle*>(new Style::DarkStyle),
                                     static_cast<Style::ZenfaStyle*>(new Style::ModernGray),
                                     static_cast<Style::ZenfaStyle*>(new Style::ModernStyle)}) {
        SCOPED_TRACE(style->objectName().toStdString());
        QApplication::setStyle(style);
        QToolButton button;
        const QIcon icon = style->standardIcon(QStyle::SP_ArrowBack, nullptr, &button);
        ASSERT_FALSE(icon.isNull());
        // Offered 64 x 64, the icon answers 32 x 32: that is its largest size, and icons are not
        // enlarged.
        EXPECT_EQ(icon.actualSize(QSize(64, 64)), QSize(32, 32));
        // The button passed in is marked with the prefix, in the same property that polish()
        // reads.
        EXPECT_EQ(button.property("zenfaIcon").toString(), QStringLiteral("std/arrow_back"));
        for (auto sp :
             {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
              QStyle::SP_MessageBoxQuestion, QStyle::SP_FileDialogToParent, QStyle::SP_FileDialogNewFolder,
              QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogContentsView,
              QStyle::SP_FileDialogListView, QStyle::SP_ArrowForward})
            EXPECT_EQ(style->standardIcon(sp).actualSize(QSize(64, 64)), QSize(32, 32)) << int(sp);
    }
    // Other pixmaps are the common style's, and mark no button.
    QToolButton other;
    // The style in use here is the last one of the loop, ModernStyle.
    EXPECT_FALSE(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, &other).isNull());
    EXPECT_FALSE(other.property("zenfaIcon").isValid());
}

TEST_F(ZenfaStyleTest, BusyBarsShareOneTimerWhileShown)
{
    auto* style = new Style::DarkStyle;
    QApplication::setStyle(style);
    CountingBar busy;
    // An empty range from 0 to 0 makes a progress bar a busy indicator; the other bar has a real
    // range and stays at 40.
    busy.setRange(0, 0);
    CountingBar steady;
    steady.setRange(0, 100);
    steady.setValue(40);
    EXPECT_FALSE(style->isAnimating());

    busy.show();
    // True at once, with no event loop run in between, because show() delivers the show event
    // directly.
    EXPECT_TRUE(style->isAnimating());
    steady.show();
    EXPECT_TRUE(style->isAnimating());
    // Both listed; only the busy one is repainted by the timer.
    ASSERT_TRUE(vftest::processEventsUntil(2000, [&] { return busy.paints > 0 && steady.paints > 0; }));
    // Let the first paints and the activation of the second window settle.
    vftest::processEventsUntil(300);
    // Paints up to here come from showing the windows. Counting starts afresh, so that later ones
    // can be put down to the timer.
    const int steadyPaints = steady.paints;
    const int busyPaints = busy.paints;
    // Three more paints of the busy bar prove that the timer ticked several times; the steady bar
    // must not have gained one meanwhile.
    ASSERT_TRUE(vftest::processEventsUntil(3000, [&] { return busy.paints >= busyPaints + 3; }));
    EXPECT_EQ(steady.paints, steadyPaints);
    EXPECT_GT(style->animationStep(), 0);

    busy.hide();
    // Only the steady bar is left, yet the timer runs on: it depends on bars being shown, not on
    // their being busy.
    EXPECT_TRUE(style->isAnimating());
    steady.hide();
    EXPECT_FALSE(style->isAnimating());
    // Showing a bar again must start the timer anew after it has stopped.
    busy.show();
    EXPECT_TRUE(style->isAnimating());
    busy.hide();
    EXPECT_FALSE(style->isAnimating());
}

TEST_F(ZenfaStyleTest, ABarDestroyedUnseenLeavesNoDanglingEntry)
{
    auto* style = new Style::MidStyle;
    QApplication::setStyle(style);
    auto* bar = new QProgressBar;
    bar->setRange(0, 0);
    bar->show();
    ASSERT_TRUE(style->isAnimating());
    // Without the filter no Hide or Destroy reaches the style; the guarded entry drops out and
    // the timer stops once no live bar is left (AddressSanitizer would catch a dangling one).
    bar->removeEventFilter(style);
    delete bar;
    // The timer stops at a later tick, not at the deletion, so events have to be processed for it.
    EXPECT_TRUE(vftest::processEventsUntil(2000, [&] { return !style->isAnimating(); }));
}
