#pragma once
// A tool-bar-like container: each action added to it is shown by a tool button in its layout.

#include <QWidget>

class QAction;

namespace Zenfa::GUI {

class ToolPaletteLayout;

class ToolPalette : public QWidget {
    Q_OBJECT

public:
    explicit ToolPalette(QWidget* parent = nullptr);

    // The widget of the first item that carries the action; null when none does.
    QWidget* widgetForAction(QAction* action) const;
    QSize iconSize() const;
    Qt::ToolButtonStyle toolButtonStyle() const;

signals:
    void actionTriggered(QAction* action);
    void orientationChanged(Qt::Orientation orientation);
    void allowedAreasChanged(Qt::ToolBarAreas areas);
    void iconSizeChanged(const QSize& size);
    void movableChanged(bool movable);
    void toolButtonStyleChanged(Qt::ToolButtonStyle style);

public slots:
    void setVisible(bool visible) override;
    // Ignores sizes with a negative side and the current size.
    void setIconSize(const QSize& size);
    void setToolButtonStyle(Qt::ToolButtonStyle style);

protected:
    void actionEvent(QActionEvent* e) override;

private:
    ToolPaletteLayout* paletteLayout;
};

} // namespace Zenfa::GUI
