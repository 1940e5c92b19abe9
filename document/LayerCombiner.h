#pragma once
// The blend mode and opacity of a layer. Layers, effects and group nodes hold it by handle and
// share it on copy; a writer detaches the handle first (Scriptable::DetachForWrite).

#include "document/Scriptable.h"

namespace Zenfa::Document {

class LayerCombiner : public Scriptable {
    Q_OBJECT
public:
    LayerCombiner();
    LayerCombiner(const LayerCombiner& other);
    ~LayerCombiner() override;

    LayerCombiner* Clone() const override;
};

using LayerCombinerHandle = Zenfa::IntrusivePtr<LayerCombiner>;

} // namespace Zenfa::Document
