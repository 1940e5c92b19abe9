#pragma once
// The image window: the frame that holds the image view. So far it keeps only its deferred-update
// timer, which the move and zoom tools restart while they act.

#include <QFrame>

#include <cstdint>

namespace Zenfa::DataView {

class ImageWindow : public QFrame {
    Q_OBJECT

public:
    explicit ImageWindow(QWidget* parent = nullptr);
    ~ImageWindow() override;

    // Restarts the deferred-update timer: 100 ms when slow, else 30 ms.
    void StartDeferredUpdate(bool slow);
    // The running timer's id; 0 when none runs.
    std::int32_t DeferredUpdateTimer() const { return DeferredTimerId; }

protected:
    void timerEvent(QTimerEvent* event) override;
    // Runs once when the deferred-update timer fires.
    virtual void DeferredUpdate();

private:
    std::int32_t DeferredTimerId = 0;
};

} // namespace Zenfa::DataView
