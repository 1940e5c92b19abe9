/*
 * Edits one tone's four ink amounts at a time, on top of a working record held in m_edit. The rows
 * show the tone numbered m_tone: picking another tone reloads them from the record, while a change
 * in a row or in the check box writes all the controls back and then reports the edit through
 * m_edit. Loading is done with the controls' signals blocked, so it does not return as an edit.
 * InitUI creates the widgets, and the methods that load, read or relabel them return early until
 * it has run.
 */
#include "panels/adjustments/SelectiveColorUI.h"

#include "frame/SignalsBlocker.h"
#include "panels/adjustments/PanelForm.h"
#include "widgets/Param.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace Zenfa::Document {

using Zenfa::GUI::Param;

namespace {

// Sizes the name table and bounds the combo index in OnComboBoxChanged, so an accepted index is
// also a valid tone number.
constexpr int kTones = Adjustment_SelectiveColor::RangeCount;

// The position is the tone number: the combo index goes into params.Range unchanged, so a
// reordered name would sit over another tone's amounts. A missing name still compiles and leaves a
// null pointer at the end. The strings are only marked here and are translated when retranslate
// fills the box.
const char* const kToneNames[kTones] = {QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Reds"),
                                        QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Yellows"),
                                        QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Greens"),
                                        QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Cyans"),
                                        QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Blues"),
                                        QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Magentas"),
                                        QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Whites"),
                                        QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Neutrals"),
                                        QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Blacks")};

// Translates at call time, so the marked texts can be looked up again after a language change. The
// context must equal the one in the QT_TRANSLATE_NOOP marks, or the lookup falls back to the
// source text.
QString translated(const char* text)
{
    return QCoreApplication::translate("SelectiveColorUIClass", text);
}

} // namespace

SelectiveColorUI::SelectiveColorUI(AdjustLayer* layer) : m_edit(layer) {}

SelectiveColorUI::~SelectiveColorUI()
{
    // Runs while m_edit and the child widgets still exist; members are destroyed after this body,
    // and the children later still, by the QWidget base.
    m_edit.Flush();
}

void SelectiveColorUI::InitUI(bool withDefaults)
{
    QVBoxLayout* layout = beginAdjustmentForm(this, "SelectiveColorUIClass", QSize(376, 214), 2,
                                              QMargins(4, 4, 4, 4), m_edit.bar);
    setWindowTitle(QStringLiteral("SelectiveColor"));
    auto* toneRow = new QHBoxLayout();
    toneRow->setObjectName(QStringLiteral("horizontalLayout"));
    toneRow->setSpacing(6);
    toneRow->setContentsMargins(2, -1, -1, -1);
    m_toneLabel = new QLabel(this);
    m_toneLabel->setObjectName(QStringLiteral("label_tone"));
    m_toneLabel->setMargin(0);
    toneRow->addWidget(m_toneLabel);
    m_toneBox = new QComboBox(this);
    m_toneBox->setObjectName(QStringLiteral("cbTone"));
    m_toneBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    toneRow->addWidget(m_toneBox);
    toneRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(toneRow);
    auto* rows = new QVBoxLayout();
    rows->setObjectName(QStringLiteral("verticalLayout_3"));
    rows->setSpacing(4);
    rows->setContentsMargins(0, -1, 0, -1);
    const char* const names[4] = {"paramCyan", "paramMagenta", "paramYellow", "paramBlack"};
    // The row number is also the index of the amount within a tone: 0 cyan, 1 magenta, 2 yellow, 3
    // black. The names here, the labels in retranslate and the loops over tone[k] all rely on that
    // order.
    for (int k = 0; k < 4; ++k) {
        m_rows[k] = new Param(this);
        m_rows[k]->setObjectName(QString::fromLatin1(names[k]));
        rows->addWidget(m_rows[k]);
    }
    layout->addLayout(rows);
    auto* relativeRow = new QHBoxLayout();
    relativeRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    relativeRow->setSpacing(6);
    relativeRow->setContentsMargins(0, -1, -1, 0);
    m_relative = new QCheckBox(this);
    m_relative->setObjectName(QStringLiteral("cBoxRealtive"));
    m_relative->setLayoutDirection(Qt::RightToLeft);
    m_relative->setChecked(true);
    relativeRow->addWidget(m_relative);
    m_relativeLabel = new QLabel(this);
    m_relativeLabel->setObjectName(QStringLiteral("label"));
    relativeRow->addWidget(m_relativeLabel);
    relativeRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(relativeRow);
    // Comes after the last widget is created, because retranslate tests m_toneBox alone and then
    // writes to the rows and both labels as well.
    retranslate();

    m_edit.Frame(*this, Adjustment_SelectiveColor::kTypeId, withDefaults);
    for (Param* row : m_rows) {
        const Zenfa::SignalsBlocker blocker(row);
        // The rows work in whole percent and the record in fractions, so this range stands for
        // -1.0 to 1.0.
        row->SetRange(-100, 100);
    }
    // Connected last, so that values set while the panel is being built do not reach the slots
    // through these connections.
    connect(m_toneBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SelectiveColorUI::OnComboBoxChanged);
    connect(m_relative, &QCheckBox::stateChanged, this, &SelectiveColorUI::OnParameterChanged);
    for (Param* row : m_rows)
        connect(row, &Param::valueChanged, this, &SelectiveColorUI::OnParameterChanged);
}

void SelectiveColorUI::ParamsToUI()
{
    // The check box is created after the four rows, so a non-null pointer here means the rows
    // exist too.
    if (!m_relative)
        return;
    // OnParameterChanged reads every row, so a signal after the first SetValue would store a
    // mixture. Going from Reds to Yellows, setting cyan would write the magenta, yellow and black
    // still shown for Reds into Yellows.
    const Zenfa::SignalsBlocker blocker(
        QList<QObject*>{m_relative, m_rows[0], m_rows[1], m_rows[2], m_rows[3]});
    m_relative->setChecked(m_edit.params.Relative);
    const auto& tone = m_edit.params.Range(m_tone);
    // Rounding comes before the conversion to a whole number because a stored fraction can lie
    // just below its percent: 0.29f times 100 is about 28.999999, which truncation alone would
    // turn into 28.
    for (int k = 0; k < 4; ++k)
        m_rows[k]->SetValue(truncatedControlValue(std::round(double(tone[k]) * 100.0)));
}

void SelectiveColorUI::retranslate()
{
    if (!m_toneBox)
        return;
    m_toneLabel->setText(QCoreApplication::translate("SelectiveColorUIClass", "Tone"));
    {
        // The refill must not move the current tone.
        const Zenfa::SignalsBlocker blocker(m_toneBox);
        // Clearing sets the combo index to -1 and the first added item moves it to 0. Unblocked,
        // that 0 would reach OnComboBoxChanged and reset m_tone, so a panel on Blues (4) would
        // jump to Reds.
        m_toneBox->clear();
        for (const char* name : kToneNames)
            m_toneBox->addItem(translated(name));
        m_toneBox->setCurrentIndex(m_tone);
    }
    const char* const labels[4] = {QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Cyan"),
                                   QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Magenta"),
                                   QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Yallow"),
                                   QT_TRANSLATE_NOOP("SelectiveColorUIClass", "Black")};
    for (int k = 0; k < 4; ++k)
        m_rows[k]->SetText(translated(labels[k]));
    m_relativeLabel->setText(QCoreApplication::translate("SelectiveColorUIClass", "Relative"));
}

void SelectiveColorUI::start(WorkSpace* WS)
{
    m_edit.Start(*this, WS);
}

void SelectiveColorUI::accept(bool ok)
{
    m_edit.Accept(ok, this);
}

void SelectiveColorUI::OnRestoreDefaults()
{
    m_edit.Defaults(*this);
}

void SelectiveColorUI::OnLayerInvalidate()
{
    m_edit.Invalidate();
}

// The argument is ignored because every control is read afresh, which lets one slot serve both the
// rows and the check box.
void SelectiveColorUI::OnParameterChanged(int)
{
    if (!m_relative)
        return;
    // A reference into the working record, so the loop edits it in place; a row at -35 is stored
    // as -0.35. Other tones keep their amounts, whereas Relative below is shared by all of them.
    auto& tone = m_edit.params.Range(m_tone);
    for (int k = 0; k < 4; ++k)
        tone[k] = float(m_rows[k]->Value()) / 100.0f;
    m_edit.params.Relative = m_relative->isChecked();
    // Must follow the writes above, so that the edit is reported with the record already up to
    // date.
    m_edit.Changed(*this);
}

void SelectiveColorUI::SetCustomPreset()
{
    // The preset bar is optional here; without one there is no selection to move.
    if (m_edit.bar)
        m_edit.bar->ActivatePreset(QStringLiteral("Custom"));
}

void SelectiveColorUI::Preset_Activated(const QString& name)
{
    m_edit.Activated(*this, name);
}

// The handle is a reference so that a preset placed in it can get back to the caller.
// PresetsUI::getParams has the same signature and is delivered by a direct call.
void SelectiveColorUI::Preset_GetParams(Presets::Preset::ptr_t& handle)
{
    m_edit.GetParams(handle);
}

void SelectiveColorUI::OnComboBoxChanged(int index)
{
    // An emptied combo box reports -1, which must not become a tone number.
    if (index < 0 || index >= kTones)
        return;
    // Set before the reload, since ParamsToUI picks the tone by m_tone. The old tone needs no
    // saving: its row edits were written to the record as they happened.
    m_tone = index;
    ParamsToUI();
}

} // namespace Zenfa::Document
