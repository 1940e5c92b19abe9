#pragma once
// The LUT editor: a modal dialog over the 3D LUT panel's record that edits a LUT's three 1D curves
// over the image's histogram, its texts, file format and curve size; it publishes each preview as
// a new table object (never changing one the document may read), stores the result in the user's
// LUT folder or writes it to a file, and gives the record its tables back on "Cancel".

#include "document/adjustments/Adjustment_LUT3D.h"
#include "panels/adjustments/HistogramList.h"
#include "panels/adjustments/LUTEditCurves.h"
#include "pixels/PixelPlane.h"
#include "widgets/FileOptionsDialog.h"

#include <QStringList>
#include <QTimer>

#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;

namespace Zenfa::GUI {
class CurvesWidget;
class GradientWidget;
class RangeGradientSlider;
} // namespace Zenfa::GUI

namespace Zenfa::Platform {
enum class AlertIcon;
} // namespace Zenfa::Platform

namespace Zenfa::Document {

class cLUTLibrary;

// What the LUT panel and editor ask outside themselves: the library, the file dialogs and the
// boxes. Tests put their library and answers here; null members take the process's library, the
// toolkit's dialogs and the platform's boxes.
struct LUTDialogHooks {
    using OpenFiles = std::function<QStringList(QWidget*, const QString& caption, const QString& start,
                                                const QString& filter)>;
    using SaveFile =
        std::function<QString(QWidget*, const QString& caption, const QString& start, const QString& filter)>;
    // (icon, title, text, buttons) -> the index of the pressed button.
    using Alert = std::function<int(Platform::AlertIcon, const QString&, const QString&, const QStringList&)>;
    static cLUTLibrary* library;
    static OpenFiles openFiles;
    static SaveFile saveFile;
    static Alert alert;
};

namespace LUTDialogs {
cLUTLibrary* library();
// The box's pressed button; defaultButton where nothing can be shown.
int alert(Platform::AlertIcon icon, const QString& title, const QString& text,
          const QStringList& buttons = {QStringLiteral("OK")}, int defaultButton = 0);
// The folder of "Filters/LastLUTsPath", or the shared documents folder when it is empty; with
// "/" separators and a trailing "/".
QString startFolder();
void rememberPath(const QString& path);
QStringList openFiles(QWidget* parent, const QString& caption, const QString& start, const QString& filter);
QString saveFile(QWidget* parent, const QString& caption, const QString& start, const QString& filter);
} // namespace LUTDialogs

class Adj_LUTedit_UI : public Zenfa::GUI::FileOptionsDialog {
    Q_OBJECT
public:
    // mode 0 edits the LUT the record names, 1 makes a new one.
    Adj_LUTedit_UI(int mode, QWidget* parent);
    ~Adj_LUTedit_UI() override;

    void Init(Adjustment_LUT3D::sParams* record, const DataStorage::PixelPlane& preview);

    void CurvesFromLUT();
    void SyncCurveBox();
    void SyncChannelControls();
    void UpdateCurveBackground();

    int Mode() const { return m_mode; }
    bool MayOverwrite() const { return m_mayOverwrite; }
    int CurrentChannel() const { return m_channel; }
    const LUTCurveRecords& CurveRecords() const { return m_records; }
    const cLUT_1D3_3D& WorkingLUT() const { return *m_working; }
    const cLUT_1D3_3D::shared_ptr_t& SourceLUT() const { return m_source; }
    const HistogramList& Histograms() const { return m_histograms; }
    QTimer& UpdateTimer() { return m_timer; }
    // The name check of "OK" in new mode and "Save to file": the cleaned name with the format's
    // extension, or empty after the warning.
    QString CheckedName();

    // "Cancel": the record gets the tables it had when the dialog opened.
    void reject() override;

signals:
    void DefferedUpdate();

public slots:
    void OnFormatChanged(int idx, bool doEmit = true);
    void OnCubeDataChanged(bool btn1D, bool doEmit = true);
    void on_btnReset1D_clicked();
    void on_btnRestore1D_clicked();
    void on_btnReset3D_clicked();
    void on_btnRestore3D_clicked();
    void on_btnSave_clicked();
    void on_btnSaveAs_clicked();
    void on_btnCancel_clicked();
    void OnChannelsChanged(int index);
    void OnCurveBoxChanged(int curve);
    void OnCurveBoxUpdateBackground();
    void OnCurvesSliderChanged(int handle, float value);
    void OnDefferedUpdate();

private:
    void buildForm();
    void retranslate();
    void deferredStart(const DataStorage::PixelPlane& preview);
    int curveOf(int id) const;
    int formatCode() const;
    void setCurveSizeSlider(int v);
    void setGridControls(int n, bool slider, bool quality);
    Adjustment_LUT3D::sParams filledCopy(const QString& name) const;
    QString extension() const;

    int m_mode = 0;
    bool m_mayOverwrite = false;
    bool m_restored = false;
    cLUT_1D3_3D::shared_ptr_t m_source;
    cLUT_1D3_3D::shared_ptr_t m_working;
    cLUT_1D3_3D::shared_ptr_t m_preview;
    Adjustment_LUT3D::sParams* m_record = nullptr;
    int m_channel = 2;
    LUTCurveRecords m_records;
    std::map<int, int> m_curveOf;
    HistogramList m_histograms;
    QTimer m_timer;

    QWidget* wPresetName = nullptr;
    QLabel* label_6 = nullptr;
    QLineEdit* lineFName = nullptr;
    QWidget* wPresetFormat = nullptr;
    QLabel* label_8 = nullptr;
    QLineEdit* lineTitle = nullptr;
    QLabel* label_7 = nullptr;
    QComboBox* cboxFormat = nullptr;
    QWidget* wCubeDataset = nullptr;
    QCheckBox* radio1D = nullptr;
    QCheckBox* radio3D = nullptr;
    QLabel* label_4 = nullptr;
    QLabel* label_1D = nullptr;
    QSpinBox* sboxCurveSize = nullptr;
    QSlider* sldrCurveSize = nullptr;
    QLabel* label_1D_size = nullptr;
    QLabel* label_3D = nullptr;
    QSpinBox* sboxGridSize = nullptr;
    QComboBox* cboxGridList = nullptr;
    QSlider* sldrGridSize = nullptr;
    QLabel* label_3D_size = nullptr;
    QTabWidget* tabWidget = nullptr;
    QWidget* tabCurves = nullptr;
    QWidget* tabCube = nullptr;
    QWidget* tabTextes = nullptr;
    Zenfa::GUI::GradientWidget* frame = nullptr;
    Zenfa::GUI::CurvesWidget* curveBox = nullptr;
    Zenfa::GUI::RangeGradientSlider* slRange = nullptr;
    QCheckBox* checkAllChannels = nullptr;
    QLabel* label_5 = nullptr;
    QComboBox* cbChannel = nullptr;
    QPushButton* btnReset1D = nullptr;
    QPushButton* btnRestore1D = nullptr;
    QFrame* frame_2 = nullptr;
    QLabel* label = nullptr;
    QComboBox* cboxCSpace = nullptr;
    QLabel* label_2 = nullptr;
    QComboBox* cboxGridHue = nullptr;
    QLabel* label_3 = nullptr;
    QSpinBox* sboxGridSat = nullptr;
    QPushButton* btnReset3D = nullptr;
    QPushButton* btnRestore3D = nullptr;
    QLabel* label_11 = nullptr;
    QPlainTextEdit* textComment = nullptr;
    QLabel* label_9 = nullptr;
    QLineEdit* lineCopyrt = nullptr;
    QLabel* label_10 = nullptr;
    QLineEdit* lineCreated = nullptr;
    QPushButton* btnSaveAs = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
};

} // namespace Zenfa::Document
