#pragma once
// A layer effect (shadow, glow, bevel, ...): a document object that a layer holds by handle, in
// order, and shares on copy. Each kind tells where it is drawn relative to its layer.

#include "document/Scriptable.h"

namespace Zenfa::Document {

class LayerEffect : public Scriptable {
    Q_OBJECT
public:
    // Where an effect is drawn; a layer counts its effects by it.
    enum Placements : int { BelowLayer = 0, OnLayer = 1, Emboss = 2 };

    LayerEffect();
    LayerEffect(const LayerEffect& other);
    ~LayerEffect() override;

    LayerEffect* Clone() const override = 0;
    virtual int Placement() const = 0;
};

using LayerEffectHandle = Zenfa::IntrusivePtr<LayerEffect>;

} // namespace Zenfa::Document
