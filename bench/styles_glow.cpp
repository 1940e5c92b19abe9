// The soft glow of a hovered 120 x 32 text-only tool button at interface scales 1, 2 and 3 (glow
// radius R = 5, 10 and 15): the style's glow, the literal rule it must equal pixel for pixel
// (W x H x R^2 steps), and the toolkit's QGraphicsDropShadowEffect with blur radius R and offset 0
// on the same text, in the same run. The goal is the style's glow ahead of the effect at scales 2
// and 3.
//
// The same glow as the default style draws it: a hovered text-only tool button of the plain shape
// painted whole through ModernGray (panel, glow of its own text picture, text), against the same
// effect.
//
// The modern styles' drop-down arrow drawn lightened (drawLightenedPixmap: cache look-up, image
// conversion and the per-pixel lightening at every paint) against drawPixmap of a ready pixmap;
// the ratio of the two is the price of lightening at paint time.

#include "bench/BenchApplication.h"
#include "styles/ModernGray.h"
#include "styles/TextGlow.h"
#include "tests/support/LiteralTextGlow.h"

#include <QApplication>
#include <QFont>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleOption>
#include <QToolButton>

#include <benchmark/benchmark.h>

namespace {

// The text picture the style glows: the button's size at the scale, grown by R on every side,
// with its label in the scaled golden font.
QImage buttonText(int scale)
{
    vfbench::programApplication();
    const int R = 5 * scale;
    QImage text(120 * scale + 2 * R, 32 * scale + 2 * R, QImage::Format_ARGB32);
    text.fill(Qt::transparent);
    QPainter painter(&text);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12 * scale);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(text.rect(), Qt::AlignCenter, QStringLiteral("Glow text"));
    return text;
}

void BM_TextGlow(benchmark::State& state)
{
    const int scale = int(state.range(0));
    const QImage text = buttonText(scale);
    for (auto _ : state)
        benchmark::DoNotOptimize(Zenfa::Style::textGlow(text, 5 * scale, QColor(255, 200, 0)));
}

void BM_TextGlowLiteralRule(benchmark::State& state)
{
    const int scale = int(state.range(0));
    const QImage text = buttonText(scale);
    for (auto _ : state)
        benchmark::DoNotOptimize(vftest::literalGlow(text, 5 * scale, QColor(255, 200, 0)));
}

// The effect renders through a scene into a picture of the same size, as a widget's paint would.
void BM_DropShadowEffect(benchmark::State& state)
{
    const int scale = int(state.range(0));
    const QImage text = buttonText(scale);
    QGraphicsScene scene;
    auto* item = scene.addPixmap(QPixmap::fromImage(text));
    auto* effect = new QGraphicsDropShadowEffect;
    effect->setBlurRadius(5 * scale);
    effect->setOffset(0, 0);
    effect->setColor(QColor(255, 200, 0));
    item->setGraphicsEffect(effect);
    QImage out(text.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        out.fill(Qt::transparent);
        QPainter painter(&out);
        scene.render(&painter, QRectF(out.rect()), QRectF(text.rect()));
        painter.end();
        benchmark::DoNotOptimize(out.constBits());
    }
}

void BM_ModernToolButtonGlow(benchmark::State& state)
{
    vfbench::programApplication();
    const int scale = int(state.range(0));
    auto* style = new Zenfa::Style::ModernGray;
    style->setScaleFactor(scale);
    QApplication::setStyle(style);
    QToolButton button;
    button.setProperty("zenfaShape", QStringLiteral("None"));
    button.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QStyleOptionToolButton tool;
    tool.rect = QRect(0, 0, 120 * scale, 32 * scale);
    tool.state = QStyle::State_Enabled | QStyle::State_MouseOver;
    tool.subControls = QStyle::SC_ToolButton;
    tool.toolButtonStyle = Qt::ToolButtonTextOnly;
    tool.text = QStringLiteral("Glow text");
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12 * scale);
    tool.font = font;
    QImage canvas(tool.rect.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        style->drawComplexControl(QStyle::CC_ToolButton, &tool, &painter, &button);
        painter.end();
        benchmark::DoNotOptimize(canvas.constBits());
    }
}

const QString& arrowPath()
{
    static const QString path = QStringLiteral(":/Styles/ModernGray/components/arrow_down-normal.svg");
    return path;
}

// The arrow at the scale, drawn as the drop-down element draws it: lightened by half again.
void BM_DrawLightenedPixmap(benchmark::State& state)
{
    vfbench::programApplication();
    auto* style = new Zenfa::Style::ModernGray;
    style->setScaleFactor(double(state.range(0)));
    QApplication::setStyle(style);
    QPixmapCache::clear();
    QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    for (auto _ : state)
        Zenfa::Style::ModernStyle::drawLightenedPixmap(&painter, arrowPath(), 150, 32, 32);
    painter.end();
    benchmark::DoNotOptimize(canvas.constBits());
}

void BM_DrawReadyPixmap(benchmark::State& state)
{
    vfbench::programApplication();
    auto* style = new Zenfa::Style::ModernGray;
    style->setScaleFactor(double(state.range(0)));
    QApplication::setStyle(style);
    QPixmapCache::clear();
    // What a paint would draw if the lightened arrow were made once, ahead.
    QImage prepared(32, 32, QImage::Format_ARGB32_Premultiplied);
    prepared.fill(Qt::transparent);
    {
        QPainter p(&prepared);
        Zenfa::Style::ModernStyle::drawLightenedPixmap(&p, arrowPath(), 150, 16, 16);
    }
    const QPixmap ready = QPixmap::fromImage(prepared);
    QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    for (auto _ : state)
        painter.drawPixmap(16, 16, ready);
    painter.end();
    benchmark::DoNotOptimize(canvas.constBits());
}

} // namespace

BENCHMARK(BM_TextGlow)->ArgName("scale")->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextGlowLiteralRule)->ArgName("scale")->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DropShadowEffect)->ArgName("scale")->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModernToolButtonGlow)->ArgName("scale")->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawLightenedPixmap)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawReadyPixmap)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
