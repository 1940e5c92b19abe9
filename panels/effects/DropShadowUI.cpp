/*
 * Describes the drop shadow's panel as a table of rows and lets EffectPanel build and run it.
 * Distance, angle, spread and size are reached through indexes taken from the record's member
 * pointers, so the order of the rows need not follow the order of the members. A change comes in
 * at a slot here and goes straight on to the base with its index.
 */
#include "panels/effects/DropShadowUI.h"

#include "document/effects/DropShadow.h"

#include <QCoreApplication>

namespace Zenfa::Document {

namespace {

using R = DropShadow::Params;
// The record numbers the rows drive.
const int Distance = numberIndex<R>(&R::Distance), Angle = numberIndex<R>(&R::Angle),
          Spread = numberIndex<R>(&R::Spread), Size = numberIndex<R>(&R::Size);

// Passed to the base constructor before this class's own body runs, which a static created on
// demand allows.
const EffectAccess& recordAccess()
{
    static const EffectAccess a = effectAccess<DropShadow>(&DropShadow::ParamsForEdit);
    return a;
}

const EffectForm& form()
{
    // One table serves every drop shadow panel, so it must stay independent of the layer being
    // edited.
    static const EffectForm table = [] {
        EffectForm f{"DropShadowUIClass",
                     "DropShadowUI",
                     "groupBox_DropShadow",
                     QT_TRANSLATE_NOOP("DropShadowUIClass", "Drop Shadow"),
                     220,
                     QSize(248, 255)};
        // Slider rows are given their limits and slot here. The blend mode, colour, opacity and
        // angle rows receive just the panel class as a template argument, so renaming one of their
        // slots also concerns the row helpers. Distance and Size run from 0 to 300, Spread from 0
        // to 100.
        f.rows = {blendModeRow<DropShadowUI>(QT_TRANSLATE_NOOP("DropShadowUIClass", "Blend Mode")),
                  colourRow<DropShadowUI>("shadowColor", QT_TRANSLATE_NOOP("DropShadowUIClass", "Color"), 0,
                                          QSize(48, 22)),
                  opacityRow<DropShadowUI>(QT_TRANSLATE_NOOP("DropShadowUIClass", "Opacity")),
                  numberRow("slDistance", QT_TRANSLATE_NOOP("DropShadowUIClass", "Distance"), 0, 300,
                            Distance, rowSlot(&DropShadowUI::OnDistanceChanged)),
                  angleRow<DropShadowUI>(QT_TRANSLATE_NOOP("DropShadowUIClass", "Angle"), Angle),
                  numberRow("slSpread", QT_TRANSLATE_NOOP("DropShadowUIClass", "Spread"), 0, 100, Spread,
                            rowSlot(&DropShadowUI::OnSpreadChanged)),
                  numberRow("slSize", QT_TRANSLATE_NOOP("DropShadowUIClass", "Size"), 0, 300, Size,
                            rowSlot(&DropShadowUI::OnSizeChanged))};
        return f;
    }();
    return table;
}

} // namespace

DropShadowUI::DropShadowUI(const EffectLocation& location, QWidget* parent)
    : EffectPanel(location, recordAccess(), parent)
{
    // Called after the base is constructed, as the slots it connects belong to this object.
    build(form(), rowSlot(&DropShadowUI::OnDefaultPressed));
}

DropShadowUI::~DropShadowUI() = default;

void DropShadowUI::OnBlendModeChanged(int index)
{
    editMode(index);
}

void DropShadowUI::OnOpacityChanged(int value)
{
    editOpacity(value);
}

void DropShadowUI::OnColorChanged(Zenfa::DataStorage::ColorExchange color)
{
    editColour(0, color);
}

void DropShadowUI::OnDistanceChanged(int value)
{
    editNumber(Distance, value);
}

void DropShadowUI::OnAngleChanged(int value)
{
    // The angle has its own kind of row but is stored as an ordinary record number, hence the same
    // call as for the sliders.
    editNumber(Angle, value);
}

void DropShadowUI::OnSpreadChanged(int value)
{
    editNumber(Spread, value);
}

void DropShadowUI::OnSizeChanged(int value)
{
    // Size here is the file's record index, not the value; the new value is the second argument.
    editNumber(Size, value);
}

void DropShadowUI::OnDefaultPressed()
{
    pressDefault();
}

void DropShadowUI::start(WorkSpace* WS)
{
    begin(WS);
}

void DropShadowUI::accept(bool keep)
{
    finish(keep);
}

} // namespace Zenfa::Document
