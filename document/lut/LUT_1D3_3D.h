#pragma once
// A colour lookup table in up to two stages: three 1D curves, one per channel, then one cube of
// RGB triples on a regular N x N x N grid, each stage behind its own optional domain transform.

#include "frame/LutGrid.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

namespace Zenfa::Document {

class cLUT_1D3_3D {
public:
    using shared_ptr_t = std::shared_ptr<cLUT_1D3_3D>;

    // 1 mesh tables (".3dl", a document or memory), 2 cube file with TITLE or DOMAIN keywords,
    // 3 cube file with neither.
    int Format = 1;
    // Bit 0 the curves, bit 1 the cube; not looked at when Format is 1.
    int Tables = 3;
    std::vector<float> CurveR;
    std::vector<float> CurveG;
    std::vector<float> CurveB;
    int CurveSize = 0;
    bool CurveDomainOn = false;
    float CurveScale[3] = {1.0f, 1.0f, 1.0f};
    float CurveOffset[3] = {0.0f, 0.0f, 0.0f};
    // Three inputs, three outputs; node (r, g, b) at ((r x N + g) x N + b) x 3 (blue fastest).
    LutGrid Cube;
    bool CubeDomainOn = false;
    float CubeScale[3] = {1.0f, 1.0f, 1.0f};
    float CubeOffset[3] = {0.0f, 0.0f, 0.0f};
    QString ErrorText;

    cLUT_1D3_3D() = default;

    // A different length resizes all three curves (new entries 0) and sets CurveSize.
    void Resize1D(int n);
    // A different node count replaces the cube by a zeroed one; the same count keeps the data.
    // Counts of 0 or less give no cube.
    void Resize3D(int n);
    int CubeSize() const { return int(Cube.gridSize); }
    bool IsEmpty() const { return CurveR.empty() && Cube.values.empty(); }

    // Maps one RGB triple through the stages in use; nothing is clamped. Positions below the
    // first entry (NaN included) take the first entry or node, positions past the end the last.
    void Apply(const float in[3], float out[3]) const;

    // Apply's steps one at a time, for processors that prepare the per-channel part once and
    // blend the cube themselves: whether each stage runs, the curve stage of channel k (0 red,
    // 1 green, 2 blue) with its domain transform, and the cube's domain transform of channel k.
    bool CurveStageOn() const { return (Format == 1 || (Tables & 1)) && curvesUsable(); }
    bool CubeStageOn() const { return (Format == 1 || (Tables & 2)) && cubeUsable(); }
    float CurveStage(int k, float c) const;
    float CubeDomain(int k, float c) const
    {
        return CubeDomainOn ? std::max(0.0f, c * CubeScale[k] + CubeOffset[k]) : c;
    }

private:
    bool curvesUsable() const;
    bool cubeUsable() const;
};

} // namespace Zenfa::Document
