// The default style as a user sees it: the "controls", "elements" and "complex" galleries under
// ModernGray and ModernStyle at scales 1, 1.5 and 2, against the goldens of this folder.

#include "styles/ModernGray.h"
#include "styles/ModernStyle.h"
#include "support/ModernGalleryGroup.h"
#include "support/StyleFixture.h"
#include "support/StyleGallery.h"

#include <QPixmapCache>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace Style = Zenfa::Style;

namespace {

// Text, rings and the rounded shapes are antialiased (grey); the allowance of 2 per channel covers
// the rasteriser's rounding of their edges on another build of the same toolkit and font.
constexpr int textTolerance = 2;

struct GalleryCase {
    const char* style;
    double scale;
    const char* group;
};

std::unique_ptr<vftest::GalleryPage> buildGroup(const std::string& group, double scale)
{
    if (group == "controls")
        return vftest::controlsGallery(scale);
    if (group == "elements")
        return vftest::elementsGallery(scale);
    return vftest::complexGallery(scale);
}

class ModernGalleryTest : public vftest::StyleFixture, public ::testing::WithParamInterface<GalleryCase> {};

TEST_P(ModernGalleryTest, MatchesTheGolden)
{
    const GalleryCase c = GetParam();
    QPixmapCache::clear();
    Style::ModernStyle* style =
        std::string(c.style) == "ModernGray" ? new Style::ModernGray : new Style::ModernStyle;
    ASSERT_TRUE(vftest::useGalleryStyle(style, c.scale));
    const auto page = buildGroup(c.group, c.scale);
    const QImage grab = vftest::grabPage(*page);
    EXPECT_TRUE(vftest::matchesGolden(
        grab,
        vftest::goldenPath(QStringLiteral("styles"),
                           vftest::goldenName(QLatin1String(c.style), c.scale, QLatin1String(c.group))),
        textTolerance));
}

std::vector<GalleryCase> cases()
{
    std::vector<GalleryCase> all;
    for (const char* group : {"controls", "elements", "complex"})
        for (const char* style : {"ModernGray", "ModernStyle"})
            for (double scale : {1.0, 1.5, 2.0})
                all.push_back({style, scale, group});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Styles, ModernGalleryTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<GalleryCase>& info) {
                             return std::string(info.param.style) + "_" + info.param.group + "_" +
                                    std::to_string(int(info.param.scale * 10));
                         });

} // namespace
