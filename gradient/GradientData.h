#pragma once
// The one description of a colour gradient: stops ordered by position, each with a colour and an
// opacity that it either carries itself or borrows from its nearest carrying neighbours, plus a
// smoothness that bends the mix between stops towards a smoothstep curve. A plain value type.

#include "frame/Rect.h"
#include "pixels/ColorExchange.h"

#include <cstdint>
#include <vector>

namespace Zenfa {
class SettingsGroupRO;
class SettingsGroupRW;
} // namespace Zenfa

namespace Zenfa::Document {

struct GradientPoint {
    float Position = 0.0f;
    uint8_t ColorEnabled = 1;
    uint8_t OpacityEnabled = 1;
    int32_t Opacity = 100;
    Zenfa::DataStorage::ColorExchange Color{Zenfa::DataStorage::ColorExchange::KindRGB};
};

void swapGradientPoints(GradientPoint& a, GradientPoint& b);

class GradientData {
public:
    // Smooth 100, opaque black at 0 and opaque white at 1.
    GradientData();

    // Appends the stop and sorts it in; returns its final index.
    int AddPoint(const GradientPoint& point);
    // Moves stop i to its sorted place (equal positions keep their order), then refreshes the
    // derived stops; returns the new index.
    int SortPoint(int i);
    // A stop at t mixed linearly from its neighbours; -1 when t is not inside [first, last).
    int InsertPoint(float t);
    // Only interior stops can go.
    void RemovePoint(int i);
    // Recomputes the colour and opacity of interior stops that borrow them.
    void UpdateDerivedPoints();
    bool AllColorsEnabled() const;
    bool AllOpacitiesEnabled() const;

    // The sub-group "GradientData" of parent.
    void Save(Zenfa::SettingsGroupRW& parent) const;
    void Load(const Zenfa::SettingsGroupRO& parent);

    std::vector<GradientPoint> Points;
    int32_t Smooth = 100;
};

// a mixed towards b by t in a's float layout, b converted into a's kind and profile first.
Zenfa::DataStorage::ColorExchange interpolateColor(const Zenfa::DataStorage::ColorExchange& a,
                                                   const Zenfa::DataStorage::ColorExchange& b, float t);
float smoothStep(float t);
// (1 - s) u + s smoothStep(u), s = smooth x 0.01.
float smoothedWeight(float u, int32_t smooth);

enum GradientType : uint32_t {
    Linear = 0,
    Radial = 1,
    Angle = 2,
    Reflected = 3,
    Diamond = 4,
};

struct GradientFillSettings {
    uint32_t Type = Linear;
    uint32_t Opacity = 100;
    uint32_t Mode = 0;
    uint8_t Reverse = 0;
    uint8_t Dither = 0;
    double Offset[2] = {0.0, 0.0};
    double Angle = 0.0;
    double Scale = 1.0;
};

struct GradientFillParams {
    uint32_t Type = Linear;
    uint32_t Opacity = 100;
    uint32_t Mode = 0;
    uint8_t Reverse = 0;
    uint8_t Dither = 0;
    double Start[2] = {0.0, 0.0};
    double End[2] = {0.0, 0.0};
};

// The gradient's axis for a target rectangle with exclusive ends; an empty rectangle gives a
// zero axis at the origin.
void gradientFillGeometry(GradientFillParams& params, const GradientFillSettings& settings,
                          const Zenfa::IRect& rect);

} // namespace Zenfa::Document
