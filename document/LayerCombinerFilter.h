#pragma once
// The blend-if ranges of a layer: a small shared object a layer may carry beside its combiner.
// Copy on write: a writer that finds it shared replaces its handle with a copy first.

#include "frame/RefCounted.h"

#include <QObject>

namespace Zenfa::Document {

class LayerCombinerFilter : public QObject, public Zenfa::RefCounted<Zenfa::MultiThreadedLocks> {
    Q_OBJECT
public:
    LayerCombinerFilter();
    LayerCombinerFilter(const LayerCombinerFilter& other);
    ~LayerCombinerFilter() override;
};

using LayerCombinerFilterHandle = Zenfa::IntrusivePtr<LayerCombinerFilter>;

} // namespace Zenfa::Document
