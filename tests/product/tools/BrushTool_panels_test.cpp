// The docked panels of the restore brush and the smudge tool as a user sees them.

#include "product/tools/BrushTool.h"
#include "support/QtApplication.h"
#include "support/StyleGallery.h"

#include <QApplication>
#include <QStyleFactory>

#include <gtest/gtest.h>

namespace {

TEST(BrushToolPanels, PicturesOfTheRestoreAndSmudgePanels)
{
    vftest::offscreenApplication<QApplication>();
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    struct Case {
        int role;
        int maxSize, size, hardness, strength;
        const char* golden;
    };
    // The product window's default maps of the two roles.
    for (const Case c : {Case{7, 1000, 100, 50, 100, "BrushTool-restore.png"},
                         Case{8, 300, 100, 50, 50, "BrushTool-smudge.png"}}) {
        SCOPED_TRACE(c.golden);
        Zenfa::BrushTool tool;
        tool.ToolId = c.role;
        tool.SetParams({{"maxSize", c.maxSize},
                        {"penSize", c.size},
                        {"brushHard", c.hardness},
                        {"penOpacity", c.strength}});
        QWidget* panel = tool.ParamsUI();
        panel->setAttribute(Qt::WA_DontShowOnScreen);
        panel->resize(240, panel->sizeHint().height());
        EXPECT_TRUE(vftest::matchesGolden(vftest::grabPage(*panel), vftest::goldenPath("product/tools", c.golden)));
    }
}

} // namespace
