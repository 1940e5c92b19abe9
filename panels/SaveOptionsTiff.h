#pragma once
// The options panel of TIFF saves: compression, byte order, pixel order, the profile, metadata
// and transparency boxes and the JPEG quality. JPEG compression is offered only for 8-bit samples
// without transparency and forces interleaved pixels. It edits its record directly.

#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QGridLayout;
class QLabel;
class QRadioButton;
class QVBoxLayout;

namespace Zenfa::GUI {
class Param;
}

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsTiff;

class SaveOptionsTiff : public QWidget {
    Q_OBJECT
public:
    // Made without a parent; the record owns the panel.
    explicit SaveOptionsTiff(FileSaveOptionsTiff* record);
    ~SaveOptionsTiff() override;

signals:
    // Emitted by a feature box click with the record's whole lost word.
    void Attention(int lostFeatures);

private slots:
    void OnCompression(bool checked);
    void OnCompressionJpeg(bool checked);
    void OnEndianChanged(bool checked);
    void OnPlanarChanged(bool checked);
    void on_chAlpha_clicked(bool used);
    void on_chProfile_clicked(bool used);
    void on_chExif_clicked(bool used);
    void on_jpegQuality_valueChanged(int value);

private:
    void setupUi();
    void retranslateUi();
    // Checks the button; one that is checked already gets its slot's effect all the same, so that
    // the record always holds what the panel shows.
    void select(QRadioButton* button);

    FileSaveOptionsTiff* m_record;
    QVBoxLayout* m_verticalLayout = nullptr;
    QLabel* m_label = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    QVBoxLayout* m_verticalLayout3 = nullptr;
    QLabel* m_label2 = nullptr;
    QRadioButton* m_rbNone = nullptr;
    QRadioButton* m_rbLZW = nullptr;
    QRadioButton* m_rbPackBits = nullptr;
    QRadioButton* m_rbDeflate = nullptr;
    QRadioButton* m_rbJPEG = nullptr;
    QVBoxLayout* m_verticalLayout4 = nullptr;
    QLabel* m_label3 = nullptr;
    QRadioButton* m_rbIntel = nullptr;
    QRadioButton* m_rbMotorola = nullptr;
    QLabel* m_label4 = nullptr;
    QRadioButton* m_rbContiguous = nullptr;
    QRadioButton* m_rbPlanar = nullptr;
    QFrame* m_line = nullptr;
    QVBoxLayout* m_verticalLayout2 = nullptr;
    QCheckBox* m_chProfile = nullptr;
    QVBoxLayout* m_verticalLayout5 = nullptr;
    QCheckBox* m_chExif = nullptr;
    QCheckBox* m_chAlpha = nullptr;
    QVBoxLayout* m_verticalLayout6 = nullptr;
    Zenfa::GUI::Param* m_jpegQuality = nullptr;
    QButtonGroup* m_buttonGroup = nullptr;
    QButtonGroup* m_buttonGroup2 = nullptr;
    QButtonGroup* m_buttonGroup3 = nullptr;
};

} // namespace Zenfa::Document::FileFormat
