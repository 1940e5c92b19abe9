#pragma once
// Dresses a standard command button of a product window (ids 0 to 14: open, save, print, help,
// about, apply, preferences, run, cancel, undo, redo, home page, batch processing, share): the
// button shows only its icon, the translated label becomes its tool tip and the rich-text hint
// its status tip. Any other id clears all three; a null button is ignored.

class QAbstractButton;

void CommonText(QAbstractButton* button, int id);
