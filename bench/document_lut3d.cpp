// The 3D LUT processor over a 4096 x 4096 RGB plane on one thread, source into a second plane,
// with a 33-node cube in 8-bit, 16-bit and float, against ffmpeg's lut3d filter (trilinear, one
// filter thread) through libavfilter on a frame of the same size (rgb24, rgb48le, gbrpf32le) when
// the build has it. Both do one trilinear blend per pixel. Reading a 65-node ".cube" (274,625
// data lines) is timed against the filter's set-up on the same file, which parses it. Items count
// pixels.

#include "document/lut/DP_LUT3D.h"
#include "document/lut/LUTFile.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include <benchmark/benchmark.h>

#if defined(VF_HAVE_LIBAVFILTER)
extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}
#endif

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document;

namespace {

constexpr int kSide = 4096;
// Widened before multiplying, so that the item counts computed from it are 64-bit too.
constexpr std::int64_t kPixels = std::int64_t(kSide) * kSide;

// A smooth grade on n nodes, written by our writer into a folder that lives for the run.
std::string cubeFile(int n)
{
    // Static, so the folder and its files last until the program exits, when QTemporaryDir removes
    // them.
    static QTemporaryDir dir;
    static std::map<int, std::string> files;
    // An empty entry means that no file has been written for this size. A later call with the same
    // n returns the stored path without writing again.
    std::string& file = files[n];
    if (!file.empty())
        return file;
    Adjustment_LUT3D::sParams p;
    p.Lut = std::make_shared<cLUT_1D3_3D>();
    p.Lut->Format = 3;
    p.Lut->Tables = 2;
    // The size has to be set before the loops, which write through raw pointers into Cube.values
    // up to index n * n * n * 3 - 1.
    p.Lut->Resize3D(n);
    for (int r = 0; r < n; ++r)
        for (int g = 0; g < n; ++g)
            for (int b = 0; b < n; ++b) {
                // Dividing by n - 1 puts the first node at 0 and the last at exactly 1, so n must
                // be at least 2.
                const double x = r / double(n - 1), y = g / double(n - 1), z = b / double(n - 1);
                // Red varies slowest and blue fastest, with three floats per node. For n = 33 a
                // step in blue moves 3 floats, in green 99 and in red 3267.
                float* node = &p.Lut->Cube.values[std::size_t(((r * n + g) * n + b) * 3)];
                // Each output mixes two inputs, so the cube cannot be reduced to one curve per
                // channel. The first output peaks at 0.95 and the second stays within 0.05 to
                // 0.95; the third could reach 1.1 and is therefore capped at 1.
                node[0] = float(std::pow(x, 0.8) * 0.9 + 0.05 * z);
                node[1] = float(0.5 + 0.45 * std::sin(3 * y + x));
                node[2] = float(std::min(1.0, z * z + 0.1 * y));
            }
    file = dir.filePath(QStringLiteral("grade-%1.cube").arg(n)).toStdString();
    // A failed write leaves the entry empty, so the next call for this size tries again.
    if (!writeLUTFile(p, QString::fromStdString(file)))
        file.clear();
    return file;
}

// Loads the cube back from the file instead of reusing the one in memory, so runLUT3D works from
// the same file that the ffmpeg filter is given. The result of readLUTFile is not checked here;
// callers must test for null and for the expected CubeSize.
cLUT_1D3_3D::shared_ptr_t readCube(int n)
{
    Adjustment_LUT3D::sParams p;
    readLUTFile(QString::fromStdString(cubeFile(n)), p);
    return p.Lut;
}

struct Planes {
    explicit Planes(int type)
        : source(RgbSet, type, ISize(kSide, kSide), PixelPlane::ProfilePtr()),
          destination(RgbSet, type, ISize(kSide, kSide), PixelPlane::ProfilePtr())
    {
        // Seeding from the element type gives each type the same pixels in every run of the
        // program.
        std::mt19937 rng(std::uint32_t(-type));
        const std::size_t n = std::size_t(kPixels), es = elementSize(type);
        // Holds one channel at a time and is refilled for each of the three. Only the source gets
        // this data.
        std::vector<std::uint8_t> bytes(n * es);
        for (std::uint32_t id = 2; id <= 4; ++id) {
            for (std::size_t i = 0; i < n; ++i) {
                if (type == TypeFloat) {
                    // Floats are limited to 65,536 even steps from 0 to 1 inclusive, as 65535 /
                    // 65535 is exactly 1.
                    const float v = float(rng() % 65536) / 65535.0f;
                    std::memcpy(&bytes[i * 4], &v, 4);
                } else {
                    const std::uint32_t v = rng();
                    // Copies the first one or two bytes of the random word, which fill the integer
                    // sample completely. It relies on es being at most 4.
                    std::memcpy(&bytes[i * es], &v, es);
                }
            }
            setData(*source.channelForWrite(id), IRect(0, 0, kSide, kSide), bytes.data(),
                    unsigned(kSide * es));
        }
        region.unite(IRect(0, 0, kSide, kSide));
    }
    PixelPlane source, destination;
    RectList region;
};

// Built on first use and kept until exit, so repeated calls for a type skip generating the data. A
// float source alone holds 192 MiB of samples.
Planes& planes(int type)
{
    static std::map<int, std::unique_ptr<Planes>> byType;
    auto& p = byType[type];
    if (!p)
        p = std::make_unique<Planes>(type);
    return *p;
}

const char* typeName(int type)
{
    return type == TypeU8 ? "8-bit" : type == TypeU16 ? "16-bit" : "float";
}

// Argument: element type.
void BM_runLUT3D(benchmark::State& state)
{
    const int type = int(state.range(0));
    Planes& p = planes(type);
    const cLUT_1D3_3D::shared_ptr_t lut = readCube(33);
    // The null test must come first, because CubeSize is called through the pointer. This is also
    // where a failed write or read of the file shows up.
    if (!lut || lut->CubeSize() != 33) {
        state.SkipWithError("the cube was not written");
        return;
    }
    for (auto _ : state) {
        // The output goes to a separate plane, so graded values are not fed into the next
        // iteration. The local shared pointer keeps the cube alive while its raw pointer is in
        // use.
        runLUT3D(type, p.region, nullptr, p.source, p.destination, lut.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
    state.SetLabel(std::string("runLUT3D 33 nodes ") + typeName(type));
}
BENCHMARK(BM_runLUT3D)
    ->Arg(TypeU8)
    ->Arg(TypeU16)
    ->Arg(TypeFloat)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_readCube65(benchmark::State& state)
{
    // Called here so that the file is written before timing starts; readCube then finds it in the
    // map and only reads it.
    const std::string file = cubeFile(65);
    for (auto _ : state) {
        const cLUT_1D3_3D::shared_ptr_t lut = readCube(65);
        if (!lut || lut->CubeSize() != 65) {
            state.SkipWithError("the cube did not read");
            return;
        }
    }
    state.SetLabel("readLUTFile 65 nodes");
}
BENCHMARK(BM_readCube65)->Unit(benchmark::kMillisecond)->Iterations(5);

#if defined(VF_HAVE_LIBAVFILTER)
// buffer -> lut3d -> buffersink on one filter thread.
struct FilterGraph {
    FilterGraph(AVPixelFormat format, const std::string& file)
    {
        graph = avfilter_graph_alloc();
        // Has to be set before the filters are created and the graph is configured.
        graph->nb_threads = 1;
        const std::string args = "video_size=" + std::to_string(kSide) + "x" + std::to_string(kSide) +
                                 ":pix_fmt=" + std::to_string(int(format)) +
                                 ":time_base=1/25:pixel_aspect=1/1";
        const std::string lutArgs = "file=" + file + ":interp=trilinear";
        // The chain stops at the first step that fails and leaves ok false. The order matters:
        // filters must exist before they are linked, and configuring checks the finished links and
        // formats. The destructor frees whatever was created.
        ok = avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", args.c_str(),
                                          nullptr, graph) >= 0 &&
             avfilter_graph_create_filter(&lut, avfilter_get_by_name("lut3d"), "lut", lutArgs.c_str(),
                                          nullptr, graph) >= 0 &&
             avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                          graph) >= 0 &&
             avfilter_link(source, 0, lut, 0) >= 0 && avfilter_link(lut, 0, sink, 0) >= 0 &&
             avfilter_graph_config(graph, nullptr) >= 0;
    }
    ~FilterGraph() { avfilter_graph_free(&graph); }
    // A copy would free the same graph a second time.
    FilterGraph(const FilterGraph&) = delete;
    FilterGraph& operator=(const FilterGraph&) = delete;

    AVFilterGraph* graph = nullptr;
    // These belong to the graph and go with it in avfilter_graph_free, so they are not freed one
    // by one.
    AVFilterContext *source = nullptr, *lut = nullptr, *sink = nullptr;
    bool ok = false;
};

AVFrame* randomFrame(AVPixelFormat format)
{
    AVFrame* f = av_frame_alloc();
    f->format = format;
    f->width = kSide;
    f->height = kSide;
    // The format and size must be set first, because the buffer size is worked out from them.
    if (av_frame_get_buffer(f, 0) < 0) {
        av_frame_free(&f);
        return nullptr;
    }
    std::mt19937 rng(7);
    // The float format keeps each channel in its own plane, while the two integer formats
    // interleave all three in plane 0.
    const int planesUsed = format == AV_PIX_FMT_GBRPF32LE ? 3 : 1;
    const int rowBytes = format == AV_PIX_FMT_RGB24     ? kSide * 3
                         : format == AV_PIX_FMT_RGB48LE ? kSide * 6
                                                        : kSide * 4;
    for (int pl = 0; pl < planesUsed; ++pl)
        for (int y = 0; y < kSide; ++y) {
            // Rows are found through linesize, which can be larger than the visible row because of
            // alignment padding.
            std::uint8_t* row = f->data[pl] + std::ptrdiff_t(y) * f->linesize[pl];
            // Floats are built from a number between 0 and 1, since random bytes could form
            // infinities or NaNs. In the integer formats every byte pattern is a valid sample.
            if (format == AV_PIX_FMT_GBRPF32LE) {
                for (int x = 0; x < kSide; ++x) {
                    const float v = float(rng() % 65536) / 65535.0f;
                    std::memcpy(row + x * 4, &v, 4);
                }
            } else {
                for (int x = 0; x < rowBytes; ++x)
                    row[x] = std::uint8_t(rng());
            }
        }
    return f;
}

// Argument: 0 rgb24, 1 rgb48le, 2 gbrpf32le.
void BM_ffmpegLut3d(benchmark::State& state)
{
    static const AVPixelFormat formats[] = {AV_PIX_FMT_RGB24, AV_PIX_FMT_RGB48LE, AV_PIX_FMT_GBRPF32LE};
    static const char* const labels[] = {"lut3d 33 nodes rgb24", "lut3d 33 nodes rgb48le",
                                         "lut3d 33 nodes gbrpf32le"};
    const AVPixelFormat format = formats[state.range(0)];
    FilterGraph g(format, cubeFile(33));
    AVFrame* in = randomFrame(format);
    AVFrame* out = av_frame_alloc();
    // Failure does not return early, so both frames are still freed below; av_frame_free accepts a
    // null frame.
    if (!g.ok || !in || !out) {
        state.SkipWithError("the filter graph did not start");
    } else {
        for (auto _ : state) {
            // The kept reference leaves the input unwritable: the filter writes a new frame, as
            // ours writes a second plane.
            if (av_buffersrc_add_frame_flags(g.source, in, AV_BUFFERSRC_FLAG_KEEP_REF) < 0 ||
                av_buffersink_get_frame(g.sink, out) < 0) {
                state.SkipWithError("the filter failed");
                break;
            }
            // Drops the output buffer in each iteration, so results do not pile up and the frame
            // is empty for the next get.
            av_frame_unref(out);
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kPixels);
    }
    state.SetLabel(labels[state.range(0)]);
    av_frame_free(&in);
    av_frame_free(&out);
}
BENCHMARK(BM_ffmpegLut3d)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);

// The filter's set-up, which reads the file, on the 65-node cube.
void BM_ffmpegSetUp65(benchmark::State& state)
{
    const std::string file = cubeFile(65);
    for (auto _ : state) {
        // The graph is built and freed within each iteration, so the time covers creation,
        // parsing, configuration and teardown.
        FilterGraph g(AV_PIX_FMT_RGB48LE, file);
        if (!g.ok) {
            state.SkipWithError("the filter graph did not start");
            return;
        }
    }
    state.SetLabel("lut3d set-up 65 nodes");
}
BENCHMARK(BM_ffmpegSetUp65)->Unit(benchmark::kMillisecond)->Iterations(5);
#endif

} // namespace

BENCHMARK_MAIN();
