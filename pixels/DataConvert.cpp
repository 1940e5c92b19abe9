/*
 * Converts pixel samples between 8-bit, 16-bit, float and double storage, and copies samples of
 * equal type, as contiguous runs or as blocks with byte steps and strides. convertMemory and
 * convertBlock turn run-time type codes into a pair of C++ types through dispatch, while the
 * functions stamped out by the macro name the pair themselves and enter the same block template.
 * Packed data reaches convertRun, where an SSE2 row may take the leading multiple of 16 samples
 * and the scalar rule finishes; stepped data is converted one element at a time. Which path
 * handles a sample depends on its position, the layout and the processor, so the two must agree
 * bit for bit. The processor queries at the end compute their answer on the first call and keep it
 * in a function-local static.
 */
#include "pixels/DataConvert.h"

#include "frame/RoundAddedHalfIndefinite.h"
#include "pixels/DataStorageLog.h"
#include "pixels/DataTypes.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <cpuid.h>
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

namespace Zenfa::DataStorage {

namespace {

// The single-precision factors nearest to 1/255 and 1/65535 (0x3B808081 and 0x37800080).
constexpr float kU8ToFloat = 1.0f / 255.0f;
constexpr float kU16ToFloat = 1.0f / 65535.0f;

} // namespace

namespace ScalarConvert {

// There is no clamp: the final cast keeps the low eight bits of the rounded product, so a rounded
// 255 stays 255 but a rounded 256 becomes 0. Callers that can hold samples outside 0..1 have to
// limit them first if they do not want wrapping.
uint8_t scalarFloatTo8(float x)
{
    return uint8_t(uint32_t(roundAddedHalfIndefinite(x * 255.0f)));
}
// Same rule as scalarFloatTo8 with 16 bits kept: a rounded 65536 wraps to 0.
uint16_t scalarFloatTo16(float x)
{
    return uint16_t(uint32_t(roundAddedHalfIndefinite(x * 65535.0f)));
}
// The product is formed in double, so a sample close to a rounding boundary can come out one step
// away from the same sample narrowed to float first. The low eight bits are kept, without a clamp.
uint8_t doubleToU8(double x)
{
    return uint8_t(uint32_t(roundAddedHalfIndefinite(x * 255.0)));
}
uint16_t doubleToU16(double x)
{
    return uint16_t(uint32_t(roundAddedHalfIndefinite(x * 65535.0)));
}

} // namespace ScalarConvert

namespace {

inline float doubleToFloat(double x)
{
#if defined(__SSE2__)
    // The processor's rounding: out-of-range values become infinities rather than undefined.
    return _mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), _mm_set_sd(x)));
#else
    return float(x);
#endif
}

// The scalar rule of each pair, as a function object the block kernels can be instantiated on.
template <typename D, typename S> struct Scalar;
template <> struct Scalar<uint16_t, uint8_t> {
    static uint16_t apply(uint8_t x) { return ScalarConvert::u8ToU16(x); }
};
template <> struct Scalar<float, uint8_t> {
    static float apply(uint8_t x) { return ScalarConvert::u8ToFloat(x); }
};
template <> struct Scalar<double, uint8_t> {
    static double apply(uint8_t x) { return ScalarConvert::u8ToDouble(x); }
};
template <> struct Scalar<uint8_t, uint16_t> {
    static uint8_t apply(uint16_t x) { return ScalarConvert::u16ToU8(x); }
};
template <> struct Scalar<float, uint16_t> {
    static float apply(uint16_t x) { return ScalarConvert::u16ToFloat(x); }
};
template <> struct Scalar<double, uint16_t> {
    static double apply(uint16_t x) { return ScalarConvert::u16ToDouble(x); }
};
template <> struct Scalar<uint8_t, float> {
    static uint8_t apply(float x) { return ScalarConvert::scalarFloatTo8(x); }
};
template <> struct Scalar<uint16_t, float> {
    static uint16_t apply(float x) { return ScalarConvert::scalarFloatTo16(x); }
};
template <> struct Scalar<double, float> {
    static double apply(float x) { return double(x); }
};
template <> struct Scalar<uint8_t, double> {
    static uint8_t apply(double x) { return ScalarConvert::doubleToU8(x); }
};
template <> struct Scalar<uint16_t, double> {
    static uint16_t apply(double x) { return ScalarConvert::doubleToU16(x); }
};
template <> struct Scalar<float, double> {
    static float apply(double x) { return doubleToFloat(x); }
};

// Elements are read and written through memcpy: interleaved buffers need not keep the
// element's alignment.
template <typename T> inline T loadElement(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

template <typename T> inline void storeElement(unsigned char* p, T v)
{
    std::memcpy(p, &v, sizeof(T));
}

// Indexes typed pointers directly, unlike the stepped loops that go through loadElement and
// storeElement, so dst and src are expected to be aligned for their element types. A count of zero
// does nothing, which convertRun relies on when the row has taken everything.
template <typename D, typename S> void scalarRun(D* dst, const S* src, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        dst[i] = Scalar<D, S>::apply(src[i]);
}

// The vector rows that bulk conversions use: only those whose results equal the scalar rule bit
// for bit. The float to integer rows round exact halves differently, so those conversions take
// the scalar rule; the rows stay available to callers that accept the difference.
template <typename D, typename S> struct RowKernel {
    // A pair without a specialization keeps this null pointer, and convertRun then drops the
    // vector branch at compile time. Adding a specialization is enough to switch bulk conversions
    // of that pair to a row, so the row must first match Scalar's result for every input.
    static constexpr int (*fn)(int, D*, const S*) = nullptr;
};
template <> struct RowKernel<uint8_t, uint16_t> {
    static constexpr int (*fn)(int, uint8_t*, const uint16_t*) = convertRowU16ToU8;
};
template <> struct RowKernel<uint16_t, uint8_t> {
    static constexpr int (*fn)(int, uint16_t*, const uint8_t*) = convertRowU8ToU16;
};
template <> struct RowKernel<float, uint8_t> {
    static constexpr int (*fn)(int, float*, const uint8_t*) = convertRowU8ToFloat;
};
template <> struct RowKernel<float, uint16_t> {
    static constexpr int (*fn)(int, float*, const uint16_t*) = convertRowU16ToFloat;
};

// A contiguous run: the vector row takes the leading multiples of 16 when the processor allows
// it, the scalar rule the rest. Runs longer than an int are taken in pieces.
template <typename D, typename S> void convertRun(D* dst, const S* src, int64_t count)
{
    // 2^30 fits the int that the rows take as their count and is a multiple of 16. A full piece
    // therefore leaves no scalar remainder in the middle of a long run, and the next piece starts
    // with the same 16-byte alignment as the one before.
    constexpr int64_t kPiece = int64_t(1) << 30;
    constexpr auto row = RowKernel<D, S>::fn;
    while (count > 0) {
        const int64_t n = count < kPiece ? count : kPiece;
        int64_t done = 0;
        if constexpr (row != nullptr) {
            if (simdLevel() > 0)
                done = row(int(n), dst, src);
        }
        // The row reports how many elements it converted and the scalar loop continues from there.
        // For n = 100 the row returns 96 and four elements are left; for n below 16, or when no
        // row ran, done is 0 and the scalar loop takes them all.
        scalarRun(dst + done, src + done, n - done);
        dst += n;
        src += n;
        count -= n;
    }
}

// Steps and strides are in bytes, not elements, which is why the row addresses are computed on
// unsigned char pointers. A width or height of zero or less converts nothing.
template <typename D, typename S>
void convertBlockT(D* dst, const S* src, int width, int height, int dstStep, int srcStep, int dstStride,
                   int srcStride)
{
    if (width <= 0 || height <= 0)
        return;
    if (srcStep == int(sizeof(S)) && dstStep == int(sizeof(D))) {
        // Without padding on either side the block is one long run, which leaves at most one
        // scalar tail instead of one per row. A packed 10 x 4 block handled by rows would never
        // reach 16 elements, while as one run of 40 it gives 32 to the vector row. The products
        // are formed in 64 bits so that a large width cannot overflow the comparison.
        if (int64_t(dstStride) == int64_t(width) * int64_t(sizeof(D)) &&
            int64_t(srcStride) == int64_t(width) * int64_t(sizeof(S))) {
            convertRun(dst, src, int64_t(width) * height);
            return;
        }
        auto* d = reinterpret_cast<unsigned char*>(dst);
        auto* s = reinterpret_cast<const unsigned char*>(src);
        // With padding between rows each row is its own run, so the padding bytes of the
        // destination are left untouched. Widening y to ptrdiff_t before the multiplication keeps
        // the offset from overflowing int on large images, and a negative stride walks upwards.
        for (int y = 0; y < height; ++y)
            convertRun(reinterpret_cast<D*>(d + ptrdiff_t(y) * dstStride),
                       reinterpret_cast<const S*>(s + ptrdiff_t(y) * srcStride), width);
        return;
    }
    auto* d = reinterpret_cast<unsigned char*>(dst);
    auto* s = reinterpret_cast<const unsigned char*>(src);
    // At least one side is interleaved here, so only the bytes of the addressed elements may be
    // written; neighbouring channels between two steps keep their contents. That rules out the
    // vector rows, which store 16 adjacent elements.
    for (int y = 0; y < height; ++y) {
        unsigned char* dp = d + ptrdiff_t(y) * dstStride;
        const unsigned char* sp = s + ptrdiff_t(y) * srcStride;
        for (int x = 0; x < width; ++x, dp += dstStep, sp += srcStep)
            storeElement<D>(dp, Scalar<D, S>::apply(loadElement<S>(sp)));
    }
}

// Copy of equal types with steps; the common sizes move as one integer each.
template <typename T>
void copyStepped(unsigned char* d, const unsigned char* s, int width, int height, int dstStep, int srcStep,
                 int dstStride, int srcStride)
{
    for (int y = 0; y < height; ++y) {
        unsigned char* dp = d + ptrdiff_t(y) * dstStride;
        const unsigned char* sp = s + ptrdiff_t(y) * srcStride;
        for (int x = 0; x < width; ++x, dp += dstStep, sp += srcStep)
            storeElement<T>(dp, loadElement<T>(sp));
    }
}

#if defined(__SSE2__)
// Gathers every step-th byte from s into d, 16 at a time; returns how many bytes it gathered. It
// stops while at least one element is left: each group of loads covers step bytes from each of
// its elements on, so it would read past the last element of the row otherwise.
int gatherBytesStep2(uint8_t* d, const uint8_t* s, int width)
{
    // Each 16-bit lane holds a wanted byte in its low half and an unwanted neighbour in its high
    // half. The mask clears the neighbour, so the lanes hold 0..255 and the saturating pack below
    // passes them unchanged.
    const __m128i low = _mm_set1_epi16(0xFF);
    int x = 0;
    // The comparison is strict on purpose. For width 16 the last element sits at byte 30, but the
    // second load would read byte 31, which may lie outside the buffer. Width 16 is thus left
    // entirely to the caller's loop, and width 32 gathers 16 here and leaves 16.
    for (; x + 16 < width; x += 16) {
        const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * x)), low);
        const __m128i b =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * x + 16)), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(a, b));
    }
    return x;
}

int gatherBytesStep4(uint8_t* d, const uint8_t* s, int width)
{
    const __m128i low = _mm_set1_epi32(0xFF);
    int x = 0;
    // Four loads cover 64 bytes while the last of 16 elements starts at byte 60, so the strict
    // bound keeps bytes 61 to 63 from being read past the end of a row.
    for (; x + 16 < width; x += 16) {
        const auto* p = reinterpret_cast<const __m128i*>(s + 4 * x);
        const __m128i a = _mm_and_si128(_mm_loadu_si128(p), low);
        const __m128i b = _mm_and_si128(_mm_loadu_si128(p + 1), low);
        const __m128i c = _mm_and_si128(_mm_loadu_si128(p + 2), low);
        const __m128i e = _mm_and_si128(_mm_loadu_si128(p + 3), low);
        // Two packs narrow 32 bits to 16 and then to 8. The masked lanes are at most 255, so
        // neither saturates, and passing a, b, c, e in this order keeps the elements in source
        // order.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x),
                         _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, e)));
    }
    return x;
}

// Step 3: bytes 0, 3, ..., 45 of each 48 picked from three loads by byte shuffles.
__attribute__((target("ssse3"))) int gatherBytesStep3(uint8_t* d, const uint8_t* s, int width)
{
    // A shuffle index of -1 writes zero, so the three results occupy separate slots and can be
    // merged with OR. The first load supplies six bytes (0 to 15), the second five: its local
    // index 2 is byte 18 of the group. The third supplies the last five, its index 1 being byte
    // 33. Changing one mask means shifting the slots of the others.
    const __m128i pick0 = _mm_setr_epi8(0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i pick1 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1);
    const __m128i pick2 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13);
    int x = 0;
    for (; x + 16 < width; x += 16) {
        const auto* p = reinterpret_cast<const __m128i*>(s + 3 * x);
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(p), pick0);
        const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(p + 1), pick1);
        const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(p + 2), pick2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_or_si128(_mm_or_si128(a, b), c));
    }
    return x;
}
#endif

// Bytes gathered from an interleaved source into contiguous ones, a row at a time: what a reader
// handing interleaved rows to a plane's channels does for every channel of every tile.
void gatherBytes(unsigned char* d, const unsigned char* s, int width, int height, int srcStep, int dstStride,
                 int srcStride)
{
    // The vector helper is chosen again for each row and only advances x; the plain loop then
    // finishes from that point. It always has work in a non-empty row, because the helpers stop
    // with at least one element left, and it does the whole row for other steps or when the
    // processor lacks the instructions.
    for (int y = 0; y < height; ++y) {
        uint8_t* dp = d + ptrdiff_t(y) * dstStride;
        const uint8_t* sp = s + ptrdiff_t(y) * srcStride;
        int x = 0;
#if defined(__SSE2__)
        if (simdLevel() > 0) {
            if (srcStep == 2)
                x = gatherBytesStep2(dp, sp, width);
            else if (srcStep == 4)
                x = gatherBytesStep4(dp, sp, width);
            else if (srcStep == 3 && processorHasSsse3())
                x = gatherBytesStep3(dp, sp, width);
        }
#endif
        for (; x < width; ++x)
            dp[x] = sp[ptrdiff_t(x) * srcStep];
    }
}

// The standard flag says that the element is one of the four built-in sample types. With it set,
// packed rows are moved whole; with it clear, even packed data goes element by element through the
// switch below.
void copyBlock(void* dst, const void* src, uint32_t size, bool standard, int width, int height, int dstStep,
               int srcStep, int dstStride, int srcStride)
{
    if (width <= 0 || height <= 0)
        return;
    auto* d = static_cast<unsigned char*>(dst);
    auto* s = static_cast<const unsigned char*>(src);
    const int64_t rowBytes = int64_t(width) * size;
    if (standard && dstStep == int(size) && srcStep == int(size)) {
        if (dstStride == rowBytes && srcStride == rowBytes) {
            // One memmove over the whole block tolerates any overlap between source and
            // destination. The row loop below gives that protection only within each single row.
            std::memmove(d, s, size_t(rowBytes * height));
            return;
        }
        for (int y = 0; y < height; ++y)
            std::memmove(d + ptrdiff_t(y) * dstStride, s + ptrdiff_t(y) * srcStride, size_t(rowBytes));
        return;
    }
    // The element is moved as an unsigned integer of its size, so floats and doubles keep their
    // exact bit pattern, NaN payloads included.
    switch (size) {
    case 1:
        // The gather needs a contiguous destination, since it stores 16 adjacent bytes at a time.
        // Step 1 with an equal type does not benefit from it and falls to the stepped copy.
        if (dstStep == 1 && srcStep >= 2 && srcStep <= 4)
            return gatherBytes(d, s, width, height, srcStep, dstStride, srcStride);
        return copyStepped<uint8_t>(d, s, width, height, dstStep, srcStep, dstStride, srcStride);
    case 2:
        return copyStepped<uint16_t>(d, s, width, height, dstStep, srcStep, dstStride, srcStride);
    case 4:
        return copyStepped<uint32_t>(d, s, width, height, dstStep, srcStep, dstStride, srcStride);
    case 8:
        return copyStepped<uint64_t>(d, s, width, height, dstStep, srcStep, dstStride, srcStride);
    // Other sizes have no matching integer, so every element is moved by its byte count.
    default:
        for (int y = 0; y < height; ++y) {
            unsigned char* dp = d + ptrdiff_t(y) * dstStride;
            const unsigned char* sp = s + ptrdiff_t(y) * srcStride;
            for (int x = 0; x < width; ++x, dp += dstStep, sp += srcStep)
                std::memmove(dp, sp, size);
        }
    }
}

// Always returns false, so that the entry points can log and fail in a single expression.
bool unsupported(int srcType, int dstType)
{
    qCCritical(dataStorageLog, "can't convert memory for src type: %d, dst type: %d\n", srcType, dstType);
    return false;
}

} // namespace

// Each expansion is an externally visible function with its types fixed at compile time, for
// callers that already know the pair and need no type codes. Arguments are passed on unchanged,
// and the twelve uses cover every ordered pair of two different sample types.
#define VF_DEFINE_BLOCK_KERNEL(Name, D, S)                                                                   \
    void Name(D* dst, const S* src, int width, int height, int dstStep, int srcStep, int dstStride,          \
              int srcStride)                                                                                 \
    {                                                                                                        \
        convertBlockT<D, S>(dst, src, width, height, dstStep, srcStep, dstStride, srcStride);                \
    }
VF_DEFINE_BLOCK_KERNEL(convertBlockU8ToU16, uint16_t, uint8_t)
VF_DEFINE_BLOCK_KERNEL(convertBlockU8ToFloat, float, uint8_t)
VF_DEFINE_BLOCK_KERNEL(convertBlockU8ToDouble, double, uint8_t)
VF_DEFINE_BLOCK_KERNEL(convertBlockU16ToU8, uint8_t, uint16_t)
VF_DEFINE_BLOCK_KERNEL(convertBlockU16ToFloat, float, uint16_t)
VF_DEFINE_BLOCK_KERNEL(convertBlockU16ToDouble, double, uint16_t)
VF_DEFINE_BLOCK_KERNEL(convertBlockFloatToU8, uint8_t, float)
VF_DEFINE_BLOCK_KERNEL(convertBlockFloatToU16, uint16_t, float)
VF_DEFINE_BLOCK_KERNEL(convertBlockFloatToDouble, double, float)
VF_DEFINE_BLOCK_KERNEL(convertBlockDoubleToU8, uint8_t, double)
VF_DEFINE_BLOCK_KERNEL(convertBlockDoubleToU16, uint16_t, double)
VF_DEFINE_BLOCK_KERNEL(convertBlockDoubleToFloat, float, double)
#undef VF_DEFINE_BLOCK_KERNEL

namespace {

// Dispatch on the source type, then on the destination type. F is called with typed null
// pointers naming the pair; it returns false for a pair that is not converted.
template <typename F> bool dispatch(int dstType, int srcType, F&& f)
{
    // The null pointers only carry types and must never be dereferenced. Since f is instantiated
    // for all sixteen combinations, it has to compile for equal types too, although Scalar has no
    // such specialization; that is why both callers branch with if constexpr on is_same.
    auto onSource = [&](auto* s) -> bool {
        switch (dstType) {
        case TypeU8:
            return f(static_cast<uint8_t*>(nullptr), s);
        case TypeU16:
            return f(static_cast<uint16_t*>(nullptr), s);
        case TypeFloat:
            return f(static_cast<float*>(nullptr), s);
        case TypeDouble:
            return f(static_cast<double*>(nullptr), s);
        default:
            return false;
        }
    };
    switch (srcType) {
    case TypeU8:
        return onSource(static_cast<const uint8_t*>(nullptr));
    case TypeU16:
        return onSource(static_cast<const uint16_t*>(nullptr));
    case TypeFloat:
        return onSource(static_cast<const float*>(nullptr));
    case TypeDouble:
        return onSource(static_cast<const double*>(nullptr));
    default:
        return false;
    }
}

} // namespace

bool convertMemory(void* dst, const void* src, int dstType, int srcType, int count)
{
    // For a user type the code itself serves as the element size in bytes, as the multiplication
    // shows. Two different user types, or a user type paired with a sample type, go on to
    // dispatch.
    if (isUserType(srcType) && srcType == dstType) {
        if (count > 0)
            std::memmove(dst, src, size_t(count) * size_t(srcType));
        return true;
    }
    const bool ok = dispatch(dstType, srcType, [&](auto* d, auto* s) {
        using D = std::remove_pointer_t<decltype(d)>;
        using S = std::remove_const_t<std::remove_pointer_t<decltype(s)>>;
        // The count is checked inside the callback, after the pair has been recognised. An empty
        // request for a known pair thus succeeds without touching either pointer, while an unknown
        // pair is reported even when count is 0.
        if (count <= 0)
            return true;
        // Equal types may overlap thanks to memmove. The converting branch needs separate buffers:
        // widening bytes in place, for example, would write the first 16-bit result over the
        // second source byte before it is read.
        if constexpr (std::is_same_v<D, S>)
            std::memmove(dst, src, size_t(count) * sizeof(D));
        else
            convertRun(static_cast<D*>(dst), static_cast<const S*>(src), count);
        return true;
    });
    return ok ? true : unsupported(srcType, dstType);
}

bool convertBlock(void* dst, const void* src, int dstType, int srcType, int width, int height, int dstStep,
                  int srcStep, int dstStride, int srcStride)
{
    // The user type's code is passed on as the element size, with the standard flag false, so
    // copyBlock uses its per-element paths.
    if (isUserType(srcType) && srcType == dstType) {
        copyBlock(dst, src, uint32_t(srcType), false, width, height, dstStep, srcStep, dstStride, srcStride);
        return true;
    }
    const bool ok = dispatch(dstType, srcType, [&](auto* d, auto* s) {
        using D = std::remove_pointer_t<decltype(d)>;
        using S = std::remove_const_t<std::remove_pointer_t<decltype(s)>>;
        if constexpr (std::is_same_v<D, S>)
            copyBlock(dst, src, sizeof(D), true, width, height, dstStep, srcStep, dstStride, srcStride);
        else
            convertBlockT(static_cast<D*>(dst), static_cast<const S*>(src), width, height, dstStep, srcStep,
                          dstStride, srcStride);
        return true;
    });
    return ok ? true : unsupported(srcType, dstType);
}

#if defined(__SSE2__)
namespace {

// Aligned rows load with aligned loads and store around the cache; others use unaligned
// accesses. Every row kernel moves a multiple of 16 bytes per step on both sides, so a row that
// starts aligned stays aligned.
template <bool Aligned> inline __m128i loadI(const void* p)
{
    return Aligned ? _mm_load_si128(static_cast<const __m128i*>(p))
                   : _mm_loadu_si128(static_cast<const __m128i*>(p));
}
template <bool Aligned> inline __m128 loadF(const float* p)
{
    return Aligned ? _mm_load_ps(p) : _mm_loadu_ps(p);
}
template <bool Aligned> inline void storeI(void* p, __m128i v)
{
    if (Aligned)
        _mm_stream_si128(static_cast<__m128i*>(p), v);
    else
        _mm_storeu_si128(static_cast<__m128i*>(p), v);
}
template <bool Aligned> inline void storeF(float* p, __m128 v)
{
    if (Aligned)
        _mm_stream_ps(p, v);
    else
        _mm_storeu_ps(p, v);
}

// OR-ing the addresses lets one test cover both: 0x1000 and 0x1008 give 8 in the low four bits,
// hence unaligned. A single misaligned side moves the whole row to unaligned accesses, because a
// row has one Aligned switch for loads and stores together.
inline bool bothAligned(const void* a, const void* b)
{
    return ((reinterpret_cast<uintptr_t>(a) | reinterpret_cast<uintptr_t>(b)) & 15) == 0;
}

// Runs step(i) for i = 0, 16, 32, ... below count rounded down to 16; the streamed variant ends
// with a store fence so that its stores are visible before the caller reads the buffer.
template <typename Step> inline int runRows(int count, bool aligned, Step step)
{
    // Clears the low four bits: 37 becomes 32 and 15 becomes 0. Negative counts are sent to 0
    // first, as masking them would leave a negative result.
    const int done = count > 0 ? count & ~15 : 0;
    if (done == 0)
        return 0;
    if (aligned) {
        // The alignment is passed as a type rather than a bool, so the generic lambda is
        // instantiated twice and its template arguments can be read from the parameter at compile
        // time.
        for (int i = 0; i < done; i += 16)
            step(i, std::true_type());
        _mm_sfence();
    } else {
        for (int i = 0; i < done; i += 16)
            step(i, std::false_type());
    }
    return done;
}

} // namespace

int convertRowU16ToU8(int count, uint8_t* dst, const uint16_t* src)
{
    return runRows(count, bothAligned(dst, src), [=](int i, auto aligned) {
        constexpr bool A = decltype(aligned)::value;
        // The add saturates at 65535, which keeps inputs above 65408 from wrapping round to a
        // small t; they end at 255. At the low end x = 130 gives t = 257, and 257 * 65281 =
        // 16777217 is just over 2^24, so the result is 1, while x = 129 still gives 0.
        const __m128i bias = _mm_set1_epi16(127);
        // 65281 does not fit a signed short, but only the bit pattern matters, since
        // _mm_mulhi_epu16 reads both operands as unsigned. The signed multiply would see -255
        // here.
        const __m128i factor = _mm_set1_epi16(short(65281));
        // (t * 65281) >> 24 with t = x + 127 saturated: the high half of the product, then 8 more.
        __m128i a = _mm_adds_epu16(loadI<A>(src + i), bias);
        __m128i b = _mm_adds_epu16(loadI<A>(src + i + 8), bias);
        a = _mm_srli_epi16(_mm_mulhi_epu16(a, factor), 8);
        b = _mm_srli_epi16(_mm_mulhi_epu16(b, factor), 8);
        storeI<A>(dst + i, _mm_packus_epi16(a, b));
    });
}

// The rows from float: roundHalfEvenIndefinite's rule in each lane (DataConvert.h).
int convertRowFloatToU8(int count, uint8_t* dst, const float* src)
{
    return runRows(count, bothAligned(dst, src), [=](int i, auto aligned) {
        constexpr bool A = decltype(aligned)::value;
        const __m128 scale = _mm_set1_ps(255.0f);
        const __m128i lowByte = _mm_set1_epi16(0xFF);
        const __m128i i0 = _mm_cvtps_epi32(_mm_mul_ps(loadF<A>(src + i), scale));
        const __m128i i1 = _mm_cvtps_epi32(_mm_mul_ps(loadF<A>(src + i + 4), scale));
        const __m128i i2 = _mm_cvtps_epi32(_mm_mul_ps(loadF<A>(src + i + 8), scale));
        const __m128i i3 = _mm_cvtps_epi32(_mm_mul_ps(loadF<A>(src + i + 12), scale));
        // Masking to the low byte makes this wrap like the scalar cast instead of clamping: 2.0
        // scales to 510, which is 0x1FE, and is stored as 254. Without the mask the last pack
        // would turn it into 255. A NaN converts to 0x80000000 and ends as 0.
        const __m128i w0 = _mm_and_si128(_mm_packs_epi32(i0, i1), lowByte);
        const __m128i w1 = _mm_and_si128(_mm_packs_epi32(i2, i3), lowByte);
        storeI<A>(dst + i, _mm_packus_epi16(w0, w1));
    });
}

int convertRowU8ToU16(int count, uint16_t* dst, const uint8_t* src)
{
    return runRows(count, bothAligned(dst, src), [=](int i, auto aligned) {
        constexpr bool A = decltype(aligned)::value;
        const __m128i x = loadI<A>(src + i);
        const __m128i lo = _mm_unpacklo_epi8(x, x); // x * 257 is the byte twice
        const __m128i hi = _mm_unpackhi_epi8(x, x);
        // Sixteen source bytes become 32 destination bytes, so the two stores are 16 bytes apart
        // and both keep the destination's alignment. The low half must go first to preserve
        // element order.
        storeI<A>(dst + i, lo);
        storeI<A>(dst + i + 8, hi);
    });
}

int convertRowFloatToU16(int count, uint16_t* dst, const float* src)
{
    // SSE2 alone: the low 16 bits of each 32-bit result are sign-extended in place, so that the
    // saturating pack keeps them exactly.
    return runRows(count, bothAligned(dst, src), [=](int i, auto aligned) {
        constexpr bool A = decltype(aligned)::value;
        const __m128 scale = _mm_set1_ps(65535.0f);
        __m128i r[4];
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_cvtps_epi32(_mm_mul_ps(loadF<A>(src + i + 4 * k), scale));
            // Example: 65535 is 0x0000FFFF; the left shift gives 0xFFFF0000 and the arithmetic
            // right shift gives -1, which packs to 0xFFFF. Packed directly, 65535 would saturate
            // to 32767.
            r[k] = _mm_srai_epi32(_mm_slli_epi32(v, 16), 16);
        }
        storeI<A>(dst + i, _mm_packs_epi32(r[0], r[1]));
        storeI<A>(dst + i + 8, _mm_packs_epi32(r[2], r[3]));
    });
}

int convertRowU8ToFloat(int count, float* dst, const uint8_t* src)
{
    return runRows(count, bothAligned(dst, src), [=](int i, auto aligned) {
        constexpr bool A = decltype(aligned)::value;
        // The scalar tail of the same run has to produce identical bits, so a change to the
        // factor, or a division in place of the multiplication, must be matched by
        // ScalarConvert::u8ToFloat.
        const __m128 scale = _mm_set1_ps(kU8ToFloat);
        const __m128i zero = _mm_setzero_si128();
        const __m128i x = loadI<A>(src + i);
        // Interleaving with zero widens without sign, first to 16 and then to 32 bits, so that a
        // byte such as 200 stays positive for the signed integer to float conversion.
        const __m128i lo = _mm_unpacklo_epi8(x, zero);
        const __m128i hi = _mm_unpackhi_epi8(x, zero);
        storeF<A>(dst + i, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)), scale));
        storeF<A>(dst + i + 4, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)), scale));
        storeF<A>(dst + i + 8, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)), scale));
        storeF<A>(dst + i + 12, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)), scale));
    });
}

int convertRowU16ToFloat(int count, float* dst, const uint16_t* src)
{
    return runRows(count, bothAligned(dst, src), [=](int i, auto aligned) {
        constexpr bool A = decltype(aligned)::value;
        const __m128 scale = _mm_set1_ps(kU16ToFloat);
        const __m128i zero = _mm_setzero_si128();
        const __m128i a = loadI<A>(src + i);
        const __m128i b = loadI<A>(src + i + 8);
        // Values up to 65535 are exact in a float, so the multiplication is the only step that
        // rounds.
        storeF<A>(dst + i, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(a, zero)), scale));
        storeF<A>(dst + i + 4, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(a, zero)), scale));
        storeF<A>(dst + i + 8, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(b, zero)), scale));
        storeF<A>(dst + i + 12, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(b, zero)), scale));
    });
}

#else

// In builds without SSE2 the rows exist but report that they converted nothing, which leaves every
// element to the caller's scalar loop. convertRun does not even call them there, since simdLevel
// returns 0.
int convertRowU16ToU8(int, uint8_t*, const uint16_t*)
{
    return 0;
}
int convertRowFloatToU8(int, uint8_t*, const float*)
{
    return 0;
}
int convertRowU8ToU16(int, uint16_t*, const uint8_t*)
{
    return 0;
}
int convertRowFloatToU16(int, uint16_t*, const float*)
{
    return 0;
}
int convertRowU8ToFloat(int, float*, const uint8_t*)
{
    return 0;
}
int convertRowU16ToFloat(int, float*, const uint16_t*)
{
    return 0;
}

#endif

// Returns 1 when the SSE2 rows may run and 0 otherwise. The static is initialised once, even when
// several threads make the first call together.
int simdLevel()
{
    static const int level = [] {
#if defined(__SSE2__)
        unsigned a = 0, b = 0, c = 0, d = 0;
        // Leaf 0 reports the highest basic leaf in a, so leaf 1 is queried only where it exists.
        if (__get_cpuid(0, &a, &b, &c, &d) == 0 || a < 1)
            return 0;
        __cpuid(1, a, b, c, d);
        constexpr unsigned kSse2Level = 0x07808001; // FPU, CMOV, MMX, FXSR, SSE, SSE2
        // All six feature bits have to be present; a partial match counts as no support.
        return (d & kSse2Level) == kSse2Level ? 1 : 0;
#else
        return 0;
#endif
    }();
    return level;
}

// The compiler's check covers both the processor's support and the system's saving of the wide
// registers.
bool processorHasAvx()
{
    static const bool supported = [] {
        // The initialisation makes the check valid even when the first call comes from a static
        // constructor that runs before the compiler runtime has set up its own processor data.
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return supported;
}

bool processorHasSsse3()
{
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return supported;
}

// CPUID 0x80000001, ECX bit 8: the compiler's check does not name this instruction.
bool processorHasPrefetchw()
{
    static const bool supported = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        // __get_cpuid compares the requested leaf with the highest extended one and returns 0 if
        // it is absent, so c is examined only after it has been filled in.
        return __get_cpuid(0x80000001u, &a, &b, &c, &d) != 0 && (c & (1u << 8)) != 0;
    }();
    return supported;
}

bool processorHasAvx2()
{
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return supported;
}

bool processorHasAvx512Vbmi()
{
    static const bool supported = [] {
        __builtin_cpu_init();
        // All four features must be present together, so code guarded by this query may mix byte
        // permutes with the byte and word operations and the 128- and 256-bit forms of AVX-512.
        return processorHasAvx512() && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
    }();
    return supported;
}

// As with AVX, the compiler's check covers the system's saving of the opmask and 512-bit registers.
bool processorHasAvx512()
{
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") != 0;
    }();
    return supported;
}

} // namespace Zenfa::DataStorage
