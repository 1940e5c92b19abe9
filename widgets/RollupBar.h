#pragma once
// A bar docked along one edge of a window that rolls up to a thin strip and out again. It holds
// one content widget. Collapsed, only a small roll-up button remains (or nothing, when external
// buttons take its part), and resting the mouse on the bar shows the content in a frameless
// pop-up beside it until the mouse leaves both.

#include <QBrush>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QAbstractButton;
class QBoxLayout;
class QToolButton;

namespace Zenfa::GUI {

class RollupBar : public QWidget {
    Q_OBJECT

public:
    // side is a Qt::DockWidgetArea value: 1 left, 2 right, 4 top, 8 bottom.
    RollupBar(QWidget* parent, int side, QWidget* content);
    ~RollupBar() override;

    void SetSide(int side);
    void SetContent(QWidget* content);
    void SetExpanded(bool expand);
    void SetButtonVisible(bool show);
    // The first is shown while expanded and collapses the bar, the second while collapsed and
    // expands it; both may be one button.
    void SetExternalButtons(QAbstractButton* whenExpanded, QAbstractButton* whenCollapsed);
    void SetBrushes(const QBrush& expanded, const QBrush& collapsed);

    int side() const { return barSide; }
    bool isExpanded() const { return expanded; }
    QWidget* content() const { return contentWidget; }
    QWidget* popupWidget() const { return popup; }
    QToolButton* rollupButton() const { return button; }

signals:
    void expandChanged(bool expanded);

public slots:
    void showPopup();
    void hidePopup();
    void my_rollupBtn_clicked();

protected:
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void updateIcons();
    void updateButtonBackground();
    void startHideIfLeft();
    bool externalAlive() const;
    QBoxLayout* barLayout() const;
    QBoxLayout* popupLayout() const;

    int barSide = 0;
    QWidget* contentWidget = nullptr;
    QWidget* popup = nullptr;
    QToolButton* button = nullptr;
    bool expanded = true;
    bool buttonShown = true;
    bool hoverPopup = true;
    QBrush expandedBrush;
    QBrush collapsedBrush;
    bool externalSet = false;
    // Owned elsewhere; a button deleted before the bar is simply gone.
    QPointer<QAbstractButton> firstExternal;
    QPointer<QAbstractButton> secondExternal;
    QTimer showTimer;
    QTimer hideTimer;
};

} // namespace Zenfa::GUI
