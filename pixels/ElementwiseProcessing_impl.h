/*
 * Runs an element-wise operator over a piece and answers its shortcut check, the kernel's
 * constants choosing the code at compile time. Calls arrive from the Entry overrides with untyped
 * pointers; step gathers the sources into an array, and run passes them to the kernel's own piece,
 * its vector rows or the scalar walk. The whole-tile functions reach the last two through plain
 * function pointers, so a change to either road affects both ways in. The macros at the end
 * instantiate the operator over a code table and define its creating functions.
 */
#pragma once
// The members of ElementwiseProcessing and the registration of a family. Included by the families'
// source files only, where their instantiations live.

#include "pixels/ElementwiseProcessing.h"
#include "pixels/OperatorElements.h"
#include "pixels/OperatorRows.h"
#include "pixels/ProcessingFactory.h"

namespace Zenfa::DataStorage {

template <template <int...> class Kernel, int D, int... S>
ElementwiseProcessing<Kernel, D, S...>::ElementwiseProcessing() = default;

template <template <int...> class Kernel, int D, int... S>
ElementwiseProcessing<Kernel, D, S...>::~ElementwiseProcessing() = default;

template <template <int...> class Kernel, int D, int... S>
int32_t ElementwiseProcessing<Kernel, D, S...>::planeType(int32_t plane) const
{
    // Plane 0 is the destination and planes 1 to N are the sources. For plane 2 of <D, S1, S2> the
    // fold counts i to 1, keeps 0, counts to 2 and takes S2. A negative plane or one above N
    // leaves 0, which is TypeInvalid.
    int32_t code = plane == 0 ? D : 0;
    std::size_t i = 0;
    ((code = plane >= 1 && std::size_t(plane) == ++i ? S : code), ...);
    return code;
}

template <template <int...> class Kernel, int D, int... S>
template <class... U>
int32_t ElementwiseProcessing<Kernel, D, S...>::shortcut(U... u)
{
    // A null u marks a source that is not uniform. One uniform zero settles the result even when
    // the others vary: with u1 null and u2 pointing to zero the answer is 2. With two zeros the
    // lower number wins, because the comma fold runs left to right and stops looking once found is
    // set.
    if constexpr (KernelType::kShortcut == ShortcutRule::ZeroSourceSettles) {
        // The number of the first uniform zero source; k counts the sources from 1.
        int32_t found = 0;
        std::size_t k = 0;
        ((++k, found == 0 && u && isZeroElement(*static_cast<const ElementType<S>*>(u))
                   ? void(found = int32_t(k))
                   : void()),
         ...);
        if (found)
            return found;
        // No zero was found: -1 when every source is uniform, so that one element can be computed
        // and spread, and 0 when the piece needs the full walk.
        return (... && (u != nullptr)) ? -1 : 0;
    } else {
        // The qualified name makes this a non-virtual call to the kernel's or its base's check.
        // Unqualified, it would reach Entry's override, which forwards back here without end.
        return KernelType::checkShortcut(u...);
    }
}

template <template <int...> class Kernel, int D, int... S>
template <class... P>
void ElementwiseProcessing<Kernel, D, S...>::step(const ISize& dims, int32_t tile, void* dst, P... s)
{
    // The array turns the pack into something run can index alongside S, pairing each pointer with
    // its type code. It lives only for this call.
    const void* const sources[] = {s...};
    run(dims, tile, static_cast<ElementType<D>*>(dst), sources, std::make_index_sequence<sizeof...(S)>());
}

template <template <int...> class Kernel, int D, int... S>
template <std::size_t... I>
void ElementwiseProcessing<Kernel, D, S...>::run(const ISize& dims, int32_t tile, ElementType<D>* d,
                                                 const void* const* s, std::index_sequence<I...> seq)
{
    using K = KernelType;
    if constexpr (K::kForm == ElementForm::Piece) {
        // Only this form receives the tile number and runs on the operator object, so it can use
        // the kernel's fields.
        this->piece(dims, tile, d, static_cast<const ElementType<S>*>(s[I])...);
    } else {
        if constexpr (K::kRows) {
            // Asked for each piece, since the answer depends on its dimensions; a refusal falls
            // through to the scalar walk.
            if (takesVectorRows(dims)) {
                vectorRows(dims, d, s, seq);
                return;
            }
        }
        elements(dims, d, s, seq);
    }
}

template <template <int...> class Kernel, int D, int... S>
template <std::size_t... I>
void ElementwiseProcessing<Kernel, D, S...>::vectorRows(const ISize& dims, ElementType<D>* d,
                                                        const void* const* s, std::index_sequence<I...>)
{
    // Instantiating the class also instantiates wholeTileVector, and with it this body, for
    // kernels that have no rows. The condition keeps the call from being compiled there.
    if constexpr (KernelType::kRows)
        KernelType::rows(dims, d, static_cast<const ElementType<S>*>(s[I])...);
}

template <template <int...> class Kernel, int D, int... S>
template <std::size_t... I>
void ElementwiseProcessing<Kernel, D, S...>::elements(const ISize& dims, ElementType<D>* d, const void* const* s,
                                                      std::index_sequence<I...>)
{
    using K = KernelType;
    // The element walk has no branch for the Piece form, so for such kernels this body compiles to
    // nothing; wholeTileElements still instantiates it.
    if constexpr (K::kForm == ElementForm::Raw) {
        walkElements(
            dims, [](int32_t, int32_t, ElementType<D>& o, ElementType<S>... v) { K::element(o, v...); }, d,
            static_cast<const ElementType<S>*>(s[I])...);
    } else if constexpr (K::kForm == ElementForm::Working) {
        constexpr int W = workingType<S...>;
        walkElements(
            dims,
            [](int32_t, int32_t, ElementType<D>& o, ElementType<S>... v) {
                // Each source passes through prepare in its own type, then is converted to W;
                // apply computes in W, and one final conversion brings the result to D. Changing
                // this order would change where values are rounded or scaled.
                o = convertElement<D, W>(K::template apply<W>(convertElement<W, S>(K::template prepare<I>(v))...));
            },
            d, static_cast<const ElementType<S>*>(s[I])...);
    }
}

// A whole tile as the drivers hand it to processTile: one row of all its elements.
inline constexpr ISize kWholeTileRow(ChannelTile::kSide * ChannelTile::kSide, 1);

// Static, so its address fits the Rows pointer, which carries no operator object; the kernel's
// fields are out of reach here.
template <template <int...> class Kernel, int D, int... S>
void ElementwiseProcessing<Kernel, D, S...>::wholeTileVector(void* dst, const void* const* s)
{
    vectorRows(kWholeTileRow, static_cast<ElementType<D>*>(dst), s, std::make_index_sequence<sizeof...(S)>());
}

template <template <int...> class Kernel, int D, int... S>
void ElementwiseProcessing<Kernel, D, S...>::wholeTileElements(void* dst, const void* const* s)
{
    elements(kWholeTileRow, static_cast<ElementType<D>*>(dst), s, std::make_index_sequence<sizeof...(S)>());
}

template <template <int...> class Kernel, int D, int... S>
auto ElementwiseProcessing<Kernel, D, S...>::wholeTileRows() const -> Rows
{
    using K = KernelType;
    if constexpr (K::kForm == ElementForm::Piece) {
        // A Piece kernel needs its object and the tile number, and a Rows pointer can carry
        // neither, so the driver must call processTile.
        return nullptr;
    } else {
        if constexpr (K::kRows) {
            if (takesVectorRows(kWholeTileRow))
                return &wholeTileVector;
        }
        return &wholeTileElements;
    }
}

} // namespace Zenfa::DataStorage

// Registration of a family in its source file, e.g. VF_ELEMENTWISE_FAMILY3(MinKernel,
// DataProcessing_min, Min): the operator instantiated over the code table (of 2 or 3 planes; the
// kernel's members follow where the operator uses them), createMinProcessing and makeMinProcessing. The
// CREATE forms leave out make, for a family whose make takes more than the codes.
#define VF_ELEMENTWISE_INSTANCE(K, ...) template class ElementwiseProcessing<K, __VA_ARGS__>;

// Instantiates the operator over the two-plane code table and defines the create function, which
// turns run-time type codes into an operator through createProcessing. The names are unqualified,
// so use it inside Zenfa::DataStorage.
#define VF_ELEMENTWISE_CREATE2(K, Family, Name)                                                              \
    VF_OPERATOR_CODES2_OF(VF_ELEMENTWISE_INSTANCE, K)                                                        \
    BaseDataProcessing::shared_ptr_t create##Name##Processing(int dstType, int srcType)                      \
    {                                                                                                        \
        return createProcessing<Family>(dstType, srcType);                                                   \
    }

// Adds a make function that takes the same codes and only forwards to create.
#define VF_ELEMENTWISE_FAMILY2(K, Family, Name)                                                              \
    VF_ELEMENTWISE_CREATE2(K, Family, Name)                                                                  \
    BaseDataProcessing::shared_ptr_t make##Name##Processing(int dstType, int srcType)                        \
    {                                                                                                        \
        return create##Name##Processing(dstType, srcType);                                                   \
    }

// The three-plane counterpart: the codes are passed as destination, first source, second source,
// the order of the kernel's template arguments.
#define VF_ELEMENTWISE_CREATE3(K, Family, Name)                                                              \
    VF_OPERATOR_CODES3_OF(VF_ELEMENTWISE_INSTANCE, K)                                                        \
    BaseDataProcessing::shared_ptr_t create##Name##Processing(int dstType, int aType, int bType)             \
    {                                                                                                        \
        return createProcessing<Family>(dstType, aType, bType);                                              \
    }

#define VF_ELEMENTWISE_FAMILY3(K, Family, Name)                                                              \
    VF_ELEMENTWISE_CREATE3(K, Family, Name)                                                                  \
    BaseDataProcessing::shared_ptr_t make##Name##Processing(int dstType, int aType, int bType)               \
    {                                                                                                        \
        return create##Name##Processing(dstType, aType, bType);                                              \
    }
