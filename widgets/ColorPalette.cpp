/*
 * Shows either a grid of colour swatches or, when no list is set, a spectrum with hue across and
 * lightness down, and reports the colours picked from it. Changes of list, frame or style lead to
 * a new layout and empty cachedRect, whereupon the next paint rebuilds the coloured image and its
 * grey twin. Mouse events go through pick, which removes the frame's margins, to colorAt, which
 * repeats the geometry of buildImages; the two must stay in step. The swatch list is held by
 * pointer, so it has to outlive its use here.
 */
#include "widgets/ColorPalette.h"

#include "frame/RoundHalfAwayExact.h"
#include "imagebridge/ImageBridge.h"
#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "styles/InterfaceScaling.h"
#include "styles/StyleRegistry.h"
#include "widgets/ScreenColor.h"

#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace Zenfa::GUI {

using Zenfa::DataStorage::ColorExchange;

namespace {

// The cell side at the interface scale, 11 pixels at 1: halves away from zero within +-1e6 pixels,
// 0 for a scale that gives no finite side.
constexpr int kSideLimit = 1000000;

// Both end columns are included: with 101 columns, column 0 gives 0, column 50 gives 0.5 and
// column 100 gives 1.
double spectrumHue(int x, int w)
{
    // A single column has no span: hue 0.
    return w > 1 ? double(x) / double(w - 1) : 0.0;
}

double spectrumLightness(int y, int h, float margin)
{
    // A single row has no span: the top row's lightness.
    double lightness = h > 1 ? 1.0 - double(y) / double(h - 1) : 1.0;
    // The margin squeezes the range at both ends: 0.1 makes the top row 0.9 and the bottom row
    // 0.1, which avoids pure white and black.
    if (margin > 0)
        lightness = (1.0 - 2.0 * margin) * lightness + margin;
    return lightness;
}

// Picking uses this colour, which has not gone through the screen conversion applied to the
// painted spectrum.
QColor spectrumColor(int x, int y, int w, int h, float margin)
{
    QColor c;
    c.setHslF(spectrumHue(x, w), 1.0, spectrumLightness(y, h, margin), 1.0);
    return c;
}

// The toolkit's colour of a fully saturated HSL value, computed as it computes it: hue in
// hundredths of a degree and lightness in 16 bits, the channels rounded to 16 bits, then to 8.
// Per pixel only the channel formula runs, without a colour object.
inline int channel16(double temp1, double temp2, double t)
{
    // A single turn is added or taken off, which suffices because callers pass a hue from 0 to 1
    // shifted by at most a third.
    if (t < 0.0)
        t += 1.0;
    else if (t > 1.0)
        t -= 1.0;
    double v;
    // The first sixth of the turn rises from temp1 to temp2, the part up to one half stays at
    // temp2, the part up to two thirds falls back and the rest stays at temp1. With temp1 0 and
    // temp2 1, t = 1/12 gives 0.5, hence 32768.
    if (t * 6.0 < 1.0)
        v = temp1 + (temp2 - temp1) * (t * 6.0);
    else if (t * 2.0 < 1.0)
        v = temp2;
    else if (t * 3.0 < 2.0)
        v = temp1 + (temp2 - temp1) * (2.0 / 3.0 - t) * 6.0;
    else
        v = temp1;
    return qRound(v * 65535);
}

// A 16-bit channel divided by 257, rounded to nearest, as the toolkit reduces it.
inline int to8(int v16)
{
    // The shifts replace the division: 65535 becomes 65663, less 256 is 65407, and the upper bits
    // give 255.
    const int t = v16 + 128;
    return (t - (t >> 8)) >> 8;
}

inline QRgb saturatedHsl(int hue100, int lightness16)
{
    if (lightness16 == 0)
        return qRgba(0, 0, 0, 255);
    // 36000 is the full turn and equals hue 0, so the last column of the spectrum is red like the
    // first.
    const double hue = hue100 == 36000 ? 0.0 : hue100 / 36000.0;
    const double l = lightness16 / 65535.0;
    // With saturation 1 the upper branch comes to 1 apart from rounding. renderSpectrum repeats
    // the same expression, so a change here must be made there too, or spectrumPixel and the image
    // may differ.
    const double temp2 = l < 0.5 ? l * 2.0 : l + 1.0 - l;
    const double temp1 = 2.0 * l - temp2;
    return qRgba(to8(channel16(temp1, temp2, hue + 1.0 / 3.0)), to8(channel16(temp1, temp2, hue)),
                 to8(channel16(temp1, temp2, hue - 1.0 / 3.0)), 255);
}

// For one hue, per channel (red, green, blue): which piece of the channel formula applies (0 the
// rising ramp, 1 the top, 2 the falling ramp, 3 the bottom) and the ramp's factor, t x 6 for the
// rising one and 2/3 - t for the falling one, so that a pixel repeats the formula's own steps.
struct HueTerms {
    int piece[3];
    double factor[3];
};

// Wrapping and comparisons are those of channel16, in the same order. Hue 3000, one twelfth of the
// turn, gives red piece 1, green piece 0 with factor 0.5 and blue, wrapped from -1/4 to 3/4, piece
// 3. For the flat pieces the factor stays 0 and is not read.
HueTerms hueTerms(int hue100)
{
    const double hue = hue100 == 36000 ? 0.0 : hue100 / 36000.0;
    const double offsets[3] = {hue + 1.0 / 3.0, hue, hue - 1.0 / 3.0};
    HueTerms terms{};
    for (int i = 0; i < 3; ++i) {
        double t = offsets[i];
        if (t < 0.0)
            t += 1.0;
        else if (t > 1.0)
            t -= 1.0;
        if (t * 6.0 < 1.0) {
            terms.piece[i] = 0;
            terms.factor[i] = t * 6.0;
        } else if (t * 2.0 < 1.0) {
            terms.piece[i] = 1;
        } else if (t * 3.0 < 2.0) {
            terms.piece[i] = 2;
            terms.factor[i] = 2.0 / 3.0 - t;
        } else {
            terms.piece[i] = 3;
        }
    }
    return terms;
}

} // namespace

ColorPalette::ColorPalette(QWidget* parent)
    : QWidget(parent), cursor(Zenfa::DataStorage::loadCursor("EyeDrop_32x32.png", 2, 15))
{
    // Without tracking, Qt sends moves only while a button is down, and hovering over the spectrum
    // would go unreported.
    setMouseTracking(true);
    setCursor(cursor);
    // The layout that SetColors starts needs the cell side, so it is computed first.
    computeCell();
    SetColors(nullptr, QSize(0, 0));
}

// Works out one pixel by the direct formula, before any screen conversion; renderSpectrum reaches
// the same value through its per-column tables.
QRgb ColorPalette::spectrumPixel(int x, int y, int w, int h, float lightnessMargin)
{
    return saturatedHsl(qRound(spectrumHue(x, w) * 36000),
                        qRound(spectrumLightness(y, h, lightnessMargin) * 65535));
}

// The space between the widget's edge and its content: a frame of 2 with an inner gap gives 3, no
// frame gives 0.
int ColorPalette::horizontalMargin() const
{
    if (frame.frameWidth < 1)
        return 0;
    return frame.frameWidth + (frame.innerGap ? 1 : 0);
}

int ColorPalette::verticalMargin() const
{
    if (frame.frameWidth < 1)
        return 0;
    const int hm = horizontalMargin();
    // A bevelled frame with round corners takes one more pixel above and below; paintFrame shifts
    // its inner shape by the same pixel.
    return frame.cornerRadius >= 1 ? hm + (frame.bevel ? 1 : 0) : hm;
}

void ColorPalette::computeCell()
{
    double scale = Zenfa::Style::uiScale();
    // A scale of 0 stands for the automatic one.
    if (scale == 0)
        scale = Zenfa::Style::autoScale();
    const double side = 11.0 * scale;
    // A scale of 1.5 gives 16.5 and so 17 pixels; the lower bound keeps a tiny or unusable scale
    // from producing an empty cell.
    cell = std::max(1, roundHalfAwayExactFinite(side, -kSideLimit, kSideLimit, 0));
}

// A null list selects the spectrum. A grid without a positive width and height lets the columns
// follow the widget's width.
void ColorPalette::SetColors(const std::vector<ColorSet::CustomColor>* list, QSize grid)
{
    swatches = list;
    requestedGrid = grid;
    layOut();
}

void ColorPalette::SetFrameStyle(const ColorFrameStyle& style)
{
    frame = style;
    layOut();
}

void ColorPalette::setLightnessMargin(float margin)
{
    lightnessMargin = margin;
    // paintEvent compares only rectangles, so a new margin would go unnoticed at unchanged size
    // without this reset.
    cachedRect = QRect();
    update();
}

// Needs a list. The added pixel lets the last column fit without its separator: a pitch of 12 and
// a width of 119 without margins give 10 columns. Rows are rounded up, so 25 slots in 10 columns
// take 3.
void ColorPalette::fitColumns()
{
    const int slotCount = int(swatches->size());
    columns = std::max(1, (width() + 1 - 2 * horizontalMargin()) / pitch());
    rows = (slotCount + columns - 1) / columns;
}

void ColorPalette::setFixedGridSize()
{
    const int p = pitch();
    // An empty list still gets the size of one cell.
    const int c = std::max(columns, 1);
    const int r = std::max(rows, 1);
    const int hm = horizontalMargin();
    const int vm = verticalMargin();
    // The modern style leaves 8 pixels after the first column and adds a line at the left and at
    // the top, hence 9 and 1 more.
    if (Zenfa::Style::isModernStyle())
        setFixedSize(p * c + 2 * hm + 9, p * r + 2 * vm + 1);
    else
        setFixedSize(p * c + 2 * hm, p * r + 2 * vm);
}

void ColorPalette::layOut()
{
    if (swatches) {
        if (requestedGrid.width() > 0 && requestedGrid.height() > 0) {
            columns = requestedGrid.width();
            rows = requestedGrid.height();
        } else {
            fitColumns();
        }
        setFixedGridSize();
    } else {
        setMinimumHeight(cell);
    }
    cachedRect = QRect();
    update();
}

bool ColorPalette::event(QEvent* event)
{
    // A style change can alter both the scale and the modern layout, so the cell side is renewed
    // before the grid is laid out again.
    if (event->type() == QEvent::StyleChange) {
        computeCell();
        SetColors(swatches, requestedGrid);
    }
    return QWidget::event(event);
}

void ColorPalette::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only a grid that follows the width is fitted again; a requested one keeps its columns and
    // rows.
    if (swatches && !(requestedGrid.width() > 0 && requestedGrid.height() > 0)) {
        fitColumns();
        setFixedGridSize();
    }
    cachedRect = QRect();
}

void ColorPalette::buildImages()
{
    const int w = width() - 2 * horizontalMargin();
    const int h = height() - 2 * verticalMargin();
    // Set before the early return as well, so a widget without room inside its frame does not try
    // again at each paint.
    cachedRect = rect();
    if (w <= 0 || h <= 0) {
        // Nothing inside the frame to show.
        colorImage = QImage();
        greyImage = QImage();
        return;
    }
    if (!swatches) {
        colorImage = renderSpectrum(w, h, lightnessMargin, this);
    } else {
        colorImage = QImage(w, h, QImage::Format_ARGB32);
        colorImage.fill(Qt::transparent);
        const bool modern = Zenfa::Style::isModernStyle();
        const int p = pitch();
        const int count = int(swatches->size());
        QPainter painter(&colorImage);
        painter.setPen(modern ? palette().color(QPalette::Midlight) : QColor(Qt::black));
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                // The product is taken in 64 bits because a requested grid may be far larger than
                // the list; slots past its end stay transparent.
                const long long index = (long long)r * columns + c;
                if (index >= count)
                    continue;
                // In the modern style the first column stands apart: with a pitch of 12 the
                // columns begin at 0, 20 and 32.
                const int x = c * p + (modern && c > 0 ? 8 : 0);
                const int y = r * p;
                // Each cell draws its right and bottom line just outside its own square, in the
                // pixels that separate it from its neighbours.
                painter.drawLine(x + cell, y, x + cell, y + cell);
                painter.drawLine(x, y + cell, x + cell, y + cell);
                // The swatch is painted from drawed, while colorAt hands out color; the two need
                // not be equal.
                const QColor fill = screenColor(QColor((*swatches)[size_t(index)].drawed), this);
                painter.fillRect(QRect(x, y, cell, cell), fill);
            }
        }
    }
    greyImage = greyImageOf(colorImage);
}

QImage ColorPalette::renderSpectrum(int w, int h, float margin, const QWidget* screenOf)
{
    if (w <= 0 || h <= 0)
        return QImage();
    QImage image(w, h, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    // What depends on the column alone is worked out once: for each channel of each column the
    // piece of the channel formula that applies and its factor.
    std::vector<HueTerms> columns(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
        columns[size_t(x)] = hueTerms(qRound(spectrumHue(x, w) * 36000));
    for (int y = 0; y < h; ++y) {
        const int lightness16 = qRound(spectrumLightness(y, h, margin) * 65535);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Lightness 0 is black whatever the hue, as in saturatedHsl, so the row is filled at once.
        if (lightness16 == 0) {
            std::fill(line, line + w, qRgba(0, 0, 0, 255));
            continue;
        }
        const double l = lightness16 / 65535.0;
        const double temp2 = l < 0.5 ? l * 2.0 : l + 1.0 - l;
        const double temp1 = 2.0 * l - temp2;
        const double span = temp2 - temp1;
        // The flat pieces have the same value in the whole row, which leaves only the ramps to be
        // computed per pixel.
        const int low = to8(qRound(temp1 * 65535));
        const int high = to8(qRound(temp2 * 65535));
        for (int x = 0; x < w; ++x) {
            const HueTerms& terms = columns[size_t(x)];
            int c[3];
            for (int i = 0; i < 3; ++i) {
                switch (terms.piece[i]) {
                case 0:
                    // The operations keep the order used in channel16, so that rounding gives the
                    // same bytes.
                    c[i] = to8(qRound((temp1 + span * terms.factor[i]) * 65535));
                    break;
                case 1:
                    c[i] = high;
                    break;
                case 2:
                    c[i] = to8(qRound((temp1 + span * terms.factor[i] * 6.0) * 65535));
                    break;
                default:
                    c[i] = low;
                    break;
                }
            }
            line[x] = qRgba(c[0], c[1], c[2], 255);
        }
    }
    // The image is converted as one run of w * h pixels, which works because rows of a 32-bit
    // QImage have no padding. The black rows are included.
    convertToScreen(reinterpret_cast<QRgb*>(image.bits()), (long long)w * h, screenOf);
    return image;
}

QImage ColorPalette::greyImageOf(const QImage& image)
{
    if (image.isNull())
        return QImage();
    QImage grey(image.size(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The alpha is kept, so the transparent parts between swatches stay transparent in the
            // disabled look.
            const int g = qGray(in[x]);
            out[x] = qRgba(g, g, g, qAlpha(in[x]));
        }
    }
    return grey;
}

void ColorPalette::paintEvent(QPaintEvent*)
{
    // A rebuild happens only after a size change or after a setter has emptied cachedRect;
    // enabling or disabling merely swaps the two finished images.
    if (rect() != cachedRect)
        buildImages();
    const QImage& image = isEnabled() ? colorImage : greyImage;
    QPainter painter(this);
    paintFrame(painter, image);
}

void ColorPalette::paintFrame(QPainter& painter, const QImage& image)
{
    using Zenfa::Style::customColor;
    const int fw = frame.frameWidth;
    const int radius = frame.cornerRadius;
    const int w = width();
    const int h = height();
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;

    if (fw <= 0) {
        if (Zenfa::Style::isModernStyle()) {
            const QPen saved = painter.pen();
            painter.setPen(palette().color(group, QPalette::Midlight));
            const double side = 11.0 * Zenfa::Style::uiScale();
            const int s = roundHalfAwayExactFinite(side, -kSideLimit, kSideLimit, 0);
            const int p = pitch();
            const int c = std::max(columns, 1);
            const int r = std::max(rows, 1);
            // The cells bring their right and bottom lines with them, so only the top and left
            // ones are added here, separately for the first column and for the block beyond the
            // gap. The image moves by one pixel to make room for them.
            painter.drawLine(0, 0, s + 1, 0);
            painter.drawLine(s + 9, 0, 8 + c * p, 0);
            painter.drawLine(0, 0, 0, r * p);
            painter.drawLine(s + 9, 0, s + 9, r * p);
            painter.drawImage(1, 1, image);
            painter.setPen(saved);
        } else {
            painter.drawImage(0, 0, image);
        }
        return;
    }
    if (radius < 0)
        return;

    if (radius == 0) {
        QPen pen(QBrush(frame.frameColor), fw, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        const int half = fw / 2;
        if (frame.bevel) {
            pen.setColor(customColor(Zenfa::Style::ColorPalette1, QColor(0, 0, 0, 100)));
            painter.setPen(pen);
            // Top and left share one colour, right and bottom the other. With a frame of one pixel
            // the lines meet without overlapping, so a translucent colour is not laid twice on a
            // corner.
            painter.drawLine(half, half, w - 2 - half, half);
            painter.drawLine(half, half + 1, half, h - 2 - half);
            pen.setColor(customColor(Zenfa::Style::ColorPalette2, QColor(255, 255, 255, 155)));
            painter.setPen(pen);
            painter.drawLine(w - 1 - half, half, w - 1 - half, h - 1 - half);
            painter.drawLine(half, h - 1 - half, w - 2 - half, h - 1 - half);
        } else {
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // An outline drawn by drawRect reaches one pixel past the rectangle's right and bottom
            // edge, so w - 2 puts it on the last column, w - 1.
            painter.drawRect(QRect(QPoint(half, half), QPoint(w - 2 - half, h - 2 - half)));
        }
        // The inset must equal the margins used by buildImages and pick, or the picked colour
        // would not be the one under the pointer.
        int inset = fw;
        if (frame.innerGap) {
            painter.setPen(QPen(palette().color(group, QPalette::Window), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRect(QPoint(fw, fw), QPoint(w - 2 - fw, h - 2 - fw)));
            inset += 1;
        }
        painter.drawImage(inset, inset, image);
        return;
    }

    painter.setRenderHint(QPainter::Antialiasing, true);
    QBrush imageBrush(image);
    // A texture brush starts at the painter's origin; moving it by the margins puts the image's
    // first pixel at the content's corner. Painting through a brush lets the rounded shape clip
    // the image.
    imageBrush.setTransform(QTransform::fromTranslate(horizontalMargin(), verticalMargin()));
    const int bevel = frame.bevel ? 1 : 0;
    QBrush frameBrush(frame.frameColor);
    if (frame.bevel) {
        painter.setPen(customColor(Zenfa::Style::ColorPaletteInnerFrame, QColor(217, 217, 217)));
        // Exactly one of the rounded shapes carries the image: the innermost when there is a gap,
        // this one for a bevel without a gap, otherwise the frame itself.
        painter.setBrush(frame.innerGap ? QBrush(Qt::NoBrush) : imageBrush);
        painter.drawRoundedRect(QRectF(fw - 0.5, fw + 0.5, w - 2 * fw + 1, h - 2 * fw - 1), radius, radius);
        QLinearGradient gradient(0, 0, 0, h - 1);
        // The middle colour holds between the corners: a radius of 4 at height 40 puts its stops
        // at 0.1 and 0.9. Both are clamped because a gradient accepts positions from 0 to 1 only.
        const double stop = double(radius) / double(h);
        gradient.setColorAt(0, customColor(Zenfa::Style::ColorPaletteGradient0, QColor(119, 119, 119)));
        gradient.setColorAt(std::clamp(stop, 0.0, 1.0),
                            customColor(Zenfa::Style::ColorPaletteGradient1, QColor(185, 185, 185)));
        gradient.setColorAt(std::clamp(1.0 - stop, 0.0, 1.0),
                            customColor(Zenfa::Style::ColorPaletteGradient1, QColor(185, 185, 185)));
        gradient.setColorAt(1, customColor(Zenfa::Style::ColorPaletteGradient2, QColor(Qt::white)));
        frameBrush = QBrush(gradient);
    }
    painter.setPen(QPen(frameBrush, fw, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(frame.innerGap || frame.bevel ? QBrush(Qt::NoBrush) : imageBrush);
    // Half the width on each side keeps the whole stroke inside the widget.
    painter.drawRoundedRect(QRectF(fw / 2.0, fw / 2.0, w - fw, h - fw), radius, radius);
    if (frame.innerGap) {
        painter.setBrush(imageBrush);
        painter.setPen(customColor(Zenfa::Style::ColorPaletteDelimiter, QColor(Qt::white)));
        painter.drawRoundedRect(
            QRectF(fw + 0.5, fw + bevel + 0.5, w - 2 * fw - 1, h - 2 * fw - 2 * bevel - 1), radius, radius);
    }
}

// Takes a point relative to the content, with the margins already removed, and leaves color
// untouched when it returns false.
bool ColorPalette::colorAt(QPoint point, ColorExchange& color) const
{
    const int x = point.x();
    const int y = point.y();
    if (!swatches) {
        const int w = width() - 2 * horizontalMargin();
        const int h = height() - 2 * verticalMargin();
        if (x < 0 || y < 0 || x >= w || y >= h)
            return false;
        color = ColorExchange(spectrumColor(x, y, w, h, lightnessMargin));
        return true;
    }
    const int p = pitch();
    // Below the last row lie only the frame's pixels: no slot, shown or not, is picked there.
    if (y < 0 || y >= (long long)rows * p)
        return false;
    int column = 0;
    if (Zenfa::Style::isModernStyle()) {
        if (x >= 0 && x < p)
            column = 0;
        else if (x >= cell + 9 && x < (long long)p * columns + 8)
            column = (x - 8) / p;
        else
            return false;
    } else {
        if (x < 0 || x >= (long long)p * columns)
            return false;
        column = x / p;
    }
    const long long index = (long long)(y / p) * columns + column;
    // The last row may be partly filled, and a requested grid may exceed the list; such slots pick
    // nothing.
    if (index >= (long long)swatches->size())
        return false;
    color = (*swatches)[size_t(index)].color;
    return true;
}

bool ColorPalette::pick(QPoint at, ColorExchange& color) const
{
    const int hm = horizontalMargin();
    const int vm = verticalMargin();
    if (at.x() < hm || at.y() < vm || at.x() > width() - 1 - hm || at.y() > height() - 1 - vm)
        return false;
    return colorAt(at - QPoint(hm, vm), color);
}

void ColorPalette::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    ColorExchange color;
    // A press on the frame or an empty slot keeps the earlier colour and sends no signal.
    if (pick(event->pos(), color)) {
        current = color;
        emit colorSelected(current);
    }
}

void ColorPalette::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    // Swatches answer to presses only. The spectrum reports the colour under the pointer and, with
    // the left button down, selects it continuously.
    if (!isEnabled() || swatches)
        return;
    ColorExchange color;
    if (!pick(event->pos(), color))
        return;
    emit colorHoverEnter(color);
    if (event->buttons() & Qt::LeftButton) {
        current = color;
        emit colorSelected(current);
    }
}

void ColorPalette::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // Sends the last colour that was hit, not the one under the pointer, so a drag that ends
    // outside still finishes with its last selection.
    if (isEnabled() && event->button() == Qt::LeftButton)
        emit colorFinished(current);
}

void ColorPalette::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    if (isEnabled())
        setCursor(cursor);
}

void ColorPalette::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!isEnabled())
        return;
    unsetCursor();
    emit colorHoverLeave();
}

} // namespace Zenfa::GUI
