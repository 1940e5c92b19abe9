// The parameter rows, the angle row and the bevel-less tool button as a user sees them, under
// the toolkit's Fusion style in the golden font, against pictures in this folder.

#include "styles/ZenfaStyle.h"
#include "support/PointerScript.h"
#include "support/QtApplication.h"

// The gallery helper names the program's style class without its namespace.
using Zenfa::Style::ZenfaStyle;

#include "support/StyleGallery.h"
#include "widgets/PowerParam.h"
#include "widgets/ZenfaAngle.h"
#include "widgets/ZenfaAngleParam.h"
#include "widgets/ZenfaParam.h"
#include "widgets/ZenfaParamDouble.h"
#include "widgets/ZenfaToolButtonStyle.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QStyleFactory>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using vftest::GalleryPage;

// Places widgets at fixed spots on a page, gives them set values, and compares a grab of the page
// with a stored picture. The application must exist before a widget or pixmap is made, so SetUp
// creates it first and then installs Fusion. The golden helper turns a group name into the path of
// the picture, so a test names only its group.
class WidgetRowsGalleryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vftest::offscreenApplication<QApplication>();
        ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    }
    static QString golden(const char* group)
    {
        return vftest::goldenPath(QStringLiteral("widgets"),
                                  vftest::goldenName(QStringLiteral("Fusion"), 1, QLatin1String(group)));
    }
};

TEST_F(WidgetRowsGalleryTest, ParameterRows)
{
    // Three rows of 50 with gaps of 8 and a margin of 10 end at 186. Moving a row means changing
    // the page size and the stored picture too.
    GalleryPage page(QSize(268, 186));
    auto* param = page.place(new ZenfaParam, QRect(10, 10, 248, 50));
    param->setText(QStringLiteral("Opacity"));
    param->setRange(0, 100);
    param->setIntValue(65);
    auto* paramDouble = page.place(new ZenfaParamDouble, QRect(10, 68, 248, 50));
    paramDouble->setText(QStringLiteral("Hardness"));
    paramDouble->setRange(5, 150);
    // The double range is a tenth of the integer range at both ends, which puts the value 42 at
    // 4.2.
    paramDouble->setDoubleRange(1, 0.5, 15.0);
    paramDouble->setIntValue(42);
    auto* power = page.place(new PowerParam, QRect(10, 126, 248, 50));
    power->setText(QStringLiteral("Size"));
    power->setRange(1, 5000, 100);
    power->setValue(800);
    EXPECT_TRUE(vftest::matchesGolden(vftest::grabPage(page), golden("rows")));
}

TEST_F(WidgetRowsGalleryTest, AngleRowsAndDials)
{
    GalleryPage page(QSize(221, 214));
    // The first row keeps its initial value. The next two both show 45, so they differ only in
    // being enabled or disabled.
    page.place(new ZenfaAngleParam, QRect(10, 10, 201, 41));
    auto* turned = page.place(new ZenfaAngleParam, QRect(10, 59, 201, 41));
    turned->setValue(45);
    auto* disabled = page.place(new ZenfaAngleParam, QRect(10, 108, 201, 41));
    disabled->setValue(45);
    disabled->setEnabled(false);
    // This row is narrower than the others to leave room for the small dial at its right.
    auto* half = page.place(new ZenfaAngleParam, QRect(10, 157, 140, 41));
    half->setText(QString());
    half->setHalfCircle(true);
    half->setValue(30);
    // A dial too small for its frame shows the frame only.
    auto* tiny = page.place(new Zenfa::GUI::ZenfaAngle, QRect(170, 160, 10, 10));
    tiny->setFrameStyle(QFrame::Box | QFrame::Plain);
    // A 3 pixel frame on both sides leaves 4 of the 10 pixels inside.
    tiny->setLineWidth(3);
    tiny->setValue(45);
    EXPECT_TRUE(vftest::matchesGolden(vftest::grabPage(page), golden("angle")));
}

TEST_F(WidgetRowsGalleryTest, ToolButtonWithoutBevelUpAndPressed)
{
    // QWidget::setStyle does not take ownership. Declared before the page, the style is destroyed
    // after it.
    ZenfaToolButtonStyle style;
    QPixmap off(16, 16), on(16, 16);
    off.fill(Qt::transparent);
    on.fill(Qt::transparent);
    {
        // The extra scope ends the painter before the pixmap is copied into the icon.
        QPainter p(&off);
        p.setPen(QPen(QColor(40, 40, 40), 2));
        p.drawRect(2, 2, 11, 11);
    }
    {
        QPainter p(&on);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(30, 120, 220));
        p.setPen(Qt::NoPen);
        p.drawEllipse(1, 1, 14, 14);
    }
    // The square is the picture for the Off state and the disc the one for On, so the grab shows
    // which of them a button draws.
    QIcon icon;
    icon.addPixmap(off, QIcon::Normal, QIcon::Off);
    icon.addPixmap(on, QIcon::Normal, QIcon::On);

    GalleryPage page(QSize(110, 46));
    QToolButton* buttons[2];
    for (int i = 0; i < 2; ++i) {
        // The buttons start at 10 and 60 and are 40 wide, which leaves a margin of 10 on the 110
        // pixel page.
        buttons[i] = page.place(new QToolButton, QRect(10 + 50 * i, 8, 40, 30));
        buttons[i]->setStyle(&style);
        buttons[i]->setIcon(icon);
    }
    QApplication::processEvents();
    // setDown gives the pressed look without a click, so the state holds still for the grab.
    buttons[1]->setDown(true);
    EXPECT_TRUE(vftest::matchesGolden(vftest::grabPage(page), golden("toolbutton")));
    buttons[1]->setDown(false);
    // A null style puts the buttons back on the application's style, so none of them still refers
    // to the local one when the test ends.
    for (QToolButton* b : buttons)
        b->setStyle(nullptr);
}

} // namespace
