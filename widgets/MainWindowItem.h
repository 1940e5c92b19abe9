#pragma once
// A layout item of the dock family that only holds a rectangle: the styles read it from a main
// window's dock areas when they draw them.

#include <QLayoutItem>
#include <QRect>

namespace Zenfa::GUI {

class MainWindowItem : public QLayoutItem {
public:
    explicit MainWindowItem(const QRect& rect = QRect()) : area(rect) {}

    QSize sizeHint() const override { return area.size(); }
    QSize minimumSize() const override { return QSize(0, 0); }
    QSize maximumSize() const override { return QSize(QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX); }
    Qt::Orientations expandingDirections() const override { return Qt::Orientations(); }
    void setGeometry(const QRect& rect) override { area = rect; }
    QRect geometry() const override { return area; }
    bool isEmpty() const override { return false; }

private:
    QRect area;
};

} // namespace Zenfa::GUI
