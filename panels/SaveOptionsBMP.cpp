/*
 * Builds the bitmap options panel in code and keeps the caller's record in step with its boxes.
 * The constructor makes the widgets, sets their texts, has the record settle its lost features and
 * only then copies the record into the boxes. From there data flows the other way: the click
 * slots, bound by object name, write straight into the record, so there is no separate apply step
 * here. The flip and compress slots also clear one another, both in the record and on screen.
 */
#include "panels/SaveOptionsBMP.h"

#include "formats/bmp/FileSaveOptionsBMP.h"
#include "panels/SaveOptionsFeatureBox.h"
#include "panels/SaveOptionsForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QVBoxLayout>

namespace Zenfa::Document::FileFormat {

SaveOptionsBMP::SaveOptionsBMP(FileSaveOptionsBMP* record) : QWidget(nullptr), m_record(record)
{
    setupUi();
    retranslateUi();
    // Comes before the boxes are filled, because ShowLostWarning reads the lost bits that this
    // call settles.
    m_record->UpdateLostFeatures();
    // Transparency is 0x04 among the features but 0x02 among the lost bits; on_chAlpha_clicked has
    // to use the same pair.
    StartFeatureBox(*m_record, m_chAlpha, 0x04);
    ShowLostWarning(*m_record, m_chAlpha, 0x02);
    m_chCompress->setEnabled(m_record->indexedOutput);
    // A record with Compress set but no indexed output shows a disabled, unchecked box, while its
    // own Compress flag is left as it is.
    m_chCompress->setChecked(m_record->indexedOutput && m_record->Compress);
    m_chFlip->setEnabled(true);
    m_chFlip->setChecked(m_record->Flipped);
}

SaveOptionsBMP::~SaveOptionsBMP() = default;

void SaveOptionsBMP::setupUi()
{
    Form::SetUpPanel(*this, "SaveOptionsBMPClass", QSize(375, 71), QSizePolicy::Minimum,
                     QSizePolicy::Maximum);

    m_vboxLayout = Form::Column("vboxLayout", 0, QMargins(0, 2, 0, 0), this);

    m_horizontalLayout = Form::Row("horizontalLayout", 6, QMargins(29, 0, 0, 0));
    m_label = Form::Title(*this);
    m_horizontalLayout->addWidget(m_label);
    m_vboxLayout->addLayout(m_horizontalLayout);

    m_hboxLayout = Form::Row("hboxLayout", 0, QMargins(29, 0, 25, 0));
    m_hboxLayout->setSizeConstraint(QLayout::SetMinimumSize);
    m_gridLayout = new QGridLayout();
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // setSpacing sets both directions, so the horizontal and vertical values have to come after
    // it.
    m_gridLayout->setSpacing(6);
    m_gridLayout->setHorizontalSpacing(60);
    m_gridLayout->setVerticalSpacing(0);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);

    m_chFlip = Form::Box(*this, "chFlip");
    QSizePolicy flipPolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // A newly built policy starts without the height-for-width flag, so the box's own is carried
    // over.
    flipPolicy.setHeightForWidth(m_chFlip->sizePolicy().hasHeightForWidth());
    m_chFlip->setSizePolicy(flipPolicy);
    m_gridLayout->addWidget(m_chFlip, 0, 0);

    m_chCompress = Form::Box(*this, "chCompress");
    m_gridLayout->addWidget(m_chCompress, 0, 1);

    m_chProfile = Form::Box(*this, "chProfile");
    m_chProfile->setEnabled(false);
    m_gridLayout->addWidget(m_chProfile, 1, 0);

    m_chAlpha = Form::Box(*this, "chAlpha");
    m_gridLayout->addWidget(m_chAlpha, 1, 1);

    m_hboxLayout->addLayout(m_gridLayout);
    m_vboxLayout->addLayout(m_hboxLayout);

    // Binds slots such as on_chFlip_clicked to the child named "chFlip". The boxes must exist and
    // be named by now, and renaming one without its slot breaks the link.
    QMetaObject::connectSlotsByName(this);
}

void SaveOptionsBMP::retranslateUi()
{
    setWindowTitle(QString());
    m_label->setText(QCoreApplication::translate("SaveOptionsBMPClass", "Save as BMP:"));
    m_chFlip->setText(QCoreApplication::translate("SaveOptionsBMPClass", "Flip row order"));
    m_chCompress->setText(QCoreApplication::translate("SaveOptionsBMPClass", "Compress (RLE)"));
    m_chProfile->setText(QCoreApplication::translate("SaveOptionsBMPClass", "Profile"));
    m_chAlpha->setText(QCoreApplication::translate("SaveOptionsBMPClass", "Transparency"));
}

// Unticking the box on a 32-bit colour save clears used bit 0x04, sets lost bit 0x02 and leaves 24
// bits per pixel; ticking it again returns to 32. A bitsPerPixel of 0 stays 0.
void SaveOptionsBMP::on_chAlpha_clicked(bool used)
{
    const uint32_t lost = ClickFeatureBox(*m_record, m_chAlpha, 0x04, 0x02, used);
    // Only a colour image chooses between 32 and 24 bits; gray stays at 8-bit palette pixels,
    // the one form the writer accepts for it.
    if (!m_record->indexedOutput && m_record->bitsPerPixel != 0)
        m_record->bitsPerPixel = used ? 32 : 24;
    // Emitted last, so a receiver that reads the record finds the new depth along with the new
    // lost word.
    emit Attention(int(lost));
}

void SaveOptionsBMP::on_chProfile_clicked(bool used)
{
    m_record->SetUsedProfile(used);
}

void SaveOptionsBMP::on_chFlip_clicked(bool used)
{
    m_record->Flipped = used;
    // setChecked emits no clicked signal, so on_chCompress_clicked does not run in answer; that is
    // why the record's flag and the box are both cleared here.
    if (used && m_chCompress->isChecked()) {
        m_record->Compress = false;
        m_chCompress->setChecked(false);
    }
}

void SaveOptionsBMP::on_chCompress_clicked(bool used)
{
    m_record->Compress = used;
    if (used && m_chFlip->isChecked()) {
        m_record->Flipped = false;
        m_chFlip->setChecked(false);
    }
}

} // namespace Zenfa::Document::FileFormat
