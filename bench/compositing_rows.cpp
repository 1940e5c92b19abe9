// The compositing row kernels in elements per second: lerp by mask, by constant and by weighted
// mask, and the three source-over families (layer alpha times an opacity, full opacity, constant
// layer alpha) into 8-bit, 16-bit and float planes, each on one L1-resident 4,096-element tile handed
// over again and again and on 64 MiB planes walked tile by tile, the vector kernel against the
// per-element loop built from the same scalar idioms the operators' loops use, and memcpy of the
// same bytes. In the same run, lerp by mask beside pixman (OVER of an a8r8g8b8 source through an
// a8 mask onto an opaque x8r8g8b8 destination, four channel elements a pixel), the blend beside
// the same OVER onto an a8r8g8b8 destination (unmasked for full opacity, through a solid mask for
// the constant alpha, and on rgba_float planes for the float destination), and lerp by constant beside
// OpenCV's addWeighted on one thread. Items count destination elements; bytes count every plane read or
// written once.

#include "compositing/CompositingRows.h"
#include "pixels/DataConvert.h"
#include "pixels/OperatorElements.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#if defined(VF_HAVE_PIXMAN)
#include <pixman.h>
#endif
#if defined(VF_HAVE_OPENCV)
#include <opencv2/core.hpp>
#endif

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

constexpr size_t kTile = 4096;
constexpr size_t kPlaneBytes = size_t(64) << 20;

struct Buffer {
    explicit Buffer(size_t bytes, uint32_t seed)
        : p(static_cast<uint8_t*>(std::aligned_alloc(64, bytes))), n(bytes)
    {
        std::mt19937 rng{seed};
        for (size_t i = 0; i + 4 <= n; i += 4) {
            const uint32_t r = rng();
            std::memcpy(p + i, &r, 4);
        }
    }
    ~Buffer() { std::free(p); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    uint8_t* p;
    size_t n;
};

// A plane of count elements of type T; float planes hold values in 0..1.
template <class T> struct Plane {
    Plane(size_t count, uint32_t seed) : buf(count * sizeof(T), seed)
    {
        if constexpr (sizeof(T) == 4) {
            auto* f = reinterpret_cast<float*>(buf.p);
            for (size_t i = 0; i < count; ++i)
                f[i] = float(buf.p[i * 4]) / 255.0f;
        }
    }
    T* data() { return reinterpret_cast<T*>(buf.p); }
    Buffer buf;
};

// The per-element loop of one 4,096-element row, as the operators write theirs.
template <int D, int A, int B, int M>
void maskLoop(ElementType<D>* d, const ElementType<A>* a, const ElementType<B>* b, const ElementType<M>* m)
{
    constexpr int W = workingType<A, B>;
    for (size_t i = 0; i < kTile; ++i) {
        const auto aw = convertElement<W, A>(a[i]), bw = convertElement<W, B>(b[i]);
        const auto mw = convertElement<W, M>(m[i]);
        if constexpr (W == TypeU8)
            d[i] = convertElement<D, W>(lerp8(aw, bw, mw));
        else if constexpr (W == TypeU16)
            d[i] = convertElement<D, W>(lerp16(aw, bw, mw));
        else
            d[i] = convertElement<D, W>(lerpF(aw, bw, mw));
    }
}

template <int D, int A, int B, int W>
void constantLoop(ElementType<W> w, ElementType<D>* d, const ElementType<A>* a, const ElementType<B>* b)
{
    for (size_t i = 0; i < kTile; ++i) {
        const auto aw = convertElement<W, A>(a[i]), bw = convertElement<W, B>(b[i]);
        if constexpr (W == TypeU8)
            d[i] = convertElement<D, W>(lerp8(aw, bw, w));
        else if constexpr (W == TypeU16)
            d[i] = convertElement<D, W>(lerp16(aw, bw, w));
        else
            d[i] = convertElement<D, W>(lerpF(aw, bw, w));
    }
}

// The weighted-mask loop: the weight m x q / max rounded in q's type, then the lerp.
template <int D, int A, int B, int M>
void weightedMaskLoop(Simd::WeightedMaskOpacity<A, B, M> q, ElementType<D>* d, const ElementType<A>* a,
                      const ElementType<B>* b, const ElementType<M>* m)
{
    constexpr int W = quantisedOpacityType<A, B, M>;
    const ElementType<W> qw = ElementType<W>(q);
    for (size_t i = 0; i < kTile; ++i) {
        const auto aw = convertElement<W, A>(a[i]), bw = convertElement<W, B>(b[i]);
        const auto w = multiplyElements<W>(convertElement<W, M>(m[i]), qw);
        if constexpr (W == TypeU8)
            d[i] = convertElement<D, W>(lerp8(aw, bw, w));
        else if constexpr (W == TypeU16)
            d[i] = convertElement<D, W>(lerp16(aw, bw, w));
        else
            d[i] = convertElement<D, W>(lerpF(aw, bw, w));
    }
}

// The source-over loop into 8 bits, in single precision as the operator's loop makes it.
template <int X1, int X2, int A2>
void blendLoop(float op, uint8_t* d, const ElementType<X1>* x1, const ElementType<X1>* a1,
               const ElementType<X2>* x2, const ElementType<A2>* a2)
{
    for (size_t i = 0; i < kTile; ++i) {
        const float ab = convertElement<TypeFloat, X1>(a1[i]);
        const float as = convertElement<TypeFloat, A2>(a2[i]) * op + 0.0f;
        const float ao = ab + as - (ab * as + 0.0f);
        if (ao == 0.0f) {
            d[i] = convertElement<TypeU8, X1>(x1[i]);
            continue;
        }
        const float cb = convertElement<TypeFloat, X1>(x1[i]), cs = convertElement<TypeFloat, X2>(x2[i]);
        const float num = ((1.0f - as) * (ab * cb) + 0.0f) + (cs * as + 0.0f);
        d[i] = ScalarConvert::scalarFloatTo8(num / ao + 0.0f);
    }
}

// The three source-over families: layer alpha times an opacity, the layer alpha alone, one
// constant layer alpha.
enum BlendFamily { kAlphaTimesOpacity, kFullOpacity, kConstantAlpha };

// The source-over loop of every family and destination, as the operators' loops make it: single
// precision, no comparison of the numerator with the composite alpha, integers by adding 0.5.
template <int Fam, int D, int X1, int X2, int A2>
void blendFamilyLoop(float f, ElementType<D>* d, const ElementType<X1>* x1, const ElementType<X1>* a1,
                     const ElementType<X2>* x2, const ElementType<A2>* a2)
{
    for (size_t i = 0; i < kTile; ++i) {
        const float ab = convertElement<TypeFloat, X1>(a1[i]);
        const float as = Fam == kConstantAlpha ? f
                         : Fam == kFullOpacity ? convertElement<TypeFloat, A2>(a2[i])
                                               : convertElement<TypeFloat, A2>(a2[i]) * f + 0.0f;
        const float ao = ab + as - (ab * as + 0.0f);
        if (ao == 0.0f) {
            d[i] = convertElement<D, X1>(x1[i]);
            continue;
        }
        const float cb = convertElement<TypeFloat, X1>(x1[i]), cs = convertElement<TypeFloat, X2>(x2[i]);
        const float num = ((1.0f - as) * (ab * cb) + 0.0f) + (cs * as + 0.0f);
        d[i] = convertElement<D, TypeFloat>(num / ao + 0.0f);
    }
}

// Argument 0: 0 vector kernel, 1 per-element loop (2: the vector kernel on 16-element blocks, for
// the all-8-bit source-over members). Argument 1: 0 one L1-resident tile, 1 64 MiB planes (of the
// destination's type).
template <int D, int A, int B, int M> void BM_lerpByMask(benchmark::State& state)
{
    const bool scalar = state.range(0) != 0, big = state.range(1) != 0;
    const size_t count = big ? kPlaneBytes / sizeof(ElementType<D>) : kTile;
    Plane<ElementType<D>> d(count, 1);
    Plane<ElementType<A>> a(count, 2);
    Plane<ElementType<B>> b(count, 3);
    Plane<ElementType<M>> m(count, 4);
    for (auto _ : state) {
        for (size_t t = 0; t < count; t += kTile) {
            if (scalar)
                maskLoop<D, A, B, M>(d.data() + t, a.data() + t, b.data() + t, m.data() + t);
            else
                Simd::lerpByMaskRows<D, A, B, M>(ISize(int32_t(kTile), 1), d.data() + t, a.data() + t,
                                                 b.data() + t, m.data() + t);
        }
        benchmark::ClobberMemory();
    }
    const size_t perElement =
        sizeof(ElementType<D>) + sizeof(ElementType<A>) + sizeof(ElementType<B>) + sizeof(ElementType<M>);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(count * perElement));
    state.SetLabel(scalar ? "loop" : "vector");
}

template <int D, int A, int B, int M> void BM_lerpByConstant(benchmark::State& state)
{
    constexpr int K = Simd::lerpByConstantKey<A, B, M>;
    constexpr int Q = quantisedOpacityType<A, B, M>;
    constexpr int W = workingType<A, B>;
    const bool scalar = state.range(0) != 0, big = state.range(1) != 0;
    const size_t count = big ? kPlaneBytes / sizeof(ElementType<D>) : kTile;
    Plane<ElementType<D>> d(count, 1);
    Plane<ElementType<A>> a(count, 2);
    Plane<ElementType<B>> b(count, 3);
    ElementType<Q> w;
    if constexpr (Q == TypeFloat)
        w = 0.3f;
    else
        w = ElementType<Q>(Q == TypeU8 ? 77 : 19661);
    const ElementType<W> ww = convertElement<W, Q>(w);
    for (auto _ : state) {
        for (size_t t = 0; t < count; t += kTile) {
            if (scalar)
                constantLoop<D, A, B, W>(ww, d.data() + t, a.data() + t, b.data() + t);
            else
                Simd::lerpByConstantRows<D, A, B, K>(ISize(int32_t(kTile), 1), w, d.data() + t, a.data() + t,
                                                     b.data() + t);
        }
        benchmark::ClobberMemory();
    }
    const size_t perElement = sizeof(ElementType<D>) + sizeof(ElementType<A>) + sizeof(ElementType<B>);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(count * perElement));
    state.SetLabel(scalar ? "loop" : "vector");
}

template <int D, int A, int B, int M> void BM_lerpByWeightedMask(benchmark::State& state)
{
    constexpr int Q = quantisedOpacityType<A, B, M>;
    const bool scalar = state.range(0) != 0, big = state.range(1) != 0;
    const size_t count = big ? kPlaneBytes / sizeof(ElementType<D>) : kTile;
    Plane<ElementType<D>> d(count, 1);
    Plane<ElementType<A>> a(count, 2);
    Plane<ElementType<B>> b(count, 3);
    Plane<ElementType<M>> m(count, 4);
    Simd::WeightedMaskOpacity<A, B, M> q;
    if constexpr (Q == TypeFloat)
        q = 0.6f;
    else
        q = Q == TypeU8 ? 153u : 39321u;
    for (auto _ : state) {
        for (size_t t = 0; t < count; t += kTile) {
            if (scalar)
                weightedMaskLoop<D, A, B, M>(q, d.data() + t, a.data() + t, b.data() + t, m.data() + t);
            else
                Simd::lerpByWeightedMaskRows<D, A, B, M>(ISize(int32_t(kTile), 1), q, d.data() + t,
                                                         a.data() + t, b.data() + t, m.data() + t);
        }
        benchmark::ClobberMemory();
    }
    const size_t perElement =
        sizeof(ElementType<D>) + sizeof(ElementType<A>) + sizeof(ElementType<B>) + sizeof(ElementType<M>);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(count * perElement));
    state.SetLabel(scalar ? "loop" : "vector");
}

// The all-8-bit members on their 16-element blocks only while it lives: argument 0 of 2 below, the
// same run's figure for the road the processor's 32-element one replaces.
struct BlockRoad {
    explicit BlockRoad(bool on) { Simd::forceSse2BlendRows(on); }
    ~BlockRoad() { Simd::forceSse2BlendRows(false); }
};

// Items are destination elements, one channel element each: what pixman's OVER below counts.
template <int X1, int X2, int A2> void BM_blend(benchmark::State& state)
{
    const bool scalar = state.range(0) == 1, big = state.range(1) != 0;
    const BlockRoad blocks(state.range(0) == 2);
    const size_t count = big ? kPlaneBytes : kTile;
    Plane<uint8_t> d(count, 1);
    Plane<ElementType<X1>> x1(count, 2), a1(count, 3);
    Plane<ElementType<X2>> x2(count, 4);
    Plane<ElementType<A2>> a2(count, 5);
    for (auto _ : state) {
        for (size_t t = 0; t < count; t += kTile) {
            if (scalar)
                blendLoop<X1, X2, A2>(0.6f, d.data() + t, x1.data() + t, a1.data() + t, x2.data() + t,
                                      a2.data() + t);
            else
                Simd::blendRows<-1, X1, X1, X2, A2>(ISize(int32_t(kTile), 1), d.data() + t, x1.data() + t,
                                                    a1.data() + t, x2.data() + t, a2.data() + t, 0.6f);
        }
        benchmark::ClobberMemory();
    }
    const size_t perElement =
        1 + 2 * sizeof(ElementType<X1>) + sizeof(ElementType<X2>) + sizeof(ElementType<A2>);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(count * perElement));
    state.SetLabel(scalar ? "loop" : state.range(0) == 2 ? "vector, 16-element blocks" : "vector");
}

// Items are destination elements; arguments as for BM_blend. The opacity and the constant alpha
// are 0.6.
template <int Fam, int D, int X1, int X2, int A2> void BM_blendFamily(benchmark::State& state)
{
    const bool scalar = state.range(0) == 1, big = state.range(1) != 0;
    const BlockRoad blocks(state.range(0) == 2);
    const size_t count = big ? kPlaneBytes / sizeof(ElementType<D>) : kTile;
    Plane<ElementType<D>> d(count, 1);
    Plane<ElementType<X1>> x1(count, 2), a1(count, 3);
    Plane<ElementType<X2>> x2(count, 4);
    Plane<ElementType<A2>> a2(count, 5);
    const ISize dims(int32_t(kTile), 1);
    for (auto _ : state) {
        for (size_t t = 0; t < count; t += kTile) {
            ElementType<D>* dt = d.data() + t;
            const auto *x1t = x1.data() + t, *a1t = a1.data() + t;
            const auto *x2t = x2.data() + t, *a2t = a2.data() + t;
            if (scalar)
                blendFamilyLoop<Fam, D, X1, X2, A2>(0.6f, dt, x1t, a1t, x2t, a2t);
            else if constexpr (Fam == kAlphaTimesOpacity)
                Simd::blendRows<D, X1, X1, X2, A2>(dims, dt, x1t, a1t, x2t, a2t, 0.6f);
            else if constexpr (Fam == kFullOpacity)
                Simd::blendFullOpacityRows<D, X1, X1, X2, A2>(dims, dt, x1t, a1t, x2t, a2t);
            else
                Simd::blendConstAlphaRows<D, X1, X1, X2, A2>(dims, dt, x1t, a1t, x2t, a2t, 0.6f);
        }
        benchmark::ClobberMemory();
    }
    // The constant-alpha family never reads the layer alpha plane.
    const size_t perElement = sizeof(ElementType<D>) + 2 * sizeof(ElementType<X1>) + sizeof(ElementType<X2>) +
                              (Fam == kConstantAlpha ? 0 : sizeof(ElementType<A2>));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(count * perElement));
    state.SetLabel(scalar ? "loop" : state.range(0) == 2 ? "vector, 16-element blocks" : "vector");
}

// memcpy moving the bytes of one member: argument 0 the bytes per element over all planes,
// argument 1 as above (the element count of an 8-bit destination).
void BM_memcpy(benchmark::State& state)
{
    const size_t perElement = size_t(state.range(0));
    const size_t count = state.range(1) ? kPlaneBytes : kTile;
    // Half the bytes are read, half written.
    const size_t bytes = count * perElement / 2;
    Buffer src(bytes, 5), dst(bytes, 6);
    for (auto _ : state) {
        std::memcpy(dst.p, src.p, bytes);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes * 2));
}

#define VF_ROADS ->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})
#define VF_BYTE_ROADS VF_ROADS->Args({2, 0})->Args({2, 1})
BENCHMARK_TEMPLATE(BM_lerpByMask, -1, -1, -1, -1) VF_ROADS;
BENCHMARK_TEMPLATE(BM_lerpByMask, -2, -2, -2, -2) VF_ROADS;
BENCHMARK_TEMPLATE(BM_lerpByMask, -3, -3, -3, -3) VF_ROADS;
BENCHMARK_TEMPLATE(BM_lerpByMask, -1, -1, -1, -3) VF_ROADS;
BENCHMARK_TEMPLATE(BM_lerpByConstant, -1, -1, -1, -1) VF_ROADS;
BENCHMARK_TEMPLATE(BM_lerpByConstant, -2, -2, -2, -2) VF_ROADS;
BENCHMARK_TEMPLATE(BM_lerpByConstant, -3, -3, -3, -3) VF_ROADS;
BENCHMARK_TEMPLATE(BM_lerpByWeightedMask, -1, -1, -1, -1) VF_ROADS;
BENCHMARK_TEMPLATE(BM_lerpByWeightedMask, -1, -1, -1, -3) VF_ROADS;
BENCHMARK_TEMPLATE(BM_lerpByWeightedMask, -1, -2, -2, -2) VF_ROADS;
BENCHMARK_TEMPLATE(BM_lerpByWeightedMask, -2, -2, -2, -2) VF_ROADS;
BENCHMARK_TEMPLATE(BM_lerpByWeightedMask, -3, -3, -3, -3) VF_ROADS;
BENCHMARK_TEMPLATE(BM_blend, -1, -1, -1) VF_BYTE_ROADS;
BENCHMARK_TEMPLATE(BM_blend, -2, -2, -2) VF_ROADS;
BENCHMARK_TEMPLATE(BM_blend, -3, -3, -3) VF_ROADS;
BENCHMARK_TEMPLATE(BM_blendFamily, kAlphaTimesOpacity, -2, -1, -1, -1) VF_ROADS;
BENCHMARK_TEMPLATE(BM_blendFamily, kAlphaTimesOpacity, -2, -2, -2, -2) VF_ROADS;
BENCHMARK_TEMPLATE(BM_blendFamily, kAlphaTimesOpacity, -3, -1, -1, -1) VF_ROADS;
BENCHMARK_TEMPLATE(BM_blendFamily, kAlphaTimesOpacity, -3, -3, -3, -3) VF_ROADS;
BENCHMARK_TEMPLATE(BM_blendFamily, kFullOpacity, -1, -1, -1, -1) VF_BYTE_ROADS;
BENCHMARK_TEMPLATE(BM_blendFamily, kFullOpacity, -2, -1, -1, -1) VF_ROADS;
BENCHMARK_TEMPLATE(BM_blendFamily, kFullOpacity, -2, -2, -2, -2) VF_ROADS;
BENCHMARK_TEMPLATE(BM_blendFamily, kFullOpacity, -3, -1, -1, -1) VF_ROADS;
BENCHMARK_TEMPLATE(BM_blendFamily, kFullOpacity, -3, -3, -3, -3) VF_ROADS;
BENCHMARK_TEMPLATE(BM_blendFamily, kConstantAlpha, -1, -1, -1, -1) VF_BYTE_ROADS;
BENCHMARK_TEMPLATE(BM_blendFamily, kConstantAlpha, -2, -1, -1, -1) VF_ROADS;
BENCHMARK_TEMPLATE(BM_blendFamily, kConstantAlpha, -2, -2, -2, -2) VF_ROADS;
BENCHMARK_TEMPLATE(BM_blendFamily, kConstantAlpha, -3, -1, -1, -1) VF_ROADS;
BENCHMARK_TEMPLATE(BM_blendFamily, kConstantAlpha, -3, -3, -3, -3) VF_ROADS;
// Bytes of the 8-bit lerp by mask and by weighted mask (4 planes), lerp by constant (3 planes) and
// the all-8-bit blend (5 planes).
BENCHMARK(BM_memcpy)->Args({4, 0})->Args({4, 1})->Args({3, 0})->Args({3, 1})->Args({5, 0})->Args({5, 1});

#if defined(VF_HAVE_PIXMAN)
// Argument: 0 one L1-resident tile's worth of channel elements, 1 64 MiB of them.
void BM_pixmanOverMasked(benchmark::State& state)
{
    const size_t elements = state.range(0) ? kPlaneBytes : kTile;
    const int width = 1024, height = int(elements / 4 / width);
    Buffer src(elements, 7), mask(elements / 4, 8), dst(elements, 9);
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height,
                                                 reinterpret_cast<uint32_t*>(src.p), width * 4);
    pixman_image_t* m =
        pixman_image_create_bits(PIXMAN_a8, width, height, reinterpret_cast<uint32_t*>(mask.p), width);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height,
                                                 reinterpret_cast<uint32_t*>(dst.p), width * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, s, m, d, 0, 0, 0, 0, 0, 0, width, height);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(s);
    pixman_image_unref(m);
    pixman_image_unref(d);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(elements));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(elements * 3 + elements / 4));
    state.SetLabel("pixman");
}
BENCHMARK(BM_pixmanOverMasked)->Arg(0)->Arg(1);

// The same OVER onto a destination with alpha (a8r8g8b8), the counterpart of the general blend.
void BM_pixmanOverMaskedOntoAlpha(benchmark::State& state)
{
    const size_t elements = state.range(0) ? kPlaneBytes : kTile;
    const int width = 1024, height = int(elements / 4 / width);
    Buffer src(elements, 7), mask(elements / 4, 8), dst(elements, 9);
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height,
                                                 reinterpret_cast<uint32_t*>(src.p), width * 4);
    pixman_image_t* m =
        pixman_image_create_bits(PIXMAN_a8, width, height, reinterpret_cast<uint32_t*>(mask.p), width);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height,
                                                 reinterpret_cast<uint32_t*>(dst.p), width * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, s, m, d, 0, 0, 0, 0, 0, 0, width, height);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(s);
    pixman_image_unref(m);
    pixman_image_unref(d);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(elements));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(elements * 3 + elements / 4));
    state.SetLabel("pixman a8r8g8b8");
}
BENCHMARK(BM_pixmanOverMaskedOntoAlpha)->Arg(0)->Arg(1);

// OVER onto a destination with alpha, the counterparts of the full-opacity and constant-alpha
// families. Argument 0: 0 no mask (full opacity), 1 a solid mask of alpha 0.6 (constant alpha).
// Argument 1: 0 a8r8g8b8, 1 rgba_float source and destination (four floats a pixel). Argument 2:
// 0 one L1-resident tile's worth of channel elements, 1 64 MiB of the destination's type.
void BM_pixmanOver(benchmark::State& state)
{
    const bool solid = state.range(0) != 0, isFloat = state.range(1) != 0;
    const size_t size = isFloat ? 4 : 1;
    const size_t elements = state.range(2) ? kPlaneBytes / size : kTile;
    const int width = 1024, height = int(elements / 4 / width) > 0 ? int(elements / 4 / width) : 1;
    const int w = int(std::min<size_t>(size_t(width), elements / 4));
    const pixman_format_code_t format = isFloat ? PIXMAN_rgba_float : PIXMAN_a8r8g8b8;
    Buffer src(elements * size, 7), dst(elements * size, 9);
    if (isFloat) {
        for (size_t i = 0; i < elements; ++i) {
            reinterpret_cast<float*>(src.p)[i] = float(i % 251) / 251.0f;
            reinterpret_cast<float*>(dst.p)[i] = float(i % 241) / 241.0f;
        }
    }
    pixman_image_t* s =
        pixman_image_create_bits(format, w, height, reinterpret_cast<uint32_t*>(src.p), int(w * 4 * size));
    pixman_image_t* d =
        pixman_image_create_bits(format, w, height, reinterpret_cast<uint32_t*>(dst.p), int(w * 4 * size));
    const pixman_color_t sixty = {0, 0, 0, 39321};
    pixman_image_t* m = solid ? pixman_image_create_solid_fill(&sixty) : nullptr;
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, s, m, d, 0, 0, 0, 0, 0, 0, w, height);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
    if (m)
        pixman_image_unref(m);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(elements));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(elements * size * 3));
    state.SetLabel(std::string("pixman ") + (isFloat ? "rgba_float" : "a8r8g8b8") +
                   (solid ? " solid mask" : ""));
}
BENCHMARK(BM_pixmanOver)
    ->Args({0, 0, 0})
    ->Args({0, 0, 1})
    ->Args({1, 0, 0})
    ->Args({1, 0, 1})
    ->Args({0, 1, 0})
    ->Args({0, 1, 1})
    ->Args({1, 1, 0})
    ->Args({1, 1, 1});
#endif

#if defined(VF_HAVE_OPENCV)
// addWeighted of two planes into a third on one thread; argument 0 the element type, 1 as above.
void BM_opencvAddWeighted(benchmark::State& state)
{
    cv::setNumThreads(1);
    const int type = state.range(0) == 0 ? CV_8U : state.range(0) == 1 ? CV_16U : CV_32F;
    const size_t size = state.range(0) == 0 ? 1 : state.range(0) == 1 ? 2 : 4;
    const size_t count = state.range(1) ? kPlaneBytes / size : kTile;
    cv::Mat a(1, int(count), type), b(1, int(count), type), d(1, int(count), type);
    cv::randu(a, 0, type == CV_32F ? 1 : type == CV_16U ? 65535 : 255);
    cv::randu(b, 0, type == CV_32F ? 1 : type == CV_16U ? 65535 : 255);
    for (auto _ : state) {
        cv::addWeighted(a, 0.7, b, 0.3, 0.0, d);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(count * size * 3));
    state.SetLabel("addWeighted");
}
BENCHMARK(BM_opencvAddWeighted)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1});
#endif

} // namespace

BENCHMARK_MAIN();
