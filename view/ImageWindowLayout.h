#pragma once
// The image window's layout: it creates the window's tab buttons, scroll bars, information bar
// and scroll-bar corner, and places them, the rulers, the drawing area and, inside the drawing
// area, the viewports of the pair as the split mode asks. It also keeps the viewport captions,
// the divider's colour and place, and the progress widget laid over the drawing area. It manages
// only the widgets it knows; added items are ignored.

#include "frame/Rect.h"

#include <QLayout>
#include <QPointer>
#include <QRect>
#include <QString>

class QHBoxLayout;
class QPaintEvent;
class QPushButton;
class QScrollBar;
class ZenfaStyledPushBTab;

namespace Zenfa::DataView {

class ImageWindow;
class MultiViewport;
class ScrollBarsJoint;
class ViewOverlays;

class ImageWindowLayout : public QLayout {
    Q_OBJECT

public:
    ImageWindowLayout(ImageWindow* window, MultiViewport* pair);
    ~ImageWindowLayout() override;

    int count() const override { return 0; }
    QLayoutItem* itemAt(int) const override { return nullptr; }
    QLayoutItem* takeAt(int) override { return nullptr; }
    void addItem(QLayoutItem* item) override;
    bool isEmpty() const override { return false; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    bool hasHeightForWidth() const override { return false; }
    int heightForWidth(int) const override { return -1; }
    int minimumHeightForWidth(int) const override { return -1; }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& r) override;

    void SetOverlays(ViewOverlays* o) { overlays = o; }
    void SetSplitMode(int mode, int direction);
    void SetSplitDirection(int direction);
    void SetSplitSwapped(bool swapped);

    void SelectTabButton(int index);
    void SwitchTab(int index);
    int CurrentTab() const { return currentTab; }
    void SetTabLabel(int index, const QString& text);
    void RetranslateTabs();
    QPushButton* TabButton(int index) const;

    bool IsDividerMovable() const;
    void BeginDividerDrag(const IPoint& p);
    void DragDivider(const IPoint& p);
    void EndDividerDrag(const IPoint& p);
    bool IsDraggingDivider() const { return dragging; }
    void SetDividerPosition(double position);

    // Nothing when w is installed already; a widget that its parent's layout manages is refused
    // with a log line.
    void InstallProgressWidget(QWidget* w);
    QWidget* ProgressWidget() const { return progress; }
    void ShowProgressWidget();
    void PlaceProgressWidget();

    void PaintBackground(QPaintEvent* event);

    QScrollBar* VerticalScrollBar() const { return vertical; }
    QScrollBar* HorizontalScrollBar() const { return horizontal; }
    QHBoxLayout* InfoBar() const { return infoBar; }
    ScrollBarsJoint* Joint() const { return joint; }
    bool IsSplitViewShown() const { return splitViewShown; }
    int SplitKind() const { return splitKind; }

public slots:
    void UpdateSplitterColor();

private:
    QSize sum(bool minimum) const;
    void ConfigureViewports(int mode, int tab, int previousTab);
    void SetSplitViewShown(bool on);
    void UpdateCaptionPositions();
    void relayout();
    void moveDivider(const IPoint& p);
    void setTabFontBold(QPushButton* button, bool bold);
    void setPanClamp();
    void afterSplitChange();
    void applySplitKind();

    ImageWindow* window;
    MultiViewport* pair;
    ZenfaStyledPushBTab* tabs[2] = {nullptr, nullptr};
    QScrollBar* vertical = nullptr;
    QScrollBar* horizontal = nullptr;
    QHBoxLayout* infoBar = nullptr;
    ScrollBarsJoint* joint = nullptr;
    ViewOverlays* overlays = nullptr;
    int splitKind = 0;
    QPointer<QWidget> progress;
    bool splitViewShown = false;
    QString labels[2];
    int currentTab = 0;
    bool dragging = false;
    IPoint dragStart;
    double dragStartPosition = 0.0;
    QRect placed;
};

} // namespace Zenfa::DataView
