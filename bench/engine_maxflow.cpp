// The seam solver on the seam graphs of the filter's headline texture run: the 4000 x 3000 scene of
// bench_filter_run (a lit ball, its disc selected with a soft edge) with the archive's
// Fabrics/Linen.png at the run's default parameters, mapped in this process by doProcess as the
// worker maps it. Every graph that a placement hands to the solver is seen through the stitcher's
// seam-graph observer; a fixed sample of them, chosen by the placement's position, is kept. The
// mapping's result is hashed as bench_filter_run hashes the document after its run, and printed:
// the same FNV-1a says that these are that run's graphs.
//
//   /0  solveMaxFlow as the product has it (engine/MaxFlow.h);
//   /1  the solver before its speed work (bench/MaxFlowReference.h), the reference;
//   /2  Boost Graph's boykov_kolmogorov_max_flow: each arc as two directed edges of the same
//       capacity, each the other's reverse, and the terminal links as edges from a source vertex
//       and into a sink vertex.
//
// Each case first solves every kept graph once and checks it, failing with the graph's position
// otherwise: /0 must give every node the reference's label (and so cut what the reference cuts);
// Boost's cut must cost what its flow carries and never more than the reference's. The cost of a
// cut is taken on the graph before solving: the capacities of the arcs from a node on the
// old-content side (not in tree 2) to one on the patch side (tree 2), and the terminal links that
// the cut separates from their terminal (see kCutTolerance for "the same"). The reference's cut is
// not always a minimum one (see solveWithBoost): /2 counts the graphs where it costs more than
// Boost's ("dearer cuts"), the excess of all the reference's cuts over Boost's ("excess %") and the
// largest on one graph ("worst %").
//
// A solve is timed alone: the store is written from the recorded graph just before it, as the
// stitcher writes it, and Boost's graph is built just before its timing starts (the algorithm sets
// its residuals from the capacities itself). The figure is the sum over the kept graphs.

#include "bench/BallScene.h"
#include "bench/BenchApplication.h"
#include "bench/BenchMain.h"
#include "bench/MaxFlowReference.h"
#include "engine/GraphCutStitch.h"
#include "engine/MaxFlow.h"
#include "engine/doProcess.h"
#include "pixels/ColorExchange.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "product/ZipLibrary.h"
#include "workimages/DataUtils.h"

#include <benchmark/benchmark.h>

// gcc 12 finds Boost's edge iterator (a boost::optional pair of out-edge iterators) "maybe
// uninitialized" where the max-flow's set-up loop inlines it, which it is not; the warning is
// placed in Boost's headers at the end of this file's compile, so it is off for the whole file.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/boykov_kolmogorov_max_flow.hpp>

#include <QColor>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

// One placement in this many is kept, chosen by a hash of its position so that the sample does not
// depend on the order in which parallel placements arrive, and spreads over the whole grid; of the
// regions that the target's edge clips on one side (the grid's last column and last row, a few
// per cent of the graphs), one in kKeepOneInClipped, so that their sizes are in the sample too.
constexpr std::uint32_t kKeepOneIn = 16;
constexpr std::uint32_t kKeepOneInClipped = 4;

// A seam graph in a form of its own, independent of the solvers' node layouts: the product's store
// is read in recordGraph and written back in toProductStore, and nowhere else.
struct RecordedGraph {
    int x = 0, y = 0, width = 0, height = 0;
    std::size_t count = 0;
    std::vector<std::int32_t> neighbour; // 4 per node (left, up, right, down), node index or -1
    std::vector<float> capacity;         // 4 per node, the same on both arcs of a link
    std::vector<std::uint8_t> terminal;  // 0 none, 1 old content (source), 2 patch (sink)
    std::vector<float> terminalCapacity;
    std::vector<std::uint8_t> infinite;
};

std::int32_t indexOfRef(GraphNodeRef ref)
{
    return ref ? std::int32_t(ref / sizeof(GraphNode)) - 1 : -1;
}

RecordedGraph recordGraph(const SeamGraphRecord& g)
{
    RecordedGraph r;
    r.x = g.x;
    r.y = g.y;
    r.width = g.width;
    r.height = g.height;
    r.count = g.count;
    r.neighbour.resize(g.count * 4);
    r.capacity.resize(g.count * 4);
    r.terminal.resize(g.count);
    r.terminalCapacity.resize(g.count);
    r.infinite.resize(g.count);
    for (std::size_t i = 0; i < g.count; ++i) {
        const GraphNode& n = g.nodes[i];
        for (int d = 0; d < 4; ++d) {
            r.neighbour[i * 4 + d] = indexOfRef(n.arcs[d].neighbour);
            r.capacity[i * 4 + d] = n.arcs[d].residual;
        }
        r.terminal[i] = std::uint8_t(n.terminal);
        r.terminalCapacity[i] = n.terminalCapacity;
        r.infinite[i] = std::uint8_t(n.infinite);
    }
    return r;
}

// The store as the stitcher hands it to the solver: every other field zero.
void toProductStore(const RecordedGraph& g, std::vector<GraphNode>& store)
{
    if (store.size() < g.count)
        store.resize(g.count);
    for (std::size_t i = 0; i < g.count; ++i) {
        GraphNode& n = store[i];
        n = GraphNode{};
        for (int d = 0; d < 4; ++d) {
            const std::int32_t q = g.neighbour[i * 4 + d];
            n.arcs[d] = {q < 0 ? 0 : graphNodeRef(std::size_t(q)), g.capacity[i * 4 + d]};
        }
        n.terminal = g.terminal[i];
        n.terminalCapacity = g.terminalCapacity[i];
        n.infinite = g.infinite[i];
    }
}

void toReferenceStore(const RecordedGraph& g, std::vector<MaxFlowReference::GraphNode>& store)
{
    if (store.size() < g.count)
        store.resize(g.count);
    for (std::size_t i = 0; i < g.count; ++i) {
        MaxFlowReference::GraphNode& n = store[i];
        n = MaxFlowReference::GraphNode{};
        for (int d = 0; d < 4; ++d) {
            const std::int32_t q = g.neighbour[i * 4 + d];
            n.arcs[d] = {q < 0 ? 0 : MaxFlowReference::graphNodeRef(std::size_t(q)), g.capacity[i * 4 + d]};
        }
        n.terminal = g.terminal[i];
        n.terminalCapacity = g.terminalCapacity[i];
        n.infinite = g.infinite[i];
    }
}

// Boost's graph: the nodes, then the source and the sink.
using BoostCapacity = float;
using BoostTraits = boost::adjacency_list_traits<boost::vecS, boost::vecS, boost::directedS>;
struct BoostVertex {
    boost::default_color_type color = boost::white_color;
    long distance = 0;
    BoostTraits::edge_descriptor predecessor;
};
struct BoostEdge {
    BoostCapacity capacity = 0;
    BoostCapacity residual = 0;
    BoostTraits::edge_descriptor reverse;
};
using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, BoostVertex, BoostEdge>;

std::unique_ptr<BoostGraph> toBoostGraph(const RecordedGraph& g)
{
    auto b = std::make_unique<BoostGraph>(g.count + 2);
    BoostGraph& graph = *b;
    const auto pair = [&](std::size_t u, std::size_t v, BoostCapacity forward, BoostCapacity backward) {
        const auto e = boost::add_edge(u, v, graph).first;
        const auto r = boost::add_edge(v, u, graph).first;
        graph[e].capacity = forward;
        graph[r].capacity = backward;
        graph[e].reverse = r;
        graph[r].reverse = e;
    };
    const std::size_t source = g.count, sink = g.count + 1;
    for (std::size_t i = 0; i < g.count; ++i) {
        // Each link once, from its left or upper end: the right and down arcs.
        for (int d = 2; d < 4; ++d) {
            const std::int32_t q = g.neighbour[i * 4 + d];
            if (q >= 0)
                pair(i, std::size_t(q), g.capacity[i * 4 + d], g.capacity[i * 4 + d]);
        }
        if (g.terminal[i] == 1)
            pair(source, i, g.terminalCapacity[i], 0);
        else if (g.terminal[i] == 2)
            pair(i, sink, g.terminalCapacity[i], 0);
    }
    return b;
}

double solveBoost(BoostGraph& graph, std::size_t count)
{
    return double(boost::boykov_kolmogorov_max_flow(
        graph, boost::get(&BoostEdge::capacity, graph), boost::get(&BoostEdge::residual, graph),
        boost::get(&BoostEdge::reverse, graph), boost::get(&BoostVertex::predecessor, graph),
        boost::get(&BoostVertex::color, graph), boost::get(&BoostVertex::distance, graph),
        boost::get(boost::vertex_index, graph), count, count + 1));
}

// The cost of the cut that patch (one flag a node) describes, on the graph before solving.
double cutCost(const RecordedGraph& g, const std::vector<std::uint8_t>& patch)
{
    double cost = 0;
    for (std::size_t i = 0; i < g.count; ++i) {
        if (g.terminal[i] == 1 && patch[i])
            cost += double(g.terminalCapacity[i]);
        else if (g.terminal[i] == 2 && !patch[i])
            cost += double(g.terminalCapacity[i]);
        if (patch[i])
            continue;
        for (int d = 0; d < 4; ++d) {
            const std::int32_t q = g.neighbour[i * 4 + d];
            if (q >= 0 && patch[std::size_t(q)])
                cost += double(g.capacity[i * 4 + d]);
        }
    }
    return cost;
}

// Two solvers' cuts agree when they differ by at most this share of the larger. The solvers keep
// their residuals in single precision: each push rounds the residual it lowers by up to half a
// unit in the last place (2^-24 of its value), so an arc may count as saturated while a few such
// units of its capacity are left, and two cuts of the same exact cost may come out apart by a few
// units over the arcs they cross. The costs themselves are summed in double precision from the
// graph's own float capacities, so identical cuts give identical costs.
constexpr double kCutTolerance = 1e-5;

bool cutsAgree(double a, double b)
{
    return std::fabs(a - b) <= kCutTolerance * std::max(std::fabs(a), std::fabs(b));
}

// Keeps a sample of the graphs it is shown, and counts them all. Placements on the job pool's
// threads call it at the same time.
class Recorder final : public SeamGraphObserver {
public:
    std::vector<RecordedGraph> graphs;
    std::size_t seen = 0;
    std::size_t seenNodes = 0;
    // Region sizes: graphs of the run, and of them kept.
    std::map<std::pair<int, int>, std::pair<std::size_t, std::size_t>> sizes;
    bool faithful = true; // every kept graph converts back to the bytes it was recorded from

    void seamGraph(const SeamGraphRecord& g) override
    {
        const bool keep = kept(g.x, g.y, g.width != g.height);
        RecordedGraph r;
        bool same = true;
        if (keep) {
            r = recordGraph(g);
            std::vector<GraphNode> back;
            toProductStore(r, back);
            same = std::memcmp(back.data(), g.nodes, g.count * sizeof(GraphNode)) == 0;
        }
        const std::lock_guard<std::mutex> guard(m_lock);
        ++seen;
        seenNodes += g.count;
        auto& size = sizes[{g.width, g.height}];
        ++size.first;
        size.second += keep;
        faithful = faithful && same;
        if (keep)
            graphs.push_back(std::move(r));
    }

    static bool kept(int x, int y, bool clipped)
    {
        std::uint32_t h = std::uint32_t(x) * 0x9E3779B1u ^ std::uint32_t(y) * 0x85EBCA77u;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        return h % (clipped ? kKeepOneInClipped : kKeepOneIn) == 0;
    }

private:
    std::mutex m_lock;
};

// The scene of bench_filter_run: the same colours and the same selection, in the planes the
// worker would have read from the host.
void drawScene(PixelPlane& source, DataChannel& mask)
{
    std::vector<std::uint8_t> rgb[3], cover(std::size_t(kWidth) * kHeight);
    for (auto& c : rgb)
        c.resize(cover.size());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const BallScenePixel p = ballScenePixel(x, y, kWidth, kHeight);
            const std::size_t at = std::size_t(y) * kWidth + x;
            for (int c = 0; c < 3; ++c)
                rgb[c][at] = std::uint8_t(p.rgb[c] * 255.0 + 0.5);
            cover[at] = std::uint8_t(p.cover * 255.0 + 0.5);
        }
    source = PixelPlane(RgbSet, TypeU8, ISize(kWidth, kHeight), nullptr);
    const std::uint32_t ids[] = {ChannelRed, ChannelGreen, ChannelBlue};
    for (int c = 0; c < 3; ++c)
        setData(*source.channelForWrite(ids[c]), IRect(0, 0, kWidth, kHeight), rgb[c].data(),
                unsigned(kWidth));
    mask = DataChannel(ISize(kWidth, kHeight), TypeU8);
    setData(mask, IRect(0, 0, kWidth, kHeight), cover.data(), unsigned(kWidth));
}

// The texture as the worker loads it for a run without the dialog.
bool loadLinen(PixelPlane& plane)
{
    ZipLibrary library;
    const bool ok = library.open(QStringLiteral(VF_TEXTURE_LIBRARY_PATH)) && library.readDir() &&
                    library.loadImage(QStringLiteral("Fabrics/Linen.png"), plane);
    library.close();
    if (ok && hasTransparency(plane))
        flattenOntoColor(plane, ColorExchange(QColor(Qt::white)));
    return ok;
}

class MappingRun : public doProcess {
public:
    using doProcess::doProcess;
    using doProcess::run;
};

struct Recording {
    std::vector<RecordedGraph> graphs;
    std::size_t runGraphs = 0, runNodes = 0, keptNodes = 0, maxCount = 0;
    std::string error;
    // The reference's labels (every node's tree) and cut costs, one per graph.
    std::vector<std::vector<std::uint8_t>> labels;
    std::vector<double> cost;
};

const Recording& recording()
{
    static const Recording r = [] {
        Recording out;
        vfbench::programApplication();
        DataUtils owner;
        MappingRun thread(&owner);
        drawScene(thread.source, thread.mask);
        thread.target = thread.source;
        if (!loadLinen(thread.texture)) {
            out.error = "Fabrics/Linen.png not loaded from " VF_TEXTURE_LIBRARY_PATH;
            return out;
        }
        thread.steps = doProcess::StepMapping;
        if (!thread.checkParamData()) {
            out.error = qUtf8Printable(thread.errorText);
            return out;
        }
        Recorder recorder;
        setSeamGraphObserver(&recorder);
        thread.run();
        setSeamGraphObserver(nullptr);
        if (!thread.errorText.isEmpty() || owner.resultPlane().width() != kWidth) {
            out.error = thread.errorText.isEmpty() ? std::string("the run left no result")
                                                   : std::string(qUtf8Printable(thread.errorText));
            return out;
        }
        if (!recorder.faithful) {
            out.error = "a recorded graph does not convert back to the store it was recorded from";
            return out;
        }
        std::sort(recorder.graphs.begin(), recorder.graphs.end(),
                  [](const RecordedGraph& a, const RecordedGraph& b) {
                      return a.y != b.y ? a.y < b.y : a.x < b.x;
                  });
        out.graphs = std::move(recorder.graphs);
        out.runGraphs = recorder.seen;
        out.runNodes = recorder.seenNodes;
        std::vector<MaxFlowReference::GraphNode> store;
        MaxFlowReference::ActiveQueue queue;
        for (const RecordedGraph& g : out.graphs) {
            out.keptNodes += g.count;
            out.maxCount = std::max(out.maxCount, g.count);
            toReferenceStore(g, store);
            MaxFlowReference::solveMaxFlow(store.data(), g.count, queue);
            std::vector<std::uint8_t> label(g.count), side(g.count);
            for (std::size_t i = 0; i < g.count; ++i) {
                label[i] = store[i].tree;
                side[i] = store[i].tree == 2;
            }
            out.cost.push_back(cutCost(g, side));
            out.labels.push_back(std::move(label));
        }
        std::fprintf(stderr,
                     "engine_maxflow: work %dx%d, %zu graphs of %zu nodes in the run, %zu kept (%zu nodes, "
                     "largest %zu)\n",
                     thread.workRect.width(), thread.workRect.height(), out.runGraphs, out.runNodes,
                     out.graphs.size(), out.keptNodes, out.maxCount);
        // The result in the host's plane order, hashed as bench_filter_run hashes the document after
        // its texture run: the same figure says that this mapping is that run's.
        std::uint64_t hash = 14695981039346656037ull;
        std::vector<std::uint8_t> plane(std::size_t(kWidth) * kHeight);
        for (const std::uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue}) {
            getData(*owner.resultPlane().channel(id), IRect(0, 0, kWidth, kHeight), plane.data(),
                    unsigned(kWidth));
            for (const std::uint8_t b : plane)
                hash = (hash ^ b) * 1099511628211ull;
        }
        std::fprintf(stderr, "engine_maxflow: result FNV-1a %016llx\n",
                     static_cast<unsigned long long>(hash));
        std::string sizes = "engine_maxflow: regions (width x height: in the run, kept):";
        for (const auto& size : recorder.sizes)
            sizes += " " + std::to_string(size.first.first) + "x" + std::to_string(size.first.second) + ": " +
                     std::to_string(size.second.first) + ", " + std::to_string(size.second.second) + ";";
        std::fprintf(stderr, "%s\n", sizes.c_str());
        return out;
    }();
    return r;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// solved: the seconds of all the timed solves.
void counters(benchmark::State& state, const Recording& r, double solved)
{
    state.counters["graphs"] = double(r.graphs.size());
    state.counters["nodes"] = double(r.keptNodes);
    state.counters["run graphs"] = double(r.runGraphs);
    if (state.iterations() > 0)
        state.counters["ns/node"] = solved * 1e9 / (double(r.keptNodes) * double(state.iterations()));
}

// The reference's cut cost beside this solver's, for the error text.
std::string costMismatch(const Recording& r, std::size_t k, double cost)
{
    const RecordedGraph& g = r.graphs[k];
    char text[200];
    std::snprintf(text, sizeof text,
                  "graph at %d,%d (%dx%d, %zu nodes): cut costs %.9g, the reference's %.9g", g.x, g.y,
                  g.width, g.height, g.count, cost, r.cost[k]);
    return text;
}

// The store of each solver's node type, written from the recording, and its solve.
void writeStore(const RecordedGraph& g, std::vector<GraphNode>& store)
{
    toProductStore(g, store);
}

void writeStore(const RecordedGraph& g, std::vector<MaxFlowReference::GraphNode>& store)
{
    toReferenceStore(g, store);
}

bool solveStore(std::vector<GraphNode>& store, std::size_t count, ActiveQueue& queue)
{
    return solveMaxFlow(store.data(), count, queue);
}

bool solveStore(std::vector<MaxFlowReference::GraphNode>& store, std::size_t count,
                MaxFlowReference::ActiveQueue& queue)
{
    return MaxFlowReference::solveMaxFlow(store.data(), count, queue);
}

// Times solving every kept graph, each store written untimed just before its solve.
template <typename Store, typename Queue>
double timeSolves(benchmark::State& state, const Recording& r, Store& store, Queue& queue)
{
    double solved = 0;
    for (auto _ : state) {
        double total = 0;
        for (const RecordedGraph& g : r.graphs) {
            writeStore(g, store);
            const auto start = Clock::now();
            solveStore(store, g.count, queue);
            total += secondsSince(start);
            benchmark::ClobberMemory();
        }
        state.SetIterationTime(total);
        solved += total;
    }
    return solved;
}

double solveProduct(benchmark::State& state, const Recording& r)
{
    std::vector<GraphNode> store;
    ActiveQueue queue;
    for (std::size_t k = 0; k < r.graphs.size(); ++k) {
        const RecordedGraph& g = r.graphs[k];
        toProductStore(g, store);
        solveMaxFlow(store.data(), g.count, queue);
        std::vector<std::uint8_t> side(g.count);
        for (std::size_t i = 0; i < g.count; ++i) {
            if (store[i].tree != r.labels[k][i]) {
                state.SkipWithError(("graph " + std::to_string(k) + ", node " + std::to_string(i) +
                                     ": label differs from the reference's")
                                        .c_str());
                return 0;
            }
            side[i] = store[i].tree == 2;
        }
        const double cost = cutCost(g, side);
        if (!cutsAgree(cost, r.cost[k])) {
            state.SkipWithError(costMismatch(r, k, cost).c_str());
            return 0;
        }
    }
    return timeSolves(state, r, store, queue);
}

double solveReference(benchmark::State& state, const Recording& r)
{
    std::vector<MaxFlowReference::GraphNode> store;
    MaxFlowReference::ActiveQueue queue;
    return timeSolves(state, r, store, queue);
}

double solveWithBoost(benchmark::State& state, const Recording& r)
{
    double solved = 0;
    std::size_t dearer = 0;
    double referenceTotal = 0, boostTotal = 0, worst = 0;
    for (std::size_t k = 0; k < r.graphs.size(); ++k) {
        const RecordedGraph& g = r.graphs[k];
        const std::unique_ptr<BoostGraph> graph = toBoostGraph(g);
        BoostGraph& b = *graph;
        const double flow = solveBoost(b, g.count);
        std::vector<std::uint8_t> side(g.count);
        for (std::size_t i = 0; i < g.count; ++i)
            side[i] = b[i].color == boost::white_color;
        const double cost = cutCost(g, side);
        // Boost's cut is a minimum one: it costs what its flow carries, and no cut of the graph,
        // the reference's included, costs less.
        if (!cutsAgree(cost, flow) || (cost > r.cost[k] && !cutsAgree(cost, r.cost[k]))) {
            state.SkipWithError(
                (costMismatch(r, k, cost) + ", Boost's flow " + std::to_string(flow)).c_str());
            return 0;
        }
        // The reference's may cost more: a push lowers both directions of an arc, so flow that
        // crossed an arc one way is not given back when a later path crosses it the other way,
        // and the search can stop with that arc saturated on the cut while a cheaper cut exists.
        if (!cutsAgree(cost, r.cost[k])) {
            ++dearer;
            worst = std::max(worst, r.cost[k] / cost - 1);
        }
        referenceTotal += r.cost[k];
        boostTotal += cost;
    }
    state.counters["dearer cuts"] = double(dearer);
    state.counters["excess %"] = (referenceTotal / boostTotal - 1) * 100;
    state.counters["worst %"] = worst * 100;
    for (auto _ : state) {
        double total = 0;
        for (const RecordedGraph& g : r.graphs) {
            // Built just before its solve, as the stitcher writes its store: a graph of the run is
            // some megabytes in Boost's lists, all of them together a gigabyte.
            const std::unique_ptr<BoostGraph> graph = toBoostGraph(g);
            const auto start = Clock::now();
            benchmark::DoNotOptimize(solveBoost(*graph, g.count));
            total += secondsSince(start);
        }
        state.SetIterationTime(total);
        solved += total;
    }
    return solved;
}

void BM_MaxFlowRunGraphs(benchmark::State& state)
{
    const Recording& r = recording();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    const double solved = state.range(0) == 0   ? solveProduct(state, r)
                          : state.range(0) == 1 ? solveReference(state, r)
                                                : solveWithBoost(state, r);
    counters(state, r, solved);
}
BENCHMARK(BM_MaxFlowRunGraphs)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);

// The run logs its progress lines; they would bury the table.
void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

} // namespace

int main(int argc, char** argv)
{
    vfbench::programApplication();
    qInstallMessageHandler(quietHandler);
    return vfbench::runBenchmarks(argc, argv);
}
