#pragma once
// Pulls every element of a channel towards one colour value under control of a weight channel:
// weight 0 gives the colour, full weight (255, 65535 or 1.0) keeps the source element. Used to lay
// an image with transparency onto a solid background, one colour channel at a time, with the
// alpha channel as the weight.

#include "pixels/BaseDataProcessing.h"
#include "pixels/DataTypes.h"

namespace Zenfa {

// T is the element type code of all three planes: -1, -2 or -3. Plane 0 is the destination,
// plane 1 the source, plane 2 the weight; the destination may be the source channel itself. The
// opacity is stored but never read.
template <int T> class FillByColor_DP : public DataStorage::BaseDataProcessing {
public:
    using Element = DataStorage::ElementType<T>;

    explicit FillByColor_DP(Element colour);
    ~FillByColor_DP() override;

    int32_t planeType(int32_t plane) const override;
    using BaseDataProcessing::checkShortcut;
    int32_t checkShortcut(const void* source, const void* weight) override;
    using BaseDataProcessing::processTile;
    void processTile(void* dst, const void* source, const void* weight, const ISize& dims,
                     int32_t tile) override;

    // The element rule over dims.height rows of dims.width elements, rows 64 elements apart.
    static void scalarRows(Element* dst, const Element* source, const Element* weight, Element colour,
                           const ISize& dims);
    // The same rows with vector instructions where they pay (16-bit and float rows of at least 16
    // or 12 elements on a processor with the vector unit), bit-identical to scalarRows. Returns
    // false, having written nothing, when the vector road does not apply; blocks that overlap
    // other than exactly (an in-place fill) never take it.
    static bool vectorRows(Element* dst, const Element* source, const Element* weight, Element colour,
                           const ISize& dims);

    Element colour;
};

extern template class FillByColor_DP<DataStorage::TypeU8>;
extern template class FillByColor_DP<DataStorage::TypeU16>;
extern template class FillByColor_DP<DataStorage::TypeFloat>;

} // namespace Zenfa
