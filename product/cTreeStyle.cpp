/*
 * Draws a folder tree's branch indicators as open or closed folder pixmaps and hands all other
 * primitives to the application's current style. The constructor loads both pixmaps once, and
 * drawPrimitive only reads them, centring the chosen one in the branch's rectangle.
 */
#include "product/cTreeStyle.h"

#include "resources/styles/StyleResources.h"
#include "styles/StyleIcons.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

namespace Zenfa::ZipViewer {

namespace {

// The bundle is registered before the pixmaps are looked up.
QPixmap folderPixmap(const char* name)
{
    Zenfa::registerStyleResources();
    return QPixmap(Zenfa::Style::resolveResourcePath(QString::fromLatin1(name)));
}

} // namespace

cTreeStyle::cTreeStyle()
    : closedPixmap(folderPixmap("skin/zip_folder_normal_bw.png")),
      openPixmap(folderPixmap("skin/zip_folder_open_bw.png"))
{
}

void cTreeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    if (element == PE_IndicatorBranch && option && (option->state & State_Item)) {
        const QStyle::State state = option->state;
        // A node with children looks open while it is expanded; a leaf, which cannot expand, looks
        // open while it is selected. A selected but collapsed node with children therefore keeps
        // the closed folder.
        const bool open = ((state & State_Open) && (state & State_Children)) ||
                          ((state & State_Selected) && !(state & State_Children));
        const QPixmap& pixmap = open ? openPixmap : closedPixmap;
        if (!pixmap.isNull()) {
            const QRect& r = option->rect;
            painter->drawPixmap(r.left() + (r.width() - pixmap.width()) / 2,
                                r.top() + (r.height() - pixmap.height()) / 2, pixmap);
        }
        // Returning even for a null pixmap leaves the spot blank instead of falling back to the
        // usual branch lines.
        return;
    }
    // The application's style draws everything else (never this style, which would recurse).
    QStyle* current = QApplication::style();
    if (current && current != this)
        current->drawPrimitive(element, option, painter, widget);
    else
        QCommonStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace Zenfa::ZipViewer
