#pragma once
// A page of the style gallery: widgets at fixed geometries and cells that draw one style element
// at paint time. Free of the test framework, so that the benchmarks build the same pages.

#include <QPainter>
#include <QWidget>

#include <functional>
#include <utility>

namespace vftest {

// A fixed-size page of the gallery. Widgets are placed at fixed geometries; element cells draw
// through the page's style at paint time.
class GalleryPage : public QWidget {
public:
    explicit GalleryPage(QSize size, QWidget* parent = nullptr) : QWidget(parent)
    {
        setFixedSize(size);
        setAutoFillBackground(true);
        setAttribute(Qt::WA_DontShowOnScreen);
    }

    template <class W> W* place(W* widget, const QRect& geometry)
    {
        widget->setParent(this);
        widget->setGeometry(geometry);
        widget->show();
        return widget;
    }

    // A cell that calls draw with a painter on itself whenever it paints.
    using CellDrawing = std::function<void(QPainter&, QWidget& cell)>;
    QWidget* placeElement(const QRect& geometry, CellDrawing draw)
    {
        return place(new ElementCell(std::move(draw)), geometry);
    }

private:
    class ElementCell : public QWidget {
    public:
        explicit ElementCell(CellDrawing d) : draw(std::move(d)) {}

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            draw(painter, *this);
        }

    private:
        CellDrawing draw;
    };
};

} // namespace vftest
