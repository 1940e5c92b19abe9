#pragma once
// The widget in which the image display draws with OpenGL. It owns the widget's context while it
// is shown, refuses OpenGL work from any thread but its own and turns the toolkit's show, hide,
// resize, screen-change and paint events into signals for the viewports. A card that fails the
// capability check, or a context that cannot be made, leaves the widget painting the reason.
//
// Listeners of TestPaintGPU must connect with Qt::DirectConnection: the signal carries pointers
// to the frame's own variables, which a queued call would write after the frame is gone.

#include "display/OGLContext.h"

#include <QColor>
#include <QCursor>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

namespace Zenfa::GPU {

class GPUCaps;
class GPUWidgetPrivate;
class cTexture;

class GPUWidget : public QWidget {
    Q_OBJECT

public:
    explicit GPUWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~GPUWidget() override;

    // Makes the widget's context current on the calling thread; false (and no OpenGL work) from
    // another thread or without a context.
    bool MakeCurrent();
    // Undoes one MakeCurrent.
    void DoneCurrent();
    void ReleaseGPU(bool onlyVRAM_Objects);
    bool HasContext() const;
    // The capability record of the widget's screen.
    GPUCaps* GetCaps() const;
    // Asks for a frame when the widget's window is exposed.
    void RequestUpdate();
    void SetAnimationTime(std::int64_t time) { AnimationTime = time; }
    void SetCursor(const QCursor& cursor);
    void HideCursor();
    void PushCursor();
    void PopCursor();
    void RestoreCursor();
    // Whether the card of the widget's screen can run the display; probes and judges the screen
    // once per process.
    bool CheckVideoCard();

    // The context while shown, else null.
    OGL::Context* Context() const;
    std::size_t CursorStackSize() const { return CursorStack.size(); }

    OGL::ContextFormat Format;
    bool ForceRepaint = true;
    OGL::Context* CurrentContext = nullptr;
    GPUCaps* CurrentCaps = nullptr;
    std::int64_t AnimationTime = 0;
    cTexture* PatternTexture = nullptr; // the open draw mode's background pattern; not owned
    QColor OverlayColor;
    float MaskDepth = 0.0f;

signals:
    void ResizeGPU(int w, int h);
    void VisibleChanged(bool show);
    void ScreenChanged();
    void CleanupGPU(bool onlyVRAM_Objects);
    void TestPaintGPU(bool forceRepaint, int* paints, int* present);
    void PaintGPU();

protected:
    bool event(QEvent* event) override;
    QPaintEngine* paintEngine() const override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Draws one frame.
    virtual void RenderFrame();

private:
    struct SavedCursor {
        bool explicitCursor;
        QCursor cursor;
    };

    void showWithoutContext();
    void hideWithContext();
    void resetState();
    void applySavedCursor(const SavedCursor& saved);
    bool exposed() const;

    std::unique_ptr<GPUWidgetPrivate> d;
    std::vector<SavedCursor> CursorStack;
};

} // namespace Zenfa::GPU
