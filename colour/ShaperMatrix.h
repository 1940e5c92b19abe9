#pragma once
// The shaper-matrix fast path: three tone curves, a 3x3 matrix and three more curves in 16-bit
// form, for matrix/TRC profiles that need no lookup table. One kernel is chosen when the record
// is built from the parts present and from which side holds device values and which PCS XYZ.

#include "colour/CIEMath.h"
#include "colour/cCurve.h"

#include <cstdint>
#include <vector>

namespace Zenfa::CMM {

class cProfile;

class cShaperMatrix {
public:
    enum : uint32_t {
        HasMatrix = 0x01,
        HasCurves = 0x02,
        HasInputCurves = 0x04,
        InputIsDevice = 0x08,
        OutputIsDevice = 0x10,
    };

    // Each channel keeps its own samples: curves of one set may differ in length (a gamma curve
    // next to a 256-entry table), and each is evaluated over its own count.
    struct sCurveTableSet {
        uint32_t Entries = 0; // sample count of the first curve
        uint32_t Domain = 0;
        std::vector<uint16_t> Samples[3];
    };

    using KernelFn = void (*)(const cShaperMatrix& record, const uint16_t in[3], uint16_t out[3]);

    uint32_t Flags = 0;
    int32_t Matrix[9] = {65536, 0, 0, 0, 65536, 0, 0, 0, 65536};
    sCurveTableSet Curves;
    sCurveTableSet InputCurves;
    KernelFn Kernel = nullptr;

    cShaperMatrix() = default;
    cShaperMatrix(const cShaperMatrix&) = default;
    cShaperMatrix& operator=(const cShaperMatrix& other);
    void swap(cShaperMatrix& other) noexcept;

    // A one-sided record; curves: three or null. mode: InputIsDevice or OutputIsDevice.
    void Build(const Matrix3& matrix, const cCurve* curves, uint32_t mode);
    // A joined record: the input curves go to InputCurves, the output curves to Curves.
    void Build(const Matrix3& matrix, const cCurve* inputCurves, const cCurve* outputCurves, uint32_t mode);
    void ChooseKernel();

    bool IsValid() const { return Kernel != nullptr; }
    void Eval(const uint16_t in[3], uint16_t out[3]) const { Kernel(*this, in, out); }
};

inline void swap(cShaperMatrix& a, cShaperMatrix& b) noexcept
{
    a.swap(b);
}

// Each replaces the record by the profile's record and returns it; a missing tag or a singular
// matrix leaves a default record (no kernel).
cShaperMatrix& buildInputShaperMatrix(const cProfile& profile, cShaperMatrix& record);
cShaperMatrix& buildOutputShaperMatrix(const cProfile& profile, cShaperMatrix& record);
cShaperMatrix& smeltShaperMatrix(const cProfile& input, const cProfile& output, cShaperMatrix& record);

} // namespace Zenfa::CMM
