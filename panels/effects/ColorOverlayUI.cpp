/*
 * Describes the colour overlay's panel as a static table of rows and leaves the work to
 * EffectPanel. The constructor passes the base the access to the effect's record and then builds
 * the form; after that each slot forwards its value to the matching base method.
 */
#include "panels/effects/ColorOverlayUI.h"

#include "document/effects/ColorOverlay.h"

#include <QCoreApplication>

namespace Zenfa::Document {

namespace {

// A function-local static is built on first use, so it is ready when the constructor hands it to
// the base, and the reference stays valid after the call.
const EffectAccess& recordAccess()
{
    static const EffectAccess a = effectAccess<ColorOverlay>(&ColorOverlay::ParamsForEdit);
    return a;
}

const EffectForm& form()
{
    // Built once and shared by all panels of this class. That works across languages because the
    // texts are stored marked but untranslated.
    static const EffectForm table = [] {
        EffectForm f{"ColorOverlayUIClass",
                     "ColorOverlayUI",
                     "groupBox_ColorOpacity",
                     QT_TRANSLATE_NOOP("ColorOverlayUIClass", "Color Overlay"),
                     0,
                     QSize(250, 126),
                     QSize(220, 100)};
        f.maximumHeight = true;
        f.spacer = EffectForm::NoSpacer;
        f.rowMargins = QMargins(5, 4, 3, 0);
        f.colourOpacitySpacing = 6;
        // The overlay's changes are drawn through the invalidation alone.
        f.applyAfterEdit = false;
        f.rows = {blendModeRow<ColorOverlayUI>(QT_TRANSLATE_NOOP("ColorOverlayUIClass", "Blend Mode")),
                  colourRow<ColorOverlayUI>("overlayColor", QT_TRANSLATE_NOOP("ColorOverlayUIClass", "Color"),
                                            0, QSize(48, 23)),
                  opacityRow<ColorOverlayUI>(QT_TRANSLATE_NOOP("ColorOverlayUIClass", "Opacity"))};
        return f;
    }();
    return table;
}

} // namespace

ColorOverlayUI::ColorOverlayUI(Layer* layer, int index, QWidget* parent)
    : EffectPanel(EffectLocation{layer, index}, recordAccess(), parent)
{
    // Runs in the body, once the EffectPanel base is complete, because the rows are tied to slots
    // of this class.
    build(form(), rowSlot(&ColorOverlayUI::OnDefaultPressed));
}

ColorOverlayUI::~ColorOverlayUI() = default;

void ColorOverlayUI::OnBlendModeChanged(int index)
{
    editMode(index);
}

void ColorOverlayUI::OnOpacityChanged(int value)
{
    editOpacity(value);
}

void ColorOverlayUI::OnColorChanged(Zenfa::DataStorage::ColorExchange color)
{
    // 0 is the same colour number that the colour row is given in form().
    editColour(0, color);
}

void ColorOverlayUI::OnDefaultPressed()
{
    pressDefault();
}

void ColorOverlayUI::start(WorkSpace* WS)
{
    begin(WS);
}

void ColorOverlayUI::accept(bool keep)
{
    finish(keep);
}

} // namespace Zenfa::Document
