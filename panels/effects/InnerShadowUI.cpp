/*
 * Builds the inner shadow panel and forwards its control changes to the record of the effect.
 * form() lists the rows and recordAccess() tells how to reach the record; both are made on first
 * use and shared by all panels of this class. The field numbers tie the two ends together: a row
 * is created with the same number that its slot later hands to editNumber().
 */
#include "panels/effects/InnerShadowUI.h"

#include "document/effects/InnerShadow.h"

#include <QCoreApplication>

namespace Zenfa::Document {

namespace {

using R = InnerShadow::sParams;
// The record numbers the rows drive.
const int Distance = numberIndex<R>(&R::Distance), Angle = numberIndex<R>(&R::Angle),
          Choke = numberIndex<R>(&R::Choke), Size = numberIndex<R>(&R::Size);

const EffectAccess& recordAccess()
{
    // Shared between panels, so it must stay free of anything that belongs to one panel or one
    // location.
    static const EffectAccess a = effectAccess<InnerShadow>(&InnerShadow::ParamsForEdit);
    return a;
}

const EffectForm& form()
{
    static const EffectForm table = [] {
        EffectForm f{"InnerShadowUIClass",
                     "InnerShadowUI",
                     "groupBox_DropShadow",
                     QT_TRANSLATE_NOOP("InnerShadowUIClass", "Inner Shadow"),
                     220,
                     QSize(248, 255)};
        f.gridTop = true;
        // Distance, choke and size name their slots through rowSlot; the blend mode, colour,
        // opacity and angle rows take the class as a template argument instead. Look at those
        // helpers too before renaming a slot.
        f.rows = {blendModeRow<InnerShadowUI>(QT_TRANSLATE_NOOP("InnerShadowUIClass", "Blend Mode")),
                  colourRow<InnerShadowUI>("shadowColor", QT_TRANSLATE_NOOP("InnerShadowUIClass", "Color"), 0,
                                           QSize(48, 22)),
                  opacityRow<InnerShadowUI>(QT_TRANSLATE_NOOP("InnerShadowUIClass", "Opacity")),
                  numberRow("slDistance", QT_TRANSLATE_NOOP("InnerShadowUIClass", "Distance"), 0, 300,
                            Distance, rowSlot(&InnerShadowUI::OnDistanceChanged)),
                  angleRow<InnerShadowUI>(QT_TRANSLATE_NOOP("InnerShadowUIClass", "Angle"), Angle),
                  numberRow("slChoke", QT_TRANSLATE_NOOP("InnerShadowUIClass", "Choke"), 0, 100, Choke,
                            rowSlot(&InnerShadowUI::OnChokeChanged)),
                  numberRow("slSize", QT_TRANSLATE_NOOP("InnerShadowUIClass", "Size"), 0, 300, Size,
                            rowSlot(&InnerShadowUI::OnSizeChanged))};
        return f;
    }();
    return table;
}

} // namespace

InnerShadowUI::InnerShadowUI(const EffectLocation& location, QWidget* parent)
    : EffectPanel(location, recordAccess(), parent)
{
    build(form(), rowSlot(&InnerShadowUI::OnDefaultPressed));
}

InnerShadowUI::~InnerShadowUI() = default;

void InnerShadowUI::OnBlendModeChanged(int index)
{
    editMode(index);
}

void InnerShadowUI::OnOpacityChanged(int value)
{
    editOpacity(value);
}

void InnerShadowUI::OnColorChanged(Zenfa::DataStorage::ColorExchange color)
{
    // Colour number 0, as given to colourRow in form().
    editColour(0, color);
}

void InnerShadowUI::OnDistanceChanged(int value)
{
    // With the slider at its upper end this becomes editNumber(Distance, 300); the limit lives in
    // form(), not here.
    editNumber(Distance, value);
}

void InnerShadowUI::OnAngleChanged(int value)
{
    editNumber(Angle, value);
}

void InnerShadowUI::OnChokeChanged(int value)
{
    editNumber(Choke, value);
}

void InnerShadowUI::OnSizeChanged(int value)
{
    editNumber(Size, value);
}

void InnerShadowUI::OnDefaultPressed()
{
    pressDefault();
}

void InnerShadowUI::start(WorkSpace* WS)
{
    begin(WS);
}

void InnerShadowUI::accept(bool keep)
{
    finish(keep);
}

} // namespace Zenfa::Document
