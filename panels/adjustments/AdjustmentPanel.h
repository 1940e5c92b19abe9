#pragma once
// The shared steps of the adjustment panels over a panel's record description R (see
// AdjustmentPreset.h): the edit runs inside one workspace transaction "Adjustment Property"; the
// first change that differs from the layer's values detaches the layer and its adjustment in the
// working document, and every later change is written into that one edited adjustment; accept
// commits one undo step (and records "SetAdjustLayerParams") unless nothing effective changed.
// Each panel is a toolkit class of its own whose slots call these steps.

#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "panels/AdjustmentsGroupBox.h"
#include "panels/adjustments/AdjustmentPreset.h"
#include "panels/adjustments/PresetsUI.h"
#include "workspace/WorkSpace.h"

#include <cstddef>
#include <functional>

namespace Zenfa::Document {

template <class R> class AdjustmentPanel {
public:
    using Params = typename R::Params;
    using Record = typename R::Adjustment;
    using sPreset = AdjustmentPreset<R>;
    using Store = PresetsStore<R>;

    explicit AdjustmentPanel(AdjustLayer* layer) : layer(layer) {}

    // The layer's own adjustment of the panel's kind, or null.
    const Record* LayerAdjustment() const
    {
        return layer ? dynamic_cast<const Record*>(layer->GetAdjustment().get()) : nullptr;
    }

    void BeginEdit(WorkSpace* ws)
    {
        workspace = ws;
        if (workspace)
            workspace->BeginTransaction(QStringLiteral("Adjustment Property"), QString(), 18);
    }

    // The steps below take the panel P, which has the signal DefferedUpdate, the slot
    // OnLayerInvalidate and the operations InitUI and ParamsToUI.

    template <class P> void Start(P& panel, WorkSpace* ws)
    {
        BeginEdit(ws);
        panel.InitUI(true);
        if (const Record* a = LayerAdjustment())
            params = R::Read(*a);
        QObject::connect(&panel, &P::DefferedUpdate, &panel, &P::OnLayerInvalidate, Qt::UniqueConnection);
        if (Store* store = Store::instance(); store && bar)
            bar->ActivatePreset(store->FindName(sPreset(params)));
        panel.ParamsToUI();
    }

    // The group box with its "Defaults" button around the form, and the bar on the kind's store;
    // validate is the panel's slot that vets a preset (&P::Preset_Validate), if it has one.
    template <class P, class Validate = std::nullptr_t>
    void Frame(P& panel, int typeId, bool withDefaults, Validate validate = nullptr)
    {
        if (withDefaults)
            makeAdjustmentsGroupBox(&panel, typeId, &P::OnRestoreDefaults);
        if (bar)
            bar->Init(Store::instance(), &panel, &P::Preset_Activated, &P::Preset_GetParams, validate);
    }

    template <class P> void Defaults(P& panel)
    {
        if (!RestoreDefaults())
            return;
        panel.ParamsToUI();
        if (bar)
            bar->ActivatePreset(QStringLiteral("Default"));
        emit panel.DefferedUpdate();
    }

    template <class P> void Activated(P& panel, const QString& name)
    {
        Activate(name);
        panel.ParamsToUI();
        emit panel.DefferedUpdate();
    }

    // After a control stored its value.
    template <class P> void Changed(P& panel)
    {
        if (bar)
            bar->ActivatePreset(QStringLiteral("Custom"));
        emit panel.DefferedUpdate();
    }

    // Writes the working record into the edited adjustment and marks the layer for redrawing in
    // the document's channels that mask keeps (the colour channels unless a panel says otherwise).
    void Invalidate(DataStorage::ChannelSet mask = 0x1FFEu)
    {
        if (edited) {
            if (R::Equal(params, R::Read(static_cast<const Record&>(*edited))))
                return;
        } else {
            const Record* own = LayerAdjustment();
            if (own && R::Equal(params, R::Read(*own)))
                return;
            // The workspace refuses edits outside the transaction that start opened.
            if (!workspace || !layer || finished || !workspace->InTransaction())
                return;
            DocumentData::ptr_t* document = workspace->DocumentForEdit();
            if (!document)
                return;
            Layer::ptr_t& handle = workspace->AdjustLayerForEdit(*document, layer->Id(), 0);
            auto* target = dynamic_cast<AdjustLayer*>(handle.get());
            if (!target || !dynamic_cast<const Record*>(target->GetAdjustment().get()))
                return;
            Adjustment::ptr_t adjustment = target->GetAdjustment();
            Scriptable::DetachForWrite(adjustment);
            target->SetAdjustment(adjustment);
            edited = adjustment;
        }
        if (finished || !workspace)
            return;
        R::Write(static_cast<Record&>(*edited), params);
        if (afterWrite)
            afterWrite(static_cast<Record&>(*edited));
        const DocumentData::ptr_t* document = workspace->DocumentForEdit();
        const DataStorage::ChannelSet channels = document && *document ? (*document)->Channels() : 0;
        workspace->InvalidateLayerFlags(layer->Id(), channels & mask, true);
    }

    void Accept(bool ok, BaseAutomationUI* panel)
    {
        if (Finish(ok))
            panel->SendCommand(edited.get(), "SetAdjustLayerParams", workspace);
    }

    // Commits or cancels; true when an undo step was committed.
    bool Finish(bool ok)
    {
        if (!workspace || finished)
            return false;
        finished = true;
        const Record* before = LayerAdjustment();
        if (!ok || !edited || (before && before->IsEqual(*edited))) {
            workspace->CancelTransaction();
            return false;
        }
        workspace->CommitTransaction();
        return true;
    }

    // False when the record already holds the defaults.
    bool RestoreDefaults()
    {
        if (R::Equal(params, Params()))
            return false;
        params = Params();
        return true;
    }

    void Activate(const QString& name)
    {
        Presets::Preset::ptr_t preset;
        if (name != QLatin1String("Default"))
            if (Store* store = Store::instance())
                preset = store->Find(name);
        params = preset ? static_cast<const sPreset&>(*preset).params : Params();
    }

    void GetParams(Presets::Preset::ptr_t& handle) const
    {
        handle = Presets::Preset::ptr_t(new sPreset(params));
    }

    void Flush()
    {
        if (Store* store = Store::existing())
            store->Flush();
    }

    WorkSpace* workspace = nullptr;
    Params params;
    AdjustLayer* layer = nullptr;
    Adjustment::ptr_t edited;
    PresetsUI* bar = nullptr;
    bool finished = false;
    // Runs on the edited adjustment after each write of the working record, before the layer is
    // marked for redrawing.
    std::function<void(Record&)> afterWrite;
};

} // namespace Zenfa::Document
