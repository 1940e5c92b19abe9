#pragma once
// The options panel of bitmap saves: row order, run-length coding and transparency. It edits its
// record directly; run-length coding and top-first rows never stand together.

#include <QWidget>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsBMP;

class SaveOptionsBMP : public QWidget {
    Q_OBJECT
public:
    // Made without a parent; the record must outlive the panel's use.
    explicit SaveOptionsBMP(FileSaveOptionsBMP* record);
    ~SaveOptionsBMP() override;

signals:
    // Emitted by a transparency click with the record's whole lost word.
    void Attention(int lostFeatures);

private slots:
    void on_chAlpha_clicked(bool used);
    void on_chProfile_clicked(bool used);
    void on_chFlip_clicked(bool used);
    void on_chCompress_clicked(bool used);

private:
    void setupUi();
    void retranslateUi();

    FileSaveOptionsBMP* m_record;
    QVBoxLayout* m_vboxLayout = nullptr;
    QHBoxLayout* m_horizontalLayout = nullptr;
    QLabel* m_label = nullptr;
    QHBoxLayout* m_hboxLayout = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    QCheckBox* m_chFlip = nullptr;
    QCheckBox* m_chCompress = nullptr;
    QCheckBox* m_chProfile = nullptr;
    QCheckBox* m_chAlpha = nullptr;
};

} // namespace Zenfa::Document::FileFormat
