// The SVG reader's XML parser on a generated file of 5,000 paths (groups, styled paths with long
// path data, a style sheet, text and comments) held in memory: ReadDocument into the item tree
// against QXmlStreamReader reading all its tokens, the same bytes in the same run. Our reader
// keeps long values in the file as ranges; the toolkit decodes every value, but ours builds the
// whole item tree (an allocation per element, attribute map and value), which the token loop
// does not.
//
// Counters: "MB_s" for ours, "qt_MB_s" for the toolkit's reader, and "vs_qt" (ours over theirs:
// above 1 means ahead). Times are the processor time of the whole process.
#include "bench/BenchFormats.h"
#include "bench/BenchMain.h"
#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/XmlReader.h"

#include <QBuffer>
#include <QCoreApplication>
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return vfbench::runBenchmarks(argc, argv);
}
