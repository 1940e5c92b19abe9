#pragma once
// The 3D LUT panel: picks the layer's LUT from the LUT library, imports ".cube" and ".3dl" files
// into the user's LUT folder, exports and deletes them, and opens the LUT editor on its record;
// each choice is written into the layer inside one "Adjustment Property" transaction.

#include "document/adjustments/Adjustment_LUT3D.h"
#include "document/Scriptable.h"
#include "panels/adjustments/AdjustmentPanel.h"
#include "pixels/PixelPlane.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace Zenfa::Document {

// The panel's record description for the shared edit steps: the record is the adjustment's
// parameters, equal when name and edit counter are.
struct LUT3DRecord {
    using Adjustment = Adjustment_LUT3D;
    using Params = Adjustment_LUT3D::sParams;
    static Params Read(const Adjustment& a) { return a.Params; }
    static void Write(Adjustment& a, const Params& p) { a.Params = p; }
    static bool Equal(const Params& a, const Params& b) { return a.Name == b.Name && a.Modified == b.Modified; }
};

class Adj_LUT3D_UI : public BaseAutomationUI {
    Q_OBJECT
public:
    explicit Adj_LUT3D_UI(AdjustLayer* layer, QWidget* parent = nullptr);
    ~Adj_LUT3D_UI() override;

    const Adjustment_LUT3D::sParams& Record() const { return m_edit.params; }
    const Adjustment::ptr_t& EditedAdjustment() const { return m_edit.edited; }
    const DataStorage::PixelPlane& PreviewImage() const { return m_preview; }

    void FillLUTList();
    void SelectCurrentLUT();
    void RefreshLUTList();
    void UpdateStatus();

signals:
    void DefferedUpdate();

public slots:
    void retranslate();
    void start(Zenfa::Document::WorkSpace* pWS);
    void accept(bool ok);
    void OnLayerInvalidate();
    void OnCbLUTs_activated(int index);
    void OnImport_clicked();
    void OnExport_clicked();
    void OnBnDelete_clicked();
    void On_btnEditLUT_clicked();
    void On_btnNewLUT_clicked();

private:
    void buildForm();
    void setIgnoreAll(bool on);
    void runEditor(int mode);
    // Copies source into the folder under a temporary name, then puts it in target's place.
    static bool copyInto(const QString& source, const QString& target);

    AdjustmentPanel<LUT3DRecord> m_edit;
    DataStorage::PixelPlane m_preview;
    QLabel* label = nullptr;
    QComboBox* cbLUTs = nullptr;
    QToolButton* bnExport = nullptr;
    QToolButton* bnImport = nullptr;
    QToolButton* bnDelete = nullptr;
    QLabel* sStatus = nullptr;
    QWidget* boxEditLUT = nullptr;
    QPushButton* btnNewLUT = nullptr;
    QPushButton* btnEditLUT = nullptr;
};

} // namespace Zenfa::Document
