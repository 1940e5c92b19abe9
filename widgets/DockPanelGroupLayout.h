#pragma once
// The layout of a dock panel group: a tab bar with the group's buttons above the current panel's
// widget, and the panel list kept in step with the tabs.

#include <QLayout>
#include <QList>

class QTabBar;
class QToolButton;

namespace Zenfa::GUI {

class DockPanel;
class DockPanelGroup;

class DockPanelGroupLayout : public QLayout {
    Q_OBJECT

public:
    explicit DockPanelGroupLayout(DockPanelGroup* group);
    ~DockPanelGroupLayout() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    void addPanel(DockPanel* panel);
    void removePanel(DockPanel* panel);
    const QList<DockPanel*>& panels() const { return panelList; }
    int currentIndex() const { return current; }
    QTabBar* tabBar() const { return tabs; }
    QToolButton* expandButton() const { return expander; }

signals:
    void currentChanged(int index);

public slots:
    void currentTabChanged(int visibleIndex);
    void tabMoved(int from, int to);
    void onCloseTab(int visibleIndex);
    void buttonCloseClick();
    void buttonMinimizeClick(bool checked);
    void buttonMenuClick();
    void buttonPinnedClick(bool checked);

private:
    void updateTabBar();
    QWidget* currentWidget() const;

    DockPanelGroup* owner;
    QTabBar* tabs;
    QToolButton* expander;
    QList<DockPanel*> panelList;
    QList<QLayoutItem*> items;
    int current = -1;
};

} // namespace Zenfa::GUI
