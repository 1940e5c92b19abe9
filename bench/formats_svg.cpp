// The SVG reader's XML parser on a generated file of 5,000 paths (groups, styled paths with long
// path data, a style sheet, text and comments) held in memory: ReadDocument into the item tree
// against QXmlStreamReader reading all its tokens, the same bytes in the same run. Our reader
// keeps long values in the file as ranges; the toolkit decodes every value, but ours builds the
// whole item tree (an allocation per element, attribute map and value), which the token loop
// does not.
//
// Counters: "MB_s" for ours, "qt_MB_s" for the toolkit's reader, and "vs_qt" (ours over theirs:
// above 1 means ahead). Times are the processor time of the whole process.
//
// The writer: Save of a document of the same 5,000 paths (100 groups of 50 shapes layers, each
// one path of cubics with a fill, half of them with an outline) into a QBuffer, as a caller drives
// it (the record, ExportDocument, PrepareSaveImage, Save), against the toolkit's QSvgGenerator
// painting the same painter paths with the same brushes and pens into a QBuffer. Ours also
// recognises basic shapes, moves shared attributes into the groups and indents the text.
// Counters: "paths_s" for ours, "qt_paths_s" and "vs_qtsvg".
#include "bench/BenchFormats.h"
#include "bench/BenchMain.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/NameMapTriple.h"
#include "document/ShapesLayer.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/svg/FileFormatSVG.h"
#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/XmlReader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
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

struct PathDocument {
    Zenfa::Document::DocumentData::ptr_t document;
    std::vector<QPainterPath> paths;
    std::vector<QColor> fills;
    std::vector<bool> outlined;
};

// The writer's input: 100 groups of 50 shapes layers of random cubics.
const PathDocument& pathDocument()
{
    static const PathDocument made = [] {
        using namespace Zenfa::Document;
        PathDocument out;
        out.document = new DocumentData;
        out.document->SetSize(Zenfa::ISize(2000, 1500));
        out.document->SetChannelSet(0x201C);
        out.document->SetDataType(-1);
        std::mt19937 random(7);
        for (int g = 0; g < 100; ++g) {
            Layer::ptr_t group(new LayerGroup);
            group->SetName(QStringLiteral("group %1").arg(g));
            group->SetCombiner(LayerCombinerHandle(new LayerCombiner));
            const uint32_t groupId = out.document->InsertLayer(group, 0, 0, 0);
            for (int p = 0; p < 50; ++p) {
                ShapesLayer::DataHandle data(new ShapesLayer::sDataHolder);
                Shape_Elements::ptr_t e(new Shape_Elements);
                QPainterPath path;
                const double x0 = double(random() % 2000), y0 = double(random() % 1500);
                e->MoveTo(x0, y0);
                path.moveTo(x0, y0);
                const int segments = 10 + int(random() % 60);
                for (int k = 0; k < segments; ++k) {
                    double v[6];
                    for (int i = 0; i < 6; ++i)
                        v[i] = double(random() % (i % 2 ? 1500 : 2000));
                    e->CubicTo(Zenfa::DPoint(v[0], v[1]), Zenfa::DPoint(v[2], v[3]),
                               Zenfa::DPoint(v[4], v[5]));
                    path.cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]);
                }
                e->SetWindingFill(true);
                data->ShapeSet->Elements.push_back(e);
                const QColor fill(int(random() % 256), 102, 153);
                data->Style.FillColor = Zenfa::DataStorage::ColorExchange(fill);
                data->Style.GradientFill.Opacity = 50;
                data->Style.PenEnabled = p % 2;
                data->Style.PenWidth = 2;
                auto* layer = new ShapesLayer;
                layer->SetData(data);
                layer->SetName(QStringLiteral("p%1").arg(g * 50 + p));
                layer->SetCombiner(LayerCombinerHandle(new LayerCombiner));
                Layer::ptr_t handle(layer);
                out.document->InsertLayer(handle, groupId, 0, 0);
                out.paths.push_back(path);
                out.fills.push_back(fill);
                out.outlined.push_back(p % 2 != 0);
            }
        }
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
            format.CreateSaveOptions(2, -1, Zenfa::ISize(2000, 1500), 0, 0, QString());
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
        generator.setSize(QSize(2000, 1500));
        QPainter painter(&generator);
        for (size_t i = 0; i < doc.paths.size(); ++i) {
            QColor fill = doc.fills[i];
            fill.setAlphaF(0.5);
            painter.setBrush(fill);
            painter.setPen(doc.outlined[i] ? QPen(Qt::black, 2) : QPen(Qt::NoPen));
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
    state.counters["paths_s"] = paths / own;
    state.counters["qt_paths_s"] = paths / qt;
    state.counters["vs_qtsvg"] = qt / own;
    state.counters["MB"] = double(ownBytes) / 1e6;
    state.counters["qt_MB"] = double(qtBytes) / 1e6;
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return vfbench::runBenchmarks(argc, argv);
}
