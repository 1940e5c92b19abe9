#pragma once
// The options panel of native document saves: only the profile and the metadata are a choice;
// transparency, layers and extra sections are always kept.

#include <QWidget>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsZenfa;

class SaveOptionsZenfa : public QWidget {
    Q_OBJECT
public:
    // Made without a parent; the record must outlive the panel's use.
    explicit SaveOptionsZenfa(FileSaveOptionsZenfa* record);
    ~SaveOptionsZenfa() override;

signals:
    // Emitted by a click with the record's whole lost word.
    void Attention(int lostFeatures);

private slots:
    void on_chProfile_clicked(bool used);
    void on_chExif_clicked(bool used);

private:
    void setupUi();
    void retranslateUi();

    FileSaveOptionsZenfa* m_record;
    QVBoxLayout* m_verticalLayout = nullptr;
    QHBoxLayout* m_horizontalLayout_2 = nullptr;
    QLabel* m_label = nullptr;
    QHBoxLayout* m_horizontalLayout = nullptr;
    QCheckBox* m_chProfile = nullptr;
    QCheckBox* m_chExif = nullptr;
};

} // namespace Zenfa::Document::FileFormat
