#include "product/LightDir.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// The disc of the widget's current rectangle: R half the shorter side, k the half-length of the
// marker's arms, r the radius of the drawn sphere, which leaves room for the arms.
struct Disc {
    int side = 0;
    double R = 0.0;
    int k = 0;
    double r = 0.0;
};

Disc discOf(const QWidget& widget)
{
    Disc disc;
    disc.side = std::min(widget.width(), widget.height());
    disc.R = disc.side / 2.0;
    disc.k = std::max(3, qRound(disc.R / 12.0));
    disc.r = disc.R - (disc.k + 2);
    return disc;
}

double lengthOf(const QPointF& v)
{
    return std::sqrt(v.x() * v.x() + v.y() * v.y());
}

} // namespace

LightDir::LightDir(QWidget* parent) : QFrame(parent) {}

void LightDir::setValue(QPointF vector)
{
    if (vector.x() * vector.x() + vector.y() * vector.y() > 1.0)
        vector /= lengthOf(vector);
    store(vector);
}

void LightDir::store(const QPointF& vector)
{
    if (vector.x() == light.x() && vector.y() == light.y())
        return;
    light = vector;
    update();
    emit focusShifted(light);
}

void LightDir::pointAt(const QPointF& position)
{
    const Disc disc = discOf(*this);
    // Too small a widget has no sphere to point at.
    if (!(disc.r > 0.0))
        return;
    // The halves are real here while painting divides them as integers: on even sizes the
    // pointer's centre lies half a pixel right of and below the painted one.
    const QPointF p(qRound(position.x()) - (width() - 1) / 2.0, qRound(position.y()) - (height() - 1) / 2.0);
    QPointF v = p / std::max(disc.r, lengthOf(p));
    if (v.x() * v.x() + v.y() * v.y() > 1.0)
        v /= lengthOf(v);
    store(v);
}

void LightDir::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pointAt(event->localPos());
}

void LightDir::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        pointAt(event->localPos());
}

void LightDir::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit valueChanged(light);
}

void LightDir::paintEvent(QPaintEvent*)
{
    const Disc disc = discOf(*this);
    if (disc.R <= 0.0 || disc.r <= 0.0)
        return;
    const double r = disc.r;
    const float rf = static_cast<float>(r);

    QImage sphere(disc.side, disc.side, QImage::Format_ARGB32);
    sphere.fill(0);
    const float c = disc.side / 2.0f;
    const double lx = light.x();
    const double ly = light.y();
    const double lz = std::sqrt(std::max(0.0, 1.0 - lx * lx - ly * ly));
    for (int j = 0; j < disc.side; ++j) {
        QRgb* row = reinterpret_cast<QRgb*>(sphere.scanLine(j));
        const float dy = j + 0.5f - c;
        for (int i = 0; i < disc.side; ++i) {
            const float dx = i + 0.5f - c;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d >= r + 0.5)
                continue;
            const double nx = dx / r;
            const double ny = dy / r;
            const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
            const double s = 0.8 * (nx * lx + ny * ly + nz * lz);
            const int g = std::clamp(qRound(std::max(s + 0.2, 0.2) * 255.0), 0, 255);
            // The rim is antialiased by coverage.
            const int alpha = d <= r - 0.5 ? 255 : std::clamp(qRound((rf + 0.5f - d) * 255.0f), 0, 255);
            row[i] = qRgba(g, g, g, alpha);
        }
    }

    QPainter painter(this);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    const int cx = (width() - 1) / 2;
    const int cy = (height() - 1) / 2;
    painter.drawImage(QPoint(qRound(cx - c), qRound(cy - c)), sphere);

    QPen pen(QColor(50, 50, 50), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    const double px = cx + lx * r;
    const double py = cy + ly * r;
    const int k = disc.k;
    painter.drawLine(static_cast<int>(px - k), static_cast<int>(py), static_cast<int>(px + k),
                     static_cast<int>(py));
    painter.drawLine(static_cast<int>(px), static_cast<int>(py - k), static_cast<int>(px),
                     static_cast<int>(py + k));
}
