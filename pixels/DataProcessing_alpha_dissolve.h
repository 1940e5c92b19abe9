#pragma once
// Turns a soft alpha (or mask) channel into a hard one with a dither pattern: every destination
// element becomes 0 or the destination's maximum, by comparing the source alpha scaled by the
// opacity with a 16-bit threshold hashed from the element's position within the piece, the
// destination tile number and a seed. Two planes.

#include "pixels/DataTypes.h"
#include "pixels/ElementwiseProcessing.h"

#include <cstdint>

namespace Zenfa::DataStorage {

// The part of the family that does not depend on the element types.
class AlphaDissolveProcessing : public BaseDataProcessing {
public:
    explicit AlphaDissolveProcessing(float initialOpacity = 0.0f) : BaseDataProcessing(initialOpacity) {}
    ~AlphaDissolveProcessing() override;

    uint32_t seed() const { return m_seed; }
    void setSeed(uint32_t seed) { m_seed = seed; }

    // The 16-bit threshold of element x of the row with r rows left in its piece (r = height for
    // the first row, 1 for the last), in destination tile `tile`.
    static uint16_t threshold(uint32_t seed, int32_t tile, uint32_t r, uint32_t x);

protected:
    uint32_t m_seed = 1;
};

// D is the destination's type code, S the source alpha's. The pattern depends on how the driver
// cuts the region into pieces: the position enters relative to the piece.
template <int D, int S> class AlphaDissolveKernel : public ElementwiseKernel<AlphaDissolveProcessing> {
public:
    // The element depends on its position and tile: the kernel walks the piece itself.
    static constexpr ElementForm kForm = ElementForm::Piece;
    static constexpr ShortcutRule kShortcut = ShortcutRule::Own;

    // Also quantises the opacity, cut to [0, 1], to the source's type.
    void setOpacity(float value) override;
    bool alwaysCheckShortcut() const override;
    using BaseDataProcessing::checkShortcut;
    int32_t checkShortcut(const void* u1) override;
    void piece(const ISize& dims, int32_t tile, ElementType<D>* d, const ElementType<S>* s);

    ElementType<S> quantisedOpacity() const { return m_quantised; }

private:
    ElementType<S> m_quantised = 0;
};

template <int D, int S>
using DataProcessing_alpha_dissolve = ElementwiseProcessing<AlphaDissolveKernel, D, S>;

VF_OPERATOR_CODES2_OF(VF_ELEMENTWISE_EXTERN, AlphaDissolveKernel)

// The operator for the codes (destination, source) with the seed (0 keeps the seed 1), or null
// (logged) for an unsupported pair.
BaseDataProcessing::shared_ptr_t makeAlphaDissolveProcessing(int dstType, int srcType, uint32_t seed);
BaseDataProcessing::shared_ptr_t createAlphaDissolveProcessing(int dstType, int srcType);

} // namespace Zenfa::DataStorage
