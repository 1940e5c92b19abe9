#pragma once
// The options panel of PDF saves: a plain widget without controls, since a PDF save has nothing
// to choose; it only settles the record's lost features.

#include <QWidget>

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsPDF;

class SaveOptionsPDF : public QWidget {
    Q_OBJECT
public:
    // Made without a parent; the record must outlive the panel's use.
    explicit SaveOptionsPDF(FileSaveOptionsPDF* record);
    ~SaveOptionsPDF() override;

signals:
    void Attention(int lostFeatures);

private:
    FileSaveOptionsPDF* m_record;
};

} // namespace Zenfa::Document::FileFormat
