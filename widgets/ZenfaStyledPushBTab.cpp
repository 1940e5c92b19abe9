/*
 * Sets up a checkable button that behaves as one tab of a group and leaves its drawing to the
 * style. Each paint copies the button's state into a tab option, which the style receives with the
 * tab control element.
 */
#include "widgets/ZenfaStyledPushBTab.h"

#include "styles/StyleElements.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>

ZenfaStyledPushBTab::ZenfaStyledPushBTab(QWidget* parent) : QPushButton(parent)
{
    setAutoFillBackground(true);
    setPalette(QGuiApplication::palette());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(20);
    setFocusPolicy(Qt::NoFocus);
    setCheckable(true);
    // Exclusivity works among checkable buttons of the same parent, so tabs of one group must be
    // siblings.
    setAutoExclusive(true);
    setFlat(true);
}

bool ZenfaStyledPushBTab::event(QEvent* event)
{
    // Takes the application's palette again after a style change, before the base class handles
    // the event.
    if (event->type() == QEvent::StyleChange)
        setPalette(QGuiApplication::palette());
    return QPushButton::event(event);
}

void ZenfaStyledPushBTab::paintEvent(QPaintEvent*)
{
    Zenfa::Style::ZenfaTabButtonOption opt;
    opt.initFrom(this);
    opt.text = text();
    opt.icon = icon();
    opt.iconSize = iconSize();
    // The tab's variant byte travels in the option's first field.
    opt.dashedOutline = tabVariant != 0;
    opt.checked = isChecked();
    opt.enabled = isEnabled();
    QPainter painter(this);
    style()->drawControl(Zenfa::Style::CE_ZenfaTabButton, &opt, &painter, this);
}
