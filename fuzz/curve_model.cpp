// Curve point lists and tables from fuzzed bytes (NaN, repeated and unsorted inputs, sizes 3 to
// 4096) through the normalisation, the table build, the fit and the rescale. Any crash, sanitizer
// report or entry outside 0..height-1 is a finding.

#include "fuzz/FuzzReader.h"
#include "widgets/CurveModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Zenfa::GUI;

namespace {

void checkTable(const std::vector<int>& table, int width, int height)
{
    if (int(table.size()) != width)
        std::abort();
    for (int v : table)
        if (v < 0 || v >= height)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Reader r{data, size};
    const int width = 3 + r.take<uint16_t>() % 4094;
    const int height = 3 + r.take<uint16_t>() % 4094;
    CurvesWidget::Curve curve;
    const int count = r.take<uint8_t>() % 40;
    for (int i = 0; i < count; ++i)
        curve.points.push_back({r.take<float>(), r.take<float>()});

    std::vector<int> raw;
    BuildCurveTable(curve.points, raw, width, height);
    checkTable(raw, width, height);
    NormalizeCurvePoints(curve);
    BuildCurveTable(curve.points, curve.table, width, height);
    checkTable(curve.table, width, height);

    // A freehand table of arbitrary entries, fitted, rebuilt, rescaled and smoothed.
    std::vector<int> drawn(static_cast<std::size_t>(width));
    const int mode = r.take<uint8_t>();
    for (int& v : drawn)
        v = mode & 1 ? int(r.take<int32_t>()) : int(r.take<uint16_t>() % unsigned(height));
    std::vector<CurvePoint> fitted = curve.points;
    if (FitCurvePoints(fitted, drawn, height)) {
        if (fitted.size() < 2 || fitted.size() > 9)
            std::abort();
        BuildCurveTable(fitted, raw, width, height);
        checkTable(raw, width, height);
    }
    const int newWidth = 1 + r.take<uint16_t>() % 4096;
    const int newHeight = 1 + r.take<uint16_t>() % 4096;
    checkTable(ResampleCurveTable(drawn, height, newWidth, newHeight), newWidth, newHeight);
    checkTable(ResampleCurveTable(curve.table, 1 + r.take<uint8_t>() % 3, newWidth, newHeight), newWidth,
               newHeight);
    std::vector<int> smooth = curve.table;
    SmoothCurveTable(smooth);
    checkTable(smooth, width, height);
    std::vector<float> values = CurveTableToValues(smooth, height);
    values.push_back(r.take<float>());
    CurveTableFromValues(smooth, values, height);
    checkTable(smooth, width, height);
    return 0;
}
