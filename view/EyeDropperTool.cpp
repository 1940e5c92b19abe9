/*
 * Picks colours from the source plane under the pointer and reports them through signals. A press
 * or drag maps the position to image pixels and calls Sample, which checks bounds and opacity
 * around SampleArea, where the averaging is done. The pressed flag links press, moves and release.
 * Separately, Shift and Alt choose a point type that sets the cursor and goes out with the
 * selected point.
 */
#include "view/EyeDropperTool.h"

#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "imagebridge/ImageBridge.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "pixels/ScratchBuffers.h"
#include "view/ImageWindow.h"
#include "view/ToolHelpers.h"

#include <QGuiApplication>

#include <vector>

namespace Zenfa::DataView {

using DataStorage::ColorExchange;
using DataStorage::PixelFormat;

namespace {

// Pixels more transparent than this neither weigh in a sample nor make one.
constexpr float minAlpha = 10.0f / 255.0f;
// The colour channel ids a sample reads.
constexpr std::uint32_t colourChannels = 0x7FFFFFFEu;

} // namespace

EyeDropperTool::EyeDropperTool(QObject* parent) : QObject(parent)
{
    cursors[0] = DataStorage::loadCursor("EyeDrop_32x32.png", 2, 15);
    cursors[1] = DataStorage::loadCursor("EyeDropAdd_32x32.png", 2, 15);
    cursors[2] = DataStorage::loadCursor("EyeDropSub_32x32.png", 2, 15);
}

EyeDropperTool::~EyeDropperTool() = default;

void EyeDropperTool::SetSourcePlane(const DataStorage::PixelPlane* plane)
{
    // A plane without channels counts as none, so the other methods need only test for null.
    sourcePlane = plane && plane->channelCount() > 0 ? plane : nullptr;
}

void EyeDropperTool::SetPointTypes(bool enabled, int defaultType)
{
    pointTypesEnabled = enabled;
    defaultPointType = defaultType;
}

void EyeDropperTool::Activate(ImageWindow* window)
{
    AbstractTool::Activate(window);
    UpdateCursor(0);
}

void EyeDropperTool::Deactivate()
{
    // Emitted while the window is still set; the base call clears it.
    emit disconnected();
    AbstractTool::Deactivate();
}

void EyeDropperTool::UpdateCursor(int reason)
{
    GPU::GPUWidget* gpu = cursorTarget(*this, reason);
    if (!gpu)
        return;
    // The default type can be any int; outside 0 to 2 it shows cursor 0, though pointTypeChanged
    // still carries it as given.
    const int type = pointTypesEnabled && pointType >= 0 && pointType < 3 ? pointType : 0;
    gpu->SetCursor(cursors[type]);
}

void EyeDropperTool::setPointType(Qt::KeyboardModifiers modifiers)
{
    // Shift wins when both keys are held.
    if (modifiers & Qt::ShiftModifier)
        pointType = 1;
    else if (modifiers & Qt::AltModifier)
        pointType = 2;
    else
        pointType = defaultPointType;
    emit pointTypeChanged(pointType);
    UpdateCursor(0);
}

void EyeDropperTool::MouseEnter(IPoint&)
{
    // Modifier keys may have changed while the pointer was elsewhere, so their state is asked for
    // anew.
    if (pointTypesEnabled)
        setPointType(QGuiApplication::queryKeyboardModifiers());
    UpdateCursor(0);
}

GPU::FastViewport* EyeDropperTool::imageViewport() const
{
    GPU::FastViewport* v = GetActiveViewport();
    if (!v)
        return nullptr;
    const ISize size = v->GetBaseImageSize();
    return size.width > 0 && size.height > 0 ? v : nullptr;
}

void EyeDropperTool::MousePress(IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
                                bool* accepted, std::int64_t, PenState*)
{
    GPU::FastViewport* v = imageViewport();
    if (!v || !sourcePlane)
        return;
    const IPoint point = v->ViewportToImage(pos);
    if (button == Qt::LeftButton) {
        // Set even when no colour can be taken here, so a drag that starts outside the image
        // reports colours once it gets inside.
        pressed = true;
        *accepted = true;
        ColorExchange colour(ColorExchange::KindRGB);
        if (Sample(v, point, colour))
            emit mousePress(colour, point);
    }
    const ISize size = v->GetBaseImageSize();
    // Holds for any button and needs no sampled colour, unlike mousePress.
    if (pointTypesEnabled && point.x >= 0 && point.y >= 0 && point.x < size.width && point.y < size.height)
        emit pointSelected(point, pointType);
}

void EyeDropperTool::MouseRelease(IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                                  Qt::MouseButton button, bool* accepted, std::int64_t, PenState*)
{
    if (button != Qt::LeftButton || !pressed)
        return;
    pressed = false;
    if (imageViewport()) {
        *accepted = true;
        emit mouseRelease();
    }
    // KeyPress ignores Shift and Alt during the drag, so the type catches up here.
    if (pointTypesEnabled)
        setPointType(modifiers);
}

void EyeDropperTool::MouseMove(IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers, bool* accepted,
                               std::int64_t, PenState*)
{
    if (!(buttons & Qt::LeftButton) || !pressed)
        return;
    GPU::FastViewport* v = imageViewport();
    if (!v)
        return;
    *accepted = true;
    const IPoint point = v->ViewportToImage(pos);
    ColorExchange colour(ColorExchange::KindRGB);
    if (Sample(v, point, colour))
        emit colorSelected(colour, point);
}

void EyeDropperTool::KeyPress(int key, Qt::KeyboardModifiers modifiers, bool, bool* accepted, std::int64_t)
{
    if (*accepted || pressed || (key != Qt::Key_Shift && key != Qt::Key_Alt) || !pointTypesEnabled)
        return;
    setPointType(modifiers);
}

void EyeDropperTool::KeyRelease(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                                std::int64_t time)
{
    // The type follows from the modifiers, not from the key, so a release needs no code of its
    // own: with Alt still in modifiers after Shift goes up, it becomes 2.
    KeyPress(key, modifiers, autoRepeat, accepted, time);
}

bool EyeDropperTool::Sample(GPU::FastViewport* viewport, const IPoint& point, ColorExchange& color)
{
    if (!sourcePlane || !viewport)
        return false;
    const ISize size = viewport->GetBaseImageSize();
    if (point.x < 0 || point.y < 0 || point.x >= size.width || point.y >= size.height)
        return false;
    emit colorRequested();
    // Size 5 at x = 10 covers 8 to 12; an even size of 4 covers 9 to 12, one more on the far side.
    // At the corner (0, 0) clipping leaves 3 x 3 of the 5 x 5.
    const int half = (sampleSize - 1) / 2;
    IRect square(point.x - half, point.y - half, point.x - half + sampleSize, point.y - half + sampleSize);
    square = square.intersected(IRect(0, 0, size.width, size.height));
    // The plane may be smaller than the viewport's image.
    square = square.intersected(IRect(0, 0, sourcePlane->width(), sourcePlane->height()));
    if (square.isEmpty())
        return false;
    const ColorExchange result = SampleArea(square);
    if (result.kind() == ColorExchange::KindPlain) {
        color = result;
        return true;
    }
    const int a = result.alphaIndex();
    // This alpha is the mean over the whole square: one opaque pixel in 7 x 7 gives about 0.02,
    // under the limit of about 0.039, and no colour is returned.
    if (a < 0 || result.component(a) < minAlpha)
        return false;
    color = result;
    // Alpha served only as the threshold; the picked colour goes out opaque.
    color.setComponent(a, 1.0f);
    return true;
}

ColorExchange EyeDropperTool::SampleArea(const IRect& rect) const
{
    if (!sourcePlane || rect.isEmpty())
        return ColorExchange();
    ColorExchange colour(sourcePlane->pixelFormat(colourChannels), sourcePlane->profile(), nullptr);
    // Zeroed so that the early returns below leave alpha at 0, which Sample rejects.
    for (int i = 0; i < ColorExchange::ComponentCount; ++i)
        colour.setComponent(i, 0.0f);
    const PixelFormat format = colour.pixelFormat();
    const int n = int(format.count());
    if (n <= 0 || n > ColorExchange::ComponentCount)
        return colour;
    const std::int64_t count = rect.area();
    if (count == 1) {
        tGetData(*sourcePlane, rect, colour.components(), 0, format);
        return colour;
    }
    auto* pixels = static_cast<float*>(
        DataStorage::threadScratchBuffer(std::uint64_t(count) * format.pixelSize(), false));
    tGetData(*sourcePlane, rect, pixels, 0, format);
    // In floats, not bytes: 16-byte pixels give 4.
    const int stride = int(format.pixelSize() / sizeof(float));
    double sums[ColorExchange::ComponentCount] = {0, 0, 0, 0, 0};
    if (colour.kind() == ColorExchange::KindPlain) {
        for (std::int64_t i = 0; i < count; ++i)
            sums[0] += pixels[i * stride];
        colour.setComponent(0, float(sums[0] / double(count)));
        return colour;
    }
    const int a = colour.alphaIndex();
    if (a < 0 || a >= n)
        return colour;
    // Colours are weighted by alpha so that faint pixels count little: red at alpha 1 and blue at
    // alpha 0.25 give red 1 / 1.25 = 0.8 and blue 0.2.
    double alphaSum = 0.0;
    for (std::int64_t i = 0; i < count; ++i) {
        const float* p = pixels + i * stride;
        const float alpha = p[a];
        // Written as a negation so that a NaN alpha is skipped too.
        if (!(alpha >= minAlpha))
            continue;
        for (int c = 0; c < n; ++c)
            if (c != a)
                sums[c] += double(p[c]) * alpha;
        alphaSum += alpha;
    }
    if (alphaSum == 0.0)
        return colour;
    for (int c = 0; c < n; ++c)
        if (c != a)
            colour.setComponent(c, float(sums[c] / alphaSum));
    // Divided by all pixels, skipped ones included, so it tells how much of the square is covered;
    // for the red and blue pair 1.25 / 2 = 0.625.
    colour.setComponent(a, float(alphaSum / double(count)));
    return colour;
}

} // namespace Zenfa::DataView
