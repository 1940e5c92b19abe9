/*
 * Runs a preset bar: a combo box plus export, import and action buttons, steered by m_state. State
 * 0 offers no action, 1 deletes the selected user preset, 2 offers to save the current values, and
 * 3 means a name is being typed. The first item is "Default" and the last "Custom", both found by
 * position; the others are found by the key in their user data. Picks go out through
 * activatedPreset, and values to save come in through getParams. The bar updates its own list when
 * it changes the store, and follows changes made elsewhere through OnPresets_changed.
 */
#include "panels/adjustments/PresetsUI.h"

#include "application/ZenfaApplication.h"
#include "frame/Locations.h"
#include "panels/adjustments/PresetsDialog.h"
#include "platform/Alert.h"
#include "styles/StyleIcons.h"
#include "styles/StyleRegistry.h"
#include "widgets/PopupDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace Zenfa::Document {

namespace {

// The bar whose own action is changing a store right now; its store's notices are not for it.
PresetsUI* g_changeGuard = nullptr;

// While one lives, OnPresets_changed of that bar returns at once, as the bar edits its list
// itself; other bars on the same store still follow. It covers notices delivered before the store
// call returns, as they are within one thread. The previous bar is put back so that guards can
// nest.
struct ChangeGuard {
    explicit ChangeGuard(PresetsUI* bar) : previous(g_changeGuard) { g_changeGuard = bar; }
    ~ChangeGuard() { g_changeGuard = previous; }
    PresetsUI* previous;
};

// Relies on the mark QComboBox::insertSeparator puts on its items. Separators hold no key, so
// loops that compare keys skip them first.
bool isSeparator(const QComboBox* combo, int index)
{
    return combo->itemData(index, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

bool isMakerItem(const QComboBox* combo, int index)
{
    return !isSeparator(combo, index) && Presets::IsMakerKey(combo->itemData(index, Qt::UserRole).toString());
}

} // namespace

// When set, it answers the override question instead of an alert.
bool (*PresetsUI::overrideQuestionHook)(const QString&) = nullptr;

// Builds the widgets only; the list stays empty and the buttons unconnected until InitControls.
PresetsUI::PresetsUI(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Presets"));
    resize(265, 48);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(2);
    outer->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    outer->addWidget(m_label);
    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(4);
    // Only the top and bottom margins are fixed; left and right stay as the layout had them.
    const QMargins m = row->contentsMargins();
    row->setContentsMargins(m.left(), 1, m.right(), 4);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("cbPresets"));
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_combo->setIconSize(QSize(0, 0));
    row->addWidget(m_combo);
    m_export = new QToolButton(this);
    m_export->setObjectName(QStringLiteral("bnExport"));
    row->addWidget(m_export);
    m_import = new QToolButton(this);
    m_import->setObjectName(QStringLiteral("bnImport"));
    row->addWidget(m_import);
    m_action = new QToolButton(this);
    m_action->setObjectName(QStringLiteral("bnCustomAction"));
    row->addWidget(m_action);
    outer->addLayout(row);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    outer->addWidget(line);
    Retranslate();
    if (auto* app = qobject_cast<ZenfaApplication*>(QCoreApplication::instance()))
        connect(app, &ZenfaApplication::languageChanged, this, &PresetsUI::Retranslate);
}

// A bar destroyed during its own store call must not leave its pointer in the global.
PresetsUI::~PresetsUI()
{
    if (g_changeGuard == this)
        g_changeGuard = nullptr;
}

// To be called once: the connections are not unique, so a second call would run each slot twice
// per click. A null store is allowed and leaves "Default", a separator and "Custom".
void PresetsUI::InitControls(Presets* store)
{
    m_store = store;
    if (m_store)
        connect(m_store, &Presets::changed, this, &PresetsUI::OnPresets_changed);
    m_import->setEnabled(true);
    m_export->setEnabled(false);
    m_action->setEnabled(false);
    Zenfa::Style::setShapeIcon(m_import, "components/load", "None", QSize());
    Zenfa::Style::setShapeIcon(m_export, "components/save", "None", QSize());
    Zenfa::Style::setShapeIcon(m_action, "components/add", "None", QSize());
    connect(m_import, &QToolButton::clicked, this, &PresetsUI::OnImport_clicked);
    connect(m_export, &QToolButton::clicked, this, &PresetsUI::OnExport_clicked);
    connect(m_action, &QToolButton::clicked, this, &PresetsUI::OnBnCustomAction_clicked);
    // Return in the editable box must not add the typed text as an item; OnCustomEditingFinished
    // checks the name and inserts it with its key.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    // The maker key ".Soft" is shown as "Soft", so a user preset "Soft" may stand beside it with
    // the same text.
    m_combo->setDuplicatesEnabled(true);
    FillList();
    connect(m_combo, QOverload<int>::of(&QComboBox::activated), this, &PresetsUI::OnCbPresets_activated);
    m_combo->installEventFilter(this);
}

// Also runs from the constructor, when the combo box is still empty. Only the shown text of the
// first and last items changes; their data stays "Default" and "Custom", which the code compares
// with.
void PresetsUI::Retranslate()
{
    m_label->setText(QCoreApplication::translate("Presets", "Presets"));
    m_export->setToolTip(QCoreApplication::translate("Presets", "Export Preset"));
    m_import->setToolTip(QCoreApplication::translate("Presets", "Import Preset"));
    if (m_combo->count() > 0) {
        m_combo->setItemText(0, QCoreApplication::translate("DocumentFilters", "Default"));
        m_combo->setItemText(m_combo->count() - 1, QCoreApplication::translate("DocumentFilters", "Custom"));
    }
}

// Rebuilds the list in key order. The keys ".Soft" and "Warm" give "Default", separator, "Soft",
// separator, "Warm", separator, "Custom". InsertItem and RemoveDoubledSeparators keep this layout
// without a rebuild. The old selection is lost, so a caller that needs it must read it before and
// select it again.
void PresetsUI::FillList()
{
    const QSignalBlocker blocker(m_combo);
    m_combo->clear();
    m_combo->addItem(QCoreApplication::translate("DocumentFilters", "Default"), QStringLiteral("Default"));
    m_combo->insertSeparator(m_combo->count());
    bool previousMaker = false;
    bool any = false;
    if (m_store) {
        for (const QString& key : m_store->Keys()) {
            const bool maker = Presets::IsMakerKey(key);
            // Parts maker from user presets: "." sorts before digits and letters, so maker keys
            // usually come first.
            if (any && previousMaker && !maker)
                m_combo->insertSeparator(m_combo->count());
            m_combo->addItem(maker ? key.mid(1) : key, key);
            bool ok = true;
            const Presets::Preset::ptr_t preset = m_store->Find(key);
            // With no listener ok stays true. A refused preset is only greyed and can still be
            // picked; OnCbPresets_activated then asks again, with false as the first argument.
            emit validate(true, preset.get(), ok);
            if (!ok)
                m_combo->setItemData(m_combo->count() - 1,
                                     palette().color(QPalette::Disabled, QPalette::WindowText),
                                     Qt::ForegroundRole);
            previousMaker = maker;
            any = true;
        }
    }
    if (any)
        m_combo->insertSeparator(m_combo->count());
    m_combo->addItem(QCoreApplication::translate("DocumentFilters", "Custom"), QStringLiteral("Custom"));
    m_combo->setMaxVisibleItems(std::min(m_combo->count(), 50));
}

// Takes a key, so a maker preset needs its leading ".". An empty name selects "Default", and a key
// that is not listed falls back to "Custom". It may emit currentIndexChanged; its callers block
// the signals.
void PresetsUI::SelectName(const QString& name)
{
    int index = m_combo->count() - 1;
    if (name.isEmpty() || name == QLatin1String("Default")) {
        index = 0;
    } else if (name != QLatin1String("Custom")) {
        for (int i = 0; i < m_combo->count(); ++i)
            if (!isSeparator(m_combo, i) && m_combo->itemData(i, Qt::UserRole).toString() == name) {
                index = i;
                break;
            }
    }
    if (m_combo->currentIndex() != index)
        m_combo->setCurrentIndex(index);
}

// SetState ends with this. It is also called directly where the store changes after or without a
// change of state.
void PresetsUI::UpdateExport()
{
    m_export->setEnabled(m_state != 3 && m_store && m_store->HasUserPresets());
}

// Select the item before calling this with 1, because the delete button depends on the current
// key. The icon, tooltip and editor are touched only when the state really changes; the export
// button is refreshed on every call.
void PresetsUI::SetState(int state, bool selectCustom)
{
    if (state != m_state) {
        // Any change of state closes the name editor, so leaving state 3 by saving, cancelling or
        // an outside call needs no cleanup of its own.
        if (m_combo->isEditable()) {
            Zenfa::Style::comboSetEditable(m_combo, false, true);
            if (auto* popup = qobject_cast<Zenfa::GUI::PopupDialog*>(parentWidget()))
                QTimer::singleShot(0, popup, &Zenfa::GUI::PopupDialog::SetEnabledKeyboard);
        }
        m_state = state;
        m_import->setEnabled(state != 3);
        switch (state) {
        case 1:
            Zenfa::Style::setShapeIcon(m_action, "components/delete", "None", QSize());
            m_action->setToolTip(QCoreApplication::translate("DocumentFilters", "Delete custom preset"));
            m_action->setEnabled(!Presets::IsMakerKey(CurrentKey()));
            break;
        case 2:
            Zenfa::Style::setShapeIcon(m_action, "components/add", "None", QSize());
            m_action->setToolTip(QCoreApplication::translate("DocumentFilters", "Save custom preset"));
            m_action->setEnabled(true);
            break;
        case 3:
            Zenfa::Style::setShapeIcon(m_action, "components/cancel", "None", QSize());
            m_action->setToolTip(QCoreApplication::translate("DocumentFilters", "Cancel save custom preset"));
            m_action->setEnabled(true);
            break;
        default:
            Zenfa::Style::setShapeIcon(m_action, "components/add", "None", QSize());
            m_action->setToolTip(QString());
            m_action->setEnabled(false);
            break;
        }
    } else if (state == 1) {
        // Going from one user preset to another keeps state 1 but changes the key.
        m_action->setEnabled(!Presets::IsMakerKey(CurrentKey()));
    }
    UpdateExport();
    if (selectCustom && m_combo->currentIndex() != m_combo->count() - 1) {
        const QSignalBlocker blocker(m_combo);
        m_combo->setCurrentIndex(m_combo->count() - 1);
    }
}

// "Default" or "Custom" for the two fixed items, a key with its leading "." for a maker preset,
// and empty when nothing is selected.
QString PresetsUI::CurrentKey() const
{
    return m_combo->currentData(Qt::UserRole).toString();
}

void PresetsUI::UpdateStateFromSelection()
{
    // "Custom" alone does not tell the state: it is selected in 2 and 3, and in 0 after a refused
    // preset. The state is therefore left as it is.
    const int index = m_combo->currentIndex();
    if (index == m_combo->count() - 1 && index > 0)
        return;
    if (index > 0)
        SetState(Presets::IsMakerKey(CurrentKey()) ? 0 : 1, false);
    else
        SetState(0, false);
}

// Shows a name without emitting activatedPreset, so nothing is applied. "Custom" gives state 2 and
// so offers to save the values. A key that is not listed selects "Custom" but leaves the state
// unchanged.
void PresetsUI::ActivatePreset(const QString& name)
{
    const QSignalBlocker blocker(m_combo);
    SelectName(name);
    if (name == QLatin1String("Default"))
        SetState(0, false);
    else if (name == QLatin1String("Custom"))
        SetState(2, true);
    else
        UpdateStateFromSelection();
}

void PresetsUI::OnCbPresets_activated(int index)
{
    // Picks from the list are ignored while a name is being typed.
    if (m_state == 3)
        return;
    if (index == m_combo->count() - 1) {
        // Picking "Custom" by hand applies nothing. Values that can already be saved keep their
        // save button.
        if (m_state != 2)
            SetState(0, false);
        return;
    }
    if (index == 0) {
        SetState(0, false);
        emit activatedPreset(QStringLiteral("Default"));
        return;
    }
    const QString key = m_combo->itemData(index, Qt::UserRole).toString();
    const Presets::Preset::ptr_t preset = m_store ? m_store->Find(key) : Presets::Preset::ptr_t();
    // The preset may be gone, or the listener may refuse it below; either way "Custom" is selected
    // and activatedPreset is not emitted.
    if (!preset) {
        SetState(0, true);
        return;
    }
    bool ok = true;
    emit validate(false, preset.get(), ok);
    if (!ok) {
        SetState(0, true);
        return;
    }
    // Set before the signal, so that a listener that answers with ActivatePreset has the last
    // word.
    SetState(Presets::IsMakerKey(key) ? 0 : 1, false);
    emit activatedPreset(key);
}

// Goes from the end so that a removal does not shift the indexes still to be tested. Removing
// "Warm" from "Default", separator, "Warm", separator, "Custom" leaves two separators in a row,
// and the second one goes.
void PresetsUI::RemoveDoubledSeparators()
{
    for (int i = m_combo->count() - 1; i > 0; --i)
        if (isSeparator(m_combo, i) && isSeparator(m_combo, i - 1))
            m_combo->removeItem(i);
}

// Deletes, starts naming or cancels naming, depending on the state. eventFilter also calls it to
// cancel.
void PresetsUI::OnBnCustomAction_clicked()
{
    switch (m_state) {
    case 1: {
        // Read before the item goes, since the current index then moves to another item.
        const QString key = CurrentKey();
        {
            const QSignalBlocker blocker(m_combo);
            m_combo->removeItem(m_combo->currentIndex());
            RemoveDoubledSeparators();
        }
        // The values are still in use but match no preset now, so they can be saved again.
        SetState(2, true);
        {
            const ChangeGuard guard(this);
            if (m_store)
                m_store->RemovePreset(key);
        }
        // The export button follows the store: the last user preset may be gone.
        UpdateExport();
        break;
    }
    case 2: {
        m_action->setFocus();
        // Comes before the box is made editable: SetState closes an open editor when the state
        // changes, so the other order would end the editing at once.
        SetState(3, false);
        m_import->setEnabled(false);
        m_export->setEnabled(false);
        Zenfa::Style::comboSetEditable(m_combo, true, false);
        if (auto* popup = qobject_cast<Zenfa::GUI::PopupDialog*>(parentWidget()))
            popup->SetIgnoreKeyboard();
        if (QLineEdit* editor = m_combo->lineEdit()) {
            // The built-in completer could extend a typed "Wa" to an existing "Warm".
            m_combo->setCompleter(nullptr);
            editor->setText(m_store ? m_store->NewCustomName() : QString());
            editor->selectAll();
            m_combo->setFocus();
            connect(editor, &QLineEdit::returnPressed, this, &PresetsUI::OnCustomEditingFinished,
                    Qt::UniqueConnection);
        }
        break;
    }
    case 3:
        SetState(2, false);
        break;
    default:
        break;
    }
}

// Must run before AddPreset: it looks for the first key after name and tests whether the store is
// empty, and both would go wrong with name already in it. With "Warm" listed, "Cool" goes in front
// of it, while "Zinc" goes before the separator ahead of "Custom".
void PresetsUI::InsertItem(const QString& name)
{
    int at = m_combo->count() - 2;
    if (m_store) {
        for (const QString& key : m_store->Keys())
            if (key > name) {
                for (int i = 0; i < m_combo->count(); ++i)
                    if (!isSeparator(m_combo, i) && m_combo->itemData(i, Qt::UserRole).toString() == key) {
                        at = i;
                        break;
                    }
                break;
            }
    }
    // With no preset yet the list is "Default", a separator and "Custom": the new item needs a
    // separator of its own before "Custom".
    if (!m_store || m_store->Keys().isEmpty()) {
        at = m_combo->count() - 1;
        m_combo->insertSeparator(at);
    }
    // The first user preset after the maker ones needs a separator in between: after "Soft" at
    // index 2 the separator takes 3 and the new item 4.
    if (at > 0 && isMakerItem(m_combo, at - 1))
        m_combo->insertSeparator(at++);
    m_combo->insertItem(at, name, name);
    m_combo->setCurrentIndex(at);
    m_combo->setMaxVisibleItems(std::min(m_combo->count(), 50));
}

// Saves the values under the typed name. An empty or reserved name, or a declined override, leaves
// state 3 and the editor open for another try.
void PresetsUI::OnCustomEditingFinished()
{
    auto* editor = qobject_cast<QLineEdit*>(sender());
    if (!editor && m_combo->lineEdit())
        editor = m_combo->lineEdit();
    if (!editor || m_state != 3)
        return;
    const QString name = editor->text();
    if (name.isEmpty())
        return;
    const QString title = Zenfa::makerName();
    // A leading point would make a key of the maker form, which is never saved: refused as the
    // reserved names are.
    if (name == QLatin1String("Default") || name == QLatin1String("Custom") || Presets::IsMakerKey(name)) {
        Zenfa::Platform::showAlert(
            Zenfa::Platform::AlertIcon::Critical, title,
            QCoreApplication::translate("DocumentFilters", "Preset name \"%1\" reservied").arg(name));
        m_combo->setFocus();
        return;
    }
    int existing = -1;
    // Compares the shown text, not the key, so "Soft" also meets the maker key ".Soft". The last
    // item counts too, which matters where "Custom" is translated.
    for (int i = 1; i < m_combo->count(); ++i)
        if (!isSeparator(m_combo, i) && m_combo->itemText(i) == name) {
            existing = i;
            break;
        }
    if (existing >= 0) {
        const QString question =
            QCoreApplication::translate("DocumentFilters", "Preset name \"%1\" already exist, override ?")
                .arg(name);
        const bool yes = overrideQuestionHook
                             ? overrideQuestionHook(question)
                             : Zenfa::Platform::showAlert(Zenfa::Platform::AlertIcon::Warning, title,
                                                          question, Zenfa::Platform::yesNoButtons(), 1) == 0;
        if (!yes) {
            m_combo->setFocus();
            return;
        }
    }
    Presets::Preset::ptr_t handle;
    emit getParams(handle);
    // AddPreset does not test for defaults, so this keeps them out of the store. The handle is
    // also null when no listener fills it in.
    if (!handle || handle->IsDefault()) {
        SetState(0, false);
        return;
    }
    {
        const QSignalBlocker blocker(m_combo);
        if (existing >= 0 && m_store && m_store->Contains(name)) {
            m_combo->setCurrentIndex(existing);
            const ChangeGuard guard(this);
            m_store->ReplacePreset(name, handle);
        } else {
            // The typed text is a maker preset's: the new one is numbered from 1.
            QString key = name;
            if (existing >= 0) {
                // With "Soft1" already in the store, "Soft" becomes "Soft2".
                int n = 1;
                do
                    key = QStringLiteral("%1%2").arg(name).arg(n++);
                while (m_store && m_store->Contains(key));
            }
            // The combo box shows the typed text while editing; the item gets the key.
            InsertItem(key);
            const ChangeGuard guard(this);
            if (m_store)
                m_store->AddPreset(key, handle);
        }
    }
    // Comes after the new item has been selected; it also closes the editor.
    SetState(1, false);
}

// Follows changes made by other bars or by an import. Code 1 needs nothing here, as the key stays
// in the list.
void PresetsUI::OnPresets_changed(const QString& key, int code)
{
    if (g_changeGuard == this)
        return;
    const QSignalBlocker blocker(m_combo);
    if (code == 0) {
        // Read first, because FillList falls back to the first item.
        const QString current = CurrentKey();
        const int state = m_state;
        FillList();
        // Another preset was added elsewhere: this bar keeps its selection and its state.
        if (!key.isEmpty() && key != current) {
            SelectName(current);
            // The state stays; only the export button follows.
            SetState(state, false);
        } else {
            SelectName(key.isEmpty() ? current : key);
            UpdateStateFromSelection();
        }
    } else if (code == 2) {
        for (int i = 0; i < m_combo->count(); ++i) {
            if (isSeparator(m_combo, i) || m_combo->itemData(i, Qt::UserRole).toString() != key)
                continue;
            // Worked out before the removal shifts the indexes. If the shown preset was deleted
            // elsewhere, its values are now unsaved and the bar offers to save them.
            const bool wasCurrent = i == m_combo->currentIndex();
            m_combo->removeItem(i);
            RemoveDoubledSeparators();
            if (wasCurrent)
                SetState(2, true);
            else
                UpdateExport();
            break;
        }
    }
}

bool PresetsUI::eventFilter(QObject* object, QEvent* event)
{
    if (object == m_combo && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool escape = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
        const bool period = key->key() == Qt::Key_Period && (key->modifiers() & Qt::ControlModifier);
        // The editable test matters: in state 1 the same slot would delete the selected preset.
        if ((escape || period) && m_combo->isEditable() && m_combo->hasFocus()) {
            // Deferred because cancelling takes the editor away, which must not happen while its
            // key press is still being delivered. Returning true also keeps Escape from reaching
            // the parent.
            QTimer::singleShot(0, this, &PresetsUI::OnBnCustomAction_clicked);
            event->accept();
            return true;
        }
        // The name editor has answered the return key already; the combo box would hand it back
        // to the editor, which would report it a second time.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && m_combo->isEditable()) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(object, event);
}

void PresetsUI::OnExport_clicked()
{
    ExportPresetsDialog dialog(m_store, this);
    dialog.exec();
}

// No ChangeGuard here: the import changes the store as a whole, and this bar has to hear changed
// with an empty key to rebuild its list.
void PresetsUI::OnImport_clicked()
{
    ImportPresetsDialog dialog(m_store, this);
    dialog.exec();
}

} // namespace Zenfa::Document
