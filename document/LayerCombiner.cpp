#include "document/LayerCombiner.h"

#include "document/CombinerUI.h"
#include "document/Layer.h"
#include "frame/SettingsGroup.h"
#include "pixels/PixelPlane.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <QSignalBlocker>
#include <QVariant>

#include <cmath>
#include <cstdint>
#include <iterator>

namespace Zenfa::Document {

namespace {

constexpr const char* kContext = "Combiners";
constexpr int kCodeCount = 54;
// Bit (code - 1) is set for every code that names a mode.
constexpr std::uint64_t kValidMask = 0x3C078FE0F83E07ull;

struct ModeRecord {
    int code;
    const char* name;
    const char* hint;
};

const ModeRecord kModes[] = {
    {BlendPassThrough, QT_TRANSLATE_NOOP("Combiners", "Pass Through"),
     QT_TRANSLATE_NOOP("Combiners", "PassThrough_HINT")},
    {BlendNormal, QT_TRANSLATE_NOOP("Combiners", "Normal"), QT_TRANSLATE_NOOP("Combiners", "Normal_HINT")},
    {BlendDissolve, QT_TRANSLATE_NOOP("Combiners", "Dissolve"),
     QT_TRANSLATE_NOOP("Combiners", "Dissolve_HINT")},
    {BlendDarken, QT_TRANSLATE_NOOP("Combiners", "Darken"), QT_TRANSLATE_NOOP("Combiners", "Darken_HINT")},
    {BlendMultiply, QT_TRANSLATE_NOOP("Combiners", "Multiply"),
     QT_TRANSLATE_NOOP("Combiners", "Multiply_HINT")},
    {BlendColorBurn, QT_TRANSLATE_NOOP("Combiners", "Color Burn"),
     QT_TRANSLATE_NOOP("Combiners", "ColorBurn_HINT")},
    {BlendLinearBurn, QT_TRANSLATE_NOOP("Combiners", "Linear Burn"),
     QT_TRANSLATE_NOOP("Combiners", "LinearBurn_HINT")},
    {BlendDarkerColor, QT_TRANSLATE_NOOP("Combiners", "Darker Color"),
     QT_TRANSLATE_NOOP("Combiners", "DarkerColor_HINT")},
    {BlendLighten, QT_TRANSLATE_NOOP("Combiners", "Lighten"), QT_TRANSLATE_NOOP("Combiners", "Lighten_HINT")},
    {BlendScreen, QT_TRANSLATE_NOOP("Combiners", "Screen"), QT_TRANSLATE_NOOP("Combiners", "Screen_HINT")},
    {BlendColorDodge, QT_TRANSLATE_NOOP("Combiners", "Color Dodge"),
     QT_TRANSLATE_NOOP("Combiners", "ColorDodge_HINT")},
    {BlendLinearDodge, QT_TRANSLATE_NOOP("Combiners", "Linear Dodge"),
     QT_TRANSLATE_NOOP("Combiners", "LinearDodge_HINT")},
    {BlendLighterColor, QT_TRANSLATE_NOOP("Combiners", "Lighter Color"),
     QT_TRANSLATE_NOOP("Combiners", "LighterColor_HINT")},
    {BlendOverlay, QT_TRANSLATE_NOOP("Combiners", "Overlay"), QT_TRANSLATE_NOOP("Combiners", "Overlay_HINT")},
    {BlendSoftLight, QT_TRANSLATE_NOOP("Combiners", "Soft Light"),
     QT_TRANSLATE_NOOP("Combiners", "SoftLight_HINT")},
    {BlendHardLight, QT_TRANSLATE_NOOP("Combiners", "Hard Light"),
     QT_TRANSLATE_NOOP("Combiners", "HardLight_HINT")},
    {BlendLinearLight, QT_TRANSLATE_NOOP("Combiners", "Linear Light"),
     QT_TRANSLATE_NOOP("Combiners", "LinearLight_HINT")},
    {BlendVividLight, QT_TRANSLATE_NOOP("Combiners", "Vivid Light"),
     QT_TRANSLATE_NOOP("Combiners", "VividLight_HINT")},
    {BlendPinLight, QT_TRANSLATE_NOOP("Combiners", "Pin Light"),
     QT_TRANSLATE_NOOP("Combiners", "PinLight_HINT")},
    {BlendHardMix, QT_TRANSLATE_NOOP("Combiners", "Hard Mix"),
     QT_TRANSLATE_NOOP("Combiners", "HardMix_HINT")},
    {BlendDifference, QT_TRANSLATE_NOOP("Combiners", "Difference"),
     QT_TRANSLATE_NOOP("Combiners", "Difference_HINT")},
    {BlendExclusion, QT_TRANSLATE_NOOP("Combiners", "Exclusion"),
     QT_TRANSLATE_NOOP("Combiners", "Exclusion_HINT")},
    {BlendSubtract, QT_TRANSLATE_NOOP("Combiners", "Subtract"),
     QT_TRANSLATE_NOOP("Combiners", "Subtract_HINT")},
    {BlendDivide, QT_TRANSLATE_NOOP("Combiners", "Divide"), QT_TRANSLATE_NOOP("Combiners", "Divide_HINT")},
    {BlendHue, QT_TRANSLATE_NOOP("Combiners", "Hue"), QT_TRANSLATE_NOOP("Combiners", "Hue_HINT")},
    {BlendSaturation, QT_TRANSLATE_NOOP("Combiners", "Saturation"),
     QT_TRANSLATE_NOOP("Combiners", "Saturation_HINT")},
    {BlendColor, QT_TRANSLATE_NOOP("Combiners", "Color"), QT_TRANSLATE_NOOP("Combiners", "Color_HINT")},
    {BlendLuminosity, QT_TRANSLATE_NOOP("Combiners", "Luminosity"),
     QT_TRANSLATE_NOOP("Combiners", "Luminosity_HINT")},
};
static_assert(std::size(kModes) == 28);

// Record and combine function by code - 1. A code without a mode points at the Pass Through
// record, which no reader shows (each tests validity first), and combines as Normal.
struct Lookup {
    const ModeRecord* records[kCodeCount];
    CombineFunction functions[kCodeCount];
};

constexpr CombineFunction functionOfRecord(int code)
{
    switch (code) {
    case BlendPassThrough:
        return nullptr;
    case BlendNormal:
        return &CombineNormal;
    case BlendDissolve:
        return &CombineDissolve;
    case BlendDarken:
        return &CombineDarken;
    case BlendMultiply:
        return &CombineMultiply;
    case BlendColorBurn:
        return &CombineColorBurn;
    case BlendLinearBurn:
        return &CombineLinearBurn;
    case BlendDarkerColor:
        return &CombineDarkerColor;
    case BlendLighten:
        return &CombineLighten;
    case BlendScreen:
        return &CombineScreen;
    case BlendColorDodge:
        return &CombineColorDodge;
    case BlendLinearDodge:
        return &CombineLinearDodge;
    case BlendLighterColor:
        return &CombineLighterColor;
    case BlendOverlay:
        return &CombineOverlay;
    case BlendSoftLight:
        return &CombineSoftLight;
    case BlendHardLight:
        return &CombineHardLight;
    case BlendLinearLight:
        return &CombineLinearLight;
    case BlendVividLight:
        return &CombineVividLight;
    case BlendPinLight:
        return &CombinePinLight;
    case BlendHardMix:
        return &CombineHardMix;
    case BlendDifference:
        return &CombineDifference;
    case BlendExclusion:
        return &CombineExclusion;
    case BlendSubtract:
        return &CombineSubtract;
    case BlendDivide:
        return &CombineDivide;
    case BlendHue:
        return &CombineHue;
    case BlendSaturation:
        return &CombineSaturation;
    case BlendColor:
        return &CombineColor;
    case BlendLuminosity:
        return &CombineLuminosity;
    default:
        return &CombineNormal;
    }
}

const Lookup& lookup()
{
    static const Lookup table = [] {
        Lookup t{};
        for (int i = 0; i < kCodeCount; ++i) {
            t.records[i] = &kModes[0];
            t.functions[i] = &CombineNormal;
        }
        for (const ModeRecord& m : kModes) {
            t.records[m.code - 1] = &m;
            t.functions[m.code - 1] = functionOfRecord(m.code);
        }
        return t;
    }();
    return table;
}

const ModeRecord* recordOf(int code)
{
    return BlendModeIsValid(code) ? lookup().records[code - 1] : nullptr;
}

QString withoutBlanks(const char* name)
{
    QString s = QString::fromLatin1(name);
    s.remove(QLatin1Char(' '));
    return s;
}

// Exact match on the code under Qt::UserRole; separators carry no code.
int findMode(const QComboBox* combo, int mode)
{
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant d = combo->itemData(i, Qt::UserRole);
        if (d.userType() == QMetaType::Int && d.toInt() == mode)
            return i;
    }
    return -1;
}

void appendMode(QComboBox* combo, int code)
{
    combo->addItem(QIcon(), BlendModeDisplayName(code), QVariant(code));
    combo->setItemData(combo->count() - 1, BlendModeHint(code), Qt::UserRole + 1);
}

void insertMode(QComboBox* combo, int index, int code)
{
    combo->insertItem(index, QIcon(), BlendModeDisplayName(code), QVariant(code));
    combo->setItemData(index, BlendModeHint(code), Qt::UserRole + 1);
}

void appendSeparator(QComboBox* combo)
{
    combo->insertSeparator(combo->count());
}

} // namespace

bool BlendModeIsValid(int code)
{
    return code >= 1 && code <= kCodeCount && ((kValidMask >> (code - 1)) & 1u) != 0;
}

CombineFunction CombineFunctionForMode(int code)
{
    if (code < 1 || code > kCodeCount)
        return &CombineNormal;
    return lookup().functions[code - 1];
}

QString BlendModeName(int code)
{
    const ModeRecord* r = recordOf(code);
    return r ? withoutBlanks(r->name) : QString();
}

int BlendModeFromName(const QString& name)
{
    for (const ModeRecord& m : kModes) {
        if (withoutBlanks(m.name) == name)
            return m.code;
    }
    return BlendNormal;
}

QString BlendModeDisplayName(int code)
{
    const ModeRecord* r = recordOf(code);
    return r ? QCoreApplication::translate(kContext, r->name) : QString();
}

QString BlendModeHint(int code)
{
    const ModeRecord* r = recordOf(code);
    return r ? QCoreApplication::translate(kContext, r->hint) : QString();
}

void FillBlendModeCombo(QComboBox* combo, bool withPassThrough, bool withoutDissolve, int mode)
{
    if (!combo)
        return;
    const int tag = 1 + 2 * int(withPassThrough) + 4 * int(withoutDissolve);
    const QVariant storedProperty = combo->property("typeTag");
    const int stored = storedProperty.isValid() ? storedProperty.toInt() : 0;

    if (stored == tag && combo->count() > 0) {
        const int current = combo->currentIndex();
        if (current >= 0) {
            const QVariant d = combo->itemData(current, Qt::UserRole);
            if (d.userType() == QMetaType::Int && d.toInt() == mode)
                return;
        }
        const int found = findMode(combo, mode);
        combo->setCurrentIndex(found >= 0 ? found : 0);
        return;
    }

    {
        const QSignalBlocker blocker(combo);
        if (stored != 0 && combo->count() > 0) {
            if (withPassThrough && !(stored & 2)) {
                insertMode(combo, 0, BlendPassThrough);
                combo->insertSeparator(1);
            }
            if (!withPassThrough && (stored & 2)) {
                combo->removeItem(0);
                combo->removeItem(0);
            }
            if (withoutDissolve && !(stored & 4)) {
                const int dissolve = findMode(combo, BlendDissolve);
                if (dissolve >= 0)
                    combo->removeItem(dissolve);
            }
            if (!withoutDissolve && (stored & 4)) {
                const int normal = findMode(combo, BlendNormal);
                insertMode(combo, normal + 1, BlendDissolve);
            }
        } else {
            combo->clear();
            if (withPassThrough) {
                appendMode(combo, BlendPassThrough);
                appendSeparator(combo);
            }
            appendMode(combo, BlendNormal);
            if (!withoutDissolve)
                appendMode(combo, BlendDissolve);
            appendSeparator(combo);
            for (int code : {BlendDarken, BlendMultiply, BlendColorBurn, BlendLinearBurn, BlendDarkerColor})
                appendMode(combo, code);
            appendSeparator(combo);
            for (int code : {BlendLighten, BlendScreen, BlendColorDodge, BlendLinearDodge, BlendLighterColor})
                appendMode(combo, code);
            appendSeparator(combo);
            // Vivid Light stands before Linear Light in the list.
            for (int code : {BlendOverlay, BlendSoftLight, BlendHardLight, BlendVividLight, BlendLinearLight,
                             BlendPinLight, BlendHardMix})
                appendMode(combo, code);
            appendSeparator(combo);
            for (int code : {BlendDifference, BlendExclusion, BlendSubtract, BlendDivide})
                appendMode(combo, code);
            appendSeparator(combo);
            for (int code : {BlendHue, BlendSaturation, BlendColor, BlendLuminosity})
                appendMode(combo, code);
        }
        combo->setProperty("typeTag", tag);
        combo->setMaxVisibleItems(combo->count());
    }
    const int found = findMode(combo, mode);
    combo->setCurrentIndex(found >= 0 ? found : 0);
}

void FillBlendModeCombo(QComboBox* combo, bool withPassThrough, int mode)
{
    FillBlendModeCombo(combo, withPassThrough, false, mode);
}

LayerCombiner::LayerCombiner() = default;

LayerCombiner::LayerCombiner(const LayerCombiner& other)
    : Scriptable(other), m_opacity(other.m_opacity), m_mode(other.m_mode), m_function(other.m_function)
{
}

LayerCombiner::~LayerCombiner() = default;

LayerCombiner* LayerCombiner::Clone() const
{
    return new LayerCombiner(*this);
}

BaseAutomationUI* LayerCombiner::CreateUI(Scriptable* owner) const
{
    auto* layer = dynamic_cast<Layer*>(owner);
    return layer ? new CombinerUI(layer, nullptr) : nullptr;
}

void LayerCombiner::Save(SettingsGroupRW& group) const
{
    SettingsGroupRW combiner(group, QStringLiteral("Combiner"));
    combiner.setValue(QStringLiteral("Mode"), BlendModeName(m_mode));
    combiner.setValue(QStringLiteral("OpacityCoeff"), QVariant(m_opacity));
}

void LayerCombiner::Load(const SettingsGroupRO& group)
{
    const SettingsGroupRO combiner(group, QStringLiteral("Combiner"));
    const int code =
        BlendModeFromName(combiner.value(QStringLiteral("Mode"), QStringLiteral("Normal")).toString());
    if (code != m_mode) {
        m_mode = code;
        m_function = CombineFunctionForMode(code);
    }
    // Kept unclamped, as stored; a value that is not a finite float would reach the operators as
    // a non-finite opacity, so it loads as the default.
    const float opacity = float(combiner.value(QStringLiteral("OpacityCoeff"), QVariant(1.0)).toDouble());
    m_opacity = std::isfinite(opacity) ? opacity : 1.0f;
}

void LayerCombiner::Combine(DataStorage::PixelPlane& target, const RectList& rects,
                            DataStorage::ChannelSet channels, const DataStorage::PixelPlane& layer,
                            const DataStorage::DataChannel& layerAlpha, IPoint layerOffset,
                            bool alphaFollowsLayer,
                            DataStorage::tBufferMgr<DataStorage::PixelPlane>* buffers) const
{
    if (!m_function)
        return;
    // Taken before anything is written: the colour formulas need the alpha as it was.
    const DataStorage::DataChannel* backdropAlpha = target.channel(DataStorage::ChannelAlpha);
    // Every mode's colour formula reads the backdrop alpha: a target without one combines nothing.
    if (!backdropAlpha)
        return;
    const IPoint alphaOffset = alphaFollowsLayer ? layerOffset : IPoint(0, 0);
    m_function(target, rects, channels, target, backdropAlpha, layer, layerAlpha, layerOffset, alphaOffset,
               m_opacity, buffers);
}

void LayerCombiner::SetMode(int code)
{
    if (code == m_mode)
        return;
    m_mode = code;
    m_function = CombineFunctionForMode(code);
}

void LayerCombiner::SetOpacityCoeff(float value)
{
    m_opacity = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
}

bool LayerCombiner::IsEqual(const LayerCombiner& other) const
{
    return m_mode == other.m_mode && m_opacity == other.m_opacity;
}

} // namespace Zenfa::Document
