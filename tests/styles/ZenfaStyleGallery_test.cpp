// The classic styles as a user sees them: the "elements" and "complex" galleries under ZenfaStyle,
// DarkStyle and MidStyle at scales 1, 1.5 and 2, and the legacy style's "sliders", against the
// goldens of this folder.

#include "styles/DarkStyle.h"
#include "styles/MidStyle.h"
#include "styles/ZenfaOldStyle.h"
#include "styles/ZenfaStyle.h"
#include "support/StyleFixture.h"
#include "support/StyleGallery.h"

#include <QPixmapCache>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Style = Zenfa::Style;

namespace {

// Only the text and the radio buttons' rings are antialiased (grey). Repeated runs here gave
// identical pictures; the allowance of 2 per channel covers the rasteriser's rounding of glyph and
// ring edges on another build of the same toolkit and font, and nothing wider.
constexpr int textTolerance = 2;

struct GalleryCase {
    const char* style;
    double scale;
};

Style::ZenfaStyle* makeStyle(const std::string& name)
{
    if (name == "DarkStyle")
        return new Style::DarkStyle;
    if (name == "MidStyle")
        return new Style::MidStyle;
    return new Style::ZenfaStyle;
}

class ElementsGalleryTest : public vftest::StyleFixture, public ::testing::WithParamInterface<GalleryCase> {};

TEST_P(ElementsGalleryTest, MatchesTheGolden)
{
    const GalleryCase c = GetParam();
    QPixmapCache::clear();
    ASSERT_TRUE(vftest::useGalleryStyle(makeStyle(c.style), c.scale));
    const auto page = vftest::elementsGallery(c.scale);
    const QImage grab = vftest::grabPage(*page);
    EXPECT_TRUE(vftest::matchesGolden(
        grab,
        vftest::goldenPath(QStringLiteral("styles"),
                           vftest::goldenName(QLatin1String(c.style), c.scale, QStringLiteral("elements"))),
        textTolerance));
}

INSTANTIATE_TEST_SUITE_P(Styles, ElementsGalleryTest,
                         ::testing::Values(GalleryCase{"ZenfaStyle", 1.0}, GalleryCase{"ZenfaStyle", 1.5},
                                           GalleryCase{"ZenfaStyle", 2.0}, GalleryCase{"DarkStyle", 1.0},
                                           GalleryCase{"DarkStyle", 1.5}, GalleryCase{"DarkStyle", 2.0},
                                           GalleryCase{"MidStyle", 1.0}, GalleryCase{"MidStyle", 1.5},
                                           GalleryCase{"MidStyle", 2.0}),
                         [](const ::testing::TestParamInfo<GalleryCase>& info) {
                             return std::string(info.param.style) + "_" +
                                    std::to_string(int(info.param.scale * 10));
                         });

class ComplexGalleryTest : public vftest::StyleFixture, public ::testing::WithParamInterface<GalleryCase> {};

TEST_P(ComplexGalleryTest, MatchesTheGolden)
{
    const GalleryCase c = GetParam();
    QPixmapCache::clear();
    ASSERT_TRUE(vftest::useGalleryStyle(makeStyle(c.style), c.scale));
    const auto page = vftest::complexGallery(c.scale);
    const QImage grab = vftest::grabPage(*page);
    EXPECT_TRUE(vftest::matchesGolden(
        grab,
        vftest::goldenPath(QStringLiteral("styles"),
                           vftest::goldenName(QLatin1String(c.style), c.scale, QStringLiteral("complex"))),
        textTolerance));
}

INSTANTIATE_TEST_SUITE_P(Styles, ComplexGalleryTest,
                         ::testing::Values(GalleryCase{"ZenfaStyle", 1.0}, GalleryCase{"ZenfaStyle", 1.5},
                                           GalleryCase{"ZenfaStyle", 2.0}, GalleryCase{"DarkStyle", 1.0},
                                           GalleryCase{"DarkStyle", 1.5}, GalleryCase{"DarkStyle", 2.0},
                                           GalleryCase{"MidStyle", 1.0}, GalleryCase{"MidStyle", 1.5},
                                           GalleryCase{"MidStyle", 2.0}),
                         [](const ::testing::TestParamInfo<GalleryCase>& info) {
                             return std::string(info.param.style) + "_" +
                                    std::to_string(int(info.param.scale * 10));
                         });

class SlidersGalleryTest : public vftest::StyleFixture {};

TEST_F(SlidersGalleryTest, LegacyStyleMatchesTheGolden)
{
    QPixmapCache::clear();
    ASSERT_TRUE(vftest::useGalleryStyle(new Style::ZenfaOldStyle, 1.0));
    const auto page = vftest::slidersGallery();
    EXPECT_TRUE(vftest::matchesGolden(
        vftest::grabPage(*page),
        vftest::goldenPath(QStringLiteral("styles"), vftest::goldenName(QStringLiteral("ZenfaOldStyle"), 1.0,
                                                                        QStringLiteral("sliders"))),
        textTolerance));
}

} // namespace
