// The viewport's caption: an image decoration owned by the viewport, rendered when its text or
// look changes and moved when the alignment or the viewport's rectangle changes.

#include "display/ViewportCaption.h"

#include "display/FastViewport.h"
#include "frame/RoundHalfAway.h"
#include "imagebridge/PlaneImageConversion.h"
#include "pixels/PixelPlane.h"
#include "pixels/RecursiveGaussian.h"
#include "stylecolors/CustomColor.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <cstdint>
#include <vector>

namespace Zenfa::GPU {

namespace {

// The custom colour role of the caption text.
constexpr int CaptionColorRole = 33;
constexpr int CaptionShape = 1;

// Where a caption of the given extent starts along one axis of the viewport: the margin in from
// the near or the far end, or centred (on the whole half of the span) when aligned to neither.
double alignedStart(bool nearEnd, bool farEnd, int margin, int span, double extent)
{
    if (nearEnd)
        return margin;
    if (farEnd)
        return double(span - margin) - extent;
    return double(span / 2) - extent / 2;
}

} // namespace

CaptionStyle::CaptionStyle() : color(Style::customColor(CaptionColorRole, QColor(255, 255, 255, 160)))
{
    font.setFamily(QStringLiteral("Verdana"));
    font.setWeight(QFont::Bold);
    font.setPixelSize(30);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferQuality | QFont::PreferAntialias));
}

QImage RenderCaptionImage(const QString& text, const CaptionStyle& style)
{
    const QFontMetrics metrics(style.font);
    const QSize measured = metrics.size(0, text);
    if (measured.width() <= 0 || measured.height() <= 0)
        return QImage();
    QImage image(measured.width() + 4, measured.height() + 4, QImage::Format_ARGB32);
    if (image.isNull())
        return QImage();
    image.fill(0);
    QColor pen = style.color;
    pen.setAlphaF(1.0);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setRenderHint(QPainter::Antialiasing, true); // the high-quality hint of older toolkits
        painter.setFont(style.font);
        painter.setPen(pen);
        painter.drawText(QPointF(2.0, metrics.ascent() + 2), text);
    }

    const int w = image.width();
    const int h = image.height();
    std::vector<std::uint8_t> shadow(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            shadow[std::size_t(y) * std::size_t(w) + std::size_t(x)] = std::uint8_t(qAlpha(row[x]));
    }
    const bool enable = true;
    std::vector<float> work(std::size_t(w) * std::size_t(h));
    DataStorage::separableGaussianBlur(w, h, shadow.data(), w, shadow.data(), w, CaptionShadowSigma, enable,
                                       work.data(), nullptr);

    // The text over a black shadow, source over: a = ta + sa (1 - ta), c = tc ta / a.
    const double r = pen.redF(), g = pen.greenF(), b = pen.blueF();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const std::uint8_t s = shadow[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            if (s == 0)
                continue;
            const double ta = qAlpha(row[x]) / 255.0;
            const double sa = s / 255.0;
            const double a = ta + sa * (1.0 - ta);
            const double k = a > 0.0 ? ta / a : 0.0;
            row[x] =
                qRgba(roundHalfAway<std::uint8_t>(r * k * 255.0), roundHalfAway<std::uint8_t>(g * k * 255.0),
                      roundHalfAway<std::uint8_t>(b * k * 255.0), roundHalfAway<std::uint8_t>(a * 255.0));
        }
    }
    return image;
}

void FastViewport::initCaption()
{
    // The caption is one image shape; its picture is also kept in captionPlane.
    caption.Init(2, false, 1, 1.0f);
    caption.AddImage(DataStorage::PixelPlane(), IRect(), DPoint(0, 0), true, CaptionShape);
    caption.UpdateBounds();
}

void FastViewport::SetCaption(const QString& text)
{
    // A null and an empty text differ: only the null one hides the caption for good.
    if (text == captionText && text.isNull() == captionText.isNull())
        return;
    captionText = text;
    RenderCaption();
    PlaceCaption();
}

void FastViewport::SetCaptionStyle(const CaptionStyle& style)
{
    if (style == captionStyle)
        return;
    CaptionStyle placedOnly = captionStyle;
    placedOnly.alignment = style.alignment;
    const bool onlyAlignment = placedOnly == style;
    captionStyle = style;
    if (captionText.isNull())
        return;
    if (!onlyAlignment)
        RenderCaption();
    PlaceCaption();
}

void FastViewport::RenderCaption()
{
    if (captionText.isNull()) {
        caption.SetVisible(false);
        return;
    }
    const QImage image = RenderCaptionImage(captionText, captionStyle);
    if (image.isNull()) {
        caption.SetVisible(false);
        return;
    }
    ++captionRenders;
    DataStorage::PixelPlane plane;
    pixelPlaneFromQImage(plane, image, false, true);
    caption.BeginUpdate();
    caption.SetShapeOpacity(CaptionShape, float(captionStyle.color.alphaF()));
    captionPlane = plane;
    caption.SetImage(CaptionShape, plane, IRect(0, 0, plane.width(), plane.height()), DPoint(0, 0));
    caption.EndUpdate();
    if (!IsConnected(&caption))
        Connect(&caption, 1, nullptr);
    caption.SetVisible(true);
}

DRect FastViewport::captionBounds() const
{
    const DRect shapes = caption.ShapeBounds();
    if (!shapes.isEmpty())
        return shapes;
    return DRect(0, 0, captionPlane.width(), captionPlane.height());
}

void FastViewport::PlaceCaption()
{
    if (!(caption.Flags() & Decoration::Visible))
        return;
    const DRect bounds = captionBounds();
    const double cw = bounds.x2 - bounds.x1;
    const double ch = bounds.y2 - bounds.y1;
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    const int a = captionStyle.alignment;
    const double x = alignedStart(a & Qt::AlignLeft, a & Qt::AlignRight, captionStyle.marginX, w, cw);
    const double y = alignedStart(a & Qt::AlignTop, a & Qt::AlignBottom, captionStyle.marginY, h, ch);
    caption.SetTransform(DAffineTransform(1, 0, 0, 0, 1, 0, x, y, 1));
}

} // namespace Zenfa::GPU
