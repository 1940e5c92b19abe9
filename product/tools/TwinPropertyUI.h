#pragma once
// The pop-up copy of a tool's docked parameter panel, opened at the pointer. Each panel widget
// (the source) gets a widget of the same kind in the pop-up (its twin); while the pop-up is open a
// twin's change goes to its source, "Set Defaults" resets both sides, and cancelling puts every
// source back to its value at build time. A pop-up serves one use: accepting or cancelling
// deletes it.

#include "widgets/ContextUiEvent.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QVariant>
#include <QWidget>

#include <map>
#include <vector>

class QBoxLayout;
class QPushButton;

namespace Zenfa {

class TwinPropertyUI : public QObject {
    Q_OBJECT

public:
    TwinPropertyUI();
    ~TwinPropertyUI() override;

    // sources: the panel's widgets in panel order, null for a separator. twinned: sources the
    // caller has already copied into the given pop-up itself; their twins are used as they are.
    // An existing pop-up of this object is returned unchanged.
    QWidget* Build(const std::vector<QWidget*>& sources, QWidget* parent, QWidget* popup,
                   const std::map<QWidget*, QWidget*>& twinned);
    static void ShowAtCursor(QWidget* popup);
    // Where a pop-up of this size goes for a pointer at cursor: just above and left of it, kept
    // inside the available area of the screen that holds it.
    static QPoint PlaceAt(const QPoint& cursor, const QSize& size);

    QWidget* Popup() const { return popup; }
    GUI::ContextUiEvent* Filter() const { return filter; }
    const std::vector<QWidget*>& Twins() const { return twins; }

signals:
    void PropertyUpdated();
    void SetDefaults();
    void AcceptContext(bool accepted);

public slots:
    void AcceptContextUI(bool accepted);
    void ChangeContextUI();

private:
    QWidget* makeTwin(QWidget* source, QWidget* container, QBoxLayout* layout);
    void unlink(QWidget* source, QWidget* twin);

    QPointer<GUI::ContextUiEvent> filter;
    std::vector<QWidget*> sources;
    std::vector<QWidget*> twins;
    std::vector<QVariant> values;
    QPointer<QWidget> popup;
    QPointer<QPushButton> defaultsButton;
};

} // namespace Zenfa
