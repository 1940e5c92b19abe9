#pragma once
// The painter of one user texture file in the folder grid: a square cell with a grey gradient,
// the thumbnail at the whole image's aspect with the name above and the pixel size below, or,
// until the thumbnail arrives, the row number. Painting a cell is what asks the model for its
// thumbnail, so only cells on screen are loaded.

#include <QAbstractItemDelegate>
#include <QColor>
#include <QPixmap>
#include <QSize>

class QFont;

namespace Zenfa {

class TFolderIconDelegate : public QAbstractItemDelegate {
    Q_OBJECT

public:
    explicit TFolderIconDelegate(QObject* parent = nullptr);
    ~TFolderIconDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    void setItemSize(const QSize& size) { itemSize = size; }
    QSize getItemSize() const { return itemSize; }

    QColor topColor{229, 229, 229};
    QColor bottomColor{198, 198, 198};

private:
    QSize itemSize{100, 100};
    // The gradient of the last cell size.
    mutable QPixmap background;
};

} // namespace Zenfa
