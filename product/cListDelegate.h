#pragma once
// The painter of one thumbnail cell of the texture archive's entry list: the thumbnail centred in
// the cell, inside a frame in the selection or base colour.

#include <QColor>
#include <QItemDelegate>
#include <QPalette>

namespace Zenfa::ZipViewer {

class cListDelegate : public QItemDelegate {
public:
    explicit cListDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    int margin = 6;
    int frameWidth = 4;
    bool usePalette = true;
    QPalette::ColorRole selectedRole = QPalette::Highlight;
    QPalette::ColorRole normalRole = QPalette::Base;
    QColor selectedColor = QColor(Qt::darkBlue);
    QColor normalColor = QColor(Qt::white);
};

} // namespace Zenfa::ZipViewer
