// The curves editor with its gradient strips as a user sees it under Fusion: a histogram behind
// the grid, a bent spline curve and a freehand curve drawn by pointer in pen mode.

#include "styles/ZenfaStyle.h"
#include "support/AppEnvironment.h"
#include "support/EventWait.h"
#include "support/QtApplication.h"

// The gallery helper names the program's style class without its namespace.
using Zenfa::Style::ZenfaStyle;

#include "support/StyleGallery.h"
#include "widgets/CurvesWidget.h"
#include "widgets/GradientWidget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vftest::GalleryPage;
using Zenfa::GUI::CurvesWidget;
using Zenfa::GUI::GradientWidget;

class CurvesWidgetGalleryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vftest::offscreenApplication<QApplication>();
        ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    }
    vftest::AppEnvironment env;
};

// Grey histogram bars of a smooth two-hump distribution, bottom up.
QPixmap histogram(int size)
{
    QPixmap image(size, size);
    image.fill(QColor(250, 250, 250));
    QPainter painter(&image);
    painter.setPen(QColor(200, 200, 200));
    for (int x = 0; x < size; ++x) {
        const double u = x / double(size - 1);
        const double v =
            0.8 * std::exp(-std::pow((u - 0.3) / 0.12, 2)) + 0.5 * std::exp(-std::pow((u - 0.75) / 0.1, 2));
        painter.drawLine(x, size - 1, x, size - 1 - int(v * (size - 1)));
    }
    return image;
}

TEST_F(CurvesWidgetGalleryTest, EditorInPenModeOverAHistogram)
{
    GalleryPage page(QSize(300, 300));
    auto* editor = new CurvesWidget;
    editor->SetPenTickInterval(3600 * 1000);
    const int fw = editor->frameWidth();
    const int side = 256 + 2 * fw;
    page.place(editor, QRect(24, 10, side, side));
    auto* vertical = page.place(new GradientWidget, QRect(8, 10 + fw, 12, 256));
    vertical->setFrameShape(QFrame::Box);
    auto* horizontal = page.place(new GradientWidget, QRect(24 + fw, 14 + side, 256, 12));
    horizontal->setFrameShape(QFrame::Box);
    editor->SetBackground(histogram(256));

    const int bent = editor->AddCurve(QColor(220, 30, 30), false);
    editor->SetCurvePoints(bent, {{0, 0}, {0.3f, 0.5f}, {0.7f, 0.6f}, {1, 1}});
    const int pen = editor->AddCurve(QColor(20, 60, 200), true);
    editor->SetCurveMode(pen, 1);
    page.show();
    vftest::processEventsUntil(100);

    // A freehand stroke across the middle. The page is never on screen, so the events go to the
    // editor directly.
    const auto at = [&](int c, int r) { return QPointF(fw + c, fw + 255 - r); };
    const auto send = [&](QEvent::Type type, QPointF p, Qt::MouseButtons held) {
        QMouseEvent event(type, p, editor->mapToGlobal(p.toPoint()), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &event);
    };
    send(QEvent::MouseButtonPress, at(60, 60), Qt::LeftButton);
    for (int c = 60; c <= 200; c += 5)
        send(QEvent::MouseMove, at(c, 60 + int(40 * std::sin((c - 60) / 25.0)) + (c - 60) / 2),
             Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at(200, 130), Qt::NoButton);
    ASSERT_FALSE(editor->GetCurve(pen)->tableFollowsPoints);
    vftest::processEventsUntil(50);
    EXPECT_TRUE(vftest::matchesGolden(
        vftest::grabPage(page), vftest::goldenPath(QStringLiteral("widgets"),
                                                   vftest::goldenName(QStringLiteral("Fusion"), 1,
                                                                      QStringLiteral("curves-editor-pen")))));
}

} // namespace
