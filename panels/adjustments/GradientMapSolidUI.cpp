/*
 * Edits a gradient map whose one gradient is shown in an editor, in a library of gradients and,
 * for its smoothness, in a slider row. A change in one of them is written to m_edit.params, shown
 * in the others with their signals blocked, and passed on by m_edit.Changed. The smoothness is
 * held twice, as the float Smoothness and as the integer Smooth of the gradient, and the slots
 * that change it set both. The library's contents are kept in the application's settings group
 * "Gradient", apart from the presets.
 */
#include "panels/adjustments/GradientMapSolidUI.h"

#include "application/ZenfaApplication.h"
#include "frame/RoundHalfAwayIndefinite.h"
#include "frame/SettingsGroup.h"
#include "frame/SignalsBlocker.h"
#include "panels/adjustments/PanelForm.h"
#include "styles/StyleIcons.h"
#include "widgets/GradientEdit.h"
#include "widgets/GradientLibrary.h"
#include "widgets/Param.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

namespace Zenfa::Document {

using Zenfa::GUI::GradientEdit;
using Zenfa::GUI::GradientLibrary;
using Zenfa::GUI::Param;

namespace {

// Must match the child group that the adjustment's own writer creates; otherwise Save would leave
// that group in the preset beside the lifted values.
const QString kOwnGroup = QStringLiteral("GradientMapSolid");

// Whether two point lists are equal as the adjustment compares gradients.
bool samePoints(const GradientMapSolidParams& record, const std::vector<GradientPoint>& points)
{
    // Everything but the points is copied from the record, so the comparison can fail only because
    // of the points, and it keeps whatever tolerance the record's own operator has.
    GradientMapSolidParams other = record;
    other.gradient.Points = points;
    return other == record;
}

} // namespace

// The adjustment's writer puts the three values into a child group; the preset lifts them into
// its own group and reads the point array through the same reader.
void GradientMapSolidRecord::Save(const Params& p, SettingsGroupRW& group)
{
    // Comes first, because it creates the child group that the next line removes and writes the
    // points that stay.
    p.Save(group);
    group.remove(kOwnGroup);
    group.setValue(QStringLiteral("Smoothness"), p.Smoothness);
    group.setValue(QStringLiteral("UseAlpha"), p.UseAlpha);
    group.setValue(QStringLiteral("GradientSmooth"), p.gradient.Smooth);
}

void GradientMapSolidRecord::Load(Params& p, const SettingsGroupRO& group)
{
    // A group without points (no key at all) keeps the gradient it had, so that it loads as
    // the default rather than as a gradient of no stops.
    const std::vector<GradientPoint> before = p.gradient.Points;
    p.Load(group);
    if (p.gradient.Points.empty())
        p.gradient.Points = before;
    // Read after p.Load so that the values in the preset's own group win. A missing key gives 100,
    // off and 100, whatever p held before.
    p.Smoothness = group.value(QStringLiteral("Smoothness"), 100.0f).toFloat();
    p.UseAlpha = group.value(QStringLiteral("UseAlpha"), false).toBool();
    p.gradient.Smooth = group.value(QStringLiteral("GradientSmooth"), 100).toInt();
}

GradientMapSolidUI::GradientMapSolidUI(AdjustLayer* layer) : m_edit(layer) {}

GradientMapSolidUI::~GradientMapSolidUI()
{
    m_edit.Flush();
}

void GradientMapSolidUI::InitUI(bool withDefaults)
{
    QVBoxLayout* layout =
        beginAdjustmentForm(this, "GradientMapSolid", QSize(303, 59), 2, QMargins(4, 4, 4, 4), m_edit.bar);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_smoothness = new Param(this);
    m_smoothness->setObjectName(QStringLiteral("vSmoothness"));
    layout->addWidget(m_smoothness);
    m_alpha = new QCheckBox(this);
    m_alpha->setObjectName(QStringLiteral("cbUseAlpha"));
    m_alpha->setIconSize(QSize(0, 0));
    layout->addWidget(m_alpha);

    m_edit.Frame(*this, Adjustment_GradientMapSolid::kTypeId, withDefaults);
    m_smoothness->SetRange(0, 100);
    m_library = new GradientLibrary(this);
    m_library->setMinimumSize(100, 100);
    // The library goes to index 1 and the editor row then to index 2, directly below it; what
    // stood at index 1 moves down to 3. Swapping the two insertions would need other indices.
    layout->insertWidget(1, m_library);
    auto* editRow = new QHBoxLayout();
    editRow->setObjectName(QStringLiteral("gradientEditHLayout"));
    editRow->setSpacing(4);
    editRow->setContentsMargins(0, 0, 0, 0);
    m_reverse = new QToolButton(this);
    m_reverse->setMinimumSize(28, 28);
    m_reverse->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_reverse->setCheckable(false);
    Zenfa::Style::setShapeIcon(m_reverse, "DocumentFilters/Gradient/reverse_gradient", "ToolButton", QSize());
    editRow->addWidget(m_reverse);
    m_editor = new GradientEdit(this);
    m_editor->setMinimumSize(100, 29);
    m_editor->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    editRow->addWidget(m_editor);
    layout->insertLayout(2, editRow);
    retranslate();
    connect(m_smoothness, &Param::valueChanged, this, &GradientMapSolidUI::OnSmoothnessChanged);
    connect(m_alpha, &QCheckBox::clicked, this, &GradientMapSolidUI::OnAlphaBoxClicked);
    connect(m_editor, &GradientEdit::dataChanged, this, &GradientMapSolidUI::OnDataChanged);
    connect(m_library, &GradientLibrary::GradientSelected, this, &GradientMapSolidUI::OnLibraryItemChanged);
    // Each change of the library is written to the settings at once and does not wait for accept,
    // so cancelling the edit does not undo it.
    connect(m_library, &GradientLibrary::LibraryChanged, this, &GradientMapSolidUI::SaveGradientGalleryState);
    connect(m_reverse, &QToolButton::clicked, this, &GradientMapSolidUI::OnInverseChanged);
}

void GradientMapSolidUI::showInLibrary()
{
    // Without the blocker a selection made here could come back through GradientSelected as if the
    // user had picked an item.
    const Zenfa::SignalsBlocker blocker(m_library);
    m_library->SetGradient(m_edit.params.gradient);
}

void GradientMapSolidUI::ParamsToUI()
{
    if (!m_smoothness)
        return;
    {
        // The row holds whole numbers only. A stored smoothness of 33.4 shows as 33, and an
        // unblocked valueChanged would let OnSmoothnessChanged replace the 33.4 with that 33.
        const Zenfa::SignalsBlocker blocker(QList<QObject*>{m_smoothness, m_alpha, m_editor});
        m_smoothness->SetValue(Zenfa::roundHalfAwayIndefinite(m_edit.params.Smoothness));
        m_alpha->setChecked(m_edit.params.UseAlpha);
        m_editor->SetGradient(m_edit.params.gradient);
    }
    showInLibrary();
}

void GradientMapSolidUI::retranslate()
{
    if (!m_smoothness)
        return;
    m_smoothness->SetText(QCoreApplication::translate("GradientMapSolid", "Smoothness"));
    m_alpha->setText(QCoreApplication::translate("GradientMapSolid", "Use alpha gradient"));
    m_reverse->setToolTip(QCoreApplication::translate("Gradient", "Reverse Gradient"));
}

void GradientMapSolidUI::start(WorkSpace* WS)
{
    m_edit.Start(*this, WS);
    // The library is filled before ParamsToUI, which then shows the current gradient in it; the
    // other way round the gradient would be set in a library that is about to be read anew.
    RestoreGradientGalleryState();
    ParamsToUI();
}

void GradientMapSolidUI::accept(bool ok)
{
    m_edit.Accept(ok, this);
}

void GradientMapSolidUI::OnRestoreDefaults()
{
    // The result is not looked at: the widgets, the preset bar and the update signal follow in any
    // case.
    m_edit.RestoreDefaults();
    ParamsToUI();
    if (m_edit.bar)
        m_edit.bar->ActivatePreset(QStringLiteral("Default"));
    emit DefferedUpdate();
}

void GradientMapSolidUI::SaveGradientGalleryState()
{
    if (ZenfaApplication* app = zenfaApp(); app && m_library) {
        Zenfa::SettingsGroupRW group = app->settings(QStringLiteral("Gradient"));
        m_library->WriteStore(group);
    }
}

void GradientMapSolidUI::RestoreGradientGalleryState()
{
    if (ZenfaApplication* app = zenfaApp(); app && m_library)
        m_library->ReadStore(app->settings(QStringLiteral("Gradient")));
}

void GradientMapSolidUI::OnSmoothnessChanged(int value)
{
    if (std::fabs(m_edit.params.Smoothness - float(value)) <= 1e-6f)
        return;
    m_edit.params.Smoothness = float(value);
    // Keeps the gradient's integer in step with the float above, which OnLibraryItemChanged
    // compares separately and Save writes under a key of its own.
    m_edit.params.gradient.Smooth = value;
    showInLibrary();
    m_edit.Changed(*this);
}

void GradientMapSolidUI::OnAlphaBoxClicked(bool checked)
{
    if (checked == m_edit.params.UseAlpha)
        return;
    m_edit.params.UseAlpha = checked;
    m_edit.Changed(*this);
}

void GradientMapSolidUI::OnLayerInvalidate()
{
    // The map rewrites alpha too: the layer is redrawn in every channel of the document.
    m_edit.Invalidate(~DataStorage::ChannelSet(0));
}

void GradientMapSolidUI::SetCustomPreset()
{
    if (m_edit.bar)
        m_edit.bar->ActivatePreset(QStringLiteral("Custom"));
}

void GradientMapSolidUI::Preset_Activated(const QString& name)
{
    m_edit.Activated(*this, name);
}

void GradientMapSolidUI::Preset_GetParams(Presets::Preset::ptr_t& handle)
{
    m_edit.GetParams(handle);
}

void GradientMapSolidUI::OnDataChanged()
{
    if (!m_editor)
        return;
    const std::vector<GradientPoint>& points = m_editor->Gradient().Points;
    if (samePoints(m_edit.params, points))
        return;
    // Only the points are taken from the editor. The smoothness belongs to the slider row and the
    // library, so Smooth stays as it is.
    m_edit.params.gradient.Points = points;
    showInLibrary();
    m_edit.Changed(*this);
}

void GradientMapSolidUI::OnLibraryItemChanged(int id)
{
    if (!m_library)
        return;
    // An id without an item picks nothing.
    const GradientData* picked = m_library->GradientOf(id);
    if (!picked)
        return;
    const GradientData item = *picked;
    // Equal points alone do not make a pick void: the same stops with a smoothness of 50 in place
    // of 100 are a change. Both copies of the smoothness are checked, so with 33.4 stored beside a
    // Smooth of 33, picking an item of 33 still sets the float to 33.
    if (samePoints(m_edit.params, item.Points) && item.Smooth == m_edit.params.gradient.Smooth &&
        float(item.Smooth) == m_edit.params.Smoothness)
        return;
    m_edit.params.gradient.Points = item.Points;
    m_edit.params.gradient.Smooth = item.Smooth;
    m_edit.params.Smoothness = float(item.Smooth);
    {
        const Zenfa::SignalsBlocker blocker(m_editor);
        m_editor->SetGradient(m_edit.params.gradient);
    }
    ParamsToUI();
    m_edit.Changed(*this);
}

void GradientMapSolidUI::OnInverseChanged(bool)
{
    std::vector<GradientPoint>& points = m_edit.params.gradient.Points;
    // j is one past the partner of i, so an empty list needs no special case and nothing is
    // subtracted from a size of zero. With three points the first and last are swapped, then i is
    // 1 and j is 2 and the loop ends with the middle one in place.
    for (size_t i = 0, j = points.size(); i + 1 < j; ++i, --j)
        swapGradientPoints(points[i], points[j - 1]);
    // Mirrors each stop about the middle, so 0.25 becomes 0.75. Mirroring alone would turn an
    // ascending list into a descending one, which is why the points trade places first.
    for (GradientPoint& p : points)
        p.Position = 1.0f - p.Position;
    ParamsToUI();
    m_edit.Changed(*this);
}

} // namespace Zenfa::Document
