#pragma once
// The small modal window of a filter run without the editing window: the application icon, one
// line of status text and a progress bar, no buttons. Closing it (title-bar button or Escape)
// rejects the dialog, so finished(int) is emitted once; the caller treats that as a cancel.
// Hiding or destroying the window from code emits nothing. Main thread only: the caller polls its
// worker and passes the progress on with setValue.

#include <QDialog>

#include <memory>

namespace Zenfa::GUI {

class ZFProgressBarStyle;

class ZenfaProgressWindow : public QDialog {
    Q_OBJECT

public:
    ZenfaProgressWindow(const QString& text, const QString& title, int minimum, int maximum,
                        QWidget* parent = nullptr);
    // An empty text and title and the range 0..100.
    explicit ZenfaProgressWindow(QWidget* parent = nullptr);
    ~ZenfaProgressWindow() override;

public slots:
    // The bar becomes a busy indicator (range 0..0) until stop.
    void start();
    // The bar takes the stored range again.
    void stop();
    void setMinimum(int n);
    void setMaximum(int n);
    void setValue(int n);
    // Both put the text into the status line and let pending events run once (user input
    // excluded), so the text shows at once even while the caller keeps the main thread busy.
    void setText(const QString& text);
    void SetStatus(const QString& s);
    void setRange(int s, int e);
    // Passes the progress source's value to the bar when it changed; nothing without a source.
    void updateProgress();

private:
    struct Form;

    std::unique_ptr<Form> form;
    // Ready for bars that are given it with setStyle; the window's own bar keeps the application
    // style, which supplies the skinned look.
    std::unique_ptr<ZFProgressBarStyle> barStyle;
    int storedMinimum = 0;
    int storedMaximum = 100;
    // Stays null: the filter entry passes values with setValue rather than handing over a counter.
    const int* progressSource = nullptr;
    int lastValue = -1;
};

} // namespace Zenfa::GUI
