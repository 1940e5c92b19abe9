/*
 * Builds the property panel shared by the emboss, bevel and scarf effects and turns control
 * changes into edits of a BaseEmboss::sParams record. form() describes the rows as a table, which
 * the constructor hands to build(). A numeric row ties a slider to a field number and a slot, and
 * the slot passes the new value with that same number to editNumber(). The reset record belongs to
 * the single panel, while the table is shared by all of them.
 */
#include "panels/effects/EmbossUI.h"

#include <QCoreApplication>
#include <QGroupBox>

namespace Zenfa::Document {

namespace {

using R = BaseEmboss::sParams;
// The record numbers and colours the rows drive.
const int HighlightOpacity = numberIndex<R>(&R::HighlightOpacity),
          ShadowOpacity = numberIndex<R>(&R::ShadowOpacity), Size = numberIndex<R>(&R::Size),
          Smooth = numberIndex<R>(&R::Smooth), Angle = numberIndex<R>(&R::Angle),
          Altitude = numberIndex<R>(&R::Altitude), Depth = numberIndex<R>(&R::Depth),
          Border = numberIndex<R>(&R::Border), Position = numberIndex<R>(&R::Position);
// Colours are numbered apart, through colourIndex, so these two go to editColour() and never to
// editNumber().
const int HighlightColor = colourIndex<R>(&R::HighlightColor), ShadowColor = colourIndex<R>(&R::ShadowColor);

// Made anew for each panel, not held in a static like recordAccess() of the other panels, because
// the reset record can differ from panel to panel. The lambda assigns the whole record, so a reset
// covers Position too, although its row is hidden.
EffectAccess accessWith(const R& defaults)
{
    // The defaults are kept by value: the panel's record, not the caller's.
    return effectAccess<Emboss>(&BaseEmboss::ParamsForEdit, [defaults](R& r) { r = defaults; });
}

// One row for two fields of the record: an opacity from 0 to 100 and a colour swatch, each with
// its own slot. field must come from numberIndex and colour from colourIndex; both are plain ints,
// so a mix-up would still compile.
EffectRow opacityWithColour(const char* name, const char* text, int field, EffectRow::Slot slot,
                            const char* swatch, int colour, EffectRow::ColourSlot swatchSlot)
{
    EffectRow r = numberRow(name, text, 0, 100, field, slot);
    r.swatchName = swatch;
    r.colour = colour;
    r.swatch = QSize(48, 13);
    r.swatchSlot = swatchSlot;
    return r;
}

const EffectForm& form()
{
    // The lambda runs once, on the first call, and each later panel reads the same const table.
    // Whatever differs between panels, such as the title, has to be set elsewhere (see retitle).
    static const EffectForm table = [] {
        EffectForm f{
            "EmbossUIClass", "EmbossUI", "groupBox", QT_TRANSLATE_NOOP("EmbossUIClass", "Emboss"), 220,
            QSize(250, 330)};
        // These names are marked under EmbossEffect, not EmbossUIClass, so their context is passed
        // along as the last argument. QT_TRANSLATE_NOOP only marks a literal for extraction; the
        // lookup at run time needs the same context.
        EffectRow position = choiceRow<EmbossUI>(QT_TRANSLATE_NOOP("EmbossUIClass", "Position"), Position,
                                                 {QT_TRANSLATE_NOOP("EmbossEffect", "Bevel"),
                                                  QT_TRANSLATE_NOOP("EmbossEffect", "BaseEmboss"),
                                                  QT_TRANSLATE_NOOP("EmbossEffect", "Scarf")},
                                                 "EmbossEffect");
        // Set before f.rows is filled, since the list takes a copy of the row.
        position.hidden = true;
        // The blend mode, angle and position rows take the class as a template argument instead of
        // a rowSlot, so their three slots are not named in this table.
        f.rows = {blendModeRow<EmbossUI>(QT_TRANSLATE_NOOP("EmbossUIClass", "Blend Mode")),
                  opacityWithColour("slShadowOpacity", QT_TRANSLATE_NOOP("EmbossUIClass", "Shadow Opacity"),
                                    ShadowOpacity, rowSlot(&EmbossUI::OnShOpacityChanged), "shadowColor",
                                    ShadowColor, rowSlot(&EmbossUI::OnShColorChanged)),
                  opacityWithColour("slHighlightOpacity",
                                    QT_TRANSLATE_NOOP("EmbossUIClass", "Highlight Opacity"), HighlightOpacity,
                                    rowSlot(&EmbossUI::OnHlOpacityChanged), "highlightColor", HighlightColor,
                                    rowSlot(&EmbossUI::OnHlColorChanged)),
                  numberRow("slSmooth", QT_TRANSLATE_NOOP("EmbossUIClass", "Smooth"), 0, 50, Smooth,
                            rowSlot(&EmbossUI::OnSmoothChanged)),
                  numberRow("slSize", QT_TRANSLATE_NOOP("EmbossUIClass", "Size"), 1, 200, Size,
                            rowSlot(&EmbossUI::OnSizeChanged)),
                  angleRow<EmbossUI>(QT_TRANSLATE_NOOP("EmbossUIClass", "Angle"), Angle),
                  numberRow("slAltitude", QT_TRANSLATE_NOOP("EmbossUIClass", "Altitude"), 0, 90, Altitude,
                            rowSlot(&EmbossUI::OnAltitudeChanged)),
                  numberRow("slDepth", QT_TRANSLATE_NOOP("EmbossUIClass", "Depth"), 1, 150, Depth,
                            rowSlot(&EmbossUI::OnDepthChanged)),
                  numberRow("slBorder", QT_TRANSLATE_NOOP("EmbossUIClass", "Border"), 1, 99, Border,
                            rowSlot(&EmbossUI::OnBorderChanged)),
                  position};
        return f;
    }();
    return table;
}

} // namespace

EmbossUI::EmbossUI(const EffectLocation& location, const BaseEmboss::sParams& defaults, QWidget* parent)
    : EffectPanel(location, accessWith(defaults), parent)
{
    // Called from this body, when the EffectPanel part is complete: from here on virtual calls
    // reach the overrides of EmbossUI, which they would not do from the base constructor.
    build(form(), rowSlot(&EmbossUI::OnDefaultPressed));
}

EmbossUI::~EmbossUI() = default;

// Names the group after the kind of the effect, since form() gives all three kinds the same title.
// A null effect is switched on as -1, which no case names; the default branch then leaves the
// title as it was and keeps a null title from reaching translate(). group itself must not be null.
void EmbossUI::retitle(QGroupBox* group, const LayerEffect* effect)
{
    const char* title = nullptr;
    switch (effect ? effect->EffectType() : -1) {
    case LayerEffect::EmbossKind:
        title = QT_TRANSLATE_NOOP("EmbossEffect", "BaseEmboss");
        break;
    case LayerEffect::BevelKind:
        title = QT_TRANSLATE_NOOP("EmbossEffect", "Bevel");
        break;
    case LayerEffect::ScarfKind:
        title = QT_TRANSLATE_NOOP("EmbossEffect", "Scarf");
        break;
    default:
        return;
    }
    group->setTitle(QCoreApplication::translate("EmbossEffect", title));
}

void EmbossUI::OnBlendModeChanged(int index)
{
    editMode(index);
}

void EmbossUI::OnHlOpacityChanged(int value)
{
    editNumber(HighlightOpacity, value);
}

void EmbossUI::OnHlColorChanged(Zenfa::DataStorage::ColorExchange color)
{
    editColour(HighlightColor, color);
}

void EmbossUI::OnShOpacityChanged(int value)
{
    editNumber(ShadowOpacity, value);
}

void EmbossUI::OnShColorChanged(Zenfa::DataStorage::ColorExchange color)
{
    editColour(ShadowColor, color);
}

// The value is passed on without a clamp; the range of 1 to 200 is set by the row in form().
void EmbossUI::OnSizeChanged(int value)
{
    editNumber(Size, value);
}

void EmbossUI::OnSmoothChanged(int value)
{
    editNumber(Smooth, value);
}

void EmbossUI::OnAngleChanged(int value)
{
    editNumber(Angle, value);
}

void EmbossUI::OnAltitudeChanged(int value)
{
    editNumber(Altitude, value);
}

void EmbossUI::OnDepthChanged(int value)
{
    editNumber(Depth, value);
}

void EmbossUI::OnBorderChanged(int value)
{
    editNumber(Border, value);
}

void EmbossUI::OnPositionChanged(int index)
{
    editChoice(Position, index);
}

void EmbossUI::OnDefaultPressed()
{
    pressDefault();
}

void EmbossUI::start(WorkSpace* WS)
{
    begin(WS);
}

void EmbossUI::accept(bool keep)
{
    finish(keep);
}

} // namespace Zenfa::Document
