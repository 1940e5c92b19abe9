/*
 * Turns a sampled 1D table into a few editable curve points, and curve records back into the LUT's
 * three tables. Going in, the table is read through its domain transform, reduced to 256 integer
 * levels and fitted; going out, each channel is sampled at n entries or becomes a straight ramp.
 * IsSameLUT then compares two LUTs stage by stage, through helpers that share one tolerance.
 */
#include "panels/adjustments/LUTEditCurves.h"

#include "widgets/CurveModel.h"

#include <algorithm>
#include <cmath>

namespace Zenfa::Document {

namespace {

constexpr float kTolerance = 1e-6f;

float finiteOr0(float v)
{
    return std::isnan(v) ? 0.0f : v;
}

// The table's value at x in 0..1 through the stage's domain transform, linear between entries.
float tableAt(const std::vector<float>& t, float scale, float offset, float x)
{
    // An infinite scale times x = 0 is NaN again, so the sum is filtered a second time; std::clamp
    // would pass NaN on to the integer index below.
    const float u = std::clamp(finiteOr0(finiteOr0(scale) * x + finiteOr0(offset)), 0.0f, 1.0f);
    const int last = std::max(int(t.size()) - 1, 0);
    const float p = u * float(last);
    // With 5 entries and u = 0.6, p is 2.4 and k is 2, so the result lies 0.4 of the way from
    // entry 2 to entry 3. At u = 1 k equals last and the early return avoids reading past the end.
    // The table must not be empty.
    const int k = std::min(int(p), last);
    const float v0 = finiteOr0(t[std::size_t(k)]);
    if (k >= last)
        return v0;
    return v0 + (finiteOr0(t[std::size_t(k) + 1]) - v0) * (p - float(k));
}

bool near(float a, float b)
{
    return std::fabs(a - b) <= kTolerance;
}

bool sameValues(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!near(a[i], b[i]))
            return false;
    return true;
}

bool sameTransform(const float (&sa)[3], const float (&oa)[3], const float (&sb)[3], const float (&ob)[3])
{
    for (int i = 0; i < 3; ++i)
        if (!near(sa[i], sb[i]) || !near(oa[i], ob[i]))
            return false;
    return true;
}

bool sameCurves(const cLUT_1D3_3D& a, const cLUT_1D3_3D& b)
{
    if (a.CurveR.size() != b.CurveR.size() || a.CurveG.size() != b.CurveG.size() ||
        a.CurveB.size() != b.CurveB.size())
        return false;
    if (!a.CurveR.empty()) {
        if (a.CurveDomainOn != b.CurveDomainOn)
            return false;
        // Scale and offset count only while the domain is on; values left in them by a
        // switched-off domain make no difference.
        if (a.CurveDomainOn && !sameTransform(a.CurveScale, a.CurveOffset, b.CurveScale, b.CurveOffset))
            return false;
    }
    return sameValues(a.CurveR, b.CurveR) && sameValues(a.CurveG, b.CurveG) && sameValues(a.CurveB, b.CurveB);
}

bool sameCube(const cLUT_1D3_3D& a, const cLUT_1D3_3D& b)
{
    if (a.Cube.values.size() != b.Cube.values.size())
        return false;
    if (!a.Cube.values.empty()) {
        if (a.CubeDomainOn != b.CubeDomainOn)
            return false;
        if (a.CubeDomainOn && !sameTransform(a.CubeScale, a.CubeOffset, b.CubeScale, b.CubeOffset))
            return false;
    }
    return sameValues(a.Cube.values, b.Cube.values);
}

} // namespace

std::vector<CurvePoint> CurvePointsFromTable(const std::vector<float>& table, float scale, float offset)
{
    if (table.empty())
        return {};
    const int n = int(table.size());
    std::vector<int> h;
    // A short table is taken as knots of a smooth curve: 5 entries become points at x = 0, 0.25,
    // 0.5, 0.75 and 1. Two entries, or more than 64, are read linearly instead.
    if (n >= 3 && n <= 64) {
        std::vector<CurvePoint> samples;
        samples.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i) {
            const float x = float(i) / float(n - 1);
            samples.push_back({x, std::clamp(tableAt(table, scale, offset, x), 0.0f, 1.0f)});
        }
        GUI::BuildCurveTable(samples, h, 256, 256);
    } else {
        h.resize(256);
        for (int i = 0; i < 256; ++i) {
            const float v = std::clamp(tableAt(table, scale, offset, float(i) / 255.0f), 0.0f, 1.0f);
            h[std::size_t(i)] = int(std::round(v * 255.0f));
        }
    }
    std::vector<CurvePoint> points;
    if (GUI::FitCurvePoints(points, h, 256))
        return points;
    // Whatever a failed fit put into the list is dropped first. The replacement points, at x = 0,
    // 0.1 up to 1, are read from the float table and not from the rounded levels.
    points.clear();
    for (int i = 0; i <= 10; ++i) {
        const float x = float(i) / 10.0f;
        points.push_back({x, std::clamp(tableAt(table, scale, offset, x), 0.0f, 1.0f)});
    }
    return points;
}

void CurvesIntoLUT(const LUTCurveRecords& records, int n, cLUT_1D3_3D& lut)
{
    // Below two entries the ramp's division by n - 1 would have no meaning.
    if (records.empty() || n < 2) {
        lut.Resize1D(0);
        return;
    }
    CurvesTables tables;
    buildCurvesTables<float>(tables, records, n);
    lut.Resize1D(n);
    std::vector<float>* curves[3] = {&lut.CurveR, &lut.CurveG, &lut.CurveB};
    for (int c = 0; c < 3; ++c) {
        std::vector<float>& out = *curves[c];
        const auto it = tables.find(2 + c);
        const auto* table =
            it == tables.end() || !it->second ? nullptr
                                              : static_cast<const DataStorage::CurvesLUT<float>*>(it->second.get());
        if (table && table->Table.size() == out.size()) {
            std::copy(table->Table.begin(), table->Table.end(), out.begin());
        } else {
            // The straight ramp also replaces a table of the wrong length. For n = 5 it is 0,
            // 0.25, 0.5, 0.75, 1.
            for (int k = 0; k < n; ++k)
                out[std::size_t(k)] = float(k) / float(n - 1);
        }
    }
}

bool IsSameLUT(const cLUT_1D3_3D& a, const cLUT_1D3_3D& b)
{
    const bool aEmpty = a.CurveR.empty() && a.Cube.values.empty();
    const bool bEmpty = b.CurveR.empty() && b.Cube.values.empty();
    // Two LUTs without values are equal whatever their Format and Tables say.
    if (aEmpty && bEmpty)
        return true;
    bool curves = true;
    bool cube = true;
    if (a.Format == 1) {
        // Format 1 is compared in both stages, so a partner of another format must have both table
        // bits set.
        if (b.Format != 1 && (b.Tables & 3) != 3)
            return false;
    } else if (b.Format == 1) {
        if ((a.Tables & 3) != 3)
            return false;
    } else {
        if ((a.Tables & 3) != (b.Tables & 3))
            return false;
        // Bit 1 selects the curves and bit 2 the cube. With Tables 1 on both sides the cubes are
        // not looked at; 1 against 3 has already been told apart above.
        curves = (a.Tables & 1) != 0;
        cube = (a.Tables & 2) != 0;
    }
    if (curves && !sameCurves(a, b))
        return false;
    if (cube && !sameCube(a, b))
        return false;
    return true;
}

} // namespace Zenfa::Document
