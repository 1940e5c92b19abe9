#pragma once
// The three buttons that choose how the image window shows its two images and on what
// background: a mode button with a pop-up of five split modes, a swap button, and a background
// button with a pop-up of white, the workspace grey, black and a custom colour. The panel follows
// the window's split signals and keeps the choice in the settings ("splitModeNum",
// "splitSwapped", "splitColored", "splitCustomColor" in its group). The image window stays the
// owner of the mode, the swap state and the background.

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QString>

class QAction;
class QButtonGroup;
class QLayout;
class QMenu;
class QToolButton;
class QWidget;

namespace Zenfa::DataView {
class ImageWindow;
}

namespace Zenfa::GUI {

class SplitPanel : public QObject {
    Q_OBJECT

public:
    explicit SplitPanel(QObject* parent = nullptr);
    ~SplitPanel() override;

    // Builds the buttons into the container's layout and follows window. An empty group keeps
    // the keys at the settings root.
    void Setup(QWidget* container, Zenfa::DataView::ImageWindow* window, const QString& group);
    void LoadSettings();
    void SaveSettings();

    QColor customColor() const { return custom; }
    QColor workspaceGrey() const { return grey; }
    QToolButton* modeButton() const { return modeBtn; }
    QToolButton* swapButton() const { return swapBtn; }
    QToolButton* backgroundButton() const { return backgroundBtn; }
    QMenu* modeMenu() const { return modeMenuPtr; }
    QMenu* colorMenu() const { return colorMenuPtr; }
    // The five mode buttons in the order tabs, vertical 1, vertical 2, horizontal 1, horizontal 2.
    QToolButton* modeChoice(int index) const;
    // The four colour buttons in the order white, grey, black, custom.
    QToolButton* colorChoice(int index) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void setSplitMode();
    void splitModeChanged(int mode);
    void splitDirectionChanged(int direction);
    void menuExec();
    void Retranslate();
    void customColorMenuExec(const QPoint& globalPos);

private:
    QToolButton* makeButton(QLayout* layout, QButtonGroup* group, const char* iconPrefix);
    QToolButton* matchingModeButton(int mode, int direction) const;
    void followWindowMode(int mode, int direction);
    void setModeIcon(const QToolButton* from);
    void setBackgroundLook(const QToolButton* from);
    void refreshCustomPalette();
    void applyCustomColor();

    Zenfa::DataView::ImageWindow* window = nullptr;
    QString groupName;
    QAction* modeAction = nullptr;
    QAction* swapAction = nullptr;
    QAction* backgroundAction = nullptr;
    QToolButton* modeBtn = nullptr;
    QToolButton* swapBtn = nullptr;
    QToolButton* backgroundBtn = nullptr;
    QMenu* modeMenuPtr = nullptr;
    QMenu* colorMenuPtr = nullptr;
    QToolButton* tabs = nullptr;
    QToolButton* vertical1 = nullptr;
    QToolButton* vertical2 = nullptr;
    QToolButton* horizontal1 = nullptr;
    QToolButton* horizontal2 = nullptr;
    QToolButton* white = nullptr;
    QToolButton* greyButton = nullptr;
    QToolButton* black = nullptr;
    QToolButton* customButton = nullptr;
    QColor grey;
    QColor custom;
};

} // namespace Zenfa::GUI
