/*
 * Builds the PNG options panel and edits the caller's record through it. The constructor makes the
 * widgets, connects the slots by name and then loads the record, keeping the compression row
 * silent meanwhile. Two kinds of box live side by side: transparency and profile go through the
 * shared feature helpers and report the lost word by Attention, while interlacing and resolution
 * are plain flags that are simply stored.
 */
#include "panels/SaveOptionsPNG.h"

#include "formats/png/FileSaveOptionsPNG.h"
#include "panels/SaveOptionsFeatureBox.h"
#include "panels/SaveOptionsForm.h"
#include "widgets/Param.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace Zenfa::Document::FileFormat {

SaveOptionsPNG::SaveOptionsPNG(FileSaveOptionsPNG* record) : QWidget(nullptr), m_record(record)
{
    setupUi();
    retranslateUi();
    // The row announces the values its range forces while it is set up; the record keeps its own.
    const QSignalBlocker quiet(m_compression);
    // Settles the lost bits before ShowLostWarning reads them. The blocker above still holds here
    // and up to the constructor's end, so neither SetRange nor SetValue reaches
    // on_Compression_valueChanged.
    m_record->UpdateLostFeatures();
    m_compression->SetText(QCoreApplication::translate("SaveOptionsPNGClass", "Compression"));
    m_compression->SetRange(0, 9);
    // Each feature bit has its own lost bit: 0x04 goes with 0x02 for transparency, 0x08 with 0x04
    // for the profile. The click slots must name the same pairs, or the icon would follow the
    // wrong content.
    StartFeatureBox(*m_record, m_chAlpha, 0x04);
    StartFeatureBox(*m_record, m_chProfile, 0x08);
    ShowLostWarning(*m_record, m_chAlpha, 0x02);
    ShowLostWarning(*m_record, m_chProfile, 0x04);
    m_compression->SetValue(int(m_record->Compression));
    // These two have no availability or lost bit here, so their boxes are not disabled and get no
    // warning icon. setChecked emits no clicked signal, so loading them does not write back to the
    // record.
    m_chInterlaced->setChecked(m_record->Interlaced);
    m_chResolution->setChecked(m_record->Resolution);
}

SaveOptionsPNG::~SaveOptionsPNG() = default;

void SaveOptionsPNG::setupUi()
{
    Form::SetUpPanel(*this, "SaveOptionsPNGClass", QSize(333, 80), QSizePolicy::Maximum,
                     QSizePolicy::Maximum);

    m_hboxLayout = Form::Row("hboxLayout", 1, QMargins(0, 2, 0, 0), this);
    m_hboxLayout->setSizeConstraint(QLayout::SetMaximumSize);

    m_verticalLayout = Form::Column("verticalLayout", 0, QMargins(26, 0, 20, 0));
    m_label = Form::Title(*this);
    m_verticalLayout->addWidget(m_label);

    m_gridLayout = new QGridLayout();
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // Sets both directions at once; the horizontal 45 and vertical 0 below replace it and so must
    // come later.
    m_gridLayout->setSpacing(6);
    m_gridLayout->setSizeConstraint(QLayout::SetMaximumSize);
    m_gridLayout->setHorizontalSpacing(45);
    m_gridLayout->setVerticalSpacing(0);
    m_gridLayout->setContentsMargins(2, 0, 48, 0);
    m_chAlpha = Form::Box(*this, "chAlpha");
    // The boxes use grid rows 1 and 2. Row 0 holds nothing, and with a vertical spacing of 0 it
    // adds no gap.
    m_gridLayout->addWidget(m_chAlpha, 1, 0);
    m_chInterlaced = Form::Box(*this, "chInterlaced");
    m_gridLayout->addWidget(m_chInterlaced, 1, 1);
    m_chProfile = Form::Box(*this, "chProfile");
    m_gridLayout->addWidget(m_chProfile, 2, 0);
    m_chResolution = Form::Box(*this, "chResolution");
    m_gridLayout->addWidget(m_chResolution, 2, 1);
    m_verticalLayout->addLayout(m_gridLayout);

    // "Compression" is the object name that on_Compression_valueChanged is matched by; the visible
    // text is set apart from it, in the constructor.
    m_compression = Form::ValueRow(*this, *m_verticalLayout, "Compression", 4, &m_hboxLayout1);

    m_hboxLayout->addLayout(m_verticalLayout);

    QMetaObject::connectSlotsByName(this);
}

void SaveOptionsPNG::retranslateUi()
{
    setWindowTitle(QString());
    m_label->setText(QCoreApplication::translate("SaveOptionsPNGClass", "Save as PNG:"));
    m_chAlpha->setText(QCoreApplication::translate("SaveOptionsPNGClass", "Transparency"));
    m_chInterlaced->setText(QCoreApplication::translate("SaveOptionsPNGClass", "Interlaced"));
    m_chProfile->setText(QCoreApplication::translate("SaveOptionsPNGClass", "Profile"));
    m_chResolution->setText(QCoreApplication::translate("SaveOptionsPNGClass", "Resolution"));
}

void SaveOptionsPNG::on_chAlpha_clicked(bool used)
{
    // Ticking clears lost bit 0x02 and the icon, unticking sets both; the whole word is then sent,
    // not just this bit.
    emit Attention(int(ClickFeatureBox(*m_record, m_chAlpha, 0x04, 0x02, used)));
}

void SaveOptionsPNG::on_chProfile_clicked(bool used)
{
    emit Attention(int(ClickFeatureBox(*m_record, m_chProfile, 0x08, 0x04, used)));
}

void SaveOptionsPNG::on_chInterlaced_clicked(bool used)
{
    m_record->Interlaced = used;
}

void SaveOptionsPNG::on_chResolution_clicked(bool used)
{
    m_record->Resolution = used;
}

void SaveOptionsPNG::on_Compression_valueChanged(int value)
{
    // Uses the same bounds as SetRange in the constructor. A value of 12 is stored as 9, and a
    // negative one becomes 0 before the cast to unsigned.
    m_record->Compression = uint32_t(std::clamp(value, 0, 9));
}

} // namespace Zenfa::Document::FileFormat
