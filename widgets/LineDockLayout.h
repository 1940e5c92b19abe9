#pragma once
// The layout of a line dock: its items stacked top to bottom and scrolled by a vertical scroll
// bar when they are taller than the dock.

#include <QLayout>
#include <QList>

class QScrollBar;

namespace Zenfa::GUI {

class LineDockLayout : public QLayout {
    Q_OBJECT

public:
    explicit LineDockLayout(QWidget* parent);
    ~LineDockLayout() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    void setGeometry(const QRect& rect) override;

    QScrollBar* scrollBar() const { return bar; }
    int scrollOffset() const { return offset; }
    // True when at least one item is not empty.
    bool hasVisibleItems() const;

signals:
    // Asks the floating dock that holds the line to fit its size.
    void adjustRequested();
    void scrollToWidget(const QWidget* widget);

public slots:
    void onValueChanged(int value);
    void onChildGroupTabChanged(int index);
    void onScrollToWidget(const QWidget* widget);
    void onShowScrollBar();
    void onScrollGroup();

private:
    int contentHeight() const;

    QList<QLayoutItem*> items;
    QScrollBar* bar = nullptr;
    int offset = 0;
};

} // namespace Zenfa::GUI
