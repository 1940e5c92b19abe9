#pragma once
// The options panel of Photoshop saves (PSD and PSB alike): five feature boxes, each keeping or
// dropping one content of the image, with the warning icon while that content will be lost. The
// fifth keeps text and shape layers editable beside their pixels.

#include <QWidget>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsPSD;

class SaveOptionsPSD : public QWidget {
    Q_OBJECT
public:
    // Made without a parent; the record must outlive the panel's use.
    explicit SaveOptionsPSD(FileSaveOptionsPSD* record);
    ~SaveOptionsPSD() override;

signals:
    // Emitted by every click with the record's whole lost word.
    void Attention(int lostFeatures);

private slots:
    void on_chAlpha_clicked(bool used);
    void on_chProfile_clicked(bool used);
    void on_chExif_clicked(bool used);
    void on_chLayers_clicked(bool used);
    void on_chEditable_clicked(bool used);

private:
    void setupUi();
    void retranslateUi();

    FileSaveOptionsPSD* m_record;
    QVBoxLayout* m_verticalLayout = nullptr;
    QHBoxLayout* m_horizontalLayout_3 = nullptr;
    QLabel* m_label = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    QCheckBox* m_chProfile = nullptr;
    QCheckBox* m_chExif = nullptr;
    QCheckBox* m_chAlpha = nullptr;
    QCheckBox* m_chLayers = nullptr;
    QCheckBox* m_chEditable = nullptr;
};

} // namespace Zenfa::Document::FileFormat
