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
#include <vector>

namespace Style = Zenfa::Style;

namespace {

// Only the text and the radio buttons' rings are antialiased (grey). Repeated runs here gave
// identical pictures; the allowance of 2 per channel covers the rasteriser's rounding of glyph and
// ring edges on another build of the same toolkit and font, and nothing wider.
constexpr int textTolerance = 2;

struct GalleryCase {
    const char* style;
    double scale;
    const char* group;
};

Style::ZenfaStyle* makeStyle(const std::string& name)
{
    if (name == "DarkStyle")
        return new Style::DarkStyle;
    if (name == "MidStyle")
        return new Style::MidStyle;
    return new Style::ZenfaStyle;
}

// Each group under each classic style at each scale.
std::vector<GalleryCase> galleryCases()
{
    std::vector<GalleryCase> cases;
    for (const char* group : {"elements", "complex"})
        for (const char* style : {"ZenfaStyle", "DarkStyle", "MidStyle"})
            for (double scale : {1.0, 1.5, 2.0})
                cases.push_back({style, scale, group});
    return cases;
}

class GalleryTest : public vftest::StyleFixture, public ::testing::WithParamInterface<GalleryCase> {};

TEST_P(GalleryTest, MatchesTheGolden)
{
    const GalleryCase c = GetParam();
    QPixmapCache::clear();
    ASSERT_TRUE(vftest::useGalleryStyle(makeStyle(c.style), c.scale));
    const std::string group = c.group;
    const auto page = group == "complex" ? vftest::complexGallery(c.scale) : vftest::elementsGallery(c.scale);
    const QImage grab = vftest::grabPage(*page);
    EXPECT_TRUE(vftest::matchesGolden(
        grab,
        vftest::goldenPath(QStringLiteral("styles"),
                           vftest::goldenName(QLatin1String(c.style), c.scale, QLatin1String(c.group))),
        textTolerance));
}

INSTANTIATE_TEST_SUITE_P(Styles, GalleryTest, ::testing::ValuesIn(galleryCases()),
                         [](const ::testing::TestParamInfo<GalleryCase>& info) {
                             return std::string(info.param.group) + "_" + info.param.style + "_" +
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
