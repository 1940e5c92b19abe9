#pragma once
// The property panel of a layer's blending: blend mode, opacity, the colour channels the layer
// takes part in and the two blend-if ranges. Every edit goes into the working copy of one
// transaction, "Blend Property", opened by start and re-rendered at once; accept commits it as one
// undo step (and, while recording, one "SetLayerBlendParams" command) or cancels it.
//
// The panel holds the layers, combiners and filters it reads and edits by counted handles: an
// undo, a redo or another edit may drop them from the document while the panel is open. When the
// working copy's layer (or its combiner or filter) has been replaced since the last edit, the next
// edit takes the one the working copy now holds.

#include "document/Layer.h"
#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"
#include "document/Scriptable.h"

#include <QPointer>

#include <memory>

class QLabel;

namespace Zenfa::Document {

class WorkSpace;

class CombinerUI : public BaseAutomationUI {
    Q_OBJECT
public:
    CombinerUI(Layer* layer, QWidget* parent = nullptr);
    ~CombinerUI() override;

public slots:
    // Gives the channel boxes their channels and opens the transaction.
    void start(Zenfa::Document::WorkSpace* WS);
    // Commits (apply) or cancels the transaction; only the first call after start acts.
    void accept(bool apply);

    void OnBlendModeChanged(int index);
    void OnOpacityChanged(int value);
    void OnChannelsChanged();
    void OnCombinerFilterChanged();

private:
    struct Form;

    // Whether start's transaction is open for the handlers.
    bool editable() const;
    // False when the working copy has no layer of the panel's id.
    bool EnsureCombinerForEdit();
    bool EnsureFilterForEdit();
    void UpdateRangeLabels(QLabel* low, QLabel* high, const BlendIfRange& range);
    // Pass Through for a group, Normal otherwise.
    int defaultMode() const;

    std::unique_ptr<Form> ui;
    QPointer<WorkSpace> workSpace;
    bool transactionOpen = false;
    Layer::ptr_t layer;
    Layer::ptr_t currentLayer;
    Layer::ptr_t layerForEdit;
    LayerCombinerHandle currentCombiner;
    LayerCombinerHandle combinerForEdit;
    LayerCombinerFilterHandle currentFilter;
    LayerCombinerFilterHandle filterForEdit;
};

} // namespace Zenfa::Document
