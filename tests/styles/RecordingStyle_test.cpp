// The recording proxy style of the widget and style tests keeps each option as its own type.

#include "support/QtApplication.h"
#include "support/RecordingStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>

#include <gtest/gtest.h>

namespace {

using vftest::RecordingStyle;
using namespace Zenfa::Style;

// The widgets and styles in these tests need a running application object, so each test asks for
// the shared offscreen one before it creates either.
class RecordingStyleTest : public ::testing::Test {
protected:
    void SetUp() override { vftest::offscreenApplication<QApplication>(); }
};

TEST_F(RecordingStyleTest, KeepsAWidgetsOptionsAndTexts)
{
    // setStyle() on a widget does not take ownership, so the test deletes the style itself. That
    // happens last, because the recorded calls read below belong to the style.
    auto* style = new RecordingStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPushButton button(QStringLiteral("Apply"));
    button.setStyle(style);
    button.resize(80, 24);
    QImage image(80, 24, QImage::Format_ARGB32);
    button.render(&image);

    // With an element given, of() narrows the calls to that element; the text check further down
    // passes only the kind and gets every recorded text.
    const auto controls = style->of(RecordingStyle::Control, QStyle::CE_PushButton);
    ASSERT_FALSE(controls.empty());
    const auto* option = controls.front()->as<QStyleOptionButton>();
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->text, QStringLiteral("Apply"));
    EXPECT_EQ(option->rect, QRect(0, 0, 80, 24));
    EXPECT_EQ(controls.front()->widget, &button);

    bool textSeen = false;
    for (const auto* call : style->of(RecordingStyle::ItemText))
        textSeen |=
            call->text == QStringLiteral("Apply") && call->role == QPalette::ButtonText && call->enabled;
    EXPECT_TRUE(textSeen);
    delete style;
}

TEST_F(RecordingStyleTest, CopiesTheProgramsOptionsAsTheirOwnTypes)
{
    // No widget holds this style, so it can live on the stack. The three calls made on it below
    // are found again by position: 0, 1 and 2.
    RecordingStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    ZenfaPolygonToolOption arrow;
    arrow.polygon = QPolygon(QVector<QPoint>{QPoint(1, 2), QPoint(3, 4)});
    DualSliderStyleOption dual;
    dual.rect = QRect(0, 0, 50, 10);
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    style.drawPrimitive(QStyle::PE_CustomBase, &arrow, &painter, nullptr);
    style.drawComplexControl(QStyle::CC_CustomBase, &dual, &painter, nullptr);
    style.pixelMetric(QStyle::PM_ButtonMargin, nullptr, nullptr);

    ASSERT_EQ(style.calls.size(), 3u);
    const auto* keptArrow = style.calls[0].as<ZenfaPolygonToolOption>();
    ASSERT_NE(keptArrow, nullptr);
    EXPECT_EQ(keptArrow->polygon, arrow.polygon);
    // as() has to look at the stored type; a plain pointer cast would return something here too.
    EXPECT_EQ(style.calls[0].as<ZenfaColorButtonOption>(), nullptr) << "another program type";
    ASSERT_NE(style.calls[1].as<DualSliderStyleOption>(), nullptr);
    EXPECT_EQ(style.calls[1].as<DualSliderStyleOption>()->rect, dual.rect);
    EXPECT_EQ(style.calls[2].kind, RecordingStyle::Metric);
    // A call made without an option is still recorded, with a null option.
    EXPECT_EQ(style.calls[2].option, nullptr);
}

} // namespace
