// The text layer's render of a page of text (2000 x 1500 pixels of 12-point DejaVu Sans) into an
// RGBA 8-bit plane, in the same run as the toolkit drawing the same document by its layout into
// one premultiplied QImage: the floor, since the render paints through that layout tile by tile,
// then un-premultiplies and copies the tiles into the plane (goal: within 1.5 times the floor).
// Also the text-on-path layout of 200 glyphs: placing the cached outlines again after a change of
// the path against a full rebuild that shapes the text anew. Items are pixels, and glyphs.

#include "document/NameMapTriple.h"
#include "document/TextLayer.h"
#include "document/TextOnPathLayer.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"

#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <cstdint>
#include <memory>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document;

namespace {

constexpr int kWidth = 2000;
constexpr int kHeight = 1500;

void application()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// Paragraphs of 12-point text at 96 dpi, as wide as the page, until the page is full.
TextLayer::DataHandle page()
{
    application();
    TextLayer::DataHandle data(new TextLayer::sDataHolder);
    data->SetDPI(96.0, 96.0);
    data->TextDocument->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    data->TextDocument->setTextWidth(kWidth);
    data->BoxWidth = kWidth;
    data->BoxHeight = kHeight;
    QString html;
    const QString paragraph = QStringLiteral(
        "<p>The quick brown fox jumps over the lazy dog; <b>bold words</b>, <i>italic words</i> and "
        "<span style=\"color:#c03010\">coloured words</span> fill the line from one side to the other.</p>");
    while (data->TextDocument->size().height() < kHeight) {
        html += paragraph.repeated(3);
        data->TextDocument->setHtml(html);
    }
    data->Plane = PixelPlane(0x201C, TypeU8, ISize(), PixelPlane::ProfilePtr());
    return data;
}

void BM_textRenderToPlane(benchmark::State& state)
{
    const TextLayer::DataHandle data = page();
    QAbstractTextDocumentLayout::PaintContext warm;
    TextLayer::RenderToPlane(*data, RectList(), warm, nullptr);
    for (auto _ : state) {
        QAbstractTextDocumentLayout::PaintContext paint;
        TextLayer::RenderToPlane(*data, RectList(), paint, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
    state.SetLabel("text layer render, 2000 x 1500");
}
BENCHMARK(BM_textRenderToPlane)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same document drawn by its layout into one premultiplied image.
void BM_textToolkitFloor(benchmark::State& state)
{
    const TextLayer::DataHandle data = page();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(data->PaintDevice.dotsPerMeterX());
    image.setDotsPerMeterY(data->PaintDevice.dotsPerMeterY());
    for (auto _ : state) {
        image.fill(0);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        QAbstractTextDocumentLayout::PaintContext paint;
        paint.palette.setBrush(QPalette::All, QPalette::Text, QBrush(Qt::black));
        data->TextDocument->documentLayout()->draw(&painter, paint);
        painter.end();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
    state.SetLabel("QTextDocument drawn into one QImage");
}
BENCHMARK(BM_textToolkitFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// range(0): 1 lays out a copy of the holder each time (a new tag), so the glyphs are shaped again.
void BM_textOnPathLayout(benchmark::State& state)
{
    application();
    const bool rebuild = state.range(0) != 0;
    TextOnPathLayer::sDataHolder data;
    data.FontFamily = QStringLiteral("DejaVu Sans");
    data.FontPointSize = 14;
    data.Text = QStringLiteral("Glyphs along a winding path ").repeated(8).left(200);
    std::vector<QPointF> path;
    for (int i = 0; i <= 40; ++i)
        path.emplace_back(i * 60.0, (i & 1) * 80.0);
    NameMapTriple context;
    data.SetPath(0, path, context);
    int step = 0;
    for (auto _ : state) {
        ++step;
        path.back().setY(double(step & 7));
        if (rebuild) {
            TextOnPathLayer::sDataHolder fresh(data);
            fresh.SetPath(0, path, context);
        } else {
            data.SetPath(0, path, context);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 200);
    state.SetLabel(rebuild ? "full rebuild: shaped and placed" : "path changed: cached outlines placed");
}
BENCHMARK(BM_textOnPathLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
