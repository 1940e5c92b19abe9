#pragma once
// The frame of an adjustment's settings panel: a group box titled with the type's name, holding
// the panel's own layout, with a "Defaults" button when the panel names a slot for it.

#include <QAbstractButton>

class QWidget;

namespace Zenfa::Document {

// Moves the panel's layout into a new group box titled with the type's table name (translated in
// the context "Adjustments"), adds a left-aligned "Defaults" button when withDefaults is set,
// and gives the panel a layout holding the group box alone. Returns the button, or null.
QAbstractButton* frameAdjustmentsGroupBox(QWidget* panel, int typeId, bool withDefaults);

// The frame without a "Defaults" button. Returns the panel.
inline QWidget* makeAdjustmentsGroupBox(QWidget* panel, int typeId)
{
    frameAdjustmentsGroupBox(panel, typeId, false);
    return panel;
}

// The frame with a "Defaults" button whose click reaches the panel's slot defaults (a member of
// P taking no arguments, such as &P::OnRestoreDefaults). Returns the panel.
template <class P, class Slot> QWidget* makeAdjustmentsGroupBox(P* panel, int typeId, Slot defaults)
{
    QObject::connect(frameAdjustmentsGroupBox(panel, typeId, true), &QAbstractButton::clicked, panel,
                     defaults);
    return panel;
}

} // namespace Zenfa::Document
