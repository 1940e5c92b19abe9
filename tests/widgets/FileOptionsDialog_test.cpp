// The frameless dialog with its own title bar: title-bar elements by flags, the resize zones, an
// edge dragged against the minimum size, maximise and restore, the title's place, and pictures.
// The bundle beside this file holds application icons of 16, 24 and 48 pixels (no 32).

// Mouse events go through the platform layer, which keeps the pressed buttons, so that a drag
// reaches the dialog as a real one does.
#define QTEST_QPA_MOUSE_HANDLING

#include "widgets/FileOptionsDialog.h"

#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "styles/StyleRegistry.h"
#include "styles/ZenfaStyle.h"
#include "support/QtPrint.h"
#include "support/StyleFixture.h"

// The gallery header names the program's style class without its namespace.
#include "styles/ZenfaStyle.h"
using Zenfa::Style::ZenfaStyle;
#include "support/StyleGallery.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

using Zenfa::GUI::FileOptionsDialog;

namespace {

class FileOptionsDialogTest : public vftest::StyleFixture {
protected:
    // Returns void because ASSERT_TRUE leaves the function by a plain return; a failure therefore
    // ends this helper and not the test that called it.
    void useStyle(const char* name, double scale = 1.0)
    {
        ASSERT_TRUE(vftest::useGalleryStyle(Zenfa::Style::createStyle(QLatin1String(name)), scale));
    }
};

// The close and maximise buttons by the place their left edge takes.
QList<QToolButton*> titleButtons(const FileOptionsDialog& d)
{
    // Only direct children count, which keeps out tool buttons nested deeper in the dialog. They
    // come in child order: where both exist, the tests below take value(0) as close and value(1)
    // as maximise; value() gives null for a button that is not there.
    return d.findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
}

TEST_F(FileOptionsDialogTest, FramelessTranslucentWindowWithShadowMargins)
{
    FileOptionsDialog d(nullptr, 0x1D);
    // The whole set of window flags is compared, so an extra hint fails as well as a missing one.
    EXPECT_EQ(d.windowFlags(), Qt::Window | Qt::FramelessWindowHint);
    EXPECT_TRUE(d.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(d.testAttribute(Qt::WA_Hover));
    EXPECT_FALSE(d.autoFillBackground());
    // These margins set the contents rectangle that the later tests count from: a dialog of 300 x
    // 200 has contents of 288 x 188 starting at (3, 3).
    EXPECT_EQ(d.contentsMargins(), QMargins(3, 3, 9, 9));
}

TEST_F(FileOptionsDialogTest, TitleButtonsFollowTheFlagsAtTheirPlaces)
{
    for (double scale : {1.0, 1.5}) {
        useStyle("ModernGray", scale);
        struct Case {
            uint flags;
            // Left edges counted from the contents' right edge: close, maximise (0: none).
            int closeFromRight;
            int maximizeFromRight;
        };
        // In these cases the close button comes with bit 0x10 and the maximise button with bit
        // 0x40. Maximise alone takes the place next to the edge, 24 from the right; beside a close
        // button it moves to 48.
        for (const Case& c : {Case{0x1D, 24, 0}, Case{0x1F, 24, 0}, Case{0x50, 24, 48}, Case{0x40, 0, 24},
                              Case{0x0F, 0, 0}}) {
            SCOPED_TRACE(testing::Message() << "flags " << c.flags << " scale " << scale);
            FileOptionsDialog d(nullptr, c.flags);
            d.resize(300, 200);
            d.show();
            const QRect r = d.contentsRect();
            // Sizes are scaled and then cut to whole pixels: at scale 1.5 the side is 24 and the
            // top lies 9 below the contents' top.
            const int side = int(16 * scale);
            const int top = r.y() + int(6 * scale);
            const QList<QToolButton*> found = titleButtons(d);
            EXPECT_EQ(found.size(), (c.closeFromRight ? 1 : 0) + (c.maximizeFromRight ? 1 : 0));
            QList<QRect> expected;
            if (c.closeFromRight)
                expected << QRect(r.right() - int(c.closeFromRight * scale) + 1, top, side, side);
            if (c.maximizeFromRight)
                expected << QRect(r.right() - int(c.maximizeFromRight * scale) + 1, top, side, side);
            for (QToolButton* b : found) {
                // Matched against either expected place, so the order of the buttons does not
                // matter here; the count checked above catches a missing or extra one.
                EXPECT_TRUE(expected.contains(b->geometry()))
                    << b->geometry().x() << "," << b->geometry().y() << " " << b->geometry().width();
                // A click on a title button must not take the keyboard focus away from the
                // dialog's contents.
                EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
                EXPECT_EQ(b->property("zenfaShape").toString(), QStringLiteral("None"));
            }
        }
    }
}

TEST_F(FileOptionsDialogTest, CloseButtonClosesAndEscapeRejects)
{
    for (bool escape : {false, true}) {
        FileOptionsDialog d(nullptr, 0x1D);
        d.resize(300, 200);
        d.show();
        ASSERT_TRUE(d.isVisible());
        if (escape) {
            QTest::keyClick(&d, Qt::Key_Escape);
            EXPECT_EQ(d.result(), QDialog::Rejected);
        } else {
            // With these flags the close button is the only title button, so value(0) is the right
            // one.
            QTest::mouseClick(titleButtons(d).value(0), Qt::LeftButton);
        }
        EXPECT_FALSE(d.isVisible());
    }
}

TEST_F(FileOptionsDialogTest, ResizeZonesAsHitPoints)
{
    // A 300 x 200 dialog: contents (3, 3)-(290, 190); the right and bottom zones begin 10 pixels
    // before the contents' width and height, counted from the dialog's own left and top.
    struct Point {
        QPoint at;
        int zone;
        Qt::CursorShape cursor;
    };
    // The left zone covers x 3 to 12, so 12 hits and 13 misses. The right one starts at 288 - 10 =
    // 278, so 278 hits and 277 misses. Where two edges meet, the corner has a zone of its own. The
    // points at x 1, x 295 and y 195 lie in the shadow margins and hit nothing.
    const Point points[] = {
        {{5, 100}, 1, Qt::SizeHorCursor},   {{12, 100}, 1, Qt::SizeHorCursor},
        {{13, 100}, 0, Qt::ArrowCursor},    {{150, 5}, 2, Qt::SizeVerCursor},
        {{285, 100}, 3, Qt::SizeHorCursor}, {{278, 100}, 3, Qt::SizeHorCursor},
        {{277, 100}, 0, Qt::ArrowCursor},   {{150, 185}, 4, Qt::SizeVerCursor},
        {{5, 5}, 5, Qt::SizeFDiagCursor},   {{285, 5}, 6, Qt::SizeBDiagCursor},
        {{5, 185}, 7, Qt::SizeBDiagCursor}, {{285, 185}, 8, Qt::SizeFDiagCursor},
        {{150, 100}, 0, Qt::ArrowCursor},   {{1, 100}, 0, Qt::ArrowCursor},
        {{295, 100}, 0, Qt::ArrowCursor},   {{150, 195}, 0, Qt::ArrowCursor},
    };
    for (uint flags : {0x1Fu, 0x1Du}) {
        // One dialog serves all the points, so each miss also shows that the zone and cursor of
        // the hit before it were cleared, as at x 13 straight after x 12.
        FileOptionsDialog d(nullptr, flags);
        d.resize(300, 200);
        for (const Point& p : points) {
            SCOPED_TRACE(testing::Message() << "flags " << flags << " at " << p.at.x() << "," << p.at.y());
            const bool resizable = flags & FileOptionsDialog::Resizable;
            const int zone = resizable ? p.zone : 0;
            // hitTest does more than answer: it also stores the zone and sets the cursor, so the
            // two checks after it depend on this call.
            EXPECT_EQ(d.hitTest(p.at), zone != 0);
            EXPECT_EQ(d.resizeZone(), zone);
            EXPECT_EQ(d.cursor().shape(), resizable ? p.cursor : Qt::ArrowCursor);
        }
    }
}

TEST_F(FileOptionsDialogTest, EdgeDraggedAgainstTheMinimumSizePullsThePointerBack)
{
    struct Case {
        const char* name;
        // The press is in the dialog's own coordinates and "by" is the movement from there; the
        // geometry and the pointer are in screen coordinates.
        QPoint press;
        QPoint by;
        QRect geometry;
        // Where the pointer is put back; none when no limit stopped the edge.
        std::optional<QPoint> pointer;
    };
    // The dialog starts at (100, 100), 600 x 400, with a minimum of 500 x 350: above what its
    // contents need under any of the program's styles, so that only the set minimum stops an edge.
    const Case cases[] = {
        {"right edge left", {585, 100}, {-200, 0}, {100, 100, 500, 400}, QPoint(585, 200)},
        {"left edge right", {5, 100}, {200, 0}, {200, 100, 500, 400}, QPoint(205, 200)},
        {"bottom edge up", {150, 385}, {0, -120}, {100, 100, 600, 350}, QPoint(250, 435)},
        {"top-left corner inwards", {5, 5}, {150, 150}, {200, 150, 500, 350}, QPoint(205, 155)},
        {"right edge outwards", {585, 100}, {40, 0}, {100, 100, 640, 400}, std::nullopt},
        {"left edge outwards", {5, 100}, {-30, 0}, {70, 100, 630, 400}, std::nullopt},
    };
    // A place where no case expects the pointer to be put. If it is still there after the drag,
    // the dialog did not move it.
    const QPoint away(900, 700);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileOptionsDialog d(nullptr, 0x1F);
        d.setMinimumSize(500, 350);
        d.setGeometry(100, 100, 600, 400);
        d.show();
        // The drag goes through the platform layer, so the window must really be on screen before
        // the press is sent.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        ASSERT_EQ(d.geometry(), QRect(100, 100, 600, 400));
        QCursor::setPos(away);
        // Handles whatever the pointer's jump caused before the press, so that it is not mixed
        // into the drag.
        QApplication::processEvents();
        QTest::mousePress(&d, Qt::LeftButton, {}, c.press);
        EXPECT_NE(d.resizeZone(), 0);
        QTest::mouseMove(&d, c.press + c.by);
        QApplication::processEvents();
        // The edge opposite the dragged one stays put. The right edge moved by -200 would leave a
        // width of 400, so it stops at 500. The left edge moved by 200 stops at x 200, because the
        // right side stays at 700 and the width may not fall below 500.
        EXPECT_EQ(d.geometry(), c.geometry);
        // The pointer keeps its distance to the stopped edge. It was pressed at 585 of 600, 15
        // before the right edge; that edge stops at 100 + 500 = 600 on the screen, so the pointer
        // goes back to 585. A corner is corrected in both directions, which gives (205, 155).
        EXPECT_EQ(QCursor::pos(), c.pointer.value_or(away));
        QTest::mouseRelease(&d, Qt::LeftButton, {}, c.press + c.by);
        // The release itself resets the cursor. In the "right edge outwards" case it happens at x
        // 625, inside the right zone of the widened dialog, which starts at 628 - 10 = 618, and
        // the arrow is still expected.
        EXPECT_EQ(d.cursor().shape(), Qt::ArrowCursor);
    }
}

TEST_F(FileOptionsDialogTest, BodyDragMovesAMovableDialog)
{
    // The two flag sets differ only in bit 0x1, so the different outcome comes from that bit
    // alone.
    for (uint flags : {0x1Du, 0x1Cu}) {
        FileOptionsDialog d(nullptr, flags);
        d.setGeometry(100, 100, 300, 200);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        // The press is in the middle of the dialog, far from the edges, so it starts a move and
        // not a resize.
        QTest::mousePress(&d, Qt::LeftButton, {}, QPoint(150, 100));
        // Built by hand to fix both positions: the global one is the local one plus the dialog's
        // origin (100, 100). Against the press at (150, 100) the pointer moved by (20, 30), so a
        // movable dialog ends at (120, 130). A move names no button of its own, but the held left
        // button must be given.
        QMouseEvent move(QEvent::MouseMove, QPointF(170, 130), QPointF(270, 230), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&d, &move);
        EXPECT_EQ(d.pos(), (flags & FileOptionsDialog::Movable) ? QPoint(120, 130) : QPoint(100, 100))
            << flags;
        QTest::mouseRelease(&d, Qt::LeftButton, {}, QPoint(170, 130));
    }
}

TEST_F(FileOptionsDialogTest, MaximiseFillsTheScreenAndRestoreReturns)
{
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        useStyle("ModernGray", scale);
        FileOptionsDialog d(nullptr, 0x5F);
        // This geometry is what the second click has to bring back exactly.
        d.setGeometry(40, 50, 300, 200);
        d.show();
        QToolButton* maximize = titleButtons(d).value(1);
        ASSERT_NE(maximize, nullptr);
        // Makes sure that the second button really is maximise before it is clicked; the same
        // property then shows the icon swap.
        ASSERT_EQ(maximize->property("zenfaIcon").toString(), QStringLiteral("skin/top-icon-maxw"));
        QTest::mouseClick(maximize, Qt::LeftButton);
        EXPECT_TRUE(d.isMaximized());
        // The top left corner lies 3 pixels inside the available area and the bottom right one 20
        // beyond it. An area of 800 x 600 at (0, 0) gives a dialog at (3, 3) of 817 x 617. The
        // offsets are the same at both scales.
        EXPECT_EQ(d.geometry(), QGuiApplication::primaryScreen()->availableGeometry().adjusted(3, 3, 20, 20));
        EXPECT_EQ(maximize->property("zenfaIcon").toString(), QStringLiteral("skin/top-icon-restoresize"));
        QTest::mouseClick(maximize, Qt::LeftButton);
        EXPECT_FALSE(d.isMaximized());
        EXPECT_EQ(d.geometry(), QRect(40, 50, 300, 200));
        EXPECT_EQ(maximize->property("zenfaIcon").toString(), QStringLiteral("skin/top-icon-maxw"));
    }
}

TEST_F(FileOptionsDialogTest, TitleBarMarginIsAddedOnlyForTitleBarElements)
{
    for (double scale : {1.0, 2.0}) {
        useStyle("ModernGray", scale);
        struct Case {
            uint flags;
            int top;
        };
        // The bits 0x1 and 0x2 alone leave the top margin at 5. Each of the other single bits adds
        // 27 once, 5 + 27 = 32, and several together in 0x1F still add it once. The sum does not
        // grow with the scale.
        for (const Case& c : {Case{0x1, 5}, Case{0x2, 5}, Case{0x20, 32}, Case{0x4, 32}, Case{0x8, 32},
                              Case{0x10, 32}, Case{0x40, 32}, Case{0x1F, 32}}) {
            SCOPED_TRACE(testing::Message() << "flags " << c.flags << " scale " << scale);
            // The layout belongs to no widget, so the margin has to come from the layout and the
            // flags alone.
            QVBoxLayout layout;
            layout.setContentsMargins(4, 5, 6, 7);
            FileOptionsDialog::AddTitleBarMargin(&layout, c.flags);
            EXPECT_EQ(layout.contentsMargins(), QMargins(4, c.top, 6, 7));
        }
    }
    // A null layout must be accepted; the check is simply that the call returns.
    FileOptionsDialog::AddTitleBarMargin(nullptr, 0x20);
}

TEST_F(FileOptionsDialogTest, ApplicationIconStopsAtTheFirstMissingSize)
{
    FileOptionsDialog with(nullptr, 0x4);
    // Sizes 16 and 24 load, 32 is missing, and the search ends there, so the 48 pixel icon is not
    // picked up although it exists.
    EXPECT_EQ(with.appIcon().availableSizes(), (QList<QSize>{QSize(16, 16), QSize(24, 24)}));
    FileOptionsDialog without(nullptr, 0x1B);
    EXPECT_TRUE(without.appIcon().isNull());
}

// The dialog painted into an image, title bar and all.
QImage render(FileOptionsDialog& d)
{
    QImage image(d.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Qt is asked to draw the children but not the window background, so what the dialog leaves
    // unpainted stays transparent in the image.
    d.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST_F(FileOptionsDialogTest, TitleStartsBesideTheIcon)
{
    useStyle("ModernGray");
    for (uint flags : {0x0Cu, 0x08u}) {
        SCOPED_TRACE(flags);
        FileOptionsDialog d(nullptr, flags);
        d.resize(300, 120);
        // Taken from the same dialog before it has a title, so that the title is the only
        // difference between the two pictures.
        const QImage plain = render(d);
        d.setWindowTitle(QStringLiteral("Options"));
        const QImage titled = render(d);

        // The same title painted by hand onto the untitled picture at the expected baseline.
        QImage expected = plain;
        QPainter painter(&expected);
        QFont font = QApplication::font();
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.setPen(Zenfa::Style::customColor(Zenfa::Style::WindowTitle, QColor()));
        const QFontMetrics metrics(font);
        const QRect r = d.contentsRect();
        // With the icon: 8 + 16 + 4 - 1 right of the contents' left; without it, the icon's
        // stand-in ends at 8 - 1 and the title follows 4 further.
        const int x = (flags & FileOptionsDialog::AppIcon) ? r.left() + 8 + 16 + 4 - 1 : 7 + 4;
        // drawText takes the baseline: the line of text is centred in 27 pixels and the ascent
        // added, then the contents' top and 1. A font of height 17 and ascent 13 would give 5 + 13
        // + 3 + 1 = 22.
        painter.drawText(QPoint(x, (27 - metrics.height()) / 2 + metrics.ascent() + r.y() + 1),
                         QStringLiteral("Options"));
        painter.end();
        // Compared pixel by pixel without tolerance, so font, weight, colour and position must all
        // agree.
        EXPECT_EQ(titled, expected);
    }
}

TEST_F(FileOptionsDialogTest, LooksLikeItsGoldens)
{
    useStyle("ModernGray");
    for (uint flags : {0x1Du, 0x1Fu}) {
        FileOptionsDialog d(nullptr, flags);
        d.setWindowTitle(QStringLiteral("Preferences"));
        d.resize(240, 140);
        // Only the hexadecimal digits are turned to upper case, which gives names such as
        // FileOptionsDialog-0x1D; a change to this text makes the test look for another picture.
        const QString group =
            QStringLiteral("FileOptionsDialog-0x%1").arg(QString::number(flags, 16).toUpper());
        EXPECT_TRUE(vftest::matchesGolden(
            render(d), vftest::goldenPath("widgets", vftest::goldenName("ModernGray", 1, group)), 8));
    }
}

} // namespace
