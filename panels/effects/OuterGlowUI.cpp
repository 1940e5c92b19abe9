/*
 * Builds the outer glow panel and forwards its control changes to the record of the effect. The
 * rows come from a table made once, on the first call of form(), and the way to the record from
 * recordAccess(). Slots hold no state of their own: they add the field number, where one is
 * needed, and call EffectPanel.
 */
#include "panels/effects/OuterGlowUI.h"

#include "document/effects/Glow.h"

#include <QCoreApplication>

namespace Zenfa::Document {

namespace {

using R = OuterGlow::sParams;
// The record numbers the rows drive.
const int Range = numberIndex<R>(&R::Range), Spread = numberIndex<R>(&R::Spread),
          Size = numberIndex<R>(&R::Size);

const EffectAccess& recordAccess()
{
    static const EffectAccess a = effectAccess<OuterGlow>(&OuterGlow::ParamsForEdit);
    return a;
}

const EffectForm& form()
{
    static const EffectForm table = [] {
        EffectForm f{"OuterGlowUIClass",
                     "OuterGlowUI",
                     "groupBox_DropShadow",
                     QT_TRANSLATE_NOOP("OuterGlowUIClass", "Outer Glow"),
                     220,
                     QSize(243, 232),
                     QSize(220, 0)};
        // Set on the form before it is returned, as the finished table is const.
        f.spacer = EffectForm::SpacerBelowGroup;
        EffectRow range = numberRow("slRange", QT_TRANSLATE_NOOP("OuterGlowUIClass", "Range"), 0, 100, Range,
                                    rowSlot(&OuterGlowUI::OnRangeChanged));
        // The row stays in the table with its slot connected to the Range field number; only the
        // flag sets it apart from the other sliders. It is set first because f.rows takes a copy.
        range.hidden = true;
        f.rows = {blendModeRow<OuterGlowUI>(QT_TRANSLATE_NOOP("OuterGlowUIClass", "Blend Mode")),
                  colourRow<OuterGlowUI>("glowColor", QT_TRANSLATE_NOOP("OuterGlowUIClass", "Color"), 0,
                                         QSize(48, 22)),
                  opacityRow<OuterGlowUI>(QT_TRANSLATE_NOOP("OuterGlowUIClass", "Opacity")),
                  numberRow("slSpread", QT_TRANSLATE_NOOP("OuterGlowUIClass", "Spread"), 0, 100, Spread,
                            rowSlot(&OuterGlowUI::OnSpreadChanged)),
                  numberRow("slSize", QT_TRANSLATE_NOOP("OuterGlowUIClass", "Size"), 0, 300, Size,
                            rowSlot(&OuterGlowUI::OnSizeChanged)),
                  range};
        return f;
    }();
    return table;
}

} // namespace

OuterGlowUI::OuterGlowUI(const EffectLocation& location, QWidget* parent)
    : EffectPanel(location, recordAccess(), parent)
{
    // Runs after the EffectPanel constructor, so the object is already an OuterGlowUI when the
    // slots named in the table are put to use.
    build(form(), rowSlot(&OuterGlowUI::OnDefaultPressed));
}

OuterGlowUI::~OuterGlowUI() = default;

void OuterGlowUI::OnBlendModeChanged(int index)
{
    editMode(index);
}

void OuterGlowUI::OnOpacityChanged(int value)
{
    editOpacity(value);
}

void OuterGlowUI::OnColorChanged(Zenfa::DataStorage::ColorExchange color)
{
    // The same colour number 0 that colourRow receives in form().
    editColour(0, color);
}

void OuterGlowUI::OnRangeChanged(int value)
{
    editNumber(Range, value);
}

void OuterGlowUI::OnSpreadChanged(int value)
{
    editNumber(Spread, value);
}

void OuterGlowUI::OnSizeChanged(int value)
{
    editNumber(Size, value);
}

void OuterGlowUI::OnDefaultPressed()
{
    pressDefault();
}

void OuterGlowUI::start(WorkSpace* WS)
{
    begin(WS);
}

void OuterGlowUI::accept(bool keep)
{
    finish(keep);
}

} // namespace Zenfa::Document
