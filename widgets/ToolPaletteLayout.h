#pragma once
// The layout of a tool palette: its items in a row, with the icon size and button style the
// palette's buttons share.

#include <QLayout>
#include <QList>
#include <QSize>

class QAction;

namespace Zenfa::GUI {

class ToolPaletteItem;

class ToolPaletteLayout : public QLayout {
    Q_OBJECT

public:
    explicit ToolPaletteLayout(QWidget* parent);
    ~ToolPaletteLayout() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    void insertAction(int index, QAction* action, QWidget* widget);
    // The index of the first item that carries the action; -1 when none does.
    int indexOf(QAction* action) const;
    using QLayout::indexOf;

    QSize iconSize() const { return icons; }
    void setIconSize(const QSize& size) { icons = size; }
    Qt::ToolButtonStyle toolButtonStyle() const { return buttonStyle; }
    void setToolButtonStyle(Qt::ToolButtonStyle style) { buttonStyle = style; }

private:
    QList<ToolPaletteItem*> items;
    QSize icons;
    Qt::ToolButtonStyle buttonStyle = Qt::ToolButtonIconOnly;
};

} // namespace Zenfa::GUI
