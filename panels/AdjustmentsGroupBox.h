#pragma once
// The frame of an adjustment's settings panel: a group box titled with the type's name, holding
// the panel's own layout, with a "Defaults" button when the panel names a slot for it.

class QWidget;

namespace Zenfa::Document {

// Moves the panel's layout into a new group box titled with the type's table name (translated in
// the context "Adjustments"), adds a left-aligned "Defaults" button connected to slot (a toolkit
// slot signature such as SLOT(OnRestoreDefaults())) when slot is not null, and gives the panel a
// layout holding the group box alone. Returns the panel.
QWidget* makeAdjustmentsGroupBox(QWidget* panel, int typeId, const char* slot);

} // namespace Zenfa::Document
