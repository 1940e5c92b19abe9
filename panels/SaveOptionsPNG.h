#pragma once
// The options panel of PNG saves: transparency, profile, interlacing, resolution and the
// compression level. It edits its record directly.

#include <QWidget>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace Zenfa::GUI {
class Param;
}

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsPNG;

class SaveOptionsPNG : public QWidget {
    Q_OBJECT
public:
    // Made without a parent; the record must outlive the panel's use.
    explicit SaveOptionsPNG(FileSaveOptionsPNG* record);
    ~SaveOptionsPNG() override;

signals:
    // Emitted by a transparency or profile click with the record's whole lost word.
    void Attention(int lostFeatures);

private slots:
    void on_chAlpha_clicked(bool used);
    void on_chProfile_clicked(bool used);
    void on_chInterlaced_clicked(bool used);
    void on_chResolution_clicked(bool used);
    void on_Compression_valueChanged(int value);

private:
    void setupUi();
    void retranslateUi();

    FileSaveOptionsPNG* m_record;
    QHBoxLayout* m_hboxLayout = nullptr;
    QVBoxLayout* m_verticalLayout = nullptr;
    QLabel* m_label = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    QCheckBox* m_chAlpha = nullptr;
    QCheckBox* m_chInterlaced = nullptr;
    QCheckBox* m_chProfile = nullptr;
    QCheckBox* m_chResolution = nullptr;
    QHBoxLayout* m_hboxLayout1 = nullptr;
    Zenfa::GUI::Param* m_compression = nullptr;
};

} // namespace Zenfa::Document::FileFormat
