// The SVG reader on generated files held in memory.
//
// BM_ReadDocument: the XML parser on 5,000 paths (groups, styled paths with long path data, a
// style sheet, text and comments): ReadDocument into the item tree against QXmlStreamReader
// reading all its tokens, the same bytes in the same run. Our reader keeps long values in the
// file as ranges; the toolkit decodes every value, but ours builds the whole item tree (an
// allocation per element, attribute map and value), which the token loop does not. Counters:
// "MB_s" for ours, "qt_MB_s" for the toolkit's reader, "vs_qt" (ours over theirs: above 1 means
// ahead).
//
// BM_ReadToRecords and BM_LoadAndComposite: a 5,000-path file (lines, cubics and arcs; solid and
// gradient fills; strokes) against QSvgRenderer parsing the same bytes and drawing them into a
// QImage of the canvas size. Reading to records (XML, walk, records: FileFormatSVG::ReadFile)
// aims to be ahead of the peer's parse and draw ("vs_qt" above 1). The whole load with the
// render graph's composite is set against the peer too, with its split in milliseconds ("xml",
// "walk", "records", "layers", "composite"): every path renders into a plane of its own and the
// render graph blends 5,000 layers, where the peer draws one surface.
//
// Measured (Release, one run on the shared 15-core machine): to records 175 ms against the peer's
// 1,010 ms (5.8 times ahead: XML 3 ms, walk 70 ms, records 81 ms); the whole load and composite
// 8.0 s against 1.0 s (0.12), of which the layers (each path rendered into its own plane) take
// 3.4 s and the render graph's composite of 5,000 layers 4.6 s.
//
// BM_Save: Save of the loaded 5,000-path document into a QBuffer, as a caller drives it (the
// record, ExportDocument, PrepareSaveImage, Save), against the toolkit's QSvgGenerator painting
// the same painter paths with their brushes and pens into a QBuffer. Ours also recognises basic
// shapes, moves shared attributes into the groups, collects the gradients and indents the text.
// The document is loaded once, before the timed loop. Counters: "ms" and "qt_ms" per save,
// "paths_s" for ours, "qt_paths_s" and "vs_qtsvg" (above 1 means ahead).
//
// Measured (Release, one core of the shared 15-core machine at a load average of 5 to 7, runs
// of ten saves, the old and the new writer in turn): 52 to 61 ms against the generator's 71 to
// 75 ms (1.23 to 1.35); before the writer's numbers were printed by integer arithmetic, clean
// text copied whole, the root's children left out of the hoisting's candidate tables, gradients
// found through an index on x and attribute names shared, 104 to 111 ms against 75 to 79 (0.71 to
// 0.74). Of what is left, by the profile: the export into the element tree (path data and
// attribute maps) about a third, the prepared copy and the root's value texts a quarter, the text
// a sixth, and freeing the two trees an eighth; the copy, the hoisting and the shapes tests are
// the work the generator does not do.
//
// Times are the processor time of the whole process.
#include "bench/BenchFormats.h"
#include "bench/BenchMain.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/NameMapTriple.h"
#include "document/RasterLayer.h"
#include "document/SceneGraph.h"
#include "document/ShapesLayer.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/svg/FileFormatSVG.h"
#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/SvgLayers.h"
#include "formats/svg/SvgNodeData.h"
#include "formats/svg/XmlReader.h"

#include <QBrush>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

using namespace Zenfa::Document::FileFormat;

namespace {

QByteArray svgFile()
{
    std::mt19937 random(7);
    QByteArray out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2000\" height=\"1500\" viewBox=\"0 0 2000 "
        "1500\">\n"
        "<style><![CDATA[ .a { fill: #336699; stroke: none } .b { stroke-width: 2 } ]]></style>\n";
    for (int g = 0; g < 100; ++g) {
        out += "<g id=\"g" + QByteArray::number(g) + "\" transform=\"translate(" + QByteArray::number(g * 7) +
               ",3)\">\n<!-- group " + QByteArray::number(g) + " -->\n";
        for (int p = 0; p < 50; ++p) {
            QByteArray d = "M" + QByteArray::number(int(random() % 2000)) + " " +
                           QByteArray::number(int(random() % 1500));
            const int segments = 10 + int(random() % 60);
            for (int s = 0; s < segments; ++s)
                d += " C" + QByteArray::number(int(random() % 2000)) + "," +
                     QByteArray::number(int(random() % 1500)) + " " +
                     QByteArray::number(int(random() % 2000)) + "," +
                     QByteArray::number(int(random() % 1500)) + " " +
                     QByteArray::number(int(random() % 2000)) + "," +
                     QByteArray::number(int(random() % 1500));
            out += "  <path class=\"a b\" id=\"p" + QByteArray::number(g * 50 + p) +
                   "\" style=\"fill-opacity:0.5\" d=\"" + d + " Z\"/>\n";
        }
        out += "  <text x=\"10\" y=\"20\">Label " + QByteArray::number(g) + " &amp; more</text>\n</g>\n";
    }
    out += "</svg>\n";
    return out;
}

const QByteArray& file()
{
    static const QByteArray bytes = svgFile();
    return bytes;
}

double ourSeconds()
{
    return vfbench::seconds([] {
        QBuffer buffer;
        buffer.setData(file());
        buffer.open(QIODevice::ReadOnly);
        SvgFileStruct svg(&buffer);
        const XmlDataPtr root = ReadDocument(svg);
        if (!root || root->GetChildCount() < 2)
            abort();
        benchmark::DoNotOptimize(root);
    });
}

double qtSeconds()
{
    return vfbench::seconds([] {
        QXmlStreamReader reader(file());
        int64_t tokens = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            for (const QXmlStreamAttribute& a : reader.attributes())
                benchmark::DoNotOptimize(a.value());
            ++tokens;
        }
        if (reader.hasError())
            abort();
        benchmark::DoNotOptimize(tokens);
    });
}

void BM_ReadDocument(benchmark::State& state)
{
    double own = 0, qt = 0;
    for (auto _ : state) {
        own += ourSeconds();
        qt += qtSeconds();
    }
    const double mb = file().size() / 1e6 * double(state.iterations());
    state.counters["MB"] = file().size() / 1e6;
    state.counters["MB_s"] = mb / own;
    state.counters["qt_MB_s"] = mb / qt;
    state.counters["vs_qt"] = qt / own;
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

// 5,000 paths on a 1600 x 1200 canvas, a quarter of them gradient-filled, most stroked.
QByteArray layeredFile()
{
    std::mt19937 random(11);
    auto n = [&](int range) { return QByteArray::number(int(random() % uint32_t(range))); };
    QByteArray out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1600\" height=\"1200\">\n<defs>\n";
    for (int g = 0; g < 20; ++g)
        out += "<linearGradient id=\"l" + QByteArray::number(g) +
               "\" gradientUnits=\"userSpaceOnUse\" x1=\"" + n(1600) + "\" y1=\"" + n(1200) + "\" x2=\"" +
               n(1600) + "\" y2=\"" + n(1200) + "\"><stop offset=\"0\" stop-color=\"#" +
               QByteArray::number(int(random() % 0xFFFFFF), 16) + "\"/><stop offset=\"1\" stop-color=\"#" +
               QByteArray::number(int(random() % 0xFFFFFF), 16) + "\"/></linearGradient>\n";
    out += "</defs>\n";
    for (int p = 0; p < 5000; ++p) {
        const int x = int(random() % 1500), y = int(random() % 1100);
        QByteArray d = "M" + QByteArray::number(x) + " " + QByteArray::number(y);
        for (int s = 0; s < 6; ++s) {
            switch ((p + s) % 3) {
            case 0:
                d += " l" + n(60) + " " + n(60);
                break;
            case 1:
                d += " c" + n(40) + "," + n(40) + " " + n(40) + "," + n(40) + " " + n(60) + "," + n(60);
                break;
            default:
                d += " a" + QByteArray::number(5 + int(random() % 30)) + " " +
                     QByteArray::number(5 + int(random() % 30)) + " " + n(90) + " 0 1 " + n(50) + " " + n(50);
            }
        }
        const QByteArray fill = p % 4 == 0
                                    ? "url(#l" + QByteArray::number(p % 20) + ")"
                                    : "#" + QByteArray::number(0x100000 + int(random() % 0xEFFFFF), 16);
        out += "<path d=\"" + d + " z\" fill=\"" + fill + "\"" +
               (p % 3 ? " stroke=\"#202020\" stroke-width=\"" + QByteArray::number(1 + p % 3) + "\"" : "") +
               "/>\n";
    }
    out += "</svg>\n";
    return out;
}

const QByteArray& layered()
{
    static const QByteArray bytes = layeredFile();
    return bytes;
}

double peerSeconds()
{
    return vfbench::seconds([] {
        QSvgRenderer renderer(layered());
        QImage image(1600, 1200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    });
}

void BM_ReadToRecords(benchmark::State& state)
{
    double own = 0, peer = 0;
    for (auto _ : state) {
        own += vfbench::seconds([] {
            QBuffer buffer;
            buffer.setData(layered());
            buffer.open(QIODevice::ReadOnly);
            SvgFileStruct svg(&buffer);
            FileFormatSVG::ReadFile(svg);
            if (svg.rootRecord->children.size() != 5000)
                abort();
        });
        peer += peerSeconds();
    }
    state.counters["ms"] = own * 1e3 / double(state.iterations());
    state.counters["qt_ms"] = peer * 1e3 / double(state.iterations());
    state.counters["vs_qt"] = peer / own;
}
BENCHMARK(BM_ReadToRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadAndComposite(benchmark::State& state)
{
    double xml = 0, walk = 0, records = 0, whole = 0, composite = 0, peer = 0;
    for (auto _ : state) {
        // The split of the reading, stage by stage.
        QBuffer buffer;
        buffer.setData(layered());
        buffer.open(QIODevice::ReadOnly);
        SvgFileStruct svg(&buffer);
        XmlDataPtr root;
        xml += vfbench::seconds([&] { root = ReadDocument(svg); });
        std::vector<StyleRule> rules;
        SvgNodePtr node;
        walk += vfbench::seconds([&] {
            node = svg.BuildNode(root->GetChild("svg"), rules);
            double bounds[4] = {0, 0, 0, 0};
            svg.CollectBounds(node.get(), bounds);
            svg.SizeCanvas(node.get(), bounds);
        });
        records += vfbench::seconds([&] { BuildLayerRecords(svg, *svg.rootRecord, node); });

        Zenfa::Document::DocumentData::ptr_t document;
        whole += vfbench::seconds([&] {
            QBuffer file;
            file.setData(layered());
            FileFormatSVG format;
            DocumentList documents;
            if (!format.LoadData(&file, documents, nullptr))
                abort();
            document = documents.entries[0].document;
        });
        composite += vfbench::seconds([&] {
            // The merged image is the composite below the working layer: an empty one on top.
            Zenfa::Document::Layer::ptr_t top(new Zenfa::Document::RasterLayer());
            top->SetCombiner(Zenfa::Document::LayerCombinerHandle(new Zenfa::Document::LayerCombiner()));
            const uint32_t topId = document->InsertLayer(top, 0, 0, 0);
            Zenfa::Document::Detail::cSceneGraph graph(QThread::NormalPriority, 1);
            graph.Rebuild(document, 0, {topId}, 1);
            if (graph.MergedImage().width() != 1600)
                abort();
            graph.Clear();
        });
        peer += peerSeconds();
    }
    const double k = 1e3 / double(state.iterations());
    state.counters["xml"] = xml * k;
    state.counters["walk"] = walk * k;
    state.counters["records"] = records * k;
    state.counters["layers"] = (whole - xml - walk - records) * k;
    state.counters["composite"] = composite * k;
    state.counters["qt_ms"] = peer * k;
    state.counters["vs_qt"] = peer / (whole + composite);
}
BENCHMARK(BM_LoadAndComposite)->Unit(benchmark::kMillisecond)->Iterations(2);

struct PathDocument {
    Zenfa::Document::DocumentData::ptr_t document;
    std::vector<QPainterPath> paths;
    std::vector<QBrush> brushes;
    std::vector<QPen> pens;
};

// The writer's input: the 5,000-path file loaded, and for the peer each shapes layer's painter
// path in document coordinates with a brush and pen of its paint (a gradient fill as a linear
// gradient of its stops over the path's box).
const PathDocument& pathDocument()
{
    static const PathDocument made = [] {
        using namespace Zenfa::Document;
        PathDocument out;
        QBuffer file;
        file.setData(layered());
        FileFormatSVG format;
        DocumentList documents;
        if (!format.LoadData(&file, documents, nullptr))
            abort();
        out.document = documents.entries[0].document;
        NameMapTriple context;
        for (const Layer::ptr_t& layer : out.document->Root()->Children()) {
            const auto* shapes = dynamic_cast<const ShapesLayer*>(layer.get());
            if (!shapes || !shapes->Data())
                continue;
            const ShapeStyle& style = shapes->Data()->Style;
            QPainterPath path = shapes->Data()->ShapeSet->PainterPath(context).translated(
                layer->Position().x, layer->Position().y);
            QBrush brush(style.FillColor.toQColor());
            if (style.FillMode == ShapeStyle::GradientFillMode) {
                const QRectF box = path.boundingRect();
                QLinearGradient gradient(box.topLeft(), box.bottomRight());
                for (const GradientPoint& stop : style.Gradient.Points)
                    gradient.setColorAt(stop.Position, stop.Color.toQColor());
                brush = QBrush(gradient);
            }
            out.paths.push_back(path);
            out.brushes.push_back(brush);
            out.pens.push_back(style.PenEnabled ? QPen(style.PenColor.toQColor(), style.PenWidth)
                                                : QPen(Qt::NoPen));
        }
        if (out.paths.size() != 5000)
            abort();
        return out;
    }();
    return made;
}

double ourSaveSeconds(qint64& bytes)
{
    return vfbench::seconds([&] {
        FileFormatSVG format;
        DocumentList list;
        list.entries.push_back({pathDocument().document, QString()});
        FileSaveOptionsPtr options =
            format.CreateSaveOptions(2, -1, pathDocument().document->Size(), 0, 0, QString());
        format.ExportDocument(options, list, Zenfa::DataStorage::PixelPlane());
        format.PrepareSaveImage(options);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        options->device = &buffer;
        if (!format.Save(options, nullptr))
            abort();
        options->device = nullptr;
        bytes = buffer.size();
    });
}

double qtSvgSeconds(qint64& bytes)
{
    const PathDocument& doc = pathDocument();
    return vfbench::seconds([&] {
        QBuffer buffer;
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(QSize(1600, 1200));
        QPainter painter(&generator);
        for (size_t i = 0; i < doc.paths.size(); ++i) {
            painter.setBrush(doc.brushes[i]);
            painter.setPen(doc.pens[i]);
            painter.drawPath(doc.paths[i]);
        }
        painter.end();
        bytes = buffer.size();
    });
}

void BM_Save(benchmark::State& state)
{
    pathDocument();
    double own = 0, qt = 0;
    qint64 ownBytes = 0, qtBytes = 0;
    for (auto _ : state) {
        own += ourSaveSeconds(ownBytes);
        qt += qtSvgSeconds(qtBytes);
    }
    const double paths = double(pathDocument().paths.size()) * double(state.iterations());
    state.counters["ms"] = own * 1e3 / double(state.iterations());
    state.counters["qt_ms"] = qt * 1e3 / double(state.iterations());
    state.counters["paths_s"] = paths / own;
    state.counters["qt_paths_s"] = paths / qt;
    state.counters["vs_qtsvg"] = qt / own;
    state.counters["MB"] = double(ownBytes) / 1e6;
    state.counters["qt_MB"] = double(qtBytes) / 1e6;
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return vfbench::runBenchmarks(argc, argv);
}
