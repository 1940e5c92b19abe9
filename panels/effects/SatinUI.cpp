/*
 * Builds the satin panel and forwards its control changes to the record of the effect. Beside
 * sliders and a colour it has a check box, which goes through editFlag() instead of a numbered
 * edit. form() and recordAccess() are made on first use and shared by all satin panels, so neither
 * may hold anything of a single one.
 */
#include "panels/effects/SatinUI.h"

#include "document/effects/Satin.h"

#include <QCoreApplication>

namespace Zenfa::Document {

namespace {

using R = Satin::sParams;
// The record numbers the rows drive.
const int Distance = numberIndex<R>(&R::Distance), Angle = numberIndex<R>(&R::Angle),
          Size = numberIndex<R>(&R::Size);

const EffectAccess& recordAccess()
{
    static const EffectAccess a = effectAccess<Satin>(&Satin::ParamsForEdit);
    return a;
}

const EffectForm& form()
{
    static const EffectForm table = [] {
        EffectForm f{"SatinUIClass",
                     "SatinUI",
                     "groupBox_DropShadow",
                     QT_TRANSLATE_NOOP("SatinUIClass", "Satin"),
                     0,
                     QSize(250, 261),
                     QSize(220, 0)};
        f.spacer = EffectForm::SpacerBelowGroup;
        f.gapAfterColour = true;
        // Filled in by hand, member by member, where the other rows come from helper functions. It
        // carries no field number, and editFlag() takes none either.
        EffectRow invert{EffectRow::Check, "checkBoxInvert"};
        invert.text = QT_TRANSLATE_NOOP("SatinUIClass", "Invert");
        invert.slot = rowSlot(&SatinUI::OnInvertChanged);
        // The angle row passes a third argument, false, which the angle rows of the emboss and
        // inner shadow panels leave out.
        f.rows = {
            blendModeRow<SatinUI>(QT_TRANSLATE_NOOP("SatinUIClass", "Blend Mode")),
            colourRow<SatinUI>("satinColor", QT_TRANSLATE_NOOP("SatinUIClass", "Color"), 0, QSize(48, 22)),
            opacityRow<SatinUI>(QT_TRANSLATE_NOOP("SatinUIClass", "Opacity")),
            numberRow("slDistance", QT_TRANSLATE_NOOP("SatinUIClass", "Distance"), 0, 300, Distance,
                      rowSlot(&SatinUI::OnDistanceChanged)),
            angleRow<SatinUI>(QT_TRANSLATE_NOOP("SatinUIClass", "Angle"), Angle, false),
            numberRow("slSize", QT_TRANSLATE_NOOP("SatinUIClass", "Size"), 0, 300, Size,
                      rowSlot(&SatinUI::OnSizeChanged)),
            invert};
        return f;
    }();
    return table;
}

} // namespace

SatinUI::SatinUI(const EffectLocation& location, QWidget* parent)
    : EffectPanel(location, recordAccess(), parent)
{
    build(form(), rowSlot(&SatinUI::OnDefaultPressed));
}

SatinUI::~SatinUI() = default;

void SatinUI::OnBlendModeChanged(int index)
{
    editMode(index);
}

void SatinUI::OnOpacityChanged(int value)
{
    editOpacity(value);
}

void SatinUI::OnColorChanged(Zenfa::DataStorage::ColorExchange color)
{
    // Must match the 0 given to colourRow in form().
    editColour(0, color);
}

void SatinUI::OnDistanceChanged(int value)
{
    editNumber(Distance, value);
}

void SatinUI::OnAngleChanged(int value)
{
    editNumber(Angle, value);
}

void SatinUI::OnSizeChanged(int value)
{
    editNumber(Size, value);
}

void SatinUI::OnInvertChanged(int state)
{
    // state is a Qt::CheckState as an int: Checked (2) gives true, while Unchecked (0) and
    // PartiallyChecked (1) both give false.
    editFlag(state == Qt::Checked);
}

void SatinUI::OnDefaultPressed()
{
    pressDefault();
}

void SatinUI::start(WorkSpace* WS)
{
    begin(WS);
}

void SatinUI::accept(bool keep)
{
    finish(keep);
}

} // namespace Zenfa::Document
