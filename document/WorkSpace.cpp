#include "document/WorkSpace.h"

namespace Zenfa::Document {

// The undo history and the selection transactions belong to the undo subsystem; until it stands
// behind this class the workspace keeps no history, so there is nothing to undo or redo and the
// selection transactions change nothing.

WorkSpace::WorkSpace(QObject* parent) : QObject(parent) {}

WorkSpace::~WorkSpace() = default;

void WorkSpace::SetUndoLimit(int n)
{
    m_undoLimit = n > 0 ? n : 0;
}

bool WorkSpace::CanUndo() const
{
    return false;
}

bool WorkSpace::CanRedo() const
{
    return false;
}

void WorkSpace::Undo() {}

void WorkSpace::Redo() {}

void WorkSpace::SelectAll() {}

void WorkSpace::Deselect() {}

void WorkSpace::InverseSelect() {}

} // namespace Zenfa::Document
