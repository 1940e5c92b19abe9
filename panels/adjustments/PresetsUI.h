#pragma once
// The preset bar at the top of every adjustment panel: a list of "Default", the maker presets,
// the user presets and "Custom", with one action button whose meaning follows the selection
// (save the current values under a new name, delete a user preset, cancel the naming). It talks
// to its panel through activatedPreset, getParams and validate, and follows the changes other
// bars make to the same store.

#include "panels/adjustments/Presets.h"

#include <QWidget>

#include <cstddef>
#include <type_traits>

class QComboBox;
class QLabel;
class QToolButton;

namespace Zenfa::Document {

class PresetsUI : public QWidget {
    Q_OBJECT
public:
    // Action states: 0 nothing to act on, 1 a stored preset selected, 2 "Custom" selected,
    // 3 a new preset's name being typed.
    explicit PresetsUI(QWidget* parent = nullptr);
    ~PresetsUI() override;

    // Wires the bar to its store and its panel: activatedPreset, getParams and validate reach
    // the receiver's slots activate, params and validate (members of R, such as
    // &R::Preset_Activated) at once, on the bar's thread; without validate nothing answers it.
    // Once R's own destructor has run the slots are no longer called, as the toolkit guards a
    // connection by signature: the bar, a child, can still report while the panel is taken down
    // (its name editor commits when the toolkit takes the focus from it).
    template <class R, class Activate, class Params, class Validate = std::nullptr_t>
    void Init(Presets* store, R* receiver, Activate activate, Params params, Validate validate = nullptr)
    {
        const auto alive = [receiver] { return qobject_cast<R*>(receiver) != nullptr; };
        connect(
            this, &PresetsUI::activatedPreset, receiver,
            [=](const QString& key) {
                if (alive())
                    (receiver->*activate)(key);
            },
            Qt::DirectConnection);
        connect(
            this, &PresetsUI::getParams, receiver,
            [=](Presets::Preset::ptr_t& handle) {
                if (alive())
                    (receiver->*params)(handle);
            },
            Qt::DirectConnection);
        if constexpr (!std::is_same_v<Validate, std::nullptr_t>)
            connect(
                this, &PresetsUI::validate, receiver,
                [=](bool listing, const Presets::Preset* preset, bool& ok) {
                    if (alive())
                        (receiver->*validate)(listing, preset, ok);
                },
                Qt::DirectConnection);
        InitControls(store);
    }

    int State() const { return m_state; }
    QComboBox* Combo() const { return m_combo; }
    Presets* Store() const { return m_store; }

    // The answer to the override question, in place of the box (tests); null asks the box.
    static bool (*overrideQuestionHook)(const QString& text);

signals:
    void activatedPreset(const QString& key);
    void getParams(Zenfa::Document::Presets::Preset::ptr_t& handle);
    void validate(bool listing, const Zenfa::Document::Presets::Preset* preset, bool& ok);

public slots:
    void ActivatePreset(const QString& name);
    void Retranslate();
    void OnPresets_changed(const QString& key, int code);
    void OnCbPresets_activated(int index);
    void OnBnCustomAction_clicked();
    void OnCustomEditingFinished();
    void OnExport_clicked();
    void OnImport_clicked();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // Init's steps after the panel's connections.
    void InitControls(Presets* store);
    void FillList();
    // Index 0 for "" and "Default", the last for "Custom" and unknown names.
    void SelectName(const QString& name);
    void SetState(int state, bool selectCustom);
    void UpdateStateFromSelection();
    void UpdateExport();
    void RemoveDoubledSeparators();
    void InsertItem(const QString& name);
    QString CurrentKey() const;

    int m_state = 0;
    Presets* m_store = nullptr;
    QLabel* m_label = nullptr;
    QComboBox* m_combo = nullptr;
    QToolButton* m_export = nullptr;
    QToolButton* m_import = nullptr;
    QToolButton* m_action = nullptr;
};

} // namespace Zenfa::Document
