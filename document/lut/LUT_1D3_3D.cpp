/*
 * Holds a LUT's two stages, three curves followed by a cube, and evaluates them for one pixel.
 * Apply runs whichever stages are on, each with its own domain mapping, and CurveStage is also
 * called directly by the row code, so both roads share the curve arithmetic.
 */
#include "document/lut/LUT_1D3_3D.h"

#include <algorithm>
#include <cstddef>

namespace Zenfa::Document {

void cLUT_1D3_3D::Resize1D(int n)
{
    n = std::max(n, 0);
    if (std::size_t(n) == CurveR.size() && n == CurveSize && CurveG.size() == CurveR.size() &&
        CurveB.size() == CurveR.size())
        return;
    CurveR.resize(std::size_t(n), 0.0f);
    CurveG.resize(std::size_t(n), 0.0f);
    CurveB.resize(std::size_t(n), 0.0f);
    CurveSize = n;
}

void cLUT_1D3_3D::Resize3D(int n)
{
    if (n <= 0) {
        // Swapping with a temporary also releases the old node storage.
        LutGrid().swap(Cube);
        return;
    }
    Cube.setGridSize3D(std::uint32_t(n));
}

bool cLUT_1D3_3D::curvesUsable() const
{
    const std::size_t n = std::size_t(std::max(CurveSize, 0));
    return n > 0 && CurveR.size() >= n && CurveG.size() >= n && CurveB.size() >= n;
}

bool cLUT_1D3_3D::cubeUsable() const
{
    const std::size_t n = Cube.gridSize;
    return n > 0 && Cube.dimensions == 3 && Cube.channels == 3 && Cube.values.size() == n * n * n * 3;
}

namespace {

// Interpolates linearly and holds the end values outside 0 to 1; NaN gives the first entry. With
// size 5 and c = 0.6, x is 2.4, so the result lies 0.4 of the way from entry 2 to entry 3.
float curveAt(const std::vector<float>& curve, int size, float c)
{
    const int last = size - 1;
    const float x = c * float(last);
    if (!(x > 0.0f))
        return curve[0];
    if (x >= float(last))
        return curve[std::size_t(last)];
    const int i = int(x);
    const float a = curve[std::size_t(i)];
    return a + (curve[std::size_t(i) + 1] - a) * (x - float(i));
}

} // namespace

float cLUT_1D3_3D::CurveStage(int k, float c) const
{
    if (CurveDomainOn)
        c = std::max(0.0f, c * CurveScale[k] + CurveOffset[k]);
    return curveAt(k == 0 ? CurveR : k == 1 ? CurveG : CurveB, CurveSize, c);
}

void cLUT_1D3_3D::Apply(const float in[3], float out[3]) const
{
    // Working on a copy lets in and out be the same array.
    float v[3] = {in[0], in[1], in[2]};
    if (CurveStageOn()) {
        for (int k = 0; k < 3; ++k)
            v[k] = CurveStage(k, v[k]);
    }
    if (CubeStageOn()) {
        for (int k = 0; k < 3; ++k)
            v[k] = CubeDomain(k, v[k]);
        float r[3];
        lutTrilinear(Cube, v, r, Cube.values.data());
        v[0] = r[0];
        v[1] = r[1];
        v[2] = r[2];
    }
    out[0] = v[0];
    out[1] = v[1];
    out[2] = v[2];
}

} // namespace Zenfa::Document
