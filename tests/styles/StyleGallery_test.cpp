// The golden-picture helper of the style and widget tests: its font, its pages and its
// comparison, which must fail loudly and leave the evidence behind.

#include "support/QtApplication.h"
#include "support/StyleGallery.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A picture of one colour. qRgb() values are opaque, while a qRgba() value keeps its alpha.
QImage filled(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The golden helper is steered by environment variables, which belong to the whole process. The
// fixture therefore sets them before each test and clears them afterwards, and gives each test its
// own temporary folder.
class StyleGalleryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vftest::offscreenApplication<QApplication>();
        // With this switch on, a comparison writes the golden instead of checking it, so a value
        // inherited from the shell would make the mismatch tests meaningless.
        qunsetenv("VF_UPDATE_GOLDENS");
        ASSERT_TRUE(dir.isValid());
        // Several tests here provoke mismatches; their evidence goes to the temporary folder and
        // disappears with it.
        qputenv("VF_GOLDEN_FAILURES", QFile::encodeName(dir.filePath(QStringLiteral("golden-failures"))));
    }
    void TearDown() override { qunsetenv("VF_GOLDEN_FAILURES"); }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST_F(StyleGalleryTest, TheGoldenFontIsDejaVuSansUnhintedWithGreyAntialiasing)
{
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    const QFont font = QApplication::font();
    // QFontInfo reports the font really in use. QFont::family() would only repeat the requested
    // name, even where the system had substituted another font.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(font.pixelSize(), 12);
    EXPECT_EQ(font.hintingPreference(), QFont::PreferNoHinting);
    EXPECT_TRUE(font.styleStrategy() & QFont::NoSubpixelAntialias);
}

TEST_F(StyleGalleryTest, EachStyleBringsItsOwnPalette)
{
    // A red window colour is left behind on purpose: if the helper kept the application's palette,
    // the red would still be there at the end.
    QPalette earlier;
    earlier.setColor(QPalette::Window, Qt::red);
    QApplication::setPalette(earlier);
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    const QColor fusionWindow = fusion->standardPalette().color(QPalette::Window);
    ASSERT_TRUE(vftest::useGalleryStyle(fusion));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), fusionWindow);
}

TEST_F(StyleGalleryTest, NamesFollowStyleScaleAndGroup)
{
    // The scale is written without needless decimals: 1.0 becomes 1, while 1.5 stays 1.5.
    EXPECT_EQ(vftest::goldenName(QStringLiteral("ZenfaStyle"), 1.0, QStringLiteral("elements")),
              QStringLiteral("ZenfaStyle-1-elements.png"));
    EXPECT_EQ(vftest::goldenName(QStringLiteral("DarkStyle"), 1.5, QStringLiteral("elements")),
              QStringLiteral("DarkStyle-1.5-elements.png"));
    EXPECT_EQ(vftest::scaleName(2.0), QStringLiteral("2"));
}

TEST_F(StyleGalleryTest, ComparisonTable)
{
    const QImage golden = filled(QSize(8, 6), qRgb(100, 120, 140));
    ASSERT_TRUE(golden.save(path("g.png"), "PNG"));
    // QImage shares its data until written to, so setPixel() changes this copy alone and the
    // golden stays as saved.
    QImage offByThree = golden;
    offByThree.setPixel(3, 2, qRgb(103, 120, 140));
    QImage translucent = golden;
    translucent.setPixel(0, 0, qRgba(100, 120, 140, 200));

    struct Case {
        const char* what;
        QImage grab;
        int tolerance;
        bool matches;
    };
    // The tolerance is inclusive and applies per channel: a difference of 3 fails at 2 and passes
    // at 3. A different size fails even at 255, a tolerance that would let any channel value
    // through.
    const Case cases[] = {
        {"identical", golden, 0, true},
        {"one channel off by 3, exact", offByThree, 0, false},
        {"one channel off by 3, tolerance 2", offByThree, 2, false},
        {"one channel off by 3, tolerance 3", offByThree, 3, true},
        {"alpha differs", translucent, 0, false},
        {"other size", filled(QSize(8, 7), qRgb(100, 120, 140)), 255, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bool(vftest::matchesGolden(c.grab, path("g.png"), c.tolerance)), c.matches) << c.what;
}

TEST_F(StyleGalleryTest, AMismatchLeavesTheGrabAndADifferenceImage)
{
    const QImage golden = filled(QSize(5, 5), qRgb(0, 0, 0));
    ASSERT_TRUE(golden.save(path("pic.png"), "PNG"));
    QImage grab = golden;
    // A single pixel differs, in blue only and by 60. The comparison below uses the default
    // tolerance, which has to be smaller than that.
    grab.setPixel(4, 1, qRgb(0, 0, 60));

    const auto result = vftest::matchesGolden(grab, path("pic.png"));
    ASSERT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("1 pixels differ"), std::string::npos) << result.message();
    EXPECT_NE(std::string(result.message()).find("first at 4,1"), std::string::npos) << result.message();

    // The grab is kept under the golden's own file name, and the difference image gets .diff
    // before the extension. The conversion is there because images of different formats do not
    // compare as equal.
    QImage kept(dir.filePath(QStringLiteral("golden-failures/pic.png")));
    EXPECT_EQ(kept.convertToFormat(QImage::Format_ARGB32), grab);
    QImage difference(dir.filePath(QStringLiteral("golden-failures/pic.diff.png")));
    ASSERT_FALSE(difference.isNull());
    // Differing pixels are pure red; the others may have any other colour.
    EXPECT_EQ(difference.pixel(4, 1), qRgb(255, 0, 0));
    EXPECT_NE(difference.pixel(0, 0), qRgb(255, 0, 0));
}

TEST_F(StyleGalleryTest, AMissingGoldenFailsAndNamesTheUpdateSwitch)
{
    const auto result = vftest::matchesGolden(filled(QSize(2, 2), 0xff000000), path("none.png"));
    ASSERT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("VF_UPDATE_GOLDENS=1"), std::string::npos);
}

TEST_F(StyleGalleryTest, TheUpdateSwitchWritesTheGrab)
{
    qputenv("VF_UPDATE_GOLDENS", "1");
    const QImage grab = filled(QSize(3, 4), qRgb(1, 2, 3));
    // The folder "sub" does not exist yet, so the helper has to create it. The second call, with
    // the switch off, is a real comparison and proves that the file was written there with the
    // same pixels.
    EXPECT_TRUE(vftest::matchesGolden(grab, path("sub/new.png")));
    qunsetenv("VF_UPDATE_GOLDENS");
    EXPECT_TRUE(vftest::matchesGolden(grab, path("sub/new.png")));
}

TEST_F(StyleGalleryTest, APageGrabsItsWidgetsAndCellsTheSameWayTwice)
{
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    vftest::GalleryPage page(QSize(120, 40));
    page.place(new QLabel(QStringLiteral("Tools")), QRect(4, 4, 60, 20));
    // Besides widgets, a page takes cells painted by a function. This one covers x 80 to 99 and y
    // 4 to 23, and the pixel read below at (90, 14) lies in its middle.
    page.placeElement(QRect(80, 4, 20, 20),
                      [](QPainter& p, QWidget& cell) { p.fillRect(cell.rect(), Qt::blue); });

    const QImage first = vftest::grabPage(page);
    ASSERT_EQ(first.size(), QSize(120, 40));
    EXPECT_EQ(first.pixel(90, 14), qRgb(0, 0, 255));
    // Counts dark pixels inside the label's rectangle only. The threshold is loose, since the
    // point is that text was drawn at all, not its exact shape.
    int dark = 0;
    for (int y = 4; y < 24; ++y)
        for (int x = 4; x < 64; ++x)
            dark += qGray(first.pixel(x, y)) < 100;
    EXPECT_GT(dark, 10) << "the label's text is in the picture";
    // Golden comparisons depend on this: a second grab of an unchanged page must not differ in a
    // single pixel.
    EXPECT_EQ(vftest::grabPage(page), first);
}

} // namespace
