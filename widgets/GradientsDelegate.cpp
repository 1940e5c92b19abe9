/*
 * Draws and describes list rows without keeping gradient data of its own. An index supplies an id
 * under Qt::UserRole, and the owning library resolves it at paint time, so a row shows the entry
 * as it is then. Size and tooltip come from the index's other roles.
 */
#include "widgets/GradientsDelegate.h"

#include "styles/InterfaceScaling.h"
#include "widgets/GradientEdit.h"
#include "widgets/GradientLibrary.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace Zenfa::GUI {

GradientsDelegate::GradientsDelegate(GradientLibrary* owner) : QAbstractItemDelegate(owner), library(owner) {}

QSize GradientsDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // A size set on the item wins; otherwise 100 by 20 is scaled, giving 150 by 30 at a scale of
    // 1.5.
    const QVariant hint = index.data(Qt::SizeHintRole);
    if (hint.isValid())
        return hint.toSize();
    const double scale = Zenfa::Style::uiScale();
    return QSize(int(std::lround(100.0 * scale)), int(std::lround(20.0 * scale)));
}

void GradientsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    const bool enabled = option.state & QStyle::State_Enabled;
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    const QPalette::ColorRole role =
        option.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Base;
    painter->fillRect(option.rect, option.palette.color(group, role));
    const Zenfa::Document::GradientData* gradient = library->GradientOf(index.data(Qt::UserRole).toInt());
    // An id with no entry paints the library's current gradient instead of an empty row.
    if (!gradient)
        gradient = &library->CurrentGradient();
    // The margin leaves the highlight colour visible as a frame around the bar.
    const int m = int(std::lround(2.0 * Zenfa::Style::uiScale()));
    GradientEdit::DrawGradientBar(*painter, library, *gradient, option.rect.adjusted(m, m, -m, -m), enabled);
}

bool GradientsDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event && view && index.isValid() && event->type() == QEvent::ToolTip) {
        // Names come from files: shown as text, never as markup.
        const QString name = index.data(Qt::ToolTipRole).toString();
        // The leading tag makes Qt read the text as rich, so the escaped characters are decoded
        // again for display. An empty name passes an empty string, which hides a tooltip still on
        // screen.
        QToolTip::showText(event->globalPos(),
                           name.isEmpty() ? QString() : QStringLiteral("<qt>") + name.toHtmlEscaped(), view);
        return true;
    }
    return QAbstractItemDelegate::helpEvent(event, view, option, index);
}

} // namespace Zenfa::GUI
