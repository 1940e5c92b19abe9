#pragma once
// One panel of a dock panel group: a widget with a title, shown as a tab of its group.

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace Zenfa::GUI {

class DockPanel : public QObject {
    Q_OBJECT

public:
    DockPanel(QWidget* widget, const QString& title, QObject* parent = nullptr);

    QWidget* widget() const { return content; }
    QString title() const { return caption; }
    bool isPinned() const { return pinned; }

signals:
    void hidden_by_close();

public slots:
    void show();
    void hide();
    // Hides the panel because its user closed it.
    void hide_by_close();
    void setVisible(bool visible);
    void setPinned(bool pinnedArg);

private:
    QPointer<QWidget> content;
    QString caption;
    bool pinned = false;
};

} // namespace Zenfa::GUI
