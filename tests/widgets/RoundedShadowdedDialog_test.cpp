// The lighter frameless dialog: its buttons by flags and places, minimise, maximise and restore
// at two interface scales, dragging, and its pictures normal and minimised.

#include "widgets/RoundedShadowdedDialog.h"

#include "styles/StyleRegistry.h"
#include "support/QtPrint.h"
#include "support/StyleFixture.h"

// The gallery header names the program's style class without its namespace.
#include "styles/ZenfaStyle.h"
using Zenfa::Style::ZenfaStyle;
#include "support/StyleGallery.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using Zenfa::GUI::RoundedShadowdedDialog;

namespace {

// Checks the frameless dialog from outside: tests build it with button flags, send mouse and key
// events, and compare geometry, window state, result or pictures. Buttons are found by their icon
// property, as the dialog is not asked for them directly. Where sizes or pictures depend on the
// interface scale, useStyle runs before the dialog is built. The others take the style the fixture
// provides.
class RoundedDialogTest : public vftest::StyleFixture {
protected:
    // A failed assertion here ends only this function; the calling test goes on.
    void useStyle(double scale = 1.0)
    {
        ASSERT_TRUE(vftest::useGalleryStyle(Zenfa::Style::createStyle(QStringLiteral("ModernGray")), scale));
    }
};

// Despite the parameter's name the whole property must match, not just its beginning. The result
// is null when no button carries the icon, so callers that are unsure test it first.
QToolButton* buttonWithIcon(const QWidget& d, const char* prefix)
{
    for (QToolButton* b : d.findChildren<QToolButton*>())
        if (b->property("zenfaIcon").toString() == QLatin1String(prefix))
            return b;
    return nullptr;
}

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

TEST_F(RoundedDialogTest, ButtonsByFlagsAtTheirPlaces)
{
    for (double scale : {1.0, 1.5}) {
        useStyle(scale);
        RoundedShadowdedDialog d(nullptr, 0x7);
        EXPECT_EQ(d.windowFlags(), Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
        // The margins stay the same at both scales, whereas the button sizes and places below are
        // scaled.
        EXPECT_EQ(d.contentsMargins(), QMargins(3, 3, 20, 20));
        EXPECT_EQ(d.layout()->contentsMargins(), QMargins(0, 25, 0, 0));
        d.resize(320, 200);
        d.show();
        const QRect r = d.contentsRect();
        // Scaled sizes are cut off, not rounded: 15 * 1.5 = 22.5 gives 22, and 23 * 1.5 = 34.5
        // gives 34.
        const int side = int(15 * scale);
        const int top = r.y() + int(6 * scale);
        struct Expect {
            const char* prefix;
            int fromRight;
        };
        for (const Expect& e : {Expect{"skin/top-icon-minw", 69}, Expect{"skin/top-icon-maxw", 46},
                                Expect{"skin/top-icon-closew", 23}}) {
            QToolButton* b = buttonWithIcon(d, e.prefix);
            ASSERT_NE(b, nullptr) << e.prefix;
            // QRect::right() is the last pixel inside, hence the + 1. At scale 1 a 320 wide dialog
            // has its contents from 3 to 299, so the close button starts at 299 - 23 + 1 = 277,
            // with its top at 3 + 6 = 9.
            EXPECT_EQ(b->geometry(), QRect(r.right() - int(e.fromRight * scale) + 1, top, side, side))
                << e.prefix;
        }
        EXPECT_EQ(d.centralWidget()->geometry(), d.layout()->contentsRect());
    }
    // Flag 0x4 alone leaves just the close button, where 0x7 gave all three.
    RoundedShadowdedDialog closeOnly(nullptr, 0x4);
    EXPECT_EQ(closeOnly.findChildren<QToolButton*>().size(), 1);
    EXPECT_NE(buttonWithIcon(closeOnly, "skin/top-icon-closew"), nullptr);
}

TEST_F(RoundedDialogTest, MinimiseMaximiseAndRestoreAtTwoScales)
{
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        useStyle(scale);
        RoundedShadowdedDialog d(nullptr, 0x7);
        d.setGeometry(60, 70, 320, 200);
        d.show();
        QToolButton* minimize = buttonWithIcon(d, "skin/top-icon-minw");
        QToolButton* maximize = buttonWithIcon(d, "skin/top-icon-maxw");

        QTest::mouseClick(minimize, Qt::LeftButton);
        EXPECT_TRUE(d.isMinimized());
        // Minimising fixes the height by making minimum and maximum equal: 48 at scale 1, 72 at
        // scale 1.5.
        EXPECT_EQ(d.minimumHeight(), int(48 * scale));
        EXPECT_EQ(d.maximumHeight(), int(48 * scale));
        EXPECT_EQ(d.height(), int(48 * scale));
        // The same button undoes its own action, so a second click restores.
        QTest::mouseClick(minimize, Qt::LeftButton);
        EXPECT_FALSE(d.isMinimized());
        // The height before minimising returns as the new minimum, and the maximum opens up to the
        // height of the screen's available area.
        EXPECT_EQ(d.minimumHeight(), 200);
        EXPECT_EQ(d.maximumHeight(), available().height());

        QTest::mouseClick(maximize, Qt::LeftButton);
        EXPECT_TRUE(d.isMaximized());
        const QRect full = available().adjusted(3, 3, 20, 20);
        EXPECT_EQ(d.geometry(), full);
        EXPECT_EQ(d.maximumHeight(), full.height());
        QTest::mouseClick(maximize, Qt::LeftButton);
        EXPECT_FALSE(d.isMaximized());
        // Restoring keeps the 320 by 200 size but not the old position at 60, 70; the dialog is
        // centred on the available area instead.
        QRect restored(0, 0, 320, 200);
        restored.moveCenter(available().center());
        EXPECT_EQ(d.geometry(), restored);
        EXPECT_EQ(d.minimumHeight(), 200);
        EXPECT_EQ(d.maximumHeight(), available().height());
    }
}

TEST_F(RoundedDialogTest, EscapeAndCloseButtonReject)
{
    for (bool escape : {false, true}) {
        RoundedShadowdedDialog d(nullptr, 0x4);
        d.resize(200, 120);
        // The dialog is shown and not executed, so no nested event loop blocks the test and the
        // input can be sent right after.
        d.show();
        if (escape)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            QTest::mouseClick(buttonWithIcon(d, "skin/top-icon-closew"), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
}

TEST_F(RoundedDialogTest, BodyDragMovesTheDialog)
{
    RoundedShadowdedDialog d(nullptr, 0x4);
    d.setGeometry(100, 100, 200, 120);
    d.show();
    QTest::mousePress(&d, Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_EQ(d.cursor().shape(), Qt::ClosedHandCursor);
    // The event is built by hand so that it carries both the global position and the held left
    // button. The press was at 150, 110 on the screen and the move is at 160, 130, so the dialog
    // travels by 10, 20 from 100, 100 to 110, 120.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 30), QPointF(160, 130), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&d, &move);
    EXPECT_EQ(d.pos(), QPoint(110, 120));
    QTest::mouseRelease(&d, Qt::LeftButton, {}, QPoint(60, 30));
    // The closed hand lasts only as long as the drag.
    EXPECT_EQ(d.cursor().shape(), Qt::ArrowCursor);
}

QImage render(QWidget& d)
{
    QImage image(d.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Without the DrawWindowBackground flag Qt does not fill the background first, so pixels the
    // dialog leaves unpainted stay transparent in the picture.
    d.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST_F(RoundedDialogTest, LooksLikeItsGoldensNormalAndMinimised)
{
    useStyle();
    RoundedShadowdedDialog d(nullptr, 0x7);
    d.setWindowTitle(QStringLiteral("Attention"));
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(QStringLiteral("Central layout")));
    d.setCentralLayout(column);
    d.resize(240, 140);
    d.show();
    EXPECT_TRUE(vftest::matchesGolden(
        render(d),
        vftest::goldenPath("widgets", vftest::goldenName("ModernGray", 1, "RoundedShadowdedDialog")), 8));
    // The same dialog is minimised for the second picture, and render sizes its image anew from
    // the current height.
    QTest::mouseClick(buttonWithIcon(d, "skin/top-icon-minw"), Qt::LeftButton);
    EXPECT_TRUE(vftest::matchesGolden(
        render(d),
        vftest::goldenPath("widgets",
                           vftest::goldenName("ModernGray", 1, "RoundedShadowdedDialog-minimised")),
        8));
}

} // namespace
