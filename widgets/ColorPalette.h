#pragma once
// A colour field picked with the mouse under an eyedropper cursor. Without a swatch list it shows
// a spectrum (hue left to right, lightness white at the top to black at the bottom) and reports
// the colour under the pointer while pressed or dragged; with the custom colour slots of the
// shared colour set it shows them as a grid of square cells. Paints from a colour and a grey
// image, rebuilt only when the size, style, list or grid changes.

#include "pixels/ColorExchange.h"
#include "widgets/ColorFrameStyle.h"
#include "widgets/ColorSet.h"

#include <QCursor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

namespace Zenfa::GUI {

class ColorPalette : public QWidget {
    Q_OBJECT

public:
    explicit ColorPalette(QWidget* parent = nullptr);

    // A null list shows the spectrum. A grid with both sides above 0 fixes columns x rows;
    // otherwise the columns follow the width. The list is not owned and must outlive its use.
    void SetColors(const std::vector<ColorSet::CustomColor>* list, QSize grid);
    void SetFrameStyle(const ColorFrameStyle& style);
    // Keeps the spectrum's lightness within m .. 1 - m.
    void setLightnessMargin(float margin);

    int cellSize() const { return cell; }
    int columnCount() const { return columns; }
    int rowCount() const { return rows; }
    const Zenfa::DataStorage::ColorExchange& currentColor() const { return current; }
    // The images of the last paint; null before it.
    const QImage& colorPixels() const { return colorImage; }
    const QImage& greyPixels() const { return greyImage; }

    // The colour at a point of the image (the widget point minus the margins); false for none.
    bool colorAt(QPoint imagePoint, Zenfa::DataStorage::ColorExchange& color) const;

    // The spectrum pixel (x, y) of a w x h image, before the screen conversion.
    static QRgb spectrumPixel(int x, int y, int w, int h, float lightnessMargin);
    // The whole spectrum image of that size as the widget's screen shows it.
    static QImage renderSpectrum(int w, int h, float lightnessMargin, const QWidget* screenOf);
    // Every pixel in grey, (11 R + 16 G + 5 B) / 32, its alpha kept.
    static QImage greyImageOf(const QImage& image);

signals:
    void colorSelected(Zenfa::DataStorage::ColorExchange color);
    void colorFinished(Zenfa::DataStorage::ColorExchange color);
    void colorHoverEnter(Zenfa::DataStorage::ColorExchange color);
    void colorHoverLeave();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int horizontalMargin() const;
    int verticalMargin() const;
    int pitch() const { return cell + 1; }
    void computeCell();
    void layOut();
    void fitColumns();
    void setFixedGridSize();
    void buildImages();
    void paintFrame(QPainter& painter, const QImage& image);
    // The colour under a widget point inside the margins; false for none.
    bool pick(QPoint widgetPoint, Zenfa::DataStorage::ColorExchange& color) const;

    QCursor cursor;
    QImage colorImage;
    QImage greyImage;
    QRect cachedRect;
    ColorFrameStyle frame;
    const std::vector<ColorSet::CustomColor>* swatches = nullptr;
    int cell = 11;
    int columns = 0;
    int rows = 0;
    QSize requestedGrid{0, 0};
    float lightnessMargin = 0.0f;
    Zenfa::DataStorage::ColorExchange current{Zenfa::DataStorage::ColorExchange::KindRGB};
};

} // namespace Zenfa::GUI
