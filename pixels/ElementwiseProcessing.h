#pragma once
// The one shape of the element-wise operator families (how to add one: pixels/README.md).
//
// A family is a kernel: a class template over the plane codes <D, S...> (destination first) that
// derives from ElementwiseKernel<> and states its formula, its shortcut rule and, when it has them,
// its vector rows. ElementwiseProcessing<Kernel, D, S...> derives from the kernel and owns the rest
// of the shell: the plane types, the shortcut rule, the vector-row gate and the scalar walk over a
// piece. The family's name is an alias of it, so a kernel's fields are fields of its operators.

#include "pixels/BaseDataProcessing.h"
#include "pixels/ChannelTile.h"
#include "pixels/DataTypes.h"
#include "pixels/OperatorTypeCodes.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace Zenfa::DataStorage {

enum class ShortcutRule {
    // BaseDataProcessing's: every source uniform makes one element, computed and spread.
    Default,
    // A uniform zero source is the result (its number returned), first source first; otherwise as
    // Default. Right for formulas that are 0 whenever one source is 0, samples being never below 0.
    ZeroSourceSettles,
    // The kernel overrides checkShortcut itself (with a using-declaration of the base's overloads).
    Own,
};

enum class ElementForm {
    // static ElementType<W> apply<W>(ElementType<W>... s): the sources are taken to the working
    // type W (workingType of the source codes) after prepare<I>, the result from W to D.
    Working,
    // static void element(ElementType<D>& d, ElementType<S>... s): raw elements; may keep d.
    Raw,
    // void piece(const ISize& dims, int32_t tile, ElementType<D>* d, const ElementType<S>*... s):
    // the kernel runs the whole piece, its own road choice included, normally through
    // walkElements. For families whose element depends on more than the sources (a position, a
    // mode chosen by the shortcut check).
    Piece,
};

// The defaults every kernel inherits; a kernel hides the ones it changes. Base is
// BaseDataProcessing or a family base of its own that derives from it.
template <class Base = BaseDataProcessing> class ElementwiseKernel : public Base {
public:
    // The opacity is 0 unless the family uses it.
    ElementwiseKernel() : Base(0.0f) {}
    explicit ElementwiseKernel(float initialOpacity) : Base(initialOpacity) {}

    static constexpr ElementForm kForm = ElementForm::Working;
    static constexpr ShortcutRule kShortcut = ShortcutRule::Default;
    // True when the kernel has rows(dims, d, s...) with the vector row kernels' contract
    // (OperatorRows.h) and they are built; the gate is takesVectorRows.
    static constexpr bool kRows = false;

    // Source I (0 for the first source) in its own type, before the conversion to the working type.
    template <std::size_t I, class T> static T prepare(T v) { return v; }
};

// Rows of a piece lie this many elements apart in every plane.
constexpr int32_t kElementwiseStride = ChannelTile::kSide;

// Calls f(x, y, d[x], s[x]...) for every element of the piece, y counting rows from the top.
template <class F, class DT, class... ST>
inline void walkElements(const ISize& dims, F&& f, DT* d, const ST*... s)
{
    // Read once: the destination stores could otherwise alias the piece size.
    const int32_t width = dims.width, height = dims.height;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x)
            f(x, y, d[x], s[x]...);
        d += kElementwiseStride;
        ((s += kElementwiseStride), ...);
    }
}

// The road of a whole tile, its elements taken as one row of kSide x kSide, for a tile driver that
// asks once per call and then runs every whole private tile it computes through the answer. The
// answer runs exactly what processTile would run for such a tile (the vector rows or the element
// walk, as takesVectorRows answers at the time of asking); null when processTile is to be called.
class WholeTileRoad {
public:
    using Rows = void (*)(void* dst, const void* const* s);
    virtual Rows wholeTileRows() const = 0;

protected:
    ~WholeTileRoad() = default;
};

namespace ElementwiseDetail {

// The one checkShortcut and processTile overrides of an operator with N sources; both forward to
// the operator (Impl): shortcut(u...) and step(dims, tile, dst, s...).
template <class Impl, class Kernel, int N> class Entry;

template <class Impl, class Kernel> class Entry<Impl, Kernel, 1> : public Kernel {
public:
    using Kernel::checkShortcut;
    using Kernel::processTile;
    int32_t checkShortcut(const void* u1) override { return static_cast<Impl*>(this)->shortcut(u1); }
    void processTile(void* dst, const void* s1, const ISize& dims, int32_t tile) override
    {
        static_cast<Impl*>(this)->step(dims, tile, dst, s1);
    }
};

template <class Impl, class Kernel> class Entry<Impl, Kernel, 2> : public Kernel {
public:
    using Kernel::checkShortcut;
    using Kernel::processTile;
    int32_t checkShortcut(const void* u1, const void* u2) override
    {
        return static_cast<Impl*>(this)->shortcut(u1, u2);
    }
    void processTile(void* dst, const void* s1, const void* s2, const ISize& dims, int32_t tile) override
    {
        static_cast<Impl*>(this)->step(dims, tile, dst, s1, s2);
    }
};

template <class Impl, class Kernel> class Entry<Impl, Kernel, 3> : public Kernel {
public:
    using Kernel::checkShortcut;
    using Kernel::processTile;
    int32_t checkShortcut(const void* u1, const void* u2, const void* u3) override
    {
        return static_cast<Impl*>(this)->shortcut(u1, u2, u3);
    }
    void processTile(void* dst, const void* s1, const void* s2, const void* s3, const ISize& dims,
                     int32_t tile) override
    {
        static_cast<Impl*>(this)->step(dims, tile, dst, s1, s2, s3);
    }
};

template <class Impl, class Kernel> class Entry<Impl, Kernel, 4> : public Kernel {
public:
    using Kernel::checkShortcut;
    using Kernel::processTile;
    int32_t checkShortcut(const void* u1, const void* u2, const void* u3, const void* u4) override
    {
        return static_cast<Impl*>(this)->shortcut(u1, u2, u3, u4);
    }
    void processTile(void* dst, const void* s1, const void* s2, const void* s3, const void* s4,
                     const ISize& dims, int32_t tile) override
    {
        static_cast<Impl*>(this)->step(dims, tile, dst, s1, s2, s3, s4);
    }
};

template <class Impl, class Kernel> class Entry<Impl, Kernel, 5> : public Kernel {
public:
    using Kernel::checkShortcut;
    using Kernel::processTile;
    int32_t checkShortcut(const void* u1, const void* u2, const void* u3, const void* u4,
                          const void* u5) override
    {
        return static_cast<Impl*>(this)->shortcut(u1, u2, u3, u4, u5);
    }
    void processTile(void* dst, const void* s1, const void* s2, const void* s3, const void* s4,
                     const void* s5, const ISize& dims, int32_t tile) override
    {
        static_cast<Impl*>(this)->step(dims, tile, dst, s1, s2, s3, s4, s5);
    }
};

} // namespace ElementwiseDetail

// The operator of Kernel for the destination code D and the source codes S. Its members are
// defined in ElementwiseProcessing_impl.h and instantiated by the family's registration there.
template <template <int...> class Kernel, int D, int... S>
class ElementwiseProcessing : public ElementwiseDetail::Entry<ElementwiseProcessing<Kernel, D, S...>,
                                                              Kernel<D, S...>, int(sizeof...(S))>,
                              public WholeTileRoad {
    static_assert(sizeof...(S) >= 1 && sizeof...(S) <= 5, "an operator has 1 to 5 sources");

public:
    using KernelType = Kernel<D, S...>;

    ElementwiseProcessing();
    ~ElementwiseProcessing() override;

    int32_t planeType(int32_t plane) const override;
    Rows wholeTileRows() const override;

private:
    template <class, class, int> friend class ElementwiseDetail::Entry;

    template <class... U> int32_t shortcut(U... u);
    template <class... P> void step(const ISize& dims, int32_t tile, void* dst, P... s);
    template <std::size_t... I>
    void run(const ISize& dims, int32_t tile, ElementType<D>* d, const void* const* s,
             std::index_sequence<I...>);
    template <std::size_t... I>
    static void vectorRows(const ISize& dims, ElementType<D>* d, const void* const* s, std::index_sequence<I...>);
    template <std::size_t... I>
    static void elements(const ISize& dims, ElementType<D>* d, const void* const* s, std::index_sequence<I...>);
    static void wholeTileVector(void* dst, const void* const* s);
    static void wholeTileElements(void* dst, const void* const* s);
};

// Explicit instantiation declarations of a family over a code table (VF_OPERATOR_CODES2_OF or
// VF_OPERATOR_CODES3_OF), for its header: VF_OPERATOR_CODES3_OF(VF_ELEMENTWISE_EXTERN, MinKernel).
#define VF_ELEMENTWISE_EXTERN(K, ...) extern template class ElementwiseProcessing<K, __VA_ARGS__>;

} // namespace Zenfa::DataStorage
