// State icons by prefix: the three sets with their replacements, the folders a look falls back
// to, the engine that follows style and scale by itself without reading files on repaint, and
// the pixmap, cursor and shape helpers. The test bundle beside this file adds images under
// ":/Styles/MidStyle/test/" and ":/Styles/DarkStyle/test/".

#include "styles/StyleIcons.h"

#include "application/ZenfaApplication.h"
#include "styles/DarkStyle.h"
#include "styles/MidStyle.h"
#include "styles/ModernGray.h"
#include "styles/ModernStyle.h"
#include "styles/ShapeNames.h"
#include "support/GLDisplay.h"
#include "support/QtPrint.h"
#include "support/StyleFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace Style = Zenfa::Style;

namespace {

// Each test writes its own images into a temporary folder and installs a style that reads from
// there. Every image is one flat colour, so a single sampled pixel tells which file an icon state
// came from.
class IconTest : public vftest::StyleFixture {
protected:
    void SetUp() override
    {
        // This override replaces the base fixture's SetUp(), which therefore has to be called
        // explicitly, and before anything else.
        StyleFixture::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("set")));
    }

    // Installs a style whose folder is the temporary one.
    Style::ZenfaStyle* installFolderStyle(double scale = 1.0)
    {
        // The application takes ownership in setStyle() and deletes the style when another is
        // installed. The returned pointer must not be used after that.
        auto* style = new Style::ZenfaStyle;
        style->setProperty("ResourcePath", dir.path() + QLatin1Char('/'));
        QApplication::setStyle(style);
        style->setScaleFactor(scale);
        return style;
    }

    void writePng(const QString& name, const QColor& colour, QSize size = QSize(16, 16))
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(dir.filePath(name))) << name.toStdString();
    }

    void writeSvg(const QString& name, const QColor& colour, int side = 16)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The first arg() fills all four %1 markers and the second fills %2. name() gives the form
        // #rrggbb, so any alpha in the colour is dropped.
        f.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\">"
                               "<rect width=\"%1\" height=\"%1\" fill=\"%2\"/></svg>")
                    .arg(side)
                    .arg(colour.name())
                    .toUtf8());
    }
};

// The colour an icon shows for one mode and state. The sample is taken at the middle of the
// returned image, not at (8, 8), because pixmap() may return a smaller picture than the one asked
// for.
QColor at(const QIcon& icon, QIcon::Mode mode, QIcon::State state)
{
    const QImage image = icon.pixmap(QSize(16, 16), mode, state).toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// The colour that reaches the screen through QIcon::paint(), the path a repaint takes, where at()
// goes through pixmap(). If the icon draws nothing the result is transparent.
QColor painted(const QIcon& icon)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    icon.paint(&p, QRect(0, 0, 16, 16));
    p.end();
    return image.pixelColor(8, 8);
}

} // namespace

// In the plain set the normal image has no suffix and the states are named "-hover" and
// "-disabled". Hovering is the Active mode with the state Off, and clicking is Active with On.
TEST_F(IconTest, PlainPngSetWithReplacements)
{
    installFolderStyle();
    writePng(QStringLiteral("set/a.png"), Qt::red);
    writePng(QStringLiteral("set/a-hover.png"), Qt::green);
    writePng(QStringLiteral("set/b.png"), Qt::blue);
    writePng(QStringLiteral("set/b-disabled.png"), Qt::yellow);

    const QIcon a = Style::iconByPrefix(QStringLiteral("set/a"), QSize());
    EXPECT_EQ(at(a, QIcon::Normal, QIcon::Off), QColor(Qt::red));
    EXPECT_EQ(at(a, QIcon::Active, QIcon::Off), QColor(Qt::green));
    // The missing clicked image is the hovered one.
    EXPECT_EQ(at(a, QIcon::Active, QIcon::On), QColor(Qt::green));

    const QIcon b = Style::iconByPrefix(QStringLiteral("set/b"), QSize());
    // There is no hover image for this icon, so hovering shows the normal one.
    EXPECT_EQ(at(b, QIcon::Active, QIcon::Off), QColor(Qt::blue));
    EXPECT_EQ(at(b, QIcon::Disabled, QIcon::Off), QColor(Qt::yellow));
}

TEST_F(IconTest, SvgSetWithReplacements)
{
    installFolderStyle();
    // With "-normal" as the only file, every other state has to be derived from it.
    writeSvg(QStringLiteral("set/only-normal.svg"), Qt::red);
    const QIcon only = Style::iconByPrefix(QStringLiteral("set/only"), QSize(16, 16));
    ASSERT_FALSE(only.isNull());
    EXPECT_EQ(at(only, QIcon::Normal, QIcon::Off), QColor(Qt::red));
    EXPECT_EQ(at(only, QIcon::Active, QIcon::Off), QColor(Qt::red));
    EXPECT_EQ(at(only, QIcon::Selected, QIcon::Off), QColor(Qt::red));
    // A quarter opacity.
    const QColor disabled = at(only, QIcon::Disabled, QIcon::Off);
    EXPECT_EQ(disabled.rgb(), QColor(Qt::red).rgb());
    // A quarter of 255 is 63.75, hence 64 with a tolerance of 1 for rounding. The colour itself
    // stays unchanged.
    EXPECT_NEAR(disabled.alpha(), 64, 1);
    // No checked images, but the pressed image in the Active, On slot.
    EXPECT_EQ(at(only, QIcon::Active, QIcon::On), QColor(Qt::red));

    // Left out on purpose are the clicked image of the unchecked state and the hovered image of
    // the checked state, so that the table below exercises both replacements.
    writeSvg(QStringLiteral("set/full-normal.svg"), Qt::red);
    writeSvg(QStringLiteral("set/full-normal-hovered.svg"), Qt::green);
    writeSvg(QStringLiteral("set/full-checked.svg"), Qt::blue);
    writeSvg(QStringLiteral("set/full-checked-clicked.svg"), Qt::yellow);
    const QIcon full = Style::iconByPrefix(QStringLiteral("set/full"), QSize(16, 16));
    struct Case {
        QIcon::Mode mode;
        QIcon::State state;
        QColor colour;
    };
    // Here Active means hovered and Selected means pressed. Pressed while unchecked falls back to
    // the hovered green; hovered while checked falls back to the checked blue and not to the
    // unchecked hover image. Having checked images also changes the Active, On slot, which held
    // the pressed image in the icon above.
    const Case cases[] = {
        {QIcon::Normal, QIcon::Off, Qt::red},     {QIcon::Active, QIcon::Off, Qt::green},
        {QIcon::Selected, QIcon::Off, Qt::green}, {QIcon::Normal, QIcon::On, Qt::blue},
        {QIcon::Active, QIcon::On, Qt::blue},     {QIcon::Selected, QIcon::On, Qt::yellow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(at(full, c.mode, c.state), c.colour) << c.mode << " " << c.state;
    // The checked state has no disabled image either, and it is faded in the same way.
    EXPECT_NEAR(at(full, QIcon::Disabled, QIcon::On).alpha(), 64, 1);

    // A normal image that exists but does not load: warned for an absolute prefix only.
    QFile broken(dir.filePath(QStringLiteral("set/broken-normal.svg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<svg");
    // Closing flushes the text to disk; until then the loader could find an empty file instead of
    // a damaged one.
    broken.close();
    vftest::MessageCapture capture;
    // The last argument switches the warning off. The same prefix passed to iconByPrefix() below
    // does warn, and both return a null icon.
    EXPECT_TRUE(Style::iconByPrefixAbs(dir.filePath(QStringLiteral("set/broken")), QSize(), false).isNull());
    EXPECT_TRUE(capture.texts(QStringLiteral("default"), QtWarningMsg).empty());
    EXPECT_TRUE(Style::iconByPrefix(dir.filePath(QStringLiteral("set/broken")), QSize()).isNull());
    // Only the start of the message and the file name are compared, as the temporary folder's path
    // between them changes from run to run.
    bool warned = false;
    for (const QString& t : capture.texts(QStringLiteral("default"), QtWarningMsg))
        warned |= t.startsWith(QStringLiteral("Style::iconByPrefixAbsSvg('")) &&
                  t.contains(QStringLiteral("broken-normal.svg"));
    EXPECT_TRUE(warned);
}

TEST_F(IconTest, NormalPngSetWithCheckedImages)
{
    // The same state names as in the SVG set, but as PNG files: "-normal" and "-checked", each
    // with optional "-hovered" and "-clicked" variants.
    installFolderStyle();
    writePng(QStringLiteral("set/n-normal.png"), Qt::red);
    writePng(QStringLiteral("set/n-normal-clicked.png"), Qt::green);
    writePng(QStringLiteral("set/n-checked.png"), Qt::blue);
    writePng(QStringLiteral("set/n-checked-hovered.png"), Qt::cyan);
    const QIcon n = Style::iconByPrefix(QStringLiteral("set/n"), QSize());
    // The replacements go one way: a missing hovered image gives the normal one, even though a
    // clicked image exists.
    EXPECT_EQ(at(n, QIcon::Active, QIcon::Off), QColor(Qt::red));
    EXPECT_EQ(at(n, QIcon::Selected, QIcon::Off), QColor(Qt::green));
    EXPECT_EQ(at(n, QIcon::Normal, QIcon::On), QColor(Qt::blue));
    EXPECT_EQ(at(n, QIcon::Active, QIcon::On), QColor(Qt::cyan));
    // A missing clicked image gives the hovered one of the same checked state, cyan here, and not
    // the unchecked clicked green.
    EXPECT_EQ(at(n, QIcon::Selected, QIcon::On), QColor(Qt::cyan));

    // With no file of any set present there must be exactly one warning, not one for each name
    // tried. It names the "-normal.png" file, and the line break at its end is part of the text.
    vftest::MessageCapture capture;
    EXPECT_TRUE(Style::iconByPrefix(dir.filePath(QStringLiteral("set/none")), QSize()).isNull());
    const auto warnings = capture.texts(QStringLiteral("default"), QtWarningMsg);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], QStringLiteral("Style::iconByPrefixAbs('%1') is failed\n")
                               .arg(dir.filePath(QStringLiteral("set/none-normal.png"))));
}

TEST_F(IconTest, RasterIconsScaleFromTheRequestSizeExceptAtOne)
{
    writePng(QStringLiteral("set/big.png"), Qt::red, QSize(32, 32));
    auto* style = installFolderStyle(1.0);
    // At scale 1 the requested 16 x 16 is ignored and the image keeps its own 32 x 32. Asking for
    // the actual size within 64 x 64 leaves room for either answer, so the limit does not hide the
    // result.
    EXPECT_EQ(Style::iconByPrefix(QStringLiteral("set/big"), QSize(16, 16)).actualSize(QSize(64, 64)),
              QSize(32, 32));
    style->setScaleFactor(1.5);
    // At any other scale the request counts: 16 x 1.5 = 24, whatever the file's own size.
    EXPECT_EQ(Style::iconByPrefix(QStringLiteral("set/big"), QSize(16, 16)).actualSize(QSize(64, 64)),
              QSize(24, 24));
    // No request size: the image's own height times the scale, aspect kept.
    writePng(QStringLiteral("set/wide.png"), Qt::red, QSize(20, 10));
    // The height is 10 x 1.5 = 15, and the width follows from the aspect: 20 x 15 / 10 = 30.
    EXPECT_EQ(
        Style::loadRasterPixmap(dir.filePath(QStringLiteral("set/wide.png")), QSize(-1, -1), 1.5).size(),
        QSize(30, 15));
    // A missing file gives a null pixmap, even though a size was requested.
    EXPECT_TRUE(
        Style::loadRasterPixmap(dir.filePath(QStringLiteral("set/absent.png")), QSize(8, 8), 1.5).isNull());
}

TEST_F(IconTest, RelativePrefixesFallBackByTheInstalledLook)
{
    struct Case {
        const char* style;
        const char* prefix;
        QColor colour; // invalid: not found
    };
    // The image "dark_and_mid" is red in the dark folder and blue in the mid folder, so the colour
    // shows which was used. ModernGray searches the dark folder before the mid one: it gets red
    // here, yet still finds "mid_only". MidStyle uses its own blue image, while ModernStyle and
    // DarkStyle never reach the mid folder.
    const Case cases[] = {
        {"ModernGray", "test/mid_only", QColor(0, 200, 0)},
        {"ModernGray", "test/dark_and_mid", QColor(200, 0, 0)},
        {"MidStyle", "test/dark_and_mid", QColor(0, 0, 200)},
        {"DarkStyle", "test/dark_and_mid", QColor(200, 0, 0)},
        {"ModernStyle", "test/mid_only", QColor()},
        {"DarkStyle", "test/mid_only", QColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " " << c.prefix);
        QStyle* style = nullptr;
        const QLatin1String name(c.style);
        if (name == QLatin1String("ModernGray"))
            style = new Style::ModernGray;
        else if (name == QLatin1String("MidStyle"))
            style = new Style::MidStyle;
        else if (name == QLatin1String("DarkStyle"))
            style = new Style::DarkStyle;
        else
            style = new Style::ModernStyle;
        QApplication::setStyle(style);
        // Started only after the style is installed, so that messages from the installation are
        // not counted.
        vftest::MessageCapture capture;
        const QIcon icon = Style::iconByPrefix(QLatin1String(c.prefix), QSize());
        const auto warnings = capture.texts(QStringLiteral("default"), QtWarningMsg);
        if (c.colour.isValid()) {
            ASSERT_FALSE(icon.isNull());
            EXPECT_EQ(at(icon, QIcon::Normal, QIcon::Off), c.colour);
            EXPECT_TRUE(warnings.empty());
        } else {
            // The single warning carries the relative prefix as it was asked for, not a file path.
            EXPECT_TRUE(icon.isNull());
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(
                warnings[0],
                QStringLiteral("Style::loadIconForEngine('%1') is failed\n").arg(QLatin1String(c.prefix)));
        }
    }
}

TEST_F(IconTest, RelativeIconFollowsStyleAndScaleAndRepaintsReadNoFile)
{
    writePng(QStringLiteral("set/e.png"), Qt::red);
    auto* style = installFolderStyle(1.0);
    // This one icon object is used to the end of the test; it is never created again, so each new
    // colour below is its own doing.
    const QIcon icon = Style::iconByPrefix(QStringLiteral("set/e"), QSize(16, 16));
    ASSERT_EQ(painted(icon), QColor(Qt::red));

    // Gone from the disk: the icon still paints from what it loaded.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("set/e.png"))));
    EXPECT_EQ(painted(icon), QColor(Qt::red));
    // Rewritten with other pixels: shown only once the scale changes.
    writePng(QStringLiteral("set/e.png"), Qt::blue);
    // Repainting does not look at the disk, so neither the removal nor the new file is noticed.
    EXPECT_EQ(painted(icon), QColor(Qt::red));
    EXPECT_EQ(icon.actualSize(QSize(64, 64)), QSize(16, 16));
    // As a scale change in the program does, drop the toolkit's cached file pixmaps (the file was
    // rewritten within the same second, which that cache cannot tell).
    QPixmapCache::clear();
    // The scale change makes the icon load again at its next use, which brings in the blue file
    // and the new size of 16 x 1.5 = 24.
    style->setScaleFactor(1.5);
    EXPECT_EQ(painted(icon), QColor(Qt::blue));
    EXPECT_EQ(icon.actualSize(QSize(64, 64)), QSize(24, 24));

    // A change of style: the new folder's image.
    QTemporaryDir other;
    QImage green(16, 16, QImage::Format_ARGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(QDir(other.path()).mkpath(QStringLiteral("set")));
    ASSERT_TRUE(green.save(other.filePath(QStringLiteral("set/e.png"))));
    // The override of the resource folder works on a derived look as well. Installing this style
    // deletes the previous one, so "style" must not be used from here on.
    auto* next = new Style::DarkStyle;
    next->setProperty("ResourcePath", other.path() + QLatin1Char('/'));
    QApplication::setStyle(next);
    EXPECT_EQ(painted(icon), QColor(Qt::green));
    // A copy of the icon keeps what was loaded.
    const QIcon copy = icon;
    EXPECT_EQ(painted(copy), QColor(Qt::green));
}

TEST_F(IconTest, PixmapLoadersAndCursors)
{
    // At scale 2 a scaled load is easily told from an unscaled one: the 10 x 10 drawing becomes 20
    // x 20 and the 10 x 6 image becomes 20 x 12.
    auto* style = installFolderStyle(2.0);
    writeSvg(QStringLiteral("s.svg"), Qt::red, 10);
    writePng(QStringLiteral("r.png"), Qt::red, QSize(10, 6));
    QPixmap out;
    EXPECT_TRUE(Style::loadScaledPixmap(out, dir.filePath(QStringLiteral("s.svg")), false));
    EXPECT_EQ(out.size(), QSize(20, 20));
    EXPECT_TRUE(Style::loadScaledPixmap(out, dir.filePath(QStringLiteral("r.png")), false));
    EXPECT_EQ(out.size(), QSize(20, 12));
    // A given size is final for an SVG: it is drawn at exactly 7 x 5, with neither the scale nor
    // the square aspect applied. A raster file ignores the size and comes out at its own 10 x 6.
    EXPECT_TRUE(Style::loadSizedPixmap(out, dir.filePath(QStringLiteral("s.svg")), QSize(7, 5), false));
    EXPECT_EQ(out.size(), QSize(7, 5));
    EXPECT_TRUE(Style::loadSizedPixmap(out, dir.filePath(QStringLiteral("r.png")), QSize(7, 5), false));
    EXPECT_EQ(out.size(), QSize(10, 6));
    // An SVG that does not load leaves out as it was.
    QFile bad(dir.filePath(QStringLiteral("bad.svg")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not svg");
    bad.close();
    EXPECT_FALSE(Style::loadScaledPixmap(out, dir.filePath(QStringLiteral("bad.svg")), false));
    // The pixmap still has the size from the previous successful load, so callers can keep showing
    // what they had after a failure.
    EXPECT_EQ(out.size(), QSize(10, 6));

    const QPixmap translucent = Style::translucentPixmap(out, 0.5);
    // Half of 255 is 127.5, hence 128 with a tolerance of 1.
    EXPECT_NEAR(translucent.toImage().pixelColor(3, 3).alpha(), 128, 1);

    QSvgRenderer renderer(dir.filePath(QStringLiteral("s.svg")));
    // A size with a zero side counts as no size, so the drawing's own 10 is used: 10 x 1.5 = 15. A
    // valid size is scaled too: 4 x 1.5 = 6.
    EXPECT_EQ(Style::renderSvgPixmap(renderer, QSize(0, 4), 1.5).size(), QSize(15, 15));
    EXPECT_EQ(Style::renderSvgPixmap(renderer, QSize(4, 4), 1.5).size(), QSize(6, 6));

    // Cursors: the folder ":/cursors/", scaled with a negative size.
    const QCursor scaled = Style::cursorFromResource("ZoomIn.png", -1, -1, QSize(-1, -1));
    ASSERT_EQ(scaled.shape(), Qt::BitmapCursor);
    const QSize own = QPixmap(QStringLiteral(":/cursors/ZoomIn.png")).size();
    EXPECT_EQ(scaled.pixmap().size(), own * 2);
    // An explicit size is taken as it is, without the scale of 2, and the hot spot stays where it
    // was given.
    const QCursor sized = Style::cursorFromResource("move_cursor.svg", 3, 4, QSize(20, 20));
    EXPECT_EQ(sized.pixmap().size(), QSize(20, 20));
    EXPECT_EQ(sized.hotSpot(), QPoint(3, 4));
    // A missing file and a null name both give the ordinary arrow, so the result can be set on a
    // widget without a check.
    EXPECT_EQ(Style::cursorFromResource("absent.png", 0, 0, QSize(-1, -1)).shape(), Qt::ArrowCursor);
    EXPECT_EQ(Style::cursorFromResource(nullptr, 0, 0, QSize(-1, -1)).shape(), Qt::ArrowCursor);
    style->setScaleFactor(1.0);
}

TEST_F(IconTest, ShapesAndShapeIcons)
{
    installFolderStyle();
    writePng(QStringLiteral("set/btn.png"), Qt::red, QSize(20, 20));
    QPushButton button;
    // One call stores the shape, the icon prefix and the requested size as dynamic properties and
    // also sets the icon. The size is stored as passed, so the negative "no size" value remains
    // readable.
    Style::setShapeIcon(&button, "set/btn", Style::ShapeToolButton, QSize(-1, -1));
    EXPECT_EQ(button.property("zenfaShape").toString(), QStringLiteral("ToolButton"));
    EXPECT_EQ(button.property("zenfaIcon").toString(), QStringLiteral("set/btn"));
    EXPECT_EQ(button.property("zenfaIconSize").toSize(), QSize(-1, -1));
    ASSERT_FALSE(button.icon().isNull());

    // The shape can be changed afterwards on its own. The icon size is then the image's own 20 x
    // 20, as no size was requested and the scale is 1.
    Style::setShape(&button, Style::ShapeRoundedBox);
    EXPECT_EQ(button.property("zenfaShape").toString(), QStringLiteral("RoundedBox"));
    EXPECT_EQ(button.iconSize(), QSize(20, 20));

    // A widget that is not a button can be given a shape as well; only the property is set on it.
    QWidget plain;
    Style::setShape(&plain, Style::ShapeNone);
    EXPECT_EQ(plain.property("zenfaShape").toString(), QStringLiteral("None"));

    const char* shapes[] = {Style::ShapeNone,
                            Style::ShapeToolType,
                            Style::ShapeToolButton,
                            Style::ShapeAboutButton,
                            Style::ShapePushLeft,
                            Style::ShapePushRight,
                            Style::ShapePushWrapText,
                            Style::ShapeTopBar,
                            Style::ShapeToolBar,
                            Style::ShapeRoundedBox,
                            Style::ShapeRoundedFill,
                            Style::ShapeRoundedFillBack,
                            Style::ShapeScrollMini,
                            Style::ShapeScrollMidi,
                            Style::ShapeScrollOver,
                            Style::ShapeBorderOver,
                            Style::ShapeBorderNone,
                            Style::ShapeIconMenu,
                            Style::ShapeSpinBoxDownArrow,
                            Style::ShapeRectangularPushButton};
    EXPECT_EQ(std::size(shapes), 20u);
    // The constants are character pointers, so the text has to be compared with EXPECT_STREQ;
    // EXPECT_EQ would compare addresses.
    EXPECT_STREQ(shapes[19], "RectangularPushButton");
}

TEST_F(IconTest, NamesResolveAgainstTheInstalledFolder)
{
    QApplication::setStyle(new Style::ModernGray);
    // A relative name gets the installed style's folder in front, while an empty one stays empty
    // and does not become the folder itself.
    EXPECT_EQ(Style::resolveResourcePath(QStringLiteral("skin/a.png")),
              QStringLiteral(":/Styles/ModernGray/skin/a.png"));
    EXPECT_EQ(Style::resolveResourcePath(QString()), QString());
    // A leading colon, slash, dollar sign or backslash, or a drive letter with its colon, marks a
    // name as already complete, and it comes back unchanged.
    for (const char* absolute : {":/x.png", "/x.png", "$x", "\\x", "C:x"})
        EXPECT_EQ(Style::resolveResourcePath(QLatin1String(absolute)), QLatin1String(absolute)) << absolute;
    EXPECT_TRUE(Style::iconByPrefix(QString(), QSize()).isNull());
}
