#pragma once
// Paints the gradient library's list items as gradient bars; the item's id names the entry, and
// its name shows as a plain-text tooltip.

#include <QAbstractItemDelegate>

namespace Zenfa::GUI {

class GradientLibrary;

class GradientsDelegate : public QAbstractItemDelegate {
    Q_OBJECT

public:
    explicit GradientsDelegate(GradientLibrary* library);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    GradientLibrary* library;
};

} // namespace Zenfa::GUI
