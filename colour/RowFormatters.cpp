/*
 * Converts pixels between stored elements (bytes, words or floats, in several orders) and the
 * 16-bit working slots. Unpacking and packing mirror each other: elementOfSlot and slotOfElement
 * are inverse mappings, and toSlot and fromSlot convert the values. The Lab float rows go through
 * the Lab encoding for their first three slots instead of plain scaling. unpackRowFor and
 * packRowFor map a family and variant chosen at run time to the matching template instance, and
 * each row function returns the pointer just past the pixel, so calls can be chained along a row.
 */
#include "colour/RowFormatters.h"

#include "colour/CIEMath.h"
#include "frame/RoundHalfAway.h"

#include <cstring>

namespace Zenfa::CMM {

namespace {

// The bytes carry no alignment promise for T; memcpy reads them without an unaligned access or a
// breach of the aliasing rules.
template <class T> T load(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T> void store(uint8_t* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

inline uint16_t toSlot(uint8_t v)
{
    // 257 maps 255 to exactly 65535 and repeats the byte in both halves: 0x80 becomes 0x8080.
    return uint16_t(v * 257u);
}
inline uint16_t toSlot(uint16_t v)
{
    return v;
}
inline uint16_t toSlot(float v)
{
    return roundHalfAway<uint16_t>(v * 65535.0f);
}

template <class T> T fromSlot(uint16_t w);
template <> uint8_t fromSlot<uint8_t>(uint16_t w)
{
    // Undoes the widening exactly: 128 is stored as 32896, and (32896 + 127) / 257 gives 128
    // again. Words 130 to 386 all give 1, and 65535 gives 255, so the result never exceeds a byte.
    return uint8_t((w + 127u) / 257u);
}
template <> uint16_t fromSlot<uint16_t>(uint16_t w)
{
    return w;
}
template <> float fromSlot<float>(uint16_t w)
{
    return float(w) * (1.0f / 65535.0f);
}

// The stored element that fills working slot i (unpacking), for the four ordered variants.
template <RowVariant V> inline uint32_t elementOfSlot(uint32_t i, uint32_t n)
{
    // With four elements, Rotated fills slots 0 to 3 from elements 1, 2, 3, 0, and ReversedButLast
    // from 2, 1, 0, 3. The remaining variants keep the stored order.
    switch (V) {
    case RowVariant::Reversed:
        return n - 1 - i;
    case RowVariant::Rotated:
        return i < n - 1 ? i + 1 : 0;
    case RowVariant::ReversedButLast:
        return i < n - 1 ? n - 2 - i : n - 1;
    default:
        return i;
    }
}

// The working slot that stored element k receives (packing), for the four ordered variants.
template <RowVariant V> inline uint32_t slotOfElement(uint32_t k, uint32_t n)
{
    // Must stay the inverse of elementOfSlot, or a pixel unpacked and packed again would change
    // its order. Reversed and ReversedButLast are their own inverses; Rotated is not: with four
    // elements, element 0 takes slot 3 and elements 1 to 3 take slots 0 to 2.
    switch (V) {
    case RowVariant::Reversed:
        return n - 1 - k;
    case RowVariant::Rotated:
        return k == 0 ? n - 1 : k - 1;
    case RowVariant::ReversedButLast:
        return k < n - 1 ? n - 2 - k : n - 1;
    default:
        return k;
    }
}

} // namespace

template <class T, RowVariant V> const uint8_t* unpackRow(const uint8_t* source, uint16_t* work, uint32_t n)
{
    constexpr uint32_t size = sizeof(T);
    if constexpr (V == RowVariant::Single || V == RowVariant::SingleReversed) {
        // The gray element is read whatever n is, and n - 1 would wrap at zero, so the single
        // variants need n to be at least 1.
        const uint32_t gray = V == RowVariant::Single ? 0 : n - 1;
        // One gray element fills three slots, so the working pixel is two slots longer than the
        // stored one and `work` needs room for n + 2.
        work[0] = work[1] = work[2] = toSlot(load<T>(source + gray * size));
        for (uint32_t j = 0; j + 1 < n; ++j) {
            // For SingleReversed with n = 3, gray is element 2, slot 3 takes element 1 and slot 4
            // takes element 0.
            const uint32_t e = V == RowVariant::Single ? 1 + j : n - 2 - j;
            work[3 + j] = toSlot(load<T>(source + e * size));
        }
    } else {
        for (uint32_t i = 0; i < n; ++i)
            work[i] = toSlot(load<T>(source + elementOfSlot<V>(i, n) * size));
    }
    return source + n * size;
}

template <class T, RowVariant V> uint8_t* packRow(const uint16_t* work, uint8_t* destination, uint32_t n)
{
    constexpr uint32_t size = sizeof(T);
    if constexpr (V == RowVariant::Single || V == RowVariant::SingleReversed) {
        const uint32_t gray = V == RowVariant::Single ? 0 : n - 1;
        // Gray comes from slot 0 alone; slots 1 and 2 are not read, so they are lost if they
        // differ from it.
        store<T>(destination + gray * size, fromSlot<T>(work[0]));
        for (uint32_t k = 1; k < n; ++k) {
            const uint32_t e = V == RowVariant::Single ? k : n - 1 - k;
            // The k-th element after gray lies in slot k + 2, since unpackRow puts the first of
            // them in slot 3.
            store<T>(destination + e * size, fromSlot<T>(work[k + 2]));
        }
    } else {
        for (uint32_t k = 0; k < n; ++k)
            store<T>(destination + k * size, fromSlot<T>(work[slotOfElement<V>(k, n)]));
    }
    return destination + n * size;
}

template <RowVariant V> const uint8_t* unpackLabFloatRow(const uint8_t* source, uint16_t* work, uint32_t n)
{
    // The Lab encoding always reads three elements: those a shorter pixel lacks count as 0.
    float v[16] = {};
    // At most sixteen elements are converted, yet the returned pointer still advances by all n, so
    // the next pixel is found correctly. v is filled in working order, so L, a and b come first
    // however they are stored.
    for (uint32_t i = 0; i < n && i < 16; ++i)
        v[i] = load<float>(source + elementOfSlot<V>(i, n) * 4);
    encodeLab16({v[0], v[1], v[2]}, work);
    // Elements past the first three are not Lab values and use the plain scale, where 1.0 becomes
    // 65535.
    for (uint32_t i = 3; i < n && i < 16; ++i)
        work[i] = toSlot(v[i]);
    return source + n * 4;
}

template <RowVariant V> uint8_t* packLabFloatRow(const uint16_t* work, uint8_t* destination, uint32_t n)
{
    float v[16];
    sCIELab lab;
    decodeLab16(work, lab);
    v[0] = lab.L, v[1] = lab.a, v[2] = lab.b;
    for (uint32_t i = 3; i < n && i < 16; ++i)
        v[i] = fromSlot<float>(work[i]);
    // v is in working order, so the variant's order is applied only here, after decoding.
    for (uint32_t k = 0; k < n && k < 16; ++k)
        store<float>(destination + k * 4, v[slotOfElement<V>(k, n)]);
    return destination + n * 4;
}

VF_ROW_FORMATTERS(, uint8_t)
VF_ROW_FORMATTERS(, uint16_t)
VF_ROW_FORMATTERS(, float)

template const uint8_t* unpackLabFloatRow<RowVariant::Plain>(const uint8_t*, uint16_t*, uint32_t);
// Lab rows exist for the four ordered variants only: a single gray element cannot supply L, a and
// b.
template const uint8_t* unpackLabFloatRow<RowVariant::Reversed>(const uint8_t*, uint16_t*, uint32_t);
template const uint8_t* unpackLabFloatRow<RowVariant::Rotated>(const uint8_t*, uint16_t*, uint32_t);
template const uint8_t* unpackLabFloatRow<RowVariant::ReversedButLast>(const uint8_t*, uint16_t*, uint32_t);
template uint8_t* packLabFloatRow<RowVariant::Plain>(const uint16_t*, uint8_t*, uint32_t);
template uint8_t* packLabFloatRow<RowVariant::Reversed>(const uint16_t*, uint8_t*, uint32_t);
template uint8_t* packLabFloatRow<RowVariant::Rotated>(const uint16_t*, uint8_t*, uint32_t);
template uint8_t* packLabFloatRow<RowVariant::ReversedButLast>(const uint16_t*, uint8_t*, uint32_t);

namespace {

template <class T> UnpackRow unpackOf(RowVariant v)
{
    switch (v) {
    case RowVariant::Plain:
        return unpackRow<T, RowVariant::Plain>;
    case RowVariant::Reversed:
        return unpackRow<T, RowVariant::Reversed>;
    case RowVariant::Rotated:
        return unpackRow<T, RowVariant::Rotated>;
    case RowVariant::ReversedButLast:
        return unpackRow<T, RowVariant::ReversedButLast>;
    case RowVariant::Single:
        return unpackRow<T, RowVariant::Single>;
    case RowVariant::SingleReversed:
        return unpackRow<T, RowVariant::SingleReversed>;
    }
    // Reached only by a value that names no enumerator. Leaving out a default case lets compilers
    // warn when a new variant is not handled.
    return nullptr;
}

template <class T> PackRow packOf(RowVariant v)
{
    switch (v) {
    case RowVariant::Plain:
        return packRow<T, RowVariant::Plain>;
    case RowVariant::Reversed:
        return packRow<T, RowVariant::Reversed>;
    case RowVariant::Rotated:
        return packRow<T, RowVariant::Rotated>;
    case RowVariant::ReversedButLast:
        return packRow<T, RowVariant::ReversedButLast>;
    case RowVariant::Single:
        return packRow<T, RowVariant::Single>;
    case RowVariant::SingleReversed:
        return packRow<T, RowVariant::SingleReversed>;
    }
    return nullptr;
}

} // namespace

// The result can be null, as for LabFloat with a single variant, so it has to be tested before the
// call.
UnpackRow unpackRowFor(RowFamily family, RowVariant variant)
{
    switch (family) {
    case RowFamily::U8:
        return unpackOf<uint8_t>(variant);
    case RowFamily::U16:
        return unpackOf<uint16_t>(variant);
    case RowFamily::Float:
        return unpackOf<float>(variant);
    case RowFamily::LabFloat:
        switch (variant) {
        case RowVariant::Plain:
            return unpackLabFloatRow<RowVariant::Plain>;
        case RowVariant::Reversed:
            return unpackLabFloatRow<RowVariant::Reversed>;
        case RowVariant::Rotated:
            return unpackLabFloatRow<RowVariant::Rotated>;
        case RowVariant::ReversedButLast:
            return unpackLabFloatRow<RowVariant::ReversedButLast>;
        default:
            return nullptr;
        }
    }
    return nullptr;
}

// Accepts the same combinations as unpackRowFor, so a format that can be read can also be written;
// a new family or variant belongs in both.
PackRow packRowFor(RowFamily family, RowVariant variant)
{
    switch (family) {
    case RowFamily::U8:
        return packOf<uint8_t>(variant);
    case RowFamily::U16:
        return packOf<uint16_t>(variant);
    case RowFamily::Float:
        return packOf<float>(variant);
    case RowFamily::LabFloat:
        switch (variant) {
        case RowVariant::Plain:
            return packLabFloatRow<RowVariant::Plain>;
        case RowVariant::Reversed:
            return packLabFloatRow<RowVariant::Reversed>;
        case RowVariant::Rotated:
            return packLabFloatRow<RowVariant::Rotated>;
        case RowVariant::ReversedButLast:
            return packLabFloatRow<RowVariant::ReversedButLast>;
        default:
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace Zenfa::CMM
