/*
 * Builds the JPEG options panel and ties two feature boxes and a quality row to the caller's
 * record. The constructor creates and names the widgets, connects the slots, then loads the record
 * into them with the quality row silenced. Afterwards the slots write each change straight into
 * the record, and the two box slots also pass the lost word on through Attention.
 */
#include "panels/SaveOptionsJpeg.h"

#include "formats/jpeg/FileSaveOptionsJpeg.h"
#include "panels/SaveOptionsFeatureBox.h"
#include "panels/SaveOptionsForm.h"
#include "widgets/Param.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace Zenfa::Document::FileFormat {

SaveOptionsJpeg::SaveOptionsJpeg(FileSaveOptionsJpeg* record) : QWidget(nullptr), m_record(record)
{
    setupUi();
    retranslateUi();
    // The row announces the values its range forces while it is set up; the record keeps its own.
    const QSignalBlocker quiet(m_quality);
    // The blocker lives until the constructor ends. setupUi has already connected
    // on_Quality_valueChanged, so without it SetRange or SetValue could overwrite the record's
    // Quality before the user touches anything.
    m_record->UpdateLostFeatures();
    m_quality->SetText(QCoreApplication::translate("SaveOptionsJpegClass", "Quality"));
    m_quality->SetRange(0, 100);
    m_quality->SetValue(int(m_record->Quality));
    // The used and lost words number their bits differently: the profile is 0x08 and 0x04, the
    // metadata 0x10 and 0x08. So 0x08 means the profile in one word and the metadata in the other;
    // take care not to swap them.
    StartFeatureBox(*m_record, m_chProfile, 0x08);
    StartFeatureBox(*m_record, m_chExif, 0x10);
    ShowLostWarning(*m_record, m_chProfile, 0x04);
    ShowLostWarning(*m_record, m_chExif, 0x08);
}

SaveOptionsJpeg::~SaveOptionsJpeg() = default;

void SaveOptionsJpeg::setupUi()
{
    Form::SetUpPanel(*this, "SaveOptionsJpegClass", QSize(279, 57), QSizePolicy::Maximum,
                     QSizePolicy::Maximum);
    setMinimumSize(0, 0);

    m_hboxLayout = Form::Row("hboxLayout", 1, QMargins(0, 2, 0, 0), this);
    m_hboxLayout->setSizeConstraint(QLayout::SetMaximumSize);

    m_verticalLayout2 = Form::Column("verticalLayout_2", 0, QMargins(25, 0, 20, 0));
    m_label = Form::Title(*this);
    m_verticalLayout2->addWidget(m_label);

    m_horizontalLayout2 = new QHBoxLayout();
    m_horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_horizontalLayout2->setSpacing(5);
    m_horizontalLayout2->setSizeConstraint(QLayout::SetMaximumSize);
    m_horizontalLayout = Form::Row("horizontalLayout", 55, QMargins(2, 0, 48, 0));
    const QSizePolicy boxPolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_chProfile = Form::Box(*this, "chProfile", boxPolicy);
    m_horizontalLayout->addWidget(m_chProfile);
    m_chExif = Form::Box(*this, "chExif", boxPolicy);
    m_horizontalLayout->addWidget(m_chExif);
    m_horizontalLayout2->addLayout(m_horizontalLayout);
    m_verticalLayout2->addLayout(m_horizontalLayout2);

    // The name "Quality" ties this row to on_Quality_valueChanged. The row's layout is handed back
    // through m_hboxLayout1.
    m_quality = Form::ValueRow(*this, *m_verticalLayout2, "Quality", 0, &m_hboxLayout1);

    m_hboxLayout->addLayout(m_verticalLayout2);

    // Has to follow the creation of the boxes and the row, since it looks for children that
    // already carry their names.
    QMetaObject::connectSlotsByName(this);
}

void SaveOptionsJpeg::retranslateUi()
{
    setWindowTitle(QString());
    m_label->setText(QCoreApplication::translate("SaveOptionsJpegClass", "Save as Jpeg:"));
    m_chProfile->setText(QCoreApplication::translate("SaveOptionsJpegClass", "Profile"));
    m_chExif->setText(QCoreApplication::translate("SaveOptionsJpegClass", "Exif / IPTC"));
}

void SaveOptionsJpeg::on_chProfile_clicked(bool used)
{
    // The record and the icon are already updated when the signal goes out, because its argument
    // is the helper's return value.
    emit Attention(int(ClickFeatureBox(*m_record, m_chProfile, 0x08, 0x04, used)));
}

void SaveOptionsJpeg::on_chExif_clicked(bool used)
{
    emit Attention(int(ClickFeatureBox(*m_record, m_chExif, 0x10, 0x08, used)));
}

void SaveOptionsJpeg::on_Quality_valueChanged(int value)
{
    // Clamping comes before the cast: -1 is stored as 0 and 130 as 100, whereas -1 cast directly
    // to uint32_t would become 4294967295.
    m_record->Quality = uint32_t(std::clamp(value, 0, 100));
}

} // namespace Zenfa::Document::FileFormat
