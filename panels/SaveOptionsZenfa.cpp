/*
 * Builds the options page of native saves: two boxes, for the profile and for Exif/IPTC, that edit
 * the save record as they are clicked. The constructor creates and labels the boxes, then has the
 * shared helpers set them up from the record; each later click goes through ClickFeatureBox and
 * its result is sent out by Attention.
 */
#include "panels/SaveOptionsZenfa.h"

#include "formats/native/FileSaveOptionsZenfa.h"
#include "panels/SaveOptionsFeatureBox.h"
#include "panels/SaveOptionsForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QVBoxLayout>

namespace Zenfa::Document::FileFormat {

SaveOptionsZenfa::SaveOptionsZenfa(FileSaveOptionsZenfa* record) : QWidget(nullptr), m_record(record)
{
    setupUi();
    retranslateUi();
    m_record->UpdateLostFeatures();
    // The profile box pairs 0x08 here with 0x04 in its warning, the Exif box 0x10 with 0x08, and
    // the click slots must pass the same pairs.
    StartFeatureBox(*m_record, m_chProfile, 0x08);
    StartFeatureBox(*m_record, m_chExif, 0x10);
    ShowLostWarning(*m_record, m_chProfile, 0x04);
    ShowLostWarning(*m_record, m_chExif, 0x08);
}

SaveOptionsZenfa::~SaveOptionsZenfa() = default;

void SaveOptionsZenfa::setupUi()
{
    Form::SetUpPanel(*this, "SaveOptionsZenfaClass", QSize(243, 46), QSizePolicy::Minimum,
                     QSizePolicy::Maximum);

    m_verticalLayout = Form::Column("verticalLayout", 1, QMargins(0, 2, 0, 0), this);

    m_horizontalLayout_2 = Form::Row("horizontalLayout_2", 6, QMargins(29, 0, 12, 0));
    m_label = Form::Title(*this);
    m_horizontalLayout_2->addWidget(m_label);
    m_verticalLayout->addLayout(m_horizontalLayout_2);

    m_horizontalLayout = Form::Row("horizontalLayout", 55, QMargins(29, 0, 35, 0));
    m_chProfile = Form::Box(*this, "chProfile");
    m_horizontalLayout->addWidget(m_chProfile);
    m_chExif = Form::Box(*this, "chExif");
    m_horizontalLayout->addWidget(m_chExif);
    m_verticalLayout->addLayout(m_horizontalLayout);

    // Binds the on_..._clicked slots by the object names chProfile and chExif, so it runs after
    // both boxes exist; renaming one side alone drops the connection without a compile error.
    QMetaObject::connectSlotsByName(this);
}

void SaveOptionsZenfa::retranslateUi()
{
    setWindowTitle(QCoreApplication::translate("SaveOptionsZenfaClass", "SaveOptionsZenfa"));
    m_label->setText(QCoreApplication::translate("SaveOptionsZenfaClass", "Save as Zenfa format:"));
    m_chProfile->setText(QCoreApplication::translate("SaveOptionsZenfaClass", "Profile"));
    m_chExif->setText(QCoreApplication::translate("SaveOptionsZenfaClass", "Exif/IPTC"));
}

void SaveOptionsZenfa::on_chProfile_clicked(bool used)
{
    emit Attention(int(ClickFeatureBox(*m_record, m_chProfile, 0x08, 0x04, used)));
}

void SaveOptionsZenfa::on_chExif_clicked(bool used)
{
    emit Attention(int(ClickFeatureBox(*m_record, m_chExif, 0x10, 0x08, used)));
}

} // namespace Zenfa::Document::FileFormat
