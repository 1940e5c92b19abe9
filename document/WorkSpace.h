#pragma once
// The workspace of one editing run: the document it shows, the working selection, the selected
// layers and the undo history. The editing operations are virtual so that the undo subsystem's
// transactions can stand behind them.

#include "document/DocumentData.h"

#include <QObject>

#include <cstdint>
#include <vector>

namespace Zenfa::Document {

class WorkSpace : public QObject {
    Q_OBJECT
public:
    explicit WorkSpace(QObject* parent = nullptr);
    ~WorkSpace() override;

    DocumentData* Document() const { return m_document.get(); }
    void SetDocument(const DocumentData::ptr_t& document) { m_document = document; }
    // The id of the working selection; 0 when there is none.
    uint32_t CurrentSelectionId() const { return m_currentSelection; }
    void SetCurrentSelectionId(uint32_t id) { m_currentSelection = id; }
    const std::vector<uint32_t>& SelectedLayers() const { return m_selectedLayers; }
    void SetSelectedLayers(const std::vector<uint32_t>& ids) { m_selectedLayers = ids; }

    // n <= 0 is no limit.
    virtual void SetUndoLimit(int n);
    int UndoLimit() const { return m_undoLimit; }
    virtual bool CanUndo() const;
    virtual bool CanRedo() const;
    virtual void Undo();
    virtual void Redo();
    // Transactions "Select All", "Deselect" and "Inverse select" on the working selection.
    virtual void SelectAll();
    virtual void Deselect();
    virtual void InverseSelect();

private:
    DocumentData::ptr_t m_document;
    uint32_t m_currentSelection = 0;
    std::vector<uint32_t> m_selectedLayers;
    int m_undoLimit = 0;
};

} // namespace Zenfa::Document
