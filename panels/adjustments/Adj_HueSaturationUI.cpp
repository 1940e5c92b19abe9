/*
 * Edits a hue/saturation adjustment one range at a time: m_range picks the entry of m_edit.params
 * that the rows and the range slider show and change. The control slots convert to the stored
 * units, radians and fractions, write the entry and call m_edit.Changed, while ParamsToUI converts
 * back with signals blocked, so that showing a value does not count as an edit. OnLayerInvalidate
 * then rebuilds the panel's table of changes from the edited adjustment and redraws the result
 * strip. Until InitUI has run the controls are null, and ParamsToUI and retranslate return at
 * once.
 */
#include "panels/adjustments/Adj_HueSaturationUI.h"

#include "frame/SignalsBlocker.h"
#include "panels/adjustments/PanelForm.h"
#include "widgets/HueSaturationSlider.h"
#include "widgets/Param.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace Zenfa::Document {

using Zenfa::GUI::HueSaturationSlider;
using Zenfa::GUI::Param;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kStripWidth = 1025;
constexpr int kStripHeight = 8;

// Compares a double result with the float it was stored as: float(pi) lies about 9e-8 from pi and
// has to pass as equal, or setting the same hue again would count as a change.
bool near(double a, double b)
{
    return std::fabs(a - b) <= 1e-6;
}

// Gives the four hue bounds in the order of the slider's handles, as pointers, so ParamsToUI can
// read and OnRangeChanged can write through the same helper. They are valid only while the entry
// lives.
std::array<float*, 4> bounds(Adjustment_HueSaturation::Entry& e)
{
    return {&e.pH0, &e.pH1, &e.pH2, &e.pH3};
}

} // namespace

Adj_HueSaturationUI::Adj_HueSaturationUI(AdjustLayer* layer) : m_edit(layer) {}

Adj_HueSaturationUI::~Adj_HueSaturationUI()
{
    m_edit.Flush();
}

// On each 60 degree side of the hue circle one channel ramps while the other two stay at 0 or 255.
// For h = 90 the red part is 1 - 30/60 = 0.5, truncated to 127, which gives (127, 255, 0). Input
// outside 0..360 is clamped, not wrapped.
QColor Adj_HueSaturationUI::SaturatedHue(int h)
{
    h = std::clamp(h, 0, 360);
    const auto part = [](double f) { return int(f * 255.0); };
    if (h <= 60)
        return QColor(255, part(h / 60.0), 0);
    if (h <= 120)
        return QColor(part(1.0 - (h - 60) / 60.0), 255, 0);
    if (h <= 180)
        return QColor(0, 255, part((h - 120) / 60.0));
    if (h <= 240)
        return QColor(0, part(1.0 - (h - 180) / 60.0), 255);
    if (h <= 300)
        return QColor(part((h - 240) / 60.0), 0, 255);
    return QColor(255, 0, part(1.0 - (h - 300) / 60.0));
}

QPixmap Adj_HueSaturationUI::SpectrumStrip()
{
    QImage image(kStripWidth, kStripHeight, QImage::Format_RGB32);
    for (int x = 0; x < kStripWidth; ++x) {
        const QRgb c = QColor::fromHslF(double(x) / kStripWidth, 1.0, 0.5).rgb();
        for (int y = 0; y < kStripHeight; ++y)
            image.setPixel(x, y, c);
    }
    return QPixmap::fromImage(image);
}

QPixmap Adj_HueSaturationUI::ResultStrip(const Adjustment_HueSaturation::sPrecalcParams& table)
{
    QImage image(kStripWidth, kStripHeight, QImage::Format_RGB32);
    // The table needs an entry for every column, 0 to 1024; the last column stands at hue 1.0, the
    // same red as the first.
    for (int x = 0; x < kStripWidth; ++x) {
        const auto& change = table.Table[size_t(x)];
        // The hue change is in radians and becomes a fraction of the circle. A change of pi at x =
        // 768 gives 0.5 + 0.75 = 1.25, which wraps to 0.25. Only one turn is taken off or added,
        // so a sum still outside 0..1 ends as red below.
        double h = change[0] / (2.0 * kPi) + x / 1024.0;
        if (h > 1.0)
            h -= 1.0;
        if (h < 0.0)
            h += 1.0;
        // A table entry that is not a number draws as red rather than an undefined colour.
        if (!(h >= 0.0 && h <= 1.0))
            h = 0.0;
        // No change gives full saturation, and a change of about -1.414 gives 0; positive changes
        // are cut at 1 because the strip starts fully saturated. Lightness starts at 0.5, with -1
        // giving black and 1 giving white.
        const double s = std::clamp(double(change[1]) * 0.70710677 + 1.0, 0.0, 1.0);
        const double l = std::clamp(double(change[2]) * 0.5 + 0.5, 0.0, 1.0);
        // std::clamp lets NaN through, as its comparisons are all false, so saturation and
        // lightness are tested for it here.
        const QRgb c =
            QColor::fromHslF(std::min(h, 1.0), std::isnan(s) ? 0.0 : s, std::isnan(l) ? 0.5 : l).rgb();
        for (int y = 0; y < kStripHeight; ++y)
            image.setPixel(x, y, c);
    }
    return QPixmap::fromImage(image);
}

void Adj_HueSaturationUI::InitUI(bool withDefaults)
{
    QVBoxLayout* layout = beginAdjustmentForm(this, "Adj_HueSaturationUIClass", QSize(260, 160), 2,
                                              QMargins(4, 4, 4, 0), m_edit.bar);
    layout->setObjectName(QStringLiteral("verticalLayout_3"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* modeRow = new QHBoxLayout();
    modeRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    modeRow->setSpacing(5);
    m_mode = new QComboBox(this);
    m_mode->setObjectName(QStringLiteral("cbMode"));
    modeRow->addWidget(m_mode);
    modeRow->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(modeRow);
    auto* rows = new QVBoxLayout();
    rows->setObjectName(QStringLiteral("verticalLayout"));
    rows->setSpacing(2);
    rows->setContentsMargins(-1, 0, -1, -1);
    m_hue = new Param(this);
    m_hue->setObjectName(QStringLiteral("paramHue"));
    rows->addWidget(m_hue);
    m_saturation = new Param(this);
    m_saturation->setObjectName(QStringLiteral("paramSaturation"));
    rows->addWidget(m_saturation);
    m_lightness = new Param(this);
    m_lightness->setObjectName(QStringLiteral("paramLightness"));
    rows->addWidget(m_lightness);
    layout->addLayout(rows);
    auto* strips = new QVBoxLayout();
    strips->setObjectName(QStringLiteral("verticalLayout_2"));
    strips->setSpacing(2);
    strips->setContentsMargins(-1, 3, -1, -1);
    m_origin = new QLabel(this);
    m_origin->setObjectName(QStringLiteral("lblOriginColors"));
    strips->addWidget(m_origin);
    m_slider = new HueSaturationSlider(this);
    m_slider->setObjectName(QStringLiteral("rangeSelector"));
    m_slider->setMinimumSize(0, 8);
    strips->addWidget(m_slider);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("lblResultColors"));
    strips->addWidget(m_result);
    layout->addLayout(strips);

    m_edit.Frame(*this, Adjustment_HueSaturation::kTypeId, withDefaults);
    m_mode->clear();
    m_mode->setIconSize(QSize(0, 0));
    // The items carry only their range number; retranslate finds the names by that number, so it
    // has to run after this loop.
    for (int i = 0; i < 7; ++i)
        m_mode->addItem(QString(), i);
    retranslate();
    for (QLabel* strip : {m_origin, m_result}) {
        strip->setMinimumSize(250, 8);
        strip->setMaximumHeight(8);
        strip->setScaledContents(true);
    }
    m_hue->SetRange(-180, 180);
    m_hue->SetSliderColors({Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta, Qt::red});
    m_saturation->SetRange(-100, 100);
    m_saturation->SetSliderColors({QColor(128, 128, 128), Qt::red});
    m_lightness->SetRange(-100, 100);
    m_lightness->SetSliderColors({Qt::black, Qt::white});
    // Connected last, since filling the combo box changes its current index and would otherwise
    // run the slots during setup.
    connect(m_mode, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Adj_HueSaturationUI::OnComboBoxChanged);
    for (Param* row : {m_hue, m_saturation, m_lightness})
        connect(row, &Param::valueChanged, this, &Adj_HueSaturationUI::OnParamChanged);
    connect(m_slider, &HueSaturationSlider::valueChanged, this, &Adj_HueSaturationUI::OnRangeChanged);
}

int Adj_HueSaturationUI::FirstChangedRange() const
{
    for (int i = 0; i < 7; ++i)
        if (!m_edit.params.Entries[size_t(i)].isNeutral())
            return i;
    return 0;
}

void Adj_HueSaturationUI::ParamsToUI()
{
    if (!m_hue)
        return;
    Adjustment_HueSaturation::Entry& e = m_edit.params.Entries[size_t(m_range)];
    {
        // Without the blocker the rows would write their rounded values back into the entry, and
        // the combo box would call this method again through OnComboBoxChanged.
        const Zenfa::SignalsBlocker blocker(QList<QObject*>{m_hue, m_saturation, m_lightness, m_mode});
        // Rounded before the conversion because a float is rarely exact: 0.29 is stored as about
        // 0.28999999 and would show as 28 if cut.
        m_hue->SetValue(truncatedControlValue(std::round(double(e.Hue) / (kPi / 180.0))));
        m_saturation->SetValue(truncatedControlValue(std::round(double(e.Saturation) * 100.0)));
        m_lightness->SetValue(truncatedControlValue(std::round(double(e.Lightness) * 100.0)));
        m_mode->setCurrentIndex(m_mode->findData(m_range));
    }
    // The master entry has no hue bounds to show, so its slider is switched off.
    if (m_range == 0) {
        m_slider->Deactivate();
    } else {
        float f[4];
        const auto b = bounds(e);
        // Maps -pi..pi to 0..1, so a bound of 0 sits at 0.5; bounds beyond the circle stop at the
        // slider's ends. OnRangeChanged applies the inverse.
        for (size_t k = 0; k < 4; ++k)
            f[k] = float(std::clamp(double(*b[k]) / (2.0 * kPi) + 0.5, 0.0, 1.0));
        m_slider->blockSignals(true);
        m_slider->SetValues(f[0], f[1], f[2], f[3]);
        m_slider->Activate();
    }
    m_slider->blockSignals(false);
}

void Adj_HueSaturationUI::retranslate()
{
    if (!m_hue)
        return;
    // The names are only marked for translation here and looked up on each call, so a later call
    // picks up a new language.
    static const char* const names[7] = {
        QT_TRANSLATE_NOOP("Adj_HueSaturation", "Master"),  QT_TRANSLATE_NOOP("Adj_HueSaturation", "Reds"),
        QT_TRANSLATE_NOOP("Adj_HueSaturation", "Yellows"), QT_TRANSLATE_NOOP("Adj_HueSaturation", "Greens"),
        QT_TRANSLATE_NOOP("Adj_HueSaturation", "Cyans"),   QT_TRANSLATE_NOOP("Adj_HueSaturation", "Blues"),
        QT_TRANSLATE_NOOP("Adj_HueSaturation", "Magentas")};
    for (int i = 0; i < m_mode->count(); ++i) {
        const int data = m_mode->itemData(i).toInt();
        if (data >= 0 && data < 7)
            m_mode->setItemText(i, QCoreApplication::translate("Adj_HueSaturation", names[data]));
    }
    m_hue->SetText(QCoreApplication::translate("Adj_HueSaturation", "Hue"));
    m_saturation->SetText(QCoreApplication::translate("Adj_HueSaturation", "Saturation"));
    m_lightness->SetText(QCoreApplication::translate("Adj_HueSaturation", "Lighness"));
}

void Adj_HueSaturationUI::start(WorkSpace* WS)
{
    m_edit.Start(*this, WS);
    // Chosen after Start, from the parameters it leaves in m_edit, so the panel opens on a range
    // that has a change.
    m_range = FirstChangedRange();
    ParamsToUI();
}

void Adj_HueSaturationUI::accept(bool ok)
{
    m_edit.Accept(ok, this);
}

void Adj_HueSaturationUI::OnRestoreDefaults()
{
    m_edit.Defaults(*this);
}

std::shared_ptr<Adjustment_HueSaturation::sPrecalcParams> Adj_HueSaturationUI::Precalculation()
{
    return Adjustment_HueSaturation::sPrecalcParams::Get(m_caches, QStringLiteral("HueSaturation"), true);
}

void Adj_HueSaturationUI::DrawResultColors()
{
    if (m_result)
        m_result->setPixmap(ResultStrip(*Precalculation()));
}

void Adj_HueSaturationUI::OnLayerInvalidate()
{
    m_edit.Invalidate();
    // The strip follows what reached the edited adjustment.
    if (!m_edit.edited)
        return;
    const auto& edited = static_cast<const Adjustment_HueSaturation&>(*m_edit.edited).Params;
    const auto table = Precalculation();
    // The table keeps the parameters it was built from, which saves a rebuild and a redraw when
    // nothing changed.
    if (edited.IsEqual(table->Params))
        return;
    // Params and Build go together, and before the drawing: DrawResultColors fetches the table
    // again through Precalculation.
    table->Params = edited;
    table->Build();
    DrawResultColors();
}

void Adj_HueSaturationUI::OnParamChanged(int value)
{
    Adjustment_HueSaturation::Entry& e = m_edit.params.Entries[size_t(m_range)];
    float* field = nullptr;
    double next = 0.0;
    if (sender() == m_hue) {
        // Shifts -180..180 to 0..360 so that the saturation row ends in the colour under the hue
        // handle: value 0 gives 180, the cyan in the middle of the hue row.
        m_saturation->SetSliderColors({QColor(128, 128, 128), SaturatedHue(value + 180)});
        field = &e.Hue;
        next = std::clamp(value * kPi / 180.0, -kPi, kPi);
    } else if (sender() == m_saturation || sender() == m_lightness) {
        field = sender() == m_saturation ? &e.Saturation : &e.Lightness;
        next = std::clamp(value / 100.0, -1.0, 1.0);
    } else {
        return;
    }
    if (near(next, *field))
        return;
    *field = float(next);
    m_edit.Changed(*this);
}

void Adj_HueSaturationUI::OnComboBoxChanged(int index)
{
    // The index is -1 when the combo box has no current item.
    if (index < 0 || !m_mode)
        return;
    const int range = m_mode->itemData(index).toInt();
    if (range < 0 || range > 6)
        return;
    m_range = range;
    ParamsToUI();
}

void Adj_HueSaturationUI::OnRangeChanged()
{
    if (m_range == 0 || !m_slider)
        return;
    const auto b = bounds(m_edit.params.Entries[size_t(m_range)]);
    for (size_t k = 0; k < 4; ++k) {
        // Maps the slider's 0..1 back to -pi..pi: 0.75 becomes 1.5 pi - pi = pi/2.
        const double f = double(m_slider->Values()[k]);
        *b[k] = float((f + f) * kPi - kPi);
    }
    m_edit.Changed(*this);
}

void Adj_HueSaturationUI::SetCustomPreset()
{
    if (m_edit.bar)
        m_edit.bar->ActivatePreset(QStringLiteral("Custom"));
}

void Adj_HueSaturationUI::Preset_Activated(const QString& name)
{
    m_edit.Activate(name);
    // The preset may change other ranges than the one on show, so the range is chosen anew before
    // the controls are filled.
    m_range = FirstChangedRange();
    ParamsToUI();
    // ParamsToUI blocks the controls' signals, so the update has to be asked for here.
    emit DefferedUpdate();
}

void Adj_HueSaturationUI::Preset_GetParams(Presets::Preset::ptr_t& handle)
{
    m_edit.GetParams(handle);
}

void Adj_HueSaturationUI::showEvent(QShowEvent* event)
{
    BaseAutomationUI::showEvent(event);
    // A null pixmap marks the first show; later shows skip the building of the strip.
    if (m_origin && m_origin->pixmap(Qt::ReturnByValue).isNull()) {
        const QPixmap strip = SpectrumStrip();
        m_origin->setPixmap(strip);
        m_result->setPixmap(strip);
    }
}

} // namespace Zenfa::Document
