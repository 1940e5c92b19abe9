/*
 * Builds three tabs of three rows and a check box, and keeps them in step with the nine offsets
 * and the flag in m_edit.params. Rows and offsets share one flat index, tab * 3 + axis, which
 * links InitUI, ParamsToUI and OnColorChanged. Edits go through Changed and DefferedUpdate to
 * OnLayerInvalidate, which writes the record into the adjustment. The workspace has to be set
 * before InitUI, as Start does, because the form's look depends on whether the document is Lab.
 */
#include "panels/adjustments/ColorBalanceUI.h"

#include "frame/SignalsBlocker.h"
#include "panels/adjustments/PanelForm.h"
#include "pixels/DataTypes.h"
#include "styles/StyleIcons.h"
#include "styles/StyleRegistry.h"
#include "widgets/Param.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Zenfa::Document {

using Zenfa::GUI::Param;

namespace {

// Gives the record's offset for a flat index in the order of m_rows: i / 3 picks the tone and i %
// 3 the axis, so 5 is Midtones_Yellow_Blue. The index must lie in 0 to 8.
std::int32_t* fields(ColorBalanceParams& p, int i)
{
    std::int32_t* all[9] = {&p.Shadows_Cyan_Red,    &p.Shadows_Magenta_Green,    &p.Shadows_Yellow_Blue,
                            &p.Midtones_Cyan_Red,   &p.Midtones_Magenta_Green,   &p.Midtones_Yellow_Blue,
                            &p.Highlights_Cyan_Red, &p.Highlights_Magenta_Green, &p.Highlights_Yellow_Blue};
    return all[i];
}

} // namespace

ColorBalanceUI::ColorBalanceUI(AdjustLayer* layer) : m_edit(layer) {}

ColorBalanceUI::~ColorBalanceUI()
{
    m_edit.Flush();
}

bool ColorBalanceUI::documentIsLab() const
{
    if (!m_edit.workspace)
        return false;
    const DocumentData::ptr_t document = m_edit.workspace->Document();
    // The mask drops channels outside the colour set first, so extra channels do not stop a
    // document from counting as Lab.
    return document && (document->Channels() & DataStorage::ColorChannelsSet) == DataStorage::LabSet;
}

void ColorBalanceUI::InitUI(bool withDefaults)
{
    QVBoxLayout* layout =
        beginAdjustmentForm(this, "ColorBalance", QSize(321, 125), 4, QMargins(0, 4, 0, 2), m_edit.bar);
    // The preset bar sits in a frame of its own.
    layout->removeWidget(m_edit.bar);
    auto* barFrame = new QFrame(this);
    barFrame->setObjectName(QStringLiteral("frame_4"));
    auto* barLayout = new QVBoxLayout(barFrame);
    barLayout->setObjectName(QStringLiteral("verticalLayout_8"));
    barLayout->setSpacing(0);
    barLayout->setContentsMargins(4, 0, 4, 0);
    // The bar moves to the new frame before joining its layout, so the frame owns and positions it
    // from here on.
    m_edit.bar->setParent(barFrame);
    barLayout->addWidget(m_edit.bar);
    layout->addWidget(barFrame);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    const char* const rowNames[3] = {"ap_cr%1", "ap_mg%1", "ap_yb%1"};
    for (int t = 0; t < 3; ++t) {
        auto* page = new QWidget();
        page->setObjectName(t == 0 ? QStringLiteral("tab") : QStringLiteral("tab_%1").arg(t + 1));
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setObjectName(QStringLiteral("verticalLayout_%1").arg(t + 4));
        pageLayout->setSpacing(4);
        pageLayout->setContentsMargins(2, 4, 2, 4);
        for (int r = 0; r < 3; ++r) {
            Param* row = new Param(page);
            row->setObjectName(QString::fromLatin1(rowNames[r]).arg(t + 1));
            pageLayout->addWidget(row);
            // The third row of the second tab (t = 1, r = 2) lands at index 5, matching the order
            // in fields().
            m_rows[t * 3 + r] = row;
        }
        m_tabs->addTab(page, QString());
    }
    layout->addWidget(m_tabs);
    auto* luminosityRow = new QHBoxLayout();
    luminosityRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    luminosityRow->setContentsMargins(4, -1, -1, -1);
    m_luminosity = new QCheckBox(this);
    m_luminosity->setObjectName(QStringLiteral("chbPerserveLuminocity"));
    m_luminosity->setIconSize(QSize(0, 0));
    luminosityRow->addWidget(m_luminosity);
    luminosityRow->addItem(new QSpacerItem(0, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(luminosityRow);

    m_edit.Frame(*this, Adjustment_ColorBalance::kTypeId, withDefaults);
    Zenfa::Style::setShape(m_tabs, "BorderOver");
    m_tabs->setCurrentIndex(0);
    m_tabs->setTabShape(Zenfa::Style::isModernStyle() ? QTabWidget::Rounded : QTabWidget::Triangular);
    m_tabs->setUsesScrollButtons(false);
    // Ranges are set before valueChanged is connected; otherwise a value adjusted to its range
    // would run OnColorChanged and copy unfilled rows into the record. The cyan-red colours are
    // set here once because they do not depend on the colour model.
    for (int i = 0; i < 9; ++i) {
        m_rows[i]->SetRange(-100, 100);
        if (i % 3 == 0)
            m_rows[i]->SetSliderColors({Qt::cyan, Qt::red});
    }
    // m_lab is set before applyModel reads it, and before retranslate, which then finds no
    // difference and does not apply the model a second time.
    m_lab = documentIsLab();
    applyModel();
    for (Param* row : m_rows)
        connect(row, &Param::valueChanged, this, &ColorBalanceUI::OnColorChanged);
    // QCheckBox emits clicked for user actions but not for setChecked, so filling the form does
    // not count as an edit.
    connect(m_luminosity, &QCheckBox::clicked, this, &ColorBalanceUI::OnchbPerserveLuminocityChanged);
    retranslate();
}

// Shows or hides the cyan-red rows and sets the slider colours of the other two axes from m_lab.
// Only the presentation changes: the offsets keep their sign and meaning, and a hidden row still
// holds its value, which OnColorChanged copies back with the rest.
void ColorBalanceUI::applyModel()
{
    for (int t = 0; t < 3; ++t) {
        m_rows[t * 3]->setVisible(!m_lab);
        m_rows[t * 3 + 1]->SetSliderColors(m_lab ? std::vector<QColor>{Qt::green, Qt::magenta}
                                                 : std::vector<QColor>{Qt::magenta, Qt::green});
        m_rows[t * 3 + 2]->SetSliderColors(m_lab ? std::vector<QColor>{Qt::blue, Qt::yellow}
                                                 : std::vector<QColor>{Qt::yellow, Qt::blue});
    }
}

void ColorBalanceUI::ParamsToUI()
{
    // The check box is the last control InitUI creates, so once it exists the nine rows do too.
    if (!m_luminosity)
        return;
    {
        const Zenfa::SignalsBlocker blocker(m_luminosity);
        m_luminosity->setChecked(m_edit.params.Preserve_Luminocity);
    }
    for (int i = 0; i < 9; ++i) {
        // The blocker protects the rows not yet filled. OnColorChanged copies all nine rows, so
        // with offsets 10 and 20 and rows still at 0, setting the first row would write the second
        // row's 0 over the 20.
        const Zenfa::SignalsBlocker blocker(m_rows[i]);
        m_rows[i]->SetValue(*fields(m_edit.params, i));
    }
}

void ColorBalanceUI::retranslate()
{
    if (!m_tabs)
        return;
    m_tabs->setTabText(0, QCoreApplication::translate("ColorBalance", "Shadows"));
    m_tabs->setTabText(1, QCoreApplication::translate("ColorBalance", "Midtones"));
    m_tabs->setTabText(2, QCoreApplication::translate("ColorBalance", "Highlights"));
    m_luminosity->setText(QCoreApplication::translate("ColorBalance", "Preserve Luminocity"));
    // The document's model is checked again here, so a retranslation also updates visibility and
    // colours if it has changed. m_lab has to be current before the row texts below are chosen.
    const bool lab = documentIsLab();
    if (lab != m_lab) {
        m_lab = lab;
        applyModel();
    }
    for (int t = 0; t < 3; ++t) {
        m_rows[t * 3]->SetText(QCoreApplication::translate("ColorBalance", "Cyan Red"));
        m_rows[t * 3 + 1]->SetText(m_lab ? QCoreApplication::translate("ColorBalance", "Green Magenta")
                                         : QCoreApplication::translate("ColorBalance", "Magenta Green"));
        m_rows[t * 3 + 2]->SetText(m_lab ? QCoreApplication::translate("ColorBalance", "Blue Yellow")
                                         : QCoreApplication::translate("ColorBalance", "Yellow Blue"));
    }
}

void ColorBalanceUI::start(WorkSpace* WS)
{
    m_edit.Start(*this, WS);
}

void ColorBalanceUI::accept(bool ok)
{
    m_edit.Accept(ok, this);
}

void ColorBalanceUI::OnRestoreDefaults()
{
    m_edit.Defaults(*this);
}

void ColorBalanceUI::OnLayerInvalidate()
{
    m_edit.Invalidate();
}

void ColorBalanceUI::OnColorChanged()
{
    // The signal does not tell which row moved, so all nine are read. There is no equality test
    // here; Invalidate compares the whole record before it writes.
    for (int i = 0; i < 9; ++i)
        *fields(m_edit.params, i) = m_rows[i]->Value();
    m_edit.Changed(*this);
}

void ColorBalanceUI::OnchbPerserveLuminocityChanged()
{
    const bool on = m_luminosity->isChecked();
    // A click that leaves the flag as it is in the record keeps the active preset and asks for no
    // redraw.
    if (on == m_edit.params.Preserve_Luminocity)
        return;
    m_edit.params.Preserve_Luminocity = on;
    m_edit.Changed(*this);
}

void ColorBalanceUI::SetCustomPreset()
{
    if (m_edit.bar)
        m_edit.bar->ActivatePreset(QStringLiteral("Custom"));
}

void ColorBalanceUI::Preset_Activated(const QString& name)
{
    m_edit.Activated(*this, name);
}

void ColorBalanceUI::Preset_GetParams(Presets::Preset::ptr_t& handle)
{
    m_edit.GetParams(handle);
}

} // namespace Zenfa::Document
