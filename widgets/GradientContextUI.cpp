/*
 * Builds the panel and keeps its public fields and its controls in step in both directions.
 * UpdateControls copies the fields into the controls without signals; a user's change comes back
 * through the slots, which refresh the fields and then emit ParamsChanged. Colours from the
 * spectrum, the recent list, the swatch and the sliders meet in OnColorChanged, except for
 * spectrum previews, which stop at OnColorSelected. Showing the panel sizes its parent and loads
 * the recent colours, and hiding it saves them.
 */
#include "widgets/GradientContextUI.h"

#include "application/ZenfaApplication.h"
#include "frame/SettingsGroup.h"
#include "styles/FakeDisabled.h"
#include "styles/InterfaceScaling.h"
#include "widgets/ColorPalette.h"
#include "widgets/ColorSpaceSliders.h"
#include "widgets/ColorWidget.h"
#include "widgets/RecentColors.h"
#include "widgets/ZenfaSpinBox.h"

#include <QCheckBox>
#include <QColor>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace Zenfa::GUI {

using Zenfa::DataStorage::ColorExchange;

namespace {

// Every colour the panel keeps is plain RGB of the default profile.
ColorExchange asRgb(const ColorExchange& c)
{
    return ColorExchange(c.toQColor());
}

// Runs change with the widget's signals blocked, then puts back the earlier state instead of
// simply unblocking, so a widget that was already blocked stays blocked afterwards.
template <class W, class F> void quietly(W* widget, F change)
{
    const bool was = widget->blockSignals(true);
    change();
    widget->blockSignals(was);
}

} // namespace

GradientContextUI::GradientContextUI(QWidget* parent)
    : QWidget(parent), colorBox(new QCheckBox(this)), spectrum(new ColorPalette(this)),
      colorSwatch(new ColorWidget(this)), recent(new RecentColors(this, 5)), opacityBox(new QCheckBox(this)),
      opacityBoxSpin(new ZenfaSpinBox(this)), positionBoxSpin(new ZenfaSpinBox(this)),
      positionText(new QLabel(this)), colorSliders(new ColorSpaceSliders(this))
{
    setMinimumWidth(180);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(3, 2, 3, 2);
    main->setSpacing(2);

    spectrum->setMinimumSize(185, 53);
    spectrum->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    main->addWidget(spectrum);

    auto* middle = new QHBoxLayout;
    auto* grid = new QGridLayout;
    QMargins margins = grid->contentsMargins();
    margins.setRight(margins.right() + 2);
    grid->setContentsMargins(margins);
    auto* colourRow = new QHBoxLayout;
    recent->setMinimumHeight(15);
    recent->setMinimumWidth(83);
    recent->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    colourRow->addWidget(colorBox);
    colourRow->addWidget(recent);
    grid->addLayout(colourRow, 0, 0, 1, 2);
    opacityBoxSpin->setMinimum(0);
    opacityBoxSpin->setMaximum(100);
    opacityBoxSpin->setSingleStep(1);
    opacityBoxSpin->setMinimumWidth(50);
    opacityBoxSpin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    grid->addWidget(opacityBox, 1, 0);
    grid->addWidget(opacityBoxSpin, 1, 1);
    positionBoxSpin->setMinimum(1);
    positionBoxSpin->setMaximum(99);
    positionBoxSpin->setSingleStep(1);
    positionBoxSpin->setMinimumWidth(50);
    positionBoxSpin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    grid->addWidget(positionText, 2, 0);
    grid->addWidget(positionBoxSpin, 2, 1);
    middle->addLayout(grid);
    auto* swatchColumn = new QVBoxLayout;
    colorSwatch->setMinimumSize(57, 57);
    colorSwatch->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    colorSwatch->clickMode = 0;
    swatchColumn->addWidget(colorSwatch, 0, Qt::AlignTop);
    middle->addLayout(swatchColumn);
    main->addLayout(middle);

    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    // The cast makes this call QWidget::layout(), whatever the slider class itself may declare
    // under that name.
    if (QLayout* own = static_cast<QWidget*>(colorSliders)->layout())
        own->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(colorSliders);
    main->addLayout(bottom);

    connect(spectrum, &ColorPalette::colorSelected, this, &GradientContextUI::OnColorSelected);
    connect(spectrum, &ColorPalette::colorFinished, this, &GradientContextUI::OnColorFinished);
    connect(colorBox, &QCheckBox::toggled, this, &GradientContextUI::OnParamsChanged);
    connect(opacityBox, &QCheckBox::toggled, this, &GradientContextUI::OnParamsChanged);
    connect(opacityBoxSpin, &ZenfaSpinBox::valueChanged, this, &GradientContextUI::OnParamsChanged);
    connect(positionBoxSpin, &ZenfaSpinBox::valueChanged, this, &GradientContextUI::OnParamsChanged);
    connect(recent, &RecentColors::ColorSelected, this, &GradientContextUI::OnColorFinished);
    connect(colorSwatch, &ColorWidget::colorSelected, this, &GradientContextUI::OnColorFinished);
    connect(colorSliders, &ColorSpaceSliders::colorChanged, this, &GradientContextUI::OnColorChanged);
    if (ZenfaApplication* app = zenfaApp())
        connect(app, &ZenfaApplication::languageChanged, this, &GradientContextUI::Retranslate);
    Retranslate();
}

// The setters must run quietly: a signal from the first one would start OnParamsChanged, which
// reads the controls back and would overwrite fields not yet shown with the controls' old values.
void GradientContextUI::UpdateControls()
{
    // An end stop sits at 0 or 100 percent, which the usual range of 1 to 99 would clamp when
    // shown.
    if (locked) {
        positionBoxSpin->setMinimum(0);
        positionBoxSpin->setMaximum(100);
    }
    quietly(colorBox, [this] { colorBox->setChecked(colorEnabled); });
    quietly(opacityBox, [this] { opacityBox->setChecked(opacityEnabled); });
    quietly(colorSwatch, [this] { colorSwatch->setColor(color); });
    quietly(opacityBoxSpin, [this] { opacityBoxSpin->setValue(opacity); });
    // Rounding matters because a float can fall just short of a whole percent: 0.29f times 100 is
    // about 28.999999, which a plain cast would show as 28.
    quietly(positionBoxSpin,
            [this] { positionBoxSpin->setValue(int(std::lround(double(position) * 100.0))); });
    quietly(colorSliders, [this] { colorSliders->setColor(color); });

    colorBox->setEnabled(!locked);
    opacityBox->setEnabled(!locked);
    positionBoxSpin->setEnabled(!locked);
    positionText->setEnabled(!locked);
    colorSwatch->setEnabled(colorEnabled);
    spectrum->setEnabled(colorEnabled);
    colorSliders->setEnabled(colorEnabled);
    opacityBoxSpin->setEnabled(opacityEnabled);
}

// Serves both check boxes and both spin boxes, so it cannot tell which one changed and rereads
// them all. It also repeats the enabling that depends on the check boxes.
void GradientContextUI::OnParamsChanged()
{
    colorEnabled = colorBox->isChecked();
    opacityEnabled = opacityBox->isChecked();
    color = asRgb(colorSliders->color());
    opacity = opacityBoxSpin->value();
    // A locked stop keeps the exact position its owner gave. Otherwise the spin box supplies whole
    // percents, so 42 becomes 0.42.
    if (!locked)
        position = float(positionBoxSpin->value()) * 0.01f;
    colorSwatch->setEnabled(colorEnabled);
    spectrum->setEnabled(colorEnabled);
    opacityBoxSpin->setEnabled(opacityEnabled);
    colorSliders->setEnabled(colorEnabled);
    emit ParamsChanged();
}

// A preview while the user is still choosing: the field, swatch and sliders follow, but nothing
// joins the recent colours and ParamsChanged is not emitted. The owner hears of the colour once
// OnColorFinished runs.
void GradientContextUI::OnColorSelected(ColorExchange c)
{
    color = asRgb(c);
    colorSwatch->setColor(c);
    colorSliders->setColor(asRgb(c));
}

void GradientContextUI::OnColorFinished(ColorExchange c)
{
    // The sliders announce nothing for a colour set from code.
    colorSliders->setColor(c);
    OnColorChanged(c);
}

// Slider changes enter here directly, since the sliders already show the colour; the other sources
// pass through OnColorFinished first. The field is set before the signal because the owner reads
// it in its handler.
void GradientContextUI::OnColorChanged(ColorExchange c)
{
    color = asRgb(c);
    colorSwatch->setColor(c);
    recent->PushColor(c);
    emit ParamsChanged();
}

void GradientContextUI::Retranslate()
{
    colorBox->setText(QCoreApplication::translate("GradientEditor", "Color"));
    opacityBox->setText(QCoreApplication::translate("GradientEditor", "Opacity"));
    positionText->setText(QCoreApplication::translate("GradientEditor", "Position"));
    if (layout())
        layout()->activate();
}

void GradientContextUI::showEvent(QShowEvent* event)
{
    if (QWidget* holder = parentWidget()) {
        // The sliders are adjusted to the colour space before their row count is read, since the
        // height below depends on it. Three rows at a scale of 1.5 give 228 * 1.5 = 342 pixels.
        colorSliders->SetSlidersAccordingColorSpace();
        double base = 0.0;
        switch (colorSliders->rowCount()) {
        case 1:
            base = 158.0;
            break;
        case 3:
            base = 228.0;
            break;
        case 4:
            base = 265.0;
            break;
        default:
            break;
        }
        holder->setFixedHeight(int(std::lround(base * Zenfa::Style::uiScale())));
    }
    if (ZenfaApplication* app = zenfaApp())
        recent->Load(app->settings(QString()));
    // hideEvent passes -1 for each 1 passed here, so the two handlers must keep these calls
    // paired.
    Zenfa::Style::setFakeDisabled(colorBox, 1, true);
    Zenfa::Style::setFakeDisabled(opacityBox, 1, true);
    QWidget::showEvent(event);
}

void GradientContextUI::hideEvent(QHideEvent* event)
{
    if (ZenfaApplication* app = zenfaApp())
        recent->Save(app->settings(QString()));
    Zenfa::Style::setFakeDisabled(colorBox, -1, true);
    Zenfa::Style::setFakeDisabled(opacityBox, -1, true);
    QWidget::hideEvent(event);
}

} // namespace Zenfa::GUI
