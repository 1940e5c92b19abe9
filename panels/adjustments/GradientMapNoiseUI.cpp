/*
 * Edits the parameters of a noise gradient map through a form of widgets. The working values live
 * in m_edit.params: each slot compares the widget's value with them, drops an unchanged one, and
 * otherwise stores it and calls m_edit.Changed. ParamsToUI goes the other way and fills the
 * widgets from the parameters, while UpdateChannelsUI fits the three range rows to the colour
 * model. InitUI must run first, since it creates the widgets; ParamsToUI, UpdateChannelsUI and
 * retranslate do nothing until then.
 */
#include "panels/adjustments/GradientMapNoiseUI.h"

#include "frame/SignalsBlocker.h"
#include "panels/adjustments/PanelForm.h"
#include "widgets/Param.h"
#include "widgets/ZenfaDualParam.h"
#include "widgets/ZenfaSpinBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <random>

namespace Zenfa::Document {

using Zenfa::GUI::Param;

namespace {

// Looks a marked text up at the moment of the call. The tables here hold only source strings
// marked by QT_TRANSLATE_NOOP, so a change of language takes effect when the texts are set again.
QString translated(const char* text)
{
    return QCoreApplication::translate("GradientMapNoise", text);
}

// Half away from zero; what no integer holds shows as the row's lowest value.
int shown(double v)
{
    return truncatedControlValue(std::round(v));
}

// The tolerance only absorbs float error. The smallest real step of a channel bound is 0.01 and
// that of the roughness is 1, both far above it, so no move of a row is lost.
bool near(float a, float b)
{
    return std::fabs(a - b) <= 0.000001f;
}

// How the three range rows look for one colour model: untranslated labels, and the list of colours
// each row is given through setColors.
struct ModelRows {
    const char* labels[3];
    QList<QColor> colours[3];
};

// The index is the stored ColorModelType: 0 is RGB, 1 HSB and 2 LAB, the same order as the names
// in retranslate, so the two tables must change together. The table is static and the pointer
// stays valid; a model of 3 or above gives null.
const ModelRows* modelRows(std::uint32_t model)
{
    static const ModelRows rows[3] = {
        {{QT_TRANSLATE_NOOP("GradientMapNoise", "R:"), QT_TRANSLATE_NOOP("GradientMapNoise", "G:"),
          QT_TRANSLATE_NOOP("GradientMapNoise", "B:")},
         {{Qt::black, Qt::red}, {Qt::black, Qt::green}, {Qt::black, Qt::blue}}},
        {{QT_TRANSLATE_NOOP("GradientMapNoise", "H:"), QT_TRANSLATE_NOOP("GradientMapNoise", "S:"),
          QT_TRANSLATE_NOOP("GradientMapNoise", "B:")},
         {{QColor(255, 0, 0), QColor(249, 90, 97), QColor(255, 255, 0), QColor(0, 255, 0),
           QColor(0, 255, 255), QColor(0, 0, 255), QColor(128, 0, 128), QColor(255, 19, 213),
           QColor(255, 0, 0)},
          {Qt::white, Qt::red},
          {Qt::black, Qt::red}}},
        {{QT_TRANSLATE_NOOP("GradientMapNoise", "L:"), QT_TRANSLATE_NOOP("GradientMapNoise", "A:"),
          QT_TRANSLATE_NOOP("GradientMapNoise", "B:")},
         {{Qt::black, Qt::white},
          {QColor(0, 217, 174), QColor(168, 172, 170), QColor(174, 170, 170), QColor(255, 5, 167)},
          {QColor(0, 181, 248), QColor(170, 172, 173), QColor(172, 170, 169), QColor(211, 168, 46)}}},
    };
    return model < 3 ? &rows[model] : nullptr;
}

} // namespace

GradientMapNoiseUI::GradientMapNoiseUI(AdjustLayer* layer) : m_edit(layer) {}

GradientMapNoiseUI::~GradientMapNoiseUI()
{
    m_edit.Flush();
}

int GradientMapNoiseUI::RandomSeed()
{
    // Seeded once, at the first call, and then shared by all panels, so successive clicks continue
    // one sequence.
    static std::mt19937 generator{std::random_device{}()};
    // The remainder is 0 to 999 and the added 1 makes it 1 to 1000: a draw of 2999 gives 1000, a
    // draw of 3000 gives 1. The spin box also accepts 0, but a draw never gives it.
    return int(generator() % 1000u) + 1;
}

void GradientMapNoiseUI::InitUI(bool withDefaults)
{
    QVBoxLayout* layout =
        beginAdjustmentForm(this, "GradientMapNoise", QSize(231, 202), 2, QMargins(4, 4, 4, 4), m_edit.bar);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* modelRow = new QHBoxLayout();
    modelRow->setObjectName(QStringLiteral("horizontalLayout"));
    modelRow->setSpacing(2);
    m_modelLabel = new QLabel(this);
    m_modelLabel->setObjectName(QStringLiteral("label"));
    modelRow->addWidget(m_modelLabel);
    m_model = new QComboBox(this);
    m_model->setObjectName(QStringLiteral("cbColorModelType"));
    modelRow->addWidget(m_model);
    layout->addLayout(modelRow);
    for (int i = 0; i < 3; ++i) {
        m_channels[i] = new ZenfaDualParam(this);
        m_channels[i]->setObjectName(QStringLiteral("vChannel%1").arg(i + 1));
        m_channels[i]->setText(QStringLiteral("Channel%1").arg(i + 1));
        layout->addWidget(m_channels[i]);
    }
    m_roughness = new Param(this);
    m_roughness->setObjectName(QStringLiteral("vRoughness"));
    layout->addWidget(m_roughness);
    m_transparency = new QCheckBox(this);
    m_transparency->setObjectName(QStringLiteral("vUseTransparency"));
    layout->addWidget(m_transparency);
    m_dithering = new QCheckBox(this);
    m_dithering->setObjectName(QStringLiteral("chDithering"));
    m_dithering->setIconSize(QSize(0, 0));
    layout->addWidget(m_dithering);
    auto* seedRow = new QHBoxLayout();
    seedRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    seedRow->setSpacing(2);
    seedRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_seedButton = new QPushButton(this);
    m_seedButton->setObjectName(QStringLiteral("btnSeed"));
    m_seedButton->setIconSize(QSize(0, 0));
    seedRow->addWidget(m_seedButton);
    m_seed = new ZenfaSpinBox(this);
    m_seed->setObjectName(QStringLiteral("sBoxSeed"));
    seedRow->addWidget(m_seed);
    layout->addLayout(seedRow);

    m_edit.Frame(*this, Adjustment_GradientMapNoise::kTypeId, withDefaults);
    m_seed->setProperty("minimum", 0);
    m_seed->setProperty("maximum", 1000);
    for (ZenfaDualParam* row : m_channels) {
        // The gap first: the range gives each box its bounds by it.
        row->setGap(5);
        row->setRange(0, 100, 0.0, 0.0);
    }
    m_roughness->SetRange(0, 100);
    m_model->clear();
    // The items start without text and carry the model number as data. retranslate finds each name
    // by that data, so it has to run after this loop.
    for (int i = 0; i < 3; ++i)
        m_model->addItem(QString(), i);
    m_model->setMaxVisibleItems(m_model->count());
    retranslate();
    UpdateChannelsUI();
    // Connected last, so that the ranges, items and texts set above do not reach the slots as
    // edits. The combo box reports through activated and the check boxes through clicked, which Qt
    // emits for the user's action and not for setCurrentIndex or setChecked.
    connect(m_model, qOverload<int>(&QComboBox::activated), this,
            &GradientMapNoiseUI::OnColorModelTypeActivated);
    connect(m_seed, &ZenfaSpinBox::valueChanged, this, &GradientMapNoiseUI::OnSeedChanged);
    connect(m_seedButton, &QPushButton::clicked, this, &GradientMapNoiseUI::OnBtnRandomSeedClicked);
    connect(m_channels[0], &ZenfaDualParam::valueChanged, this, &GradientMapNoiseUI::OnChannel1Changed);
    connect(m_channels[1], &ZenfaDualParam::valueChanged, this, &GradientMapNoiseUI::OnChannel2Changed);
    connect(m_channels[2], &ZenfaDualParam::valueChanged, this, &GradientMapNoiseUI::OnChannel3Changed);
    connect(m_roughness, &Param::valueChanged, this, &GradientMapNoiseUI::OnRoughnessChanged);
    connect(m_transparency, &QCheckBox::clicked, this, &GradientMapNoiseUI::OnUseTransparencyChanged);
    connect(m_dithering, &QCheckBox::clicked, this, &GradientMapNoiseUI::OnChDitheringChanged);
}

// Sets labels and colours only, never the values of the rows. An unknown model leaves the rows as
// they last looked.
void GradientMapNoiseUI::UpdateChannelsUI()
{
    if (!m_model)
        return;
    const ModelRows* rows = modelRows(m_edit.params.ColorModelType);
    if (!rows)
        return;
    for (int i = 0; i < 3; ++i) {
        m_channels[i]->setText(translated(rows->labels[i]));
        m_channels[i]->setColors(rows->colours[i]);
        m_channels[i]->update();
    }
}

// Does not touch the labels or colours of the range rows, so a caller whose parameters may hold
// another colour model must call UpdateChannelsUI as well, as OnRestoreDefaults and
// Preset_Activated do.
void GradientMapNoiseUI::ParamsToUI()
{
    if (!m_model)
        return;
    const GradientMapNoiseParams& p = m_edit.params;
    {
        const Zenfa::SignalsBlocker blocker(m_model);
        // A model number without an item shows the first item; the stored number is not changed by
        // that.
        const int item = m_model->findData(int(p.ColorModelType));
        m_model->setCurrentIndex(item >= 0 ? item : 0);
    }
    const float bounds[3][2] = {
        {p.Channel1Min, p.Channel1Max}, {p.Channel2Min, p.Channel2Max}, {p.Channel3Min, p.Channel3Max}};
    for (int i = 0; i < 3; ++i) {
        // Blocked so that valueChanged cannot write the shown whole percent back over a finer
        // stored bound: 0.125 shows as 13, and the slot would store 0.13.
        const Zenfa::SignalsBlocker blocker(m_channels[i]);
        // The rounding matters: 0.29 as a float is slightly below 0.29, and times 100 it is about
        // 28.999999. Cutting off the fraction would show 28, rounding shows 29.
        m_channels[i]->setValues(shown(double(bounds[i][0]) * 100.0), shown(double(bounds[i][1]) * 100.0));
    }
    m_roughness->SetValue(shown(double(p.Roughness)));
    m_transparency->setChecked(p.UseTransparency);
    m_dithering->setChecked(p.Dithering);
    m_seed->setValue(p.Seed);
}

void GradientMapNoiseUI::retranslate()
{
    if (!m_model)
        return;
    m_modelLabel->setText(QCoreApplication::translate("GradientMapNoise", "Color model"));
    m_roughness->SetText(QCoreApplication::translate("GradientMapNoise", "Roughness"));
    m_transparency->setText(QCoreApplication::translate("GradientMapNoise", "Add transparency"));
    m_dithering->setText(QCoreApplication::translate("GradientMapNoise", "Dithering"));
    m_seedButton->setText(QCoreApplication::translate("GradientMapNoise", "Random Seed"));
    static const char* const models[3] = {QT_TRANSLATE_NOOP("GradientMapNoise", "RGB"),
                                          QT_TRANSLATE_NOOP("GradientMapNoise", "HSB"),
                                          QT_TRANSLATE_NOOP("GradientMapNoise", "LAB")};
    for (int i = 0; i < m_model->count(); ++i) {
        const int data = m_model->itemData(i).toInt();
        m_model->setItemText(i, data >= 0 && data < 3 ? translated(models[data]) : QString());
    }
    // The row labels depend on the language as well as on the model, so they are set again here.
    UpdateChannelsUI();
}

void GradientMapNoiseUI::start(WorkSpace* WS)
{
    m_edit.Start(*this, WS);
    UpdateChannelsUI();
}

void GradientMapNoiseUI::accept(bool ok)
{
    m_edit.Accept(ok, this);
}

void GradientMapNoiseUI::OnRestoreDefaults()
{
    // When RestoreDefaults returns false, the widgets, the preset bar and the update signal are
    // all left alone.
    if (!m_edit.RestoreDefaults())
        return;
    UpdateChannelsUI();
    ParamsToUI();
    if (m_edit.bar)
        m_edit.bar->ActivatePreset(QStringLiteral("Default"));
    emit DefferedUpdate();
}

void GradientMapNoiseUI::OnLayerInvalidate()
{
    m_edit.Invalidate();
}

void GradientMapNoiseUI::OnColorModelTypeActivated(int index)
{
    if (index < 0 || !m_model)
        return;
    const std::uint32_t model = m_model->itemData(index).toUInt();
    // QComboBox emits activated even when the current item is chosen again; that must not count as
    // an edit.
    if (model == m_edit.params.ColorModelType)
        return;
    m_edit.params.ColorModelType = model;
    // Only the look of the rows changes. The bounds keep their numbers, so a range of 20 to 60 set
    // for red under RGB goes on as 20 to 60 for hue under HSB.
    UpdateChannelsUI();
    m_edit.Changed(*this);
}

void GradientMapNoiseUI::OnSeedChanged()
{
    const int seed = m_seed->value();
    if (seed == m_edit.params.Seed)
        return;
    m_edit.params.Seed = seed;
    m_edit.Changed(*this);
}

// lower and upper refer to fields of m_edit.params, so writing them is the edit itself, and it
// must come before Changed, which is handed no values. Rows count in percent and the parameters in
// fractions: 20 and 60 are stored as 0.2 and 0.6. Both bounds are written before the one call of
// Changed, so it never sees half of a move.
void GradientMapNoiseUI::channelChanged(float& lower, float& upper, int min, int max)
{
    const float a = float(min) / 100.0f, b = float(max) / 100.0f;
    if (near(a, lower) && near(b, upper))
        return;
    lower = a;
    upper = b;
    m_edit.Changed(*this);
}

void GradientMapNoiseUI::OnChannel1Changed(int min, int max)
{
    channelChanged(m_edit.params.Channel1Min, m_edit.params.Channel1Max, min, max);
}

void GradientMapNoiseUI::OnChannel2Changed(int min, int max)
{
    channelChanged(m_edit.params.Channel2Min, m_edit.params.Channel2Max, min, max);
}

void GradientMapNoiseUI::OnChannel3Changed(int min, int max)
{
    channelChanged(m_edit.params.Channel3Min, m_edit.params.Channel3Max, min, max);
}

void GradientMapNoiseUI::OnRoughnessChanged(int value)
{
    // The roughness is stored as the row's own number, 0 to 100, and not divided by 100 as the
    // channel bounds are.
    if (near(float(value), m_edit.params.Roughness))
        return;
    m_edit.params.Roughness = float(value);
    m_edit.Changed(*this);
}

void GradientMapNoiseUI::OnUseTransparencyChanged(bool checked)
{
    if (checked == m_edit.params.UseTransparency)
        return;
    m_edit.params.UseTransparency = checked;
    m_edit.Changed(*this);
}

void GradientMapNoiseUI::OnBtnRandomSeedClicked()
{
    m_seed->setValue(RandomSeed());
    // If setValue changed the box, its valueChanged has already run OnSeedChanged, and this call
    // finds the seed equal and returns. If the box already showed the drawn number there was no
    // signal, and this call still brings the parameter in line with it.
    OnSeedChanged();
}

void GradientMapNoiseUI::OnChDitheringChanged(bool checked)
{
    if (checked == m_edit.params.Dithering)
        return;
    m_edit.params.Dithering = checked;
    m_edit.Changed(*this);
}

void GradientMapNoiseUI::SetCustomPreset()
{
    if (m_edit.bar)
        m_edit.bar->ActivatePreset(QStringLiteral("Custom"));
}

void GradientMapNoiseUI::Preset_Activated(const QString& name)
{
    m_edit.Activate(name);
    // Both refreshes read m_edit.params, so they come after the preset is activated. The rows need
    // the second one because a preset may bring another colour model.
    ParamsToUI();
    UpdateChannelsUI();
    emit DefferedUpdate();
}

void GradientMapNoiseUI::Preset_GetParams(Presets::Preset::ptr_t& handle)
{
    m_edit.GetParams(handle);
}

} // namespace Zenfa::Document
