#pragma once
// The options panel of JPEG saves: profile, metadata and the quality. It edits its record
// directly.

#include <QWidget>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace Zenfa::GUI {
class Param;
}

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsJpeg;

class SaveOptionsJpeg : public QWidget {
    Q_OBJECT
public:
    // Made without a parent; the record must outlive the panel's use.
    explicit SaveOptionsJpeg(FileSaveOptionsJpeg* record);
    ~SaveOptionsJpeg() override;

signals:
    // Emitted by a profile or metadata click with the record's whole lost word.
    void Attention(int lostFeatures);

private slots:
    void on_chProfile_clicked(bool used);
    void on_chExif_clicked(bool used);
    void on_Quality_valueChanged(int value);

private:
    void setupUi();
    void retranslateUi();

    FileSaveOptionsJpeg* m_record;
    QHBoxLayout* m_hboxLayout = nullptr;
    QVBoxLayout* m_verticalLayout2 = nullptr;
    QLabel* m_label = nullptr;
    QHBoxLayout* m_horizontalLayout2 = nullptr;
    QHBoxLayout* m_horizontalLayout = nullptr;
    QCheckBox* m_chProfile = nullptr;
    QCheckBox* m_chExif = nullptr;
    QHBoxLayout* m_hboxLayout1 = nullptr;
    Zenfa::GUI::Param* m_quality = nullptr;
};

} // namespace Zenfa::Document::FileFormat
