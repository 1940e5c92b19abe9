#pragma once
// The blend mode and opacity of a layer. Layers, effects and group nodes hold it by handle and
// share it on copy; a writer detaches the handle first (Scriptable::DetachForWrite).
// The mode is a code of the blend-mode table (compositing/BlendModes.h).

#include "compositing/BlendModes.h"
#include "compositing/CombineFunctions.h"
#include "document/Scriptable.h"

#include <QString>

namespace Zenfa::Document {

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

} // namespace Zenfa::Document
