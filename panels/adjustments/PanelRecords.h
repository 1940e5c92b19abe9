#pragma once
// What the simple adjustment panels and their presets know of each adjustment: its working
// record, how the record is read from and put into the adjustment, its preset keys and its
// exact equality (the form AdjustmentPreset and AdjustmentPanel take).

#include "document/adjustments/Adjustment_BlackAndWhite.h"
#include "document/adjustments/Adjustment_BrightnessContrast.h"
#include "document/adjustments/Adjustment_Posterize.h"
#include "document/adjustments/Adjustment_Threshold.h"
#include "document/adjustments/Adjustment_VibranceSaturation.h"

namespace Zenfa::Document {

// Keys "Coloration", "Hue", "Saturation" and the six-element array "MixerParams" of "V".
struct BlackAndWhiteRecord {
    using Adjustment = Adjustment_BlackAndWhite;
    using Params = Adjustment_BlackAndWhite::sParams;
    static constexpr const char* kStoreName = "BlackAndWhite";
    static Params Read(const Adjustment& a) { return a.Params; }
    static void Write(Adjustment& a, const Params& p) { a.Params = p; }
    static void Save(const Params& p, SettingsGroupRW& group) { p.Save(group); }
    static void Load(Params& p, const SettingsGroupRO& group) { p.Load(group); }
    static bool Equal(const Params& a, const Params& b) { return a == b; }
};

// Keys "Brightness", "Contrast".
struct BrightnessContrastRecord {
    using Adjustment = Adjustment_BrightnessContrast;
    using Params = Adjustment_BrightnessContrast::sParams;
    static constexpr const char* kStoreName = "BrightnessContrast";
    static Params Read(const Adjustment& a) { return a.Params; }
    static void Write(Adjustment& a, const Params& p) { a.Params = p; }
    static void Save(const Params& p, SettingsGroupRW& group) { p.Save(group); }
    static void Load(Params& p, const SettingsGroupRO& group) { p.Load(group); }
    static bool Equal(const Params& a, const Params& b)
    {
        return a.Brightness == b.Brightness && a.Contrast == b.Contrast;
    }
};

// Keys "Sample", "Simple".
struct PosterizeRecord {
    using Adjustment = Adjustment_Posterize;
    using Params = Adjustment_Posterize::sParams;
    static constexpr const char* kStoreName = "Posterize";
    static Params Read(const Adjustment& a) { return a.Params; }
    static void Write(Adjustment& a, const Params& p) { a.Params = p; }
    static void Save(const Params& p, SettingsGroupRW& group) { p.Save(group); }
    static void Load(Params& p, const SettingsGroupRO& group) { p.Load(group); }
    static bool Equal(const Params& a, const Params& b)
    {
        return a.Sample == b.Sample && a.Simple == b.Simple;
    }
};

// Key "Threshold".
struct ThresholdRecord {
    using Adjustment = Adjustment_Threshold;
    using Params = Adjustment_Threshold::sParams;
    static constexpr const char* kStoreName = "Threshold";
    static Params Read(const Adjustment& a) { return a.Params; }
    static void Write(Adjustment& a, const Params& p) { a.Params = p; }
    static void Save(const Params& p, SettingsGroupRW& group) { p.Save(group); }
    static void Load(Params& p, const SettingsGroupRO& group) { p.Load(group); }
    static bool Equal(const Params& a, const Params& b) { return a.Threshold == b.Threshold; }
};

// Keys "Vibrance", "Saturation". The adjustment keeps the two values as fields of its own.
struct VibranceSaturationRecord {
    using Adjustment = Adjustment_VibranceSaturation;
    struct Params {
        double Vibrance = 0.0;
        double Saturation = 0.0;
    };
    static constexpr const char* kStoreName = "VibranceSaturation";
    static Params Read(const Adjustment& a) { return Params{a.Vibrance, a.Saturation}; }
    static void Write(Adjustment& a, const Params& p)
    {
        a.Vibrance = p.Vibrance;
        a.Saturation = p.Saturation;
    }
    static void Save(const Params& p, SettingsGroupRW& group);
    static void Load(Params& p, const SettingsGroupRO& group);
    static bool Equal(const Params& a, const Params& b)
    {
        return a.Vibrance == b.Vibrance && a.Saturation == b.Saturation;
    }
};

} // namespace Zenfa::Document
