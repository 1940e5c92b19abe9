#pragma once
// Picks a colour from a pixel plane that a panel hands over, while the left button is held over
// the view: the pointer's image pixel and its neighbours are averaged, weighted by their alpha.
// With the point-type mode on, a press also reports the image point with a type chosen by Shift
// (add) and Alt (subtract).

#include "pixels/ColorExchange.h"
#include "view/AbstractTool.h"

#include <QCursor>
#include <QObject>

namespace Zenfa::DataStorage {
class PixelPlane;
}

namespace Zenfa::DataView {

class EyeDropperTool : public QObject, public AbstractTool {
    Q_OBJECT
    Q_INTERFACES(Zenfa::DataView::AbstractTool)

public:
    explicit EyeDropperTool(QObject* parent = nullptr);
    ~EyeDropperTool() override;

    // Not owned; a plane without channels counts as none.
    void SetSourcePlane(const DataStorage::PixelPlane* plane);
    const DataStorage::PixelPlane* GetSourcePlane() const { return sourcePlane; }
    // The point-type mode, off at construction; defaultType is the type without Shift or Alt.
    void SetPointTypes(bool enabled, int defaultType);
    int GetPointType() const { return pointType; }
    bool IsPressed() const { return pressed; }

    // The alpha-weighted mean of the source plane over the rectangle (clipped by the caller).
    DataStorage::ColorExchange SampleArea(const IRect& rect) const;

    void Activate(ImageWindow* window) override;
    void Deactivate() override;
    std::uint32_t GetViewportMask() override { return 3; }
    void UpdateCursor(int reason) override;
    void MouseEnter(IPoint& pos) override;
    void MousePress(IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                    Qt::MouseButton button, bool* accepted, std::int64_t time, PenState* pen) override;
    void MouseRelease(IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool* accepted, std::int64_t time, PenState* pen) override;
    void MouseMove(IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool* accepted,
                   std::int64_t time, PenState* pen) override;
    void KeyPress(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                  std::int64_t time) override;
    void KeyRelease(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                    std::int64_t time) override;

signals:
    void colorSelected(Zenfa::DataStorage::ColorExchange color, Zenfa::IPoint p);
    void pointSelected(Zenfa::IPoint p, int mode);
    void colorRequested();
    void mousePress(Zenfa::DataStorage::ColorExchange color, Zenfa::IPoint p);
    void mouseRelease();
    void pointTypeChanged(int type);
    void disconnected();

private:
    bool Sample(GPU::FastViewport* viewport, const IPoint& point, DataStorage::ColorExchange& color);
    GPU::FastViewport* imageViewport() const;
    void setPointType(Qt::KeyboardModifiers modifiers);

    QCursor cursors[3];
    const DataStorage::PixelPlane* sourcePlane = nullptr;
    bool pressed = false;
    int sampleSize = 3;
    bool pointTypesEnabled = false;
    int pointType = 0;
    int defaultPointType = 0;
};

} // namespace Zenfa::DataView
