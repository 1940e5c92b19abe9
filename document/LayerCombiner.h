#pragma once
// The blend mode and opacity of a layer. Layers, effects and group nodes hold it by handle and
// share it on copy; a writer detaches the handle first (Scriptable::DetachForWrite).
//
// The blend-mode table is the program's one vocabulary of blend modes: codes 1 to 54, of which 28
// name a mode. A mode is saved under its display name without blanks.

#include "document/CombineFunctions.h"
#include "document/Scriptable.h"

#include <QString>

class QComboBox;

namespace Zenfa::Document {

// The codes of the blend modes that the program names.
enum BlendMode : int {
    BlendPassThrough = 1,
    BlendNormal = 2,
    BlendDissolve = 3,
    BlendDarken = 10,
    BlendMultiply = 11,
    BlendColorBurn = 12,
    BlendLinearBurn = 13,
    BlendDarkerColor = 14,
    BlendLighten = 20,
    BlendScreen = 21,
    BlendColorDodge = 22,
    BlendLinearDodge = 23,
    BlendLighterColor = 24,
    BlendOverlay = 30,
    BlendSoftLight = 31,
    BlendHardLight = 32,
    BlendLinearLight = 33,
    BlendVividLight = 34,
    BlendPinLight = 35,
    BlendHardMix = 36,
    BlendDifference = 40,
    BlendExclusion = 41,
    BlendSubtract = 42,
    BlendDivide = 43,
    BlendHue = 51,
    BlendSaturation = 52,
    BlendColor = 53,
    BlendLuminosity = 54,
};

class LayerCombiner : public Scriptable {
    Q_OBJECT
public:
    // Normal at full opacity.
    LayerCombiner();
    // A new tag; mode, function and opacity as they stand.
    LayerCombiner(const LayerCombiner& other);
    ~LayerCombiner() override;

    LayerCombiner* Clone() const override;
    // The blend property panel of the layer that owns the combiner; null for any other owner.
    BaseAutomationUI* CreateUI(Scriptable* owner) const override;
    // Writes the child group "Combiner": "Mode" (the saved name) and "OpacityCoeff".
    void Save(SettingsGroupRW& group) const override;
    // Reads the child group "Combiner". An unknown or misspelt "Mode" loads as Normal; a finite
    // "OpacityCoeff" is kept as stored (the operators clamp it), a missing or non-finite one
    // loads as 1.
    void Load(const SettingsGroupRO& group) override;

    // Combines layer onto target (its own backdrop) over rects with the stored mode and opacity.
    // Pass Through does nothing, nor does a target without an Alpha channel. The layer alpha sits
    // at layerOffset when alphaFollowsLayer is set, else at the target's origin.
    virtual void Combine(DataStorage::PixelPlane& target, const RectList& rects,
                         DataStorage::ChannelSet channels, const DataStorage::PixelPlane& layer,
                         const DataStorage::DataChannel& layerAlpha, IPoint layerOffset,
                         bool alphaFollowsLayer,
                         DataStorage::tBufferMgr<DataStorage::PixelPlane>* buffers) const;

    // Stores the code as given, valid or not, with its combine function.
    void SetMode(int code);
    // Stores the value clamped to 0..1.
    void SetOpacityCoeff(float value);
    // Same mode code and opacities equal as floats.
    bool IsEqual(const LayerCombiner& other) const;

    int Mode() const { return m_mode; }
    float OpacityCoeff() const { return m_opacity; }
    // Null for Pass Through.
    CombineFunction Function() const { return m_function; }

private:
    float m_opacity = 1.0f;
    int m_mode = BlendNormal;
    // Always CombineFunctionForMode(m_mode).
    CombineFunction m_function = &CombineNormal;
};

using LayerCombinerHandle = Zenfa::IntrusivePtr<LayerCombiner>;

// Whether the table names a mode for the code.
bool BlendModeIsValid(int code);
// The mode's combine function: null for Pass Through, Normal's for every code without a mode.
CombineFunction CombineFunctionForMode(int code);
// The saved name (display name without blanks); a null text for a code without a mode.
QString BlendModeName(int code);
// The code whose saved name equals name exactly; Normal when none does.
int BlendModeFromName(const QString& name);
// The translated display name and hint (context "Combiners"); null texts for a code without a
// mode.
QString BlendModeDisplayName(int code);
QString BlendModeHint(int code);

// Fills the combo with the blend modes and selects mode (index 0 when it is not listed). Each item
// carries its code under Qt::UserRole and its hint under Qt::UserRole + 1. A combo filled before
// is updated in place; a call with the same composition only changes the selection.
void FillBlendModeCombo(QComboBox* combo, bool withPassThrough, bool withoutDissolve, int mode);
void FillBlendModeCombo(QComboBox* combo, bool withPassThrough, int mode);

} // namespace Zenfa::Document
