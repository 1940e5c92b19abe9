// Runs the separable blend families on pieces whose every byte comes from the input: the family,
// its tuple of element types, the subtractive mode, the opacity, the piece's shape and the raw
// elements of the four source planes (floats of any bit pattern). The vector rows and the scalar
// road must store the same elements, except an integer destination at a tie (before the final
// complement the rows' value even, the scalar one one above), the sign of a zero or the bits of
// a NaN in a float destination, and the elements where exclusion's, overlay's or hard light's rows
// form their terms apart from the scalar road (a doubled product below the smallest normal float or
// beyond the largest, overlay's tie of a float backdrop at one half, hard light's of a float layer
// colour); nothing outside the piece may change. Soft light, colour burn, colour dodge, lighten,
// screen and plus form their composites alike on both roads. Linear light, vivid
// light, pin light, hard mix, linear burn and plus-ab have no rows: both runs take their element
// rule, and must store the same bits.

#include "compositing/DataProcessing_color_burn.h"
#include "compositing/DataProcessing_color_dodge.h"
#include "compositing/DataProcessing_darken.h"
#include "compositing/DataProcessing_difference.h"
#include "compositing/DataProcessing_divide.h"
#include "compositing/DataProcessing_exclusion.h"
#include "compositing/DataProcessing_hard_light.h"
#include "compositing/DataProcessing_hard_mix.h"
#include "compositing/DataProcessing_lighten.h"
#include "compositing/DataProcessing_linear_burn.h"
#include "compositing/DataProcessing_linear_light.h"
#include "compositing/DataProcessing_multiply.h"
#include "compositing/DataProcessing_overlay.h"
#include "compositing/DataProcessing_pin_light.h"
#include "compositing/DataProcessing_screen.h"
#include "compositing/DataProcessing_plus.h"
#include "compositing/DataProcessing_plus_ab.h"
#include "compositing/DataProcessing_subtract.h"
#include "compositing/DataProcessing_vivid_light.h"
#include "fuzz/FuzzReader.h"
#include "pixels/OperatorRows.h"
#include "tests/support/SeparableLaneForms.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

using Factory = BaseDataProcessing::shared_ptr_t (*)(int, int, int, int, int);

size_t bytesOf(int type)
{
    return type == TypeU8 ? 1 : type == TypeU16 ? 2 : 4;
}

double valueAt(const std::vector<unsigned char>& plane, int type, size_t i)
{
    const unsigned char* p = plane.data() + i * bytesOf(type);
    if (type == TypeU8)
        return *p;
    if (type == TypeU16) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

bool agree(int type, bool inverted, const std::vector<unsigned char>& rows,
           const std::vector<unsigned char>& scalar, size_t i)
{
    const size_t k = bytesOf(type);
    if (std::memcmp(rows.data() + i * k, scalar.data() + i * k, k) == 0)
        return true;
    const double r = valueAt(rows, type, i), s = valueAt(scalar, type, i);
    if (type == TypeFloat)
        return (r == 0.0 && s == 0.0) || (std::isnan(r) && std::isnan(s));
    const double full = type == TypeU8 ? 255.0 : 65535.0;
    const double rv = inverted ? full - r : r, sv = inverted ? full - s : s;
    return std::fmod(rv, 2.0) == 0.0 && sv == rv + 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first input byte picks the family modulo their count: a new family goes at the end, so
    // that the committed inputs keep theirs.
    static const Factory factories[] = {
        &createDarkenProcessing,     &createMultiplyProcessing,   &createSubtractProcessing,
        &createDivideProcessing,     &createDifferenceProcessing, &createExclusionProcessing,
        &createOverlayProcessing,    &createHardLightProcessing,  &createLinearLightProcessing,
        &createVividLightProcessing, &createSoftLightProcessing,  &createPinLightProcessing,
        &createHardMixProcessing,    &createLinearBurnProcessing, &createColorBurnProcessing,
        &createColorDodgeProcessing, &createLightenProcessing,    &createScreenProcessing,
        &createPlusProcessing,       &createPlusAbProcessing};
    static const vftest::LaneForms forms[] = {
        vftest::LaneForms::Shared,  vftest::LaneForms::Shared,    vftest::LaneForms::Shared,
        vftest::LaneForms::Shared,  vftest::LaneForms::Shared,    vftest::LaneForms::Exclusion,
        vftest::LaneForms::Overlay, vftest::LaneForms::HardLight, vftest::LaneForms::Shared,
        vftest::LaneForms::Shared,  vftest::LaneForms::Shared,    vftest::LaneForms::Shared,
        vftest::LaneForms::Shared,  vftest::LaneForms::Shared,    vftest::LaneForms::Shared,
        vftest::LaneForms::Shared,  vftest::LaneForms::Shared,    vftest::LaneForms::Shared,
        vftest::LaneForms::Shared,  vftest::LaneForms::Shared};
    static_assert(std::size(forms) == std::size(factories));
    fuzz::Reader r{data, size};
    const uint8_t family = r.take<uint8_t>(), tuple = r.take<uint8_t>() % 81, flags = r.take<uint8_t>();
    const int d = -1 - tuple % 3, x1 = -1 - tuple / 3 % 3, x2 = -1 - tuple / 9 % 3, a2 = -1 - tuple / 27 % 3;
    const bool inverted = flags & 1;
    const float opacity = r.take<float>();
    const uint8_t shape = r.take<uint8_t>();
    const int32_t width = 16 * (1 + shape % 4), height = 1 + shape / 4 % 3;
    const size_t n = size_t(height - 1) * 64 + size_t(width);

    const size_t which = family % std::size(factories);
    auto op = factories[which](d, x1, x1, x2, a2);
    if (!op)
        std::abort();
    op->setOpacity(opacity);
    CombinerProcessing& fields = static_cast<CombinerProcessing&>(*op);
    fields.inverted = inverted ? 1 : 0;

    std::vector<unsigned char> planes[4];
    const int types[4] = {x1, x1, x2, a2};
    for (int p = 0; p < 4; ++p) {
        planes[p].resize(n * bytesOf(types[p]));
        for (unsigned char& b : planes[p])
            b = r.take<uint8_t>();
    }
    std::vector<unsigned char> rows(n * bytesOf(d), 0x5A), scalar(n * bytesOf(d), 0x5A);
    const ISize dims(width, height);
    op->processTile(rows.data(), planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data(), dims,
                    0);
    Simd::forceScalarRows(true);
    op->processTile(scalar.data(), planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data(),
                    dims, 0);
    Simd::forceScalarRows(false);
    for (size_t i = 0; i < n; ++i) {
        const bool inside = int32_t(i % 64) < width;
        if (inside &&
            vftest::laneFormsDiffer(forms[which], x1, x2, a2, planes[0].data(), planes[1].data(),
                                    planes[2].data(), planes[3].data(), i, fields.clampedOpacity, inverted))
            continue;
        if (inside ? !agree(d, inverted, rows, scalar, i) : valueAt(rows, d, i) != valueAt(scalar, d, i))
            std::abort();
    }
    // A family without rows stores in a piece what each element stores alone, to the bit.
    if (factories[which] == &createLinearLightProcessing || factories[which] == &createVividLightProcessing ||
        factories[which] == &createPinLightProcessing || factories[which] == &createHardMixProcessing ||
        factories[which] == &createLinearBurnProcessing) {
        std::vector<unsigned char> alone(bytesOf(d));
        for (size_t i = 0; i < n; ++i) {
            if (int32_t(i % 64) >= width)
                continue;
            op->processTile(alone.data(), planes[0].data() + i * bytesOf(x1),
                            planes[1].data() + i * bytesOf(x1), planes[2].data() + i * bytesOf(x2),
                            planes[3].data() + i * bytesOf(a2), ISize(1, 1), 0);
            const bool same = std::memcmp(alone.data(), rows.data() + i * bytesOf(d), bytesOf(d)) == 0 ||
                              (std::isnan(valueAt(alone, d, 0)) && std::isnan(valueAt(rows, d, i)));
            if (!same)
                std::abort();
        }
    }
    return 0;
}
