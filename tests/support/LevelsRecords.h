/*
 * Makes Levels records for tests and judges whether two maps of them agree. The comparison walks
 * both maps in step and, on a mismatch, prints both through the text maker as got and wanted.
 */
#pragma once
// Levels records in tests: a short maker, a readable text of a channel map and its comparison
// field by field.

#include "document/adjustments/Adjustment_Levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace vftest {

// Arguments fill the record by position: rec(0.1f, 0.9f) gives 0.1, 0.9, gamma 1 and the output
// range 0 to 1.
inline Zenfa::Document::LevelsChannelData rec(float dark, float light, float gamma = 1, float dstDark = 0,
                                              float dstLight = 1)
{
    return Zenfa::Document::LevelsChannelData{dark, light, gamma, dstDark, dstLight};
}

inline std::string levelsText(const std::map<int, Zenfa::Document::LevelsChannelData>& map)
{
    std::string s;
    // std::to_string prints six decimals, so two values that fail an exact comparison can still
    // read alike here.
    for (const auto& [id, r] : map)
        s += std::to_string(id) + ": " + std::to_string(r.SrcDark) + " " + std::to_string(r.SrcLight) + " " +
             std::to_string(r.Gamma) + " " + std::to_string(r.DstDark) + " " + std::to_string(r.DstLight) +
             "\n";
    return s;
}

// The same keys, and every field within tolerance (0: exactly equal).
inline ::testing::AssertionResult sameLevels(const std::map<int, Zenfa::Document::LevelsChannelData>& a,
                                             const std::map<int, Zenfa::Document::LevelsChannelData>& b,
                                             float tolerance)
{
    // Unequal sizes must stop the walk, which tests only a's end and would run j past the end of a
    // shorter b.
    bool same = a.size() == b.size();
    for (auto i = a.begin(), j = b.begin(); same && i != a.end(); ++i, ++j) {
        const auto& x = i->second;
        const auto& y = j->second;
        const float dx[5] = {x.SrcDark, x.SrcLight, x.Gamma, x.DstDark, x.DstLight};
        const float dy[5] = {y.SrcDark, y.SrcLight, y.Gamma, y.DstDark, y.DstLight};
        // Both maps iterate in ascending key order, so equal key sets pair up entry by entry.
        same = i->first == j->first;
        // A NaN makes either test false, so it fails even against another NaN.
        for (int k = 0; k < 5 && same; ++k)
            same = tolerance == 0 ? dx[k] == dy[k] : std::abs(dx[k] - dy[k]) <= tolerance;
    }
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got\n" << levelsText(a) << "wanted\n" << levelsText(b);
}

} // namespace vftest
