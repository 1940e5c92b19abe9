#pragma once
// The colour picker of the product's colour widgets: instead of the pointer it shows a loupe of
// rings around the cursor, with the colour under the cursor, its six neighbours, six area
// averages from 3 x 3 to 101 x 101 pixels, the last picked colour and a lightness gradient. A
// click picks the colour under the cursor; while Control is held the loupe stays put and a click
// on one of its rings picks that ring's colour.

#include "display/Decoration.h"
#include "frame/Rect.h"
#include "pixels/ColorExchange.h"
#include "pixels/PixelPlane.h"
#include "product/tools/MyAbstractTool.h"

#include <QColor>
#include <QCursor>

#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {
class PixelFormat;
}

namespace Zenfa {

class DataUtils;

class EyeDropperTool : public MyAbstractTool {
    Q_OBJECT

public:
    static constexpr int LoupeSide = 125;
    static constexpr int AverageCount = 6;
    static constexpr int NeighbourCount = 6;
    // Half sides of the averaged windows.
    static constexpr int WindowHalves[AverageCount] = {1, 2, 5, 15, 25, 50};
    // Offsets of the neighbour colours from the point.
    static const IPoint NeighbourOffsets[NeighbourCount];

    explicit EyeDropperTool(QObject* parent = nullptr);
    ~EyeDropperTool() override;

    // Gives the workspace and the input image; not owned.
    void SetDataUtils(DataUtils* owner);

    void Activate(DataView::ImageWindow* window) override;
    void Deactivate() override;
    void UpdateCursor(int mode) override;
    void MouseEnter(IPoint& point) override;
    void MouseLeave(IPoint& point) override;
    void MousePress(IPoint& point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                    Qt::MouseButton button, bool* accepted, std::int64_t time,
                    DataView::PenState* pen) override;
    void MouseDoubleClick(IPoint& point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                          Qt::MouseButton button, bool* accepted, std::int64_t time,
                          DataView::PenState* pen) override;
    void MouseRelease(IPoint& point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool* accepted, std::int64_t time,
                      DataView::PenState* pen) override;
    void MouseMove(IPoint& point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool* accepted,
                   std::int64_t time, DataView::PenState* pen) override;
    void KeyPress(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                  std::int64_t time) override;
    void KeyRelease(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                    std::int64_t time) override;

    // Samples the image the connected viewport shows around the image point, then redraws the
    // loupe. Nothing without a workspace, a document or a connected viewport.
    void SampleAt(const IPoint& point);
    void DrawLoupe();
    // Sets the point colour from the loupe ring under the viewport point (transparent when none).
    void PickFromLoupe(const IPoint& point);

    const DataStorage::ColorExchange& PointColor() const { return pointColor; }
    const DataStorage::ColorExchange& LoupeBaseColor() const { return loupeBaseColor; }
    const DataStorage::ColorExchange& LastPickedColor() const { return lastPickedColor; }
    const DataStorage::ColorExchange& WindowAverage(int k) const { return averages[k]; }
    const DataStorage::ColorExchange& NeighbourColor(int k) const { return neighbours[k]; }
    const IPoint& LastSampledPoint() const { return lastSampled; }
    bool IsPressed() const { return pressed; }
    bool InLoupeMode() const { return loupeMode; }
    bool IsOutside() const { return outside; }
    // The last loupe drawn: 8-bit red, green, blue and alpha, LoupeSide square.
    const DataStorage::PixelPlane& LoupeImage() const { return loupeImage; }
    GPU::Decoration& Loupe() { return loupe; }
    GPU::FastViewport* ConnectedViewport() const { return viewport; }
    const QCursor& Cursor() const { return cursor; }

signals:
    void colorSelected(QColor colour);

private:
    template <class E>
    void SampleWindow(const std::uint8_t* pixels, const DataStorage::PixelFormat& layout, const IRect& window,
                      const IPoint& point);
    void moveLoupe(const IPoint& point);
    void disconnectLoupe();
    IPoint cursorInViewport(const GPU::FastViewport& v) const;
    IPoint imagePoint(const IPoint& viewportPoint) const;
    void setAllTransparent();

    QCursor cursor;
    DataUtils* owner = nullptr;
    IPoint lastSampled;
    bool pressed = false;
    bool loupeMode = false;
    bool outside = false;
    DataStorage::ColorExchange pointColor;
    DataStorage::ColorExchange loupeBaseColor;
    DataStorage::ColorExchange lastPickedColor;
    DataStorage::ColorExchange averages[AverageCount];
    DataStorage::ColorExchange neighbours[NeighbourCount];
    GPU::Decoration loupe;
    GPU::FastViewport* viewport = nullptr;
    std::vector<std::uint8_t> pixelBuffer;
    DataStorage::PixelPlane loupeImage;
};

} // namespace Zenfa
