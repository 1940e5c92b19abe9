#pragma once
// The options panel of WebP saves: metadata, profile, lossless and the lossy quality, which is
// disabled while lossless is checked. It edits its record directly.

#include <QWidget>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace Zenfa::GUI {
class Param;
}

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsWebp;

class SaveOptionsWebp : public QWidget {
    Q_OBJECT
public:
    // Made without a parent; the record owns the panel.
    explicit SaveOptionsWebp(FileSaveOptionsWebp* record);
    ~SaveOptionsWebp() override;

signals:
    // Emitted by a metadata or profile click with the record's whole lost word.
    void Attention(int lostFeatures);

private slots:
    void OnChbEXIFClicked(bool used);
    void OnChbICCClicked(bool used);
    void OnChbLosslessClicked(bool on);
    void OnQualityValueChanged(int value);

private:
    void setupUi();
    void retranslateUi();

    FileSaveOptionsWebp* m_record;
    QVBoxLayout* m_verticalLayout = nullptr;
    QLabel* m_label = nullptr;
    QHBoxLayout* m_horizontalLayout5 = nullptr;
    QCheckBox* m_cbExif = nullptr;
    QCheckBox* m_cbIcc = nullptr;
    QHBoxLayout* m_horizontalLayout4 = nullptr;
    QCheckBox* m_cbLossless = nullptr;
    Zenfa::GUI::Param* m_quality = nullptr;
};

} // namespace Zenfa::Document::FileFormat
