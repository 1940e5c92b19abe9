#pragma once
// The record description (see AdjustmentPreset.h) of an adjustment that keeps its parameters as
// one record A::Params with its own Save, Load and exact equality; a kind adds its store name.

#include "frame/SettingsGroup.h"

namespace Zenfa::Document {

template <class A, class P = typename A::sParams> struct ParamsRecord {
    using Adjustment = A;
    using Params = P;
    static Params Read(const Adjustment& a) { return a.Params; }
    static void Write(Adjustment& a, const Params& p) { a.Params = p; }
    static void Save(const Params& p, SettingsGroupRW& group) { p.Save(group); }
    static void Load(Params& p, const SettingsGroupRO& group) { p.Load(group); }
    static bool Equal(const Params& a, const Params& b) { return a == b; }
};

} // namespace Zenfa::Document
