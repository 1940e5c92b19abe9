// One undo step of a 20-layer document (RGBA, 8 bits, side 1024 or 4096): a transaction that
// edits one layer and commits. "name" renames a layer (the document, the root group and the layer
// are copied, nothing else); "paint" writes one 64 x 64 tile of a layer's pixels (one tile per
// channel is copied besides). Beside them, in the same run, a deep copy of the whole document with
// its pixels: what a step would cost without sharing. "heap_bytes" is what one operation
// allocates through operator new; "pixel_bytes" the tile memory it takes (tiles come from their
// own pools, counted here from the channels written: a 64 x 64 tile of four 8-bit channels is
// 16 KiB). The history is limited to 25 steps, as in the product, so memory stays bounded.

#include "bench/BenchHeapCount.h"
#include "document/DocumentData.h"
#include "document/RasterLayer.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "workspace/WorkSpace.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;

namespace {

constexpr int kLayers = 20;
constexpr ChannelSet kRgba = RgbSet | channelBit(ChannelAlpha);
const std::uint32_t kIds[] = {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha};

QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* a = new QCoreApplication(argc, argv);
    return *a;
}

// Layers with real, non-uniform pixels, so that every tile holds memory of its own.
DocumentData::ptr_t makeDocument(int side)
{
    DocumentData::ptr_t d(new DocumentData);
    d->SetSize(ISize(side, side));
    std::vector<std::uint8_t> row(std::size_t(side) * 64);
    for (int l = 0; l < kLayers; ++l) {
        PixelPlane::shared_ptr_t plane(
            new PixelPlane(kRgba, TypeU8, ISize(side, side), PixelPlane::ProfilePtr()));
        for (std::uint32_t id : kIds) {
            DataChannel* ch = plane->channelForWrite(id);
            for (int y = 0; y < side; y += 64) {
                for (std::size_t i = 0; i < row.size(); ++i)
                    row[i] = std::uint8_t(i * 7 + std::size_t(y) + id * 31 + std::size_t(l));
                setData(*ch, IRect(0, y, side, y + 64), row.data(), unsigned(side));
            }
        }
        auto* raster = new RasterLayer;
        raster->SetPixelPlane(plane);
        raster->SetName(QStringLiteral("Layer %1").arg(l + 1));
        Layer::ptr_t layer(raster);
        d->InsertLayer(layer, 0, 0, 0);
    }
    return d;
}

struct Attached {
    explicit Attached(int side) : ws(QThread::NormalPriority, false)
    {
        app();
        UndoHistory history;
        history.Items.push_back({makeDocument(side), QString()});
        ws.SetDocument(history, QStringLiteral("bench"), true);
        ws.SetUndoLimit(25);
    }
    WorkSpace ws;
};

void BM_CommitStep_Name(benchmark::State& state)
{
    Attached a(int(state.range(0)));
    std::uint64_t bytes = 0;
    int n = 0;
    for (auto _ : state) {
        const std::uint64_t before = vfbench::heapBytes.load();
        a.ws.BeginTransaction(QStringLiteral("Rename"), QString(), 0x12);
        Layer::ptr_t& layer = a.ws.LayerForEdit(*a.ws.DocumentForEdit(), std::uint32_t(1 + n % kLayers), 0);
        layer->SetName(QStringLiteral("Renamed %1").arg(n++));
        a.ws.CommitTransaction();
        bytes += vfbench::heapBytes.load() - before;
    }
    state.counters["heap_bytes"] = benchmark::Counter(double(bytes) / double(state.iterations()));
    state.counters["pixel_bytes"] = 0;
}

void BM_CommitStep_Paint(benchmark::State& state)
{
    const int side = int(state.range(0));
    Attached a(side);
    std::vector<std::uint8_t> tile(64 * 64);
    std::uint64_t bytes = 0;
    int n = 0;
    for (auto _ : state) {
        const std::uint64_t before = vfbench::heapBytes.load();
        a.ws.BeginTransaction(QStringLiteral("Brush"), QString(), 0x06);
        PixelPlane* plane = a.ws.LayerPixelsForEdit(std::uint32_t(1 + n % kLayers), 0);
        const int x = (n * 64) % side;
        for (std::size_t i = 0; i < tile.size(); ++i)
            tile[i] = std::uint8_t(i + std::size_t(n));
        ++n;
        for (std::uint32_t id : kIds)
            setData(*plane->channelForWrite(id), IRect(x, 0, x + 64, 64), tile.data(), 64);
        a.ws.InvalidateLayerRect(std::uint32_t(1 + n % kLayers), kRgba, RectList(), true);
        a.ws.CommitTransaction();
        bytes += vfbench::heapBytes.load() - before;
    }
    state.counters["heap_bytes"] = benchmark::Counter(double(bytes) / double(state.iterations()));
    // One private tile per channel written: 4 x 4 KiB.
    state.counters["pixel_bytes"] = 4 * 4096;
}

// The step without sharing: every layer and every pixel copied.
void BM_DeepCopy(benchmark::State& state)
{
    const int side = int(state.range(0));
    app();
    DocumentData::ptr_t doc = makeDocument(side);
    std::vector<std::uint8_t> buffer(std::size_t(side) * side);
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        const std::uint64_t before = vfbench::heapBytes.load();
        DocumentData::ptr_t copy(new DocumentData(*doc));
        Scriptable::DetachForWrite(copy->RootForWrite());
        for (std::uint32_t id = 1; id <= kLayers; ++id) {
            Layer::ptr_t& handle = copy->FindLayerForWrite(id);
            if (!handle)
                continue;
            Scriptable::DetachForWrite(handle);
            auto* raster = static_cast<RasterLayer*>(handle.get());
            const PixelPlane& source = raster->PixelPlane();
            PixelPlane::shared_ptr_t plane(
                new PixelPlane(kRgba, TypeU8, source.size(), PixelPlane::ProfilePtr()));
            for (std::uint32_t c : kIds) {
                const IRect all(IPoint{0, 0}, source.size());
                getData(*source.channel(c), all, buffer.data(), unsigned(side));
                setData(*plane->channelForWrite(c), all, buffer.data(), unsigned(side));
            }
            raster->SetPixelPlane(plane);
        }
        benchmark::DoNotOptimize(copy.get());
        bytes += vfbench::heapBytes.load() - before;
    }
    state.counters["heap_bytes"] = benchmark::Counter(double(bytes) / double(state.iterations()));
    state.counters["pixel_bytes"] = double(kLayers) * 4.0 * double(side) * double(side);
}

} // namespace

BENCHMARK(BM_CommitStep_Name)->Arg(1024)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CommitStep_Paint)->Arg(1024)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeepCopy)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
