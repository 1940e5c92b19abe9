#pragma once
// The colour value passed between widgets, settings, layers and the pixel code: a colour kind,
// an optional profile and five float components laid out as one float pixel of the kind
// (colour components first, then alpha; the indexed kind has no alpha).

#include "colour/cProfile.h"
#include "pixels/PixelFormat.h"

#include <QMetaType>
#include <cstdint>

class QColor;

namespace Zenfa {
class SettingsGroupRO;
class SettingsGroupRW;
} // namespace Zenfa

namespace Zenfa::CMM {
struct sCIELab;
}

namespace Zenfa::DataStorage {

class ColorExchange {
public:
    enum Kind : uint32_t {
        KindPlain = 0,
        KindGray = 1,
        KindRGB = 2,
        KindCMYK = 3,
        KindLab = 4,
        KindIndexed = 5,
    };
    static constexpr int ComponentCount = 5;

    // Plain kind, channel 0, no profile, components {0, 0, 0, 1, 0}.
    ColorExchange();
    // The fourth component is 1.0 whatever the kind (the alpha of RGB and Lab).
    explicit ColorExchange(uint32_t kind);
    // RGB without profile from the toolkit colour's floating-point components and alpha.
    explicit ColorExchange(const QColor& color);
    // Lab without profile, normalised: L / 100, (a + 128) / 255.99609375, (b + 128) / 255.99609375.
    explicit ColorExchange(const Zenfa::CMM::sCIELab& lab);
    // One pixel of the format; the kind follows the format's colour channels. A null pixel gives
    // the kind's default components.
    ColorExchange(const PixelFormat& format, const Zenfa::CMM::cProfile::ptr_t& profile, const void* pixel);
    ColorExchange(const ColorExchange&) = default;
    ColorExchange& operator=(const ColorExchange&) = default;

    uint32_t kind() const { return m_kind; }
    // The channel id (13-16) of a plain value; 0 for the other kinds.
    uint32_t channel() const { return m_channel; }
    const Zenfa::CMM::cProfile::ptr_t& profile() const { return m_profile; }
    void setProfile(const Zenfa::CMM::cProfile::ptr_t& profile) { m_profile = profile; }
    float component(int i) const { return m_components[i]; }
    void setComponent(int i, float v) { m_components[i] = v; }
    const float* components() const { return m_components; }
    float* components() { return m_components; }
    // The component index of alpha: 1 gray, 3 RGB and Lab, 4 CMYK; -1 for plain and indexed.
    int alphaIndex() const;

    // The float layout of the kind (for the plain kind one float entry of the value's channel).
    PixelFormat pixelFormat() const;
    void swap(ColorExchange& other) noexcept;

    // Writes the value as one pixel of the target layout and profile; see the .cpp for the roads.
    void toPixel(const PixelFormat& target, const Zenfa::CMM::cProfile::ptr_t& targetProfile,
                 void* out) const;
    // Rewrites target's components as this value in target's kind and profile.
    void convertTo(ColorExchange& target) const;
    QColor toQColor(const Zenfa::CMM::cProfile::ptr_t& screenProfile = Zenfa::CMM::cProfile::ptr_t()) const;

    // Indexed values never compare equal, not even to themselves; NaN components never do.
    bool isEqual(const ColorExchange& other, bool ignoreAlpha) const;
    bool operator==(const ColorExchange& other) const { return isEqual(other, false); }
    bool operator!=(const ColorExchange& other) const { return !isEqual(other, false); }

    // The settings form under the sub-group name; a value with a profile other than its kind's
    // default is stored as Lab, so the stored form never names a profile.
    void save(Zenfa::SettingsGroupRW& parent, const char* name) const;
    static ColorExchange load(const Zenfa::SettingsGroupRO& parent, const char* name,
                              const ColorExchange& defaultValue);

private:
    uint32_t m_kind = KindPlain;
    uint32_t m_channel = 0;
    Zenfa::CMM::cProfile::ptr_t m_profile;
    float m_components[ComponentCount] = {0, 0, 0, 1.0f, 0};
};

inline void swap(ColorExchange& a, ColorExchange& b) noexcept
{
    a.swap(b);
}

} // namespace Zenfa::DataStorage

Q_DECLARE_METATYPE(Zenfa::DataStorage::ColorExchange)
