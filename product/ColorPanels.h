#pragma once
// The colour page's three panels: a fixed grid of grey and hue cells to pick from, the user's own
// 5 x 5 palette filled by dropping colours onto it, and the swatch of the current colour, which
// can be dragged and also takes drops. The palette and the swatch keep their values in the
// toolkit's settings store of the maker and the product from one run to the next.

#include <QColor>
#include <QList>
#include <QWidget>

class QDrag;

// The swatch of the current colour.
class ViewColor : public QWidget {
    Q_OBJECT

public:
    explicit ViewColor(QWidget* parent = nullptr);
    ~ViewColor() override;

    QColor curColor() const { return current; }

    // Test seam: runs the swatch's drag in place of the toolkit's modal drag loop and answers its
    // result. Null (the default) runs the toolkit's.
    using DragRunner = Qt::DropAction (*)(QDrag& drag);
    static void setDragRunnerForTests(DragRunner runner);

public slots:
    void setCurColor(QColor color);
    void setText(QString text);

signals:
    void clicked();
    void MouseDblClicked(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QColor current;
};

// The fixed grid: a grey ramp in the first column, then 17 hues from full saturation at the top.
class ViewGrid : public QWidget {
    Q_OBJECT

public:
    explicit ViewGrid(QWidget* parent = nullptr);

    static constexpr int rows = 12;
    static constexpr int columns = 18;
    // The colour of the cell in column and row.
    static QColor cellColor(int column, int row);

signals:
    void colorSelected(QColor color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

// The user's palette, filled by drops; a right click clears a cell.
class ViewProp : public QWidget {
    Q_OBJECT

public:
    explicit ViewProp(QWidget* parent = nullptr);
    ~ViewProp() override;

    static constexpr int columns = 5;
    static constexpr int rows = 5;
    // Row by row; a stored palette may hold more than the cells shown.
    const QList<QColor>& cellColors() const { return colors; }

signals:
    void colorSelected(QColor color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QList<QColor> colors;
};
