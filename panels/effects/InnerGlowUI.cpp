/*
 * Builds the inner glow panel and forwards its control changes to the record of the effect. The
 * constructor joins two tables made once per process: recordAccess(), which tells how to reach the
 * record, and form(), which lists the rows. A changed control calls its slot, which passes the
 * value on to the matching edit function of EffectPanel.
 */
#include "panels/effects/InnerGlowUI.h"

#include "document/effects/Glow.h"

#include <QCoreApplication>

namespace Zenfa::Document {

namespace {

using R = InnerGlow::sParams;
// The record numbers the rows drive.
const int Range = numberIndex<R>(&R::Range), Choke = numberIndex<R>(&R::Choke),
          Size = numberIndex<R>(&R::Size);

const EffectAccess& recordAccess()
{
    // Can be shared by all inner glow panels because it holds nothing of a single panel; the
    // location goes to EffectPanel separately.
    static const EffectAccess a = effectAccess<InnerGlow>(&InnerGlow::ParamsForEdit);
    return a;
}

const EffectForm& form()
{
    static const EffectForm table = [] {
        // The first string repeats the context of the QT_TRANSLATE_NOOP marks below; keep them
        // equal when renaming.
        EffectForm f{"InnerGlowUIClass",
                     "InnerGlowUI",
                     "groupBox_DropShadow",
                     QT_TRANSLATE_NOOP("InnerGlowUIClass", "Inner Glow"),
                     220,
                     QSize(305, 239)};
        EffectRow range = numberRow("slRange", QT_TRANSLATE_NOOP("InnerGlowUIClass", "Range"), 0, 100, Range,
                                    rowSlot(&InnerGlowUI::OnRangeChanged));
        // Range keeps its row, field number and slot, but is flagged hidden before the list below
        // copies it.
        range.hidden = true;
        f.rows = {blendModeRow<InnerGlowUI>(QT_TRANSLATE_NOOP("InnerGlowUIClass", "Blend Mode")),
                  colourRow<InnerGlowUI>("glowColor", QT_TRANSLATE_NOOP("InnerGlowUIClass", "Color"), 0,
                                         QSize(48, 22)),
                  opacityRow<InnerGlowUI>(QT_TRANSLATE_NOOP("InnerGlowUIClass", "Opacity")),
                  numberRow("slChoke", QT_TRANSLATE_NOOP("InnerGlowUIClass", "Choke"), 0, 100, Choke,
                            rowSlot(&InnerGlowUI::OnChokeChanged)),
                  numberRow("slSize", QT_TRANSLATE_NOOP("InnerGlowUIClass", "Size"), 0, 300, Size,
                            rowSlot(&InnerGlowUI::OnSizeChanged)),
                  range};
        return f;
    }();
    return table;
}

} // namespace

InnerGlowUI::InnerGlowUI(const EffectLocation& location, QWidget* parent)
    : EffectPanel(location, recordAccess(), parent)
{
    build(form(), rowSlot(&InnerGlowUI::OnDefaultPressed));
}

InnerGlowUI::~InnerGlowUI() = default;

void InnerGlowUI::OnBlendModeChanged(int index)
{
    editMode(index);
}

void InnerGlowUI::OnOpacityChanged(int value)
{
    editOpacity(value);
}

void InnerGlowUI::OnColorChanged(Zenfa::DataStorage::ColorExchange color)
{
    // The 0 is the colour number given to colourRow in form(); the two must agree.
    editColour(0, color);
}

void InnerGlowUI::OnRangeChanged(int value)
{
    editNumber(Range, value);
}

void InnerGlowUI::OnChokeChanged(int value)
{
    editNumber(Choke, value);
}

void InnerGlowUI::OnSizeChanged(int value)
{
    // Arrives as 0 to 300 from the row, and is not checked again here.
    editNumber(Size, value);
}

void InnerGlowUI::OnDefaultPressed()
{
    pressDefault();
}

void InnerGlowUI::start(WorkSpace* WS)
{
    begin(WS);
}

void InnerGlowUI::accept(bool keep)
{
    finish(keep);
}

} // namespace Zenfa::Document
