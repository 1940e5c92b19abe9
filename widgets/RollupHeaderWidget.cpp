/*
 * Paints itself as a strip in two style colours by putting them into its own palette, once when
 * built and again after each style change.
 */
#include "widgets/RollupHeaderWidget.h"

#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"

#include <QEvent>

namespace Zenfa::GUI {

RollupHeaderWidget::RollupHeaderWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("__RollupHeader__"));
    setFixedHeight(18);
    setAutoFillBackground(true);
    applyColors();
}

// The current window colour is the fallback for the background, while the text has only an invalid
// colour to fall back on. Auto-fill paints the Window role, so setting the palette is enough.
void RollupHeaderWidget::applyColors()
{
    QPalette p = palette();
    const QColor text = Zenfa::Style::customColor(Zenfa::Style::RollupHeaderTextColor, QColor());
    const QColor window =
        Zenfa::Style::customColor(Zenfa::Style::RollupHeaderColor, p.color(QPalette::Window));
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Window, window);
    setPalette(p);
}

bool RollupHeaderWidget::event(QEvent* e)
{
    if (e->type() == QEvent::StyleChange)
        applyColors();
    return QWidget::event(e);
}

} // namespace Zenfa::GUI
