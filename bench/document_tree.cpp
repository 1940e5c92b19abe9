// One edit of a layer at depth 1 to 8 in a document of 10,000 layers: detach the document, the
// write look-up that detaches every group on the path, detach the layer, change a field, drop the
// working copy (the snapshot stays). Beside it, in the same run, a deep copy of the same tree, the
// cost an edit would have without copy-on-write. "bytes" is what one operation allocates.
//
// The tree: a spine of nested groups G1..G8 under the root; every group on the spine (and the
// root) also holds 1,250 raster layers. The look-up is a depth-first search without an index, so
// its cost depends on where the layer sits: "front" puts the edited layer and the next spine group
// first in their group, "back" puts them last (every sibling is passed on every level).

#include "bench/BenchHeapCount.h"
#include "document/DocumentData.h"
#include "document/RasterLayer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

using namespace Zenfa::Document;

namespace {

constexpr int kDepth = 8;
constexpr int kPerGroup = 1250;

struct Tree {
    DocumentData::ptr_t doc;
    std::uint32_t targets[kDepth + 1] = {};
};

Tree buildTree(bool front)
{
    Tree t;
    t.doc = new DocumentData;
    std::uint32_t next = 1;
    std::uint32_t parent = 0;
    for (int depth = 1; depth <= kDepth; ++depth) {
        // LayerGroup::Insert with anchor 0 puts a layer on top: insert in reverse of the wanted order.
        std::vector<Layer::ptr_t> order;
        Layer::ptr_t spine(new LayerGroup);
        spine->SetId(next + kPerGroup);
        for (int i = 0; i < kPerGroup; ++i) {
            Layer::ptr_t l(new RasterLayer);
            l->SetId(next + std::uint32_t(i));
            order.push_back(l);
        }
        // The edited layer of this depth is the first raster made here.
        t.targets[depth] = next;
        if (front)
            order.insert(order.begin() + 1, spine);
        else
            order.push_back(spine);
        if (!front)
            std::swap(order[0], order[kPerGroup - 1]);
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            t.doc->InsertLayer(*it, parent, 0, 1);
        parent = spine->Id();
        next += kPerGroup + 1;
    }
    return t;
}

void Edit(benchmark::State& state)
{
    const bool front = state.range(1) != 0;
    const Tree t = buildTree(front);
    const std::uint32_t id = t.targets[state.range(0)];
    std::uint64_t bytes = 0;
    std::uint32_t flip = 0;
    for (auto _ : state) {
        const std::uint64_t before = vfbench::heapBytes.load(std::memory_order_relaxed);
        DocumentData::ptr_t working = t.doc;
        Scriptable::DetachForWrite(working);
        Layer::ptr_t& handle = working->FindLayerForWrite(id);
        Scriptable::DetachForWrite(handle);
        handle->SetFlags(handle->Flags() ^ (++flip & 1));
        bytes += vfbench::heapBytes.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(handle.get());
        working.reset();
    }
    state.counters["bytes"] = benchmark::Counter(double(bytes) / double(state.iterations()));
    state.SetLabel(front ? "front" : "back");
}

Layer::ptr_t deepCopy(const Layer& layer)
{
    if (layer.Kind() != Layer::GroupKind)
        return Layer::ptr_t(layer.Clone());
    const auto& group = static_cast<const LayerGroup&>(layer);
    LayerGroup::ptr_t copy(new LayerGroup);
    copy->SetId(group.Id());
    copy->SetName(group.Name());
    for (auto it = group.Children().rbegin(); it != group.Children().rend(); ++it)
        copy->Insert(deepCopy(**it), 0, 1);
    return copy;
}

void DeepCopy(benchmark::State& state)
{
    const Tree t = buildTree(true);
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        const std::uint64_t before = vfbench::heapBytes.load(std::memory_order_relaxed);
        Layer::ptr_t copy = deepCopy(*t.doc->Root());
        bytes += vfbench::heapBytes.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(copy.get());
    }
    state.counters["bytes"] = benchmark::Counter(double(bytes) / double(state.iterations()));
}

} // namespace

BENCHMARK(Edit)->ArgsProduct({{1, 2, 4, 8}, {1, 0}})->Unit(benchmark::kNanosecond);
BENCHMARK(DeepCopy)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
