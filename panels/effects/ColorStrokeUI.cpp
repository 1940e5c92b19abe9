/*
 * Describes the colour stroke's panel as a table of rows over the effect's record, with
 * EffectPanel doing the shared work. Numeric rows are tied to record members by indexes derived
 * from member pointers, and the slots pass the same indexes back when a value changes. A new
 * numeric row therefore needs an index, a table entry and a slot that agree.
 */
#include "panels/effects/ColorStrokeUI.h"

#include "document/effects/ColorStroke.h"

#include <QCoreApplication>

namespace Zenfa::Document {

namespace {

using R = ColorStroke::Params;
// The record numbers the rows drive.
const int Size = numberIndex<R>(&R::Size), Smooth = numberIndex<R>(&R::Smooth),
          Border = numberIndex<R>(&R::Border), Position = numberIndex<R>(&R::Position);

// Holds the one accessor that all panels of this class share; it is created at the first call and
// outlives each of them.
const EffectAccess& recordAccess()
{
    static const EffectAccess a = effectAccess<ColorStroke>(&ColorStroke::paramsForEdit);
    return a;
}

const EffectForm& form()
{
    // The lambda runs only on the first call, and later panels reuse the finished table. Nothing
    // specific to one layer or effect may be stored in it.
    static const EffectForm table = [] {
        EffectForm f{"ColorStrokeUIClass",
                     "ColorStrokeUI",
                     "groupBox_ColorStroke",
                     QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Color Stroke"),
                     0,
                     QSize(250, 232)};
        // Each numeric row names its limits, its record index and its slot. Size and Border start
        // at 1, so their rows do not offer zero, while Smooth does. The Position entries are
        // marked under "StrokeEffect" rather than this panel's context, so that context is passed
        // along with them; without it their translations would not be found.
        f.rows = {blendModeRow<ColorStrokeUI>(QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Blend Mode")),
                  colourRow<ColorStrokeUI>("satinColor", QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Color"), 0,
                                           QSize(48, 23)),
                  opacityRow<ColorStrokeUI>(QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Opacity")),
                  numberRow("slSize", QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Size"), 1, 200, Size,
                            rowSlot(&ColorStrokeUI::OnSizeChanged)),
                  numberRow("slSmooth", QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Smooth"), 0, 50, Smooth,
                            rowSlot(&ColorStrokeUI::OnSmoothChanged)),
                  numberRow("slBorder", QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Border"), 1, 99, Border,
                            rowSlot(&ColorStrokeUI::OnBorderChanged)),
                  choiceRow<ColorStrokeUI>(QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Position"), Position,
                                           {QT_TRANSLATE_NOOP("StrokeEffect", "Inner"),
                                            QT_TRANSLATE_NOOP("StrokeEffect", "Center"),
                                            QT_TRANSLATE_NOOP("StrokeEffect", "Outer")},
                                           "StrokeEffect")};
        return f;
    }();
    return table;
}

} // namespace

ColorStrokeUI::ColorStrokeUI(const EffectLocation& location, QWidget* parent)
    : EffectPanel(location, recordAccess(), parent)
{
    // The table carries the row slots, while the slot for the defaults button is passed
    // separately.
    build(form(), rowSlot(&ColorStrokeUI::OnDefaultPressed));
}

ColorStrokeUI::~ColorStrokeUI() = default;

void ColorStrokeUI::OnBlendModeChanged(int index)
{
    editMode(index);
}

void ColorStrokeUI::OnOpacityChanged(int value)
{
    editOpacity(value);
}

void ColorStrokeUI::OnColorChanged(Zenfa::DataStorage::ColorExchange color)
{
    editColour(0, color);
}

void ColorStrokeUI::OnSizeChanged(int value)
{
    // The index must be the one given to the slSize row in form(); another would change a
    // different member of the record.
    editNumber(Size, value);
}

void ColorStrokeUI::OnPositionChanged(int index)
{
    // Position is a record number like Size, but its value is a choice from a list, so it goes
    // through editChoice. The order of the entries in form() matters: Inner is 0, Center 1, Outer
    // 2.
    editChoice(Position, index);
}

void ColorStrokeUI::OnSmoothChanged(int value)
{
    editNumber(Smooth, value);
}

void ColorStrokeUI::OnBorderChanged(int value)
{
    editNumber(Border, value);
}

void ColorStrokeUI::OnDefaultPressed()
{
    pressDefault();
}

void ColorStrokeUI::start(WorkSpace* WS)
{
    begin(WS);
}

void ColorStrokeUI::accept(bool keep)
{
    finish(keep);
}

} // namespace Zenfa::Document
