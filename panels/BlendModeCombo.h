#pragma once
// The blend-mode combo box of the property panels, filled from the blend-mode table.

class QComboBox;

namespace Zenfa::Document {

// Fills the combo with the blend modes and selects mode (index 0 when it is not listed). Each item
// carries its code under Qt::UserRole and its hint under Qt::UserRole + 1. A combo filled before
// is updated in place; a call with the same composition only changes the selection.
void FillBlendModeCombo(QComboBox* combo, bool withPassThrough, bool withoutDissolve, int mode);
void FillBlendModeCombo(QComboBox* combo, bool withPassThrough, int mode);

} // namespace Zenfa::Document
