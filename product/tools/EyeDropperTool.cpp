/*
 * Samples the image around the pointer, paints the result as a ring-shaped loupe and turns a click
 * into a colour. MouseEnter and MouseMove lead to SampleAt, which copies a window of pixels, lets
 * SampleWindow fill pointColor, averages and neighbours, and then calls DrawLoupe. A press just
 * arms the tool; the release reports pointColor, which PickFromLoupe has replaced first when
 * loupeMode is on. pixelBuffer serves both sampling and drawing, so sampling must be finished
 * before DrawLoupe starts. An alpha of 0 stands for "no colour here".
 */
#include "product/tools/EyeDropperTool.h"

#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "document/DocumentData.h"
#include "frame/RoundHalfAway.h"
#include "imagebridge/ImageBridge.h"
#include "pixels/DataPyramid.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane_data.h"
#include "product/tools/HslToRgb.h"
#include "view/ImageWindow.h"
#include "workimages/DataUtils.h"
#include "workspace/WorkSpace.h"

#include <QCursor>
#include <QImage>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zenfa {

using DataStorage::ColorExchange;
using DataStorage::PixelFormat;

constexpr int EyeDropperTool::WindowHalves[AverageCount];
// The index is also the sector number on the loupe's inner ring, in both DrawLoupe and
// PickFromLoupe, so reordering moves the colours on screen.
const IPoint EyeDropperTool::NeighbourOffsets[NeighbourCount] = {{0, -1}, {1, -1}, {1, 0},
                                                                 {0, 1},  {-1, 1}, {-1, 0}};

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2.0f;
// pi / 12 in single precision: the 15-degree sectors of the lower-right quadrant.
constexpr float kSector = 0.2617994f;
constexpr int kCentre = EyeDropperTool::LoupeSide / 2;
constexpr double kAnchor = EyeDropperTool::LoupeSide / 2.0;
constexpr DataStorage::ChannelSet kLoupeChannels = 0x201C;
const QColor kGrey(136, 136, 136);

// A colour without an alpha component counts as not transparent, and setAlpha leaves such a colour
// unchanged.
bool transparent(const ColorExchange& c)
{
    const int a = c.alphaIndex();
    return a >= 0 && c.component(a) == 0.0f;
}

void setAlpha(ColorExchange& c, float alpha)
{
    const int a = c.alphaIndex();
    if (a >= 0)
        c.setComponent(a, alpha);
}

ColorExchange rgb(int r, int g, int b)
{
    return ColorExchange(QColor(r, g, b));
}

struct Hsl {
    float h = 0.0f, s = 0.0f, l = 0.0f;
};

// Hue, saturation and lightness come out in 0..1. For example red 1, green 0.5, blue 0 gives l =
// 0.5, s = 1 and h = 0.5 / 6 = 0.083, which is 30 degrees.
Hsl hslOf(const QColor& c)
{
    const float r = float(c.redF()), g = float(c.greenF()), b = float(c.blueF());
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    Hsl out;
    out.l = (mx + mn) / 2.0f;
    // Greys keep h = s = 0; this also keeps the divisions below away from a zero span.
    if (mx - mn <= 1e-5f)
        return out;
    const float span = mx - mn;
    out.s = out.l < 0.5f ? span / (mx + mn) : span / (2.0f - mx - mn);
    if (r == mx)
        out.h = ((g - b) / span) / 6.0f;
    else if (g == mx)
        out.h = ((b - r) / span + 2.0f) / 6.0f;
    else
        out.h = ((r - g) / span + 4.0f) / 6.0f;
    if (out.h < 0.0f)
        out.h += 1.0f;
    return out;
}

// The lightness ring at angle a: from l + 0.2 at a = 0 to l - 0.2 at a = -pi.
RgbF gradientAt(const Hsl& hsl, float a)
{
    // The limits are clamped before mixing, so a very light or dark colour shifts the middle: with
    // l = 0.9 the range is 0.7 to 1.0, and a = -pi / 2 gives 0.85 instead of 0.9.
    const float lo = std::max(0.0f, hsl.l - 0.2f), hi = std::min(1.0f, hsl.l + 0.2f);
    const float t = a / -kPi;
    return hslToRgb(hsl.h, hsl.s, t * lo + (1.0f - t) * hi);
}

// Reads one channel value as a float: integers are scaled to 0..1, floating-point values pass
// through and may lie outside it. The wider types are copied with memcpy because the byte pointer
// need not be aligned for them.
template <class E> float unitValue(const std::uint8_t* p);
template <> float unitValue<std::uint8_t>(const std::uint8_t* p)
{
    return float(*p) / 255.0f;
}
template <> float unitValue<std::uint16_t>(const std::uint8_t* p)
{
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return float(v) / 65535.0f;
}
template <> float unitValue<float>(const std::uint8_t* p)
{
    float v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <> float unitValue<double>(const std::uint8_t* p)
{
    double v;
    std::memcpy(&v, p, sizeof v);
    return float(v);
}

// Channel 13 is the alpha here. Without it each pixel is opaque, and a non-zero alpha counts as
// fully opaque, so translucent pixels enter the averages unweighted.
template <class E> bool opaqueAt(const std::uint8_t* pixel, const PixelFormat& layout)
{
    const std::uint32_t k = layout.index(13);
    if (k == PixelFormat::NoIndex)
        return true;
    return unitValue<E>(pixel + layout.offset(k)) != 0.0f;
}

} // namespace

EyeDropperTool::EyeDropperTool(QObject* parent)
    : MyAbstractTool(parent), cursor(DataStorage::loadCursor("EyeDrop_32x32.png", 2, 15)),
      pointColor(ColorExchange::KindRGB), loupeBaseColor(ColorExchange::KindRGB),
      lastPickedColor(rgb(136, 136, 136))
{
    for (ColorExchange& c : averages)
        c = ColorExchange(ColorExchange::KindRGB);
    for (ColorExchange& c : neighbours)
        c = ColorExchange(ColorExchange::KindRGB);
    for (ColorExchange* c : {&pointColor, &loupeBaseColor})
        *c = ColorExchange(ColorExchange::KindRGB);

    const DAffineTransform kept = loupe.Transform();
    loupe.Init(2, true, 4, 1.0f);
    loupeImage = DataStorage::PixelPlane(kLoupeChannels, -1, ISize(LoupeSide, LoupeSide), {});
    loupe.AddImage(loupeImage, IRect(0, 0, LoupeSide, LoupeSide), DPoint(kAnchor, kAnchor), true, 1);
    QImage frame(":/cursors/EyeDrop_frame.png");
    // ARGB32 is stored as blue, green, red, alpha bytes on little-endian machines, which is the
    // order bgra8 names below.
    frame = frame.convertToFormat(QImage::Format_ARGB32);
    DataStorage::PixelPlane framePlane(PixelFormat::bgra8(), ISize(frame.width(), frame.height()), {});
    if (!frame.isNull())
        DataStorage::tSetData(framePlane, IRect(0, 0, frame.width(), frame.height()), frame.constBits(),
                              unsigned(frame.bytesPerLine()), PixelFormat::bgra8());
    loupe.AddImage(framePlane, IRect(0, 0, frame.width(), frame.height()),
                   DPoint(frame.width() / 2.0, frame.height() / 2.0), true, 2);
    loupe.SetDrawMode(9);
    const DPoint dot(0.0, 0.0);
    loupe.AddDots(&dot, 1, true, 3);
    loupe.AddPie(DPoint(0.0, 0.0), false, true, 4, 5.28, 1.0, 0.0, 2.0 * M_PI);
    const DPoint arms[8] = {{-8.5, 0}, {-5.5, 0}, {5.5, 0}, {8.5, 0},
                            {0, -8.5}, {0, -5.5}, {0, 5.5}, {0, 8.5}};
    loupe.AddLines(arms, 8, true, 5);
    loupe.UpdateBounds();
    loupe.SetTransform(kept);
    loupe.SetVisible(false);
}

EyeDropperTool::~EyeDropperTool()
{
    qWarning("~EyeDropperTool() exec\n");
    // The viewport was given the address of the loupe member, so it has to let go before that
    // member is destroyed.
    disconnectLoupe();
}

void EyeDropperTool::SetDataUtils(DataUtils* o)
{
    owner = o;
}

void EyeDropperTool::setAllTransparent()
{
    setAlpha(pointColor, 0.0f);
    for (ColorExchange& c : averages)
        setAlpha(c, 0.0f);
    for (ColorExchange& c : neighbours)
        setAlpha(c, 0.0f);
}

IPoint EyeDropperTool::cursorInViewport(const GPU::FastViewport& v) const
{
    const QPoint g = QCursor::pos();
    return v.MapFromGlobal(IPoint(g.x(), g.y()));
}

IPoint EyeDropperTool::imagePoint(const IPoint& p) const
{
    if (!viewport)
        return IPoint();
    const DPoint i = viewport->ViewportToImageF(DPoint(p.x, p.y));
    return IPoint(int(i.x), int(i.y));
}

// A pure translation; PickFromLoupe reads the same offsets back from m31 and m32 as the loupe's
// centre.
void EyeDropperTool::moveLoupe(const IPoint& p)
{
    loupe.SetTransform(DAffineTransform(1, 0, 0, 0, 1, 0, p.x, p.y, 1));
}

void EyeDropperTool::disconnectLoupe()
{
    if (viewport && viewport->IsConnected(&loupe))
        viewport->Disconnect(&loupe);
}

// Prepares blank colours in the document's own format, so that SampleWindow can store components
// by channel id without converting. loupeBaseColor and lastPickedColor are kept from earlier use.
void EyeDropperTool::Activate(DataView::ImageWindow* window)
{
    MyAbstractTool::Activate(window);
    Document::WorkSpace* ws = owner ? owner->workspace() : nullptr;
    if (ws && ws->Document()) {
        const Document::DocumentData& doc = *ws->Document();
        const PixelFormat format(doc.Channels(), doc.DataType());
        const std::vector<std::uint8_t> zeros(std::max<std::uint32_t>(format.pixelSize(), 1u), 0);
        const ColorExchange blank(format, doc.Profile(), zeros.data());
        pointColor = blank;
        for (ColorExchange& c : averages)
            c = blank;
        for (ColorExchange& c : neighbours)
            c = blank;
    }
    pressed = false;
    GPU::FastViewport* v = GetActiveViewport();
    if (v) {
        // The pointer may already be over the viewport, where no enter event need follow, so the
        // entry is made by hand.
        IPoint p = cursorInViewport(*v);
        const QRect r = v->GetRect();
        if (r.contains(p.x, p.y))
            MouseEnter(p);
    }
}

// The loupe is disconnected while viewport is still set. loupeMode has to be cleared for the next
// activation, as MouseEnter returns at once while it is on.
void EyeDropperTool::Deactivate()
{
    disconnectLoupe();
    viewport = nullptr;
    loupeMode = false;
    MyAbstractTool::Deactivate();
}

void EyeDropperTool::MouseEnter(IPoint& point)
{
    if (loupeMode)
        return;
    GPU::FastViewport* v = GetActiveViewport();
    if (!v)
        return;
    if (viewport != v)
        disconnectLoupe();
    if (!v->IsConnected(&loupe))
        v->Connect(&loupe, 1, nullptr);
    // Set before UpdateCursor, which needs the viewport to sample under the pointer.
    viewport = v;
    UpdateCursor(0);
    moveLoupe(point);
}

void EyeDropperTool::MouseLeave(IPoint&)
{
    if (loupeMode)
        return;
    UpdateCursor(2);
    disconnectLoupe();
    viewport = nullptr;
}

// Mode 0 samples at the pointer and shows the loupe, provided the tool owns the pointer; mode 1
// shows it without sampling; 2 and above hide it and bring the normal cursor back.
void EyeDropperTool::UpdateCursor(int mode)
{
    if (mode == 0 && !OwnsPointer())
        return;
    GPU::GPUWidget* gpu = GetWindow() ? GetWindow()->GetGPUWidget() : nullptr;
    if (!gpu)
        return;
    if (mode >= 2) {
        loupe.SetVisible(false);
        gpu->RestoreCursor();
        return;
    }
    if (mode == 0 && viewport)
        SampleAt(imagePoint(cursorInViewport(*viewport)));
    gpu->HideCursor();
    loupe.SetVisible(true);
}

void EyeDropperTool::MouseMove(IPoint& point, Qt::MouseButtons, Qt::KeyboardModifiers, bool* accepted,
                               std::int64_t, DataView::PenState*)
{
    if (!viewport)
        return;
    *accepted = true;
    if (loupeMode)
        return;
    moveLoupe(point);
    const IPoint p = imagePoint(point);
    // When zoomed in, several moves fall on one image pixel; the loupe follows each of them, but
    // the pixels are read again just when the image point changes.
    if (!(p == lastSampled))
        SampleAt(p);
}

void EyeDropperTool::MousePress(IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
                                bool* accepted, std::int64_t, DataView::PenState*)
{
    if (button != Qt::LeftButton || !viewport)
        return;
    const ISize size = viewport->GetBaseImageSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    pressed = true;
    *accepted = true;
}

// Qt sends a double click in place of the second press, so without this the second release would
// find pressed false and pick nothing.
void EyeDropperTool::MouseDoubleClick(IPoint& point, Qt::MouseButtons buttons,
                                      Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool* accepted,
                                      std::int64_t time, DataView::PenState* pen)
{
    MousePress(point, buttons, modifiers, button, accepted, time, pen);
}

void EyeDropperTool::MouseRelease(IPoint& point, Qt::MouseButtons, Qt::KeyboardModifiers,
                                  Qt::MouseButton button, bool* accepted, std::int64_t, DataView::PenState*)
{
    if (button != Qt::LeftButton || !pressed)
        return;
    *accepted = true;
    pressed = false;
    if (loupeMode)
        PickFromLoupe(point);
    // No pixel or ring was hit: no signal is sent and the last picked colour stays.
    if (transparent(pointColor))
        return;
    lastPickedColor = pointColor;
    // The redraw below builds the rings from the new colour, so later ring clicks must start from
    // it too.
    if (loupeMode)
        loupeBaseColor = pointColor;
    DrawLoupe();
    emit colorSelected(pointColor.toQColor());
}

// Freezes the loupe and shows a real pointer for aiming at the rings. Auto-repeat is ignored, or
// holding Control would keep overwriting loupeBaseColor, even with the transparent colour left by
// a click that missed the rings.
void EyeDropperTool::KeyPress(int key, Qt::KeyboardModifiers, bool autoRepeat, bool* accepted, std::int64_t)
{
    if (key != Qt::Key_Control || autoRepeat || !viewport)
        return;
    *accepted = true;
    loupeMode = true;
    loupeBaseColor = pointColor;
    viewport->SetCursor(cursor);
    loupe.SetVisible(true);
}

void EyeDropperTool::KeyRelease(int key, Qt::KeyboardModifiers, bool autoRepeat, bool* accepted, std::int64_t)
{
    if (key != Qt::Key_Control || autoRepeat || !viewport || !loupeMode)
        return;
    *accepted = true;
    // Cleared first, because MouseEnter and MouseLeave return at once in loupe mode. One of them
    // then catches up with where the pointer went meanwhile: entering again samples and moves the
    // loupe there, leaving hides it.
    loupeMode = false;
    GPU::GPUWidget* gpu = viewport->GetGPUWidget();
    const QPoint local = gpu ? gpu->mapFromGlobal(QCursor::pos()) : QPoint(-1, -1);
    if (gpu && gpu->rect().contains(local)) {
        IPoint p = cursorInViewport(*viewport);
        MouseEnter(p);
    } else {
        IPoint none;
        MouseLeave(none);
    }
}

void EyeDropperTool::SampleAt(const IPoint& p)
{
    Document::WorkSpace* ws = owner ? owner->workspace() : nullptr;
    if (!ws || !ws->Document() || !viewport)
        return;
    // Recorded ahead of the later checks, so MouseMove does not retry the same point.
    lastSampled = p;
    const ISize docSize = ws->Document()->Size();
    const IRect doc(0, 0, docSize.width, docSize.height);
    const int big = WindowHalves[AverageCount - 1];
    // At most 101 x 101 pixels, cut to the document. With p.x = -10 columns 0 to 40 remain, so the
    // averages with half sides 15, 25 and 50 can still get pixels while the point colour stays
    // transparent.
    const IRect window = IRect(p.x - big, p.y - big, p.x + big + 1, p.y + big + 1).intersected(doc);
    if (window.isEmpty()) {
        if (outside)
            return;
        outside = true;
        setAllTransparent();
        DrawLoupe();
        return;
    }
    outside = false;
    DataStorage::DataPyramid* source =
        viewport == GetMasterViewport() ? ws->ImagePyramid(2) : (owner ? &owner->pyramid() : nullptr);
    if (!source || source->levelCount() == 0)
        return;
    const DataStorage::PyramidLevel& base = source->level(0);
    const PixelFormat layout = base.pixelFormat(0x1FFFE);
    if (layout.count() == 0)
        return;
    pixelBuffer.assign(std::size_t(window.width()) * std::size_t(window.height()) * layout.pixelSize(), 0);
    base.getData(window, pixelBuffer.data(), 0, layout);
    // The first channel's type picks the element type for the whole pixel, so SampleWindow reads
    // all channels as that one type.
    switch (layout.type(0)) {
    case -1:
        SampleWindow<std::uint8_t>(pixelBuffer.data(), layout, window, p);
        break;
    case -2:
        SampleWindow<std::uint16_t>(pixelBuffer.data(), layout, window, p);
        break;
    case -3:
        SampleWindow<float>(pixelBuffer.data(), layout, window, p);
        break;
    case -4:
        SampleWindow<double>(pixelBuffer.data(), layout, window, p);
        break;
    default:
        setAllTransparent();
        break;
    }
    DrawLoupe();
}

// Fills the sampled colours from tightly packed rows of the given window. A colour that gets no
// opaque pixel keeps alpha 0 from the reset; one that does get a pixel has its alpha set to 1.
template <class E>
void EyeDropperTool::SampleWindow(const std::uint8_t* pixels, const PixelFormat& layout, const IRect& window,
                                  const IPoint& p)
{
    setAllTransparent();
    const std::size_t pixelSize = layout.pixelSize();
    const std::size_t rowBytes = std::size_t(window.width()) * pixelSize;
    auto pixelAt = [&](int x, int y) {
        return pixels + std::size_t(y - window.top) * rowBytes + std::size_t(x - window.left) * pixelSize;
    };
    IRect windows[AverageCount];
    for (int k = 0; k < AverageCount; ++k) {
        const int h = WindowHalves[k];
        // The windows are nested, so one pass over the largest serves all six. At p = (0, 0) the
        // smallest shrinks from 3 x 3 to 2 x 2, and with four opaque pixels its sum is divided by
        // 4.
        windows[k] = IRect(p.x - h, p.y - h, p.x + h + 1, p.y + h + 1).intersected(window);
    }
    const PixelFormat colourFormat = averages[0].pixelFormat();
    for (std::uint32_t e = 0; e < layout.count(); ++e) {
        const std::uint32_t id = layout.channelId(e);
        if (id < 1 || id > 12)
            continue;
        const std::uint32_t offset = layout.offset(e);
        double sums[AverageCount] = {};
        int counts[AverageCount] = {};
        for (int y = window.top; y < window.bottom; ++y)
            for (int x = window.left; x < window.right; ++x) {
                const std::uint8_t* px = pixelAt(x, y);
                if (!opaqueAt<E>(px, layout))
                    continue;
                const float v = unitValue<E>(px + offset);
                for (int k = 0; k < AverageCount; ++k)
                    if (windows[k].contains(IPoint(x, y))) {
                        sums[k] += v;
                        ++counts[k];
                    }
            }
        const std::uint32_t component = colourFormat.index(id);
        for (int k = 0; k < AverageCount; ++k) {
            // No opaque pixel in this window: skipping avoids a division by zero and leaves the
            // average transparent.
            if (counts[k] == 0)
                continue;
            if (component != PixelFormat::NoIndex)
                averages[k].setComponent(int(component), float(sums[k] / counts[k]));
            setAlpha(averages[k], 1.0f);
        }
    }
    // Stores a single pixel without averaging. Outside the document or on a transparent pixel the
    // colour keeps alpha 0.
    auto takePixel = [&](ColorExchange& colour, const IPoint& q) {
        if (!window.contains(q))
            return;
        const std::uint8_t* px = pixelAt(q.x, q.y);
        if (!opaqueAt<E>(px, layout))
            return;
        setAlpha(colour, 1.0f);
        const PixelFormat own = colour.pixelFormat();
        for (std::uint32_t e = 0; e < layout.count(); ++e) {
            const std::uint32_t id = layout.channelId(e);
            const std::uint32_t component = own.index(id);
            if (id >= 1 && id <= 12 && component != PixelFormat::NoIndex)
                colour.setComponent(int(component), unitValue<E>(px + layout.offset(e)));
        }
    };
    takePixel(pointColor, p);
    for (int k = 0; k < NeighbourCount; ++k)
        takePixel(neighbours[k], p + NeighbourOffsets[k]);
}

// Paints two rings, at distances 34 to 48 and 48 to 60 from the centre; the code compares their
// squares 1156, 2304 and 3600. y grows downwards, so angles 0 to pi / 2 are the lower right, with
// the six neighbours inside and the six averages outside. The upper half has the last picked
// colour on the left and the point colour on the right, with the gradient around them; the lower
// left stays blank.
void EyeDropperTool::DrawLoupe()
{
    QColor P = pointColor.toQColor(), L = lastPickedColor.toQColor();
    // A transparent last pick borrows the point colour first; grey is the fallback when that is
    // transparent too.
    if (L.alpha() == 0)
        L = P;
    if (P.alpha() == 0)
        P = kGrey;
    if (L.alpha() == 0)
        L = kGrey;
    QColor A[AverageCount], N[NeighbourCount];
    for (int k = 0; k < AverageCount; ++k) {
        A[k] = averages[k].toQColor();
        if (A[k].alpha() == 0)
            A[k] = kGrey;
    }
    for (int k = 0; k < NeighbourCount; ++k) {
        N[k] = neighbours[k].toQColor();
        if (N[k].alpha() == 0)
            N[k] = kGrey;
    }
    const Hsl hsl = hslOf(P);
    constexpr int side = LoupeSide;
    pixelBuffer.assign(std::size_t(side * side * 4), 0);
    for (int row = 0; row < side; ++row)
        for (int col = 0; col < side; ++col) {
            const int x = col - kCentre, y = row - kCentre;
            const int d2 = x * x + y * y;
            const float a = std::atan2(float(y), float(x));
            const bool quadrant = x != 0 && y != 0;
            if ((quadrant && a > kHalfPi) || d2 < 1156 || d2 > 3600)
                continue;
            // Column offset 50 and row offset 20 give d2 = 2900 and a = 0.38, so k = int(1.45) = 1
            // and the 5 x 5 average is painted. For negative angles k is not used.
            const int k = std::min(5, int(a / kSector));
            std::uint8_t rgbBytes[3];
            auto put = [&](const QColor& c) {
                rgbBytes[0] = std::uint8_t(c.red());
                rgbBytes[1] = std::uint8_t(c.green());
                rgbBytes[2] = std::uint8_t(c.blue());
            };
            if (d2 <= 2304) {
                if (a <= -kHalfPi)
                    put(L);
                else if (quadrant && a >= 0.0f)
                    put(N[k]);
                else
                    put(P);
            } else if (quadrant && a >= 0.0f) {
                put(A[k]);
            } else {
                const RgbF g = gradientAt(hsl, a);
                rgbBytes[0] = std::uint8_t(roundHalfAway<int>(g.r * 255.0f));
                rgbBytes[1] = std::uint8_t(roundHalfAway<int>(g.g * 255.0f));
                rgbBytes[2] = std::uint8_t(roundHalfAway<int>(g.b * 255.0f));
            }
            std::uint8_t* out = pixelBuffer.data() + std::size_t(row * side + col) * 4;
            out[0] = rgbBytes[0];
            out[1] = rgbBytes[1];
            out[2] = rgbBytes[2];
            out[3] = 255;
        }
    const PixelFormat format(kLoupeChannels, -1);
    DataStorage::PixelPlane plane(format, ISize(side, side), {});
    DataStorage::tSetData(plane, IRect(0, 0, side, side), pixelBuffer.data(), unsigned(side * 4), format);
    loupeImage = plane;
    loupe.BeginUpdate();
    loupe.SetImage(1, loupeImage, IRect(0, 0, side, side), DPoint(kAnchor, kAnchor));
    loupe.EndUpdate();
}

// Repeats DrawLoupe's geometry on the click's offset from the loupe centre, so ring radii and
// sectors must be changed in both.
void EyeDropperTool::PickFromLoupe(const IPoint& q)
{
    // Cleared up front so that a miss reads as transparent. loupeBaseColor still holds the colour
    // the rings were built from, which is why the branches below use it and not pointColor.
    setAlpha(pointColor, 0.0f);
    const DAffineTransform& t = loupe.Transform();
    const float dx = float(q.x - t.m31), dy = float(q.y - t.m32);
    const float a = std::atan2(dy, dx);
    const float d = std::sqrt(dx * dx + dy * dy);
    const int k = std::max(0, std::min(5, int(a / kSector)));
    // Offsets under one pixel count as lying on the axis, like an x or y of 0 in the drawing.
    const bool quadrant = int(dx) != 0 && int(dy) != 0 && a >= 0.0f;
    if (a >= kHalfPi || d < 34.0f || d >= 60.0f)
        return;
    if (d < 48.0f) {
        // Offset (-20, -35) is 40.3 away at angle -2.09, so it takes the last picked colour.
        if (a < -kHalfPi)
            lastPickedColor.convertTo(pointColor);
        else if (quadrant)
            neighbours[k].convertTo(pointColor);
        else
            loupeBaseColor.convertTo(pointColor);
        return;
    }
    if (quadrant) {
        averages[k].convertTo(pointColor);
    } else if (!transparent(loupeBaseColor)) {
        // The colour is computed again from the clicked angle, not read from the drawn pixels; a
        // transparent base has no gradient to pick from.
        const RgbF g = gradientAt(hslOf(loupeBaseColor.toQColor()), a);
        ColorExchange(QColor(int(g.r * 255.0f), int(g.g * 255.0f), int(g.b * 255.0f))).convertTo(pointColor);
    }
}

} // namespace Zenfa
