/*
 * Builds the Photoshop options panel, five check boxes that each stand for one feature bit and one
 * lost bit of the caller's record. The constructor creates the boxes, connects their slots by
 * name, has the record settle its lost features and then shows the record's state. On a click the
 * matching slot passes its pair of bits to ClickFeatureBox, which changes the record and the icon,
 * and sends the resulting lost word out through Attention. No box changes another.
 */
#include "panels/SaveOptionsPSD.h"

#include "formats/FileFormatBase.h"
#include "formats/psd/FileSaveOptionsPSD.h"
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

SaveOptionsPSD::SaveOptionsPSD(FileSaveOptionsPSD* record) : QWidget(nullptr), m_record(record)
{
    setupUi();
    retranslateUi();
    // Must precede the ShowLostWarning calls, which only read the lost bits and do not work them
    // out.
    m_record->UpdateLostFeatures();
    // All five boxes first, the warning icons after.
    StartFeatureBox(*m_record, m_chAlpha, 0x04);
    // For transparency, profile and metadata the lost bit is half the feature bit: 0x04 and 0x02,
    // 0x08 and 0x04, 0x10 and 0x08. That pattern ends with these three.
    StartFeatureBox(*m_record, m_chProfile, 0x08);
    StartFeatureBox(*m_record, m_chExif, 0x10);
    // Layers use 0x40 in both words, so the halving seen in the boxes above must not be applied
    // here.
    StartFeatureBox(*m_record, m_chLayers, 0x40);
    StartFeatureBox(*m_record, m_chEditable, FileSaveOptionsPSD::FeatureEditableLayers);
    ShowLostWarning(*m_record, m_chAlpha, 0x02);
    ShowLostWarning(*m_record, m_chProfile, 0x04);
    ShowLostWarning(*m_record, m_chExif, 0x08);
    ShowLostWarning(*m_record, m_chLayers, 0x40);
    ShowLostWarning(*m_record, m_chEditable, LostEditableLayers);
}

SaveOptionsPSD::~SaveOptionsPSD() = default;

void SaveOptionsPSD::setupUi()
{
    Form::SetUpPanel(*this, "SaveOptionsPSDClass", QSize(304, 132), QSizePolicy::Minimum,
                     QSizePolicy::Maximum);

    m_verticalLayout = Form::Column("verticalLayout", 0, QMargins(0, 2, 0, 0), this);

    m_horizontalLayout_3 = Form::Row("horizontalLayout_3", 6, QMargins(27, 0, 35, 0));
    m_label = Form::Title(*this);
    m_horizontalLayout_3->addWidget(m_label);
    m_verticalLayout->addLayout(m_horizontalLayout_3);

    m_gridLayout = new QGridLayout();
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_gridLayout->setSpacing(6);
    // Comes after setSpacing, which would otherwise put 6 back in both directions.
    m_gridLayout->setHorizontalSpacing(45);
    m_gridLayout->setVerticalSpacing(0);
    m_gridLayout->setContentsMargins(27, 0, 34, 0);
    m_chProfile = Form::Box(*this, "chProfile");
    m_gridLayout->addWidget(m_chProfile, 0, 0);
    m_chExif = Form::Box(*this, "chExif");
    m_gridLayout->addWidget(m_chExif, 0, 1);
    m_chAlpha = Form::Box(*this, "chAlpha");
    m_gridLayout->addWidget(m_chAlpha, 1, 0);
    m_chLayers = Form::Box(*this, "chLayers");
    m_gridLayout->addWidget(m_chLayers, 1, 1);
    m_chEditable = Form::Box(*this, "chEditable");
    // Placed in row 2, one row high and two columns wide, so the longer text has the full width of
    // the grid.
    m_gridLayout->addWidget(m_chEditable, 2, 0, 1, 2);
    m_verticalLayout->addLayout(m_gridLayout);

    // Matches the slots to the five boxes by object name, so it has to stay after their creation.
    // A new box needs both a name here and a slot named after it.
    QMetaObject::connectSlotsByName(this);
}

void SaveOptionsPSD::retranslateUi()
{
    setWindowTitle(QString());
    m_label->setText(QCoreApplication::translate("SaveOptionsPSDClass", "Save as PSD:"));
    m_chProfile->setText(QCoreApplication::translate("SaveOptionsPSDClass", "Profile"));
    m_chExif->setText(QCoreApplication::translate("SaveOptionsPSDClass", "Exif/IPTC"));
    m_chAlpha->setText(QCoreApplication::translate("SaveOptionsPSDClass", "Transparency"));
    m_chLayers->setText(QCoreApplication::translate("SaveOptionsPSDClass", "Layers"));
    m_chEditable->setText(QCoreApplication::translate("SaveOptionsPSDClass", "Editable text and shapes"));
}

void SaveOptionsPSD::on_chAlpha_clicked(bool used)
{
    emit Attention(int(ClickFeatureBox(*m_record, m_chAlpha, 0x04, 0x02, used)));
}

void SaveOptionsPSD::on_chProfile_clicked(bool used)
{
    emit Attention(int(ClickFeatureBox(*m_record, m_chProfile, 0x08, 0x04, used)));
}

void SaveOptionsPSD::on_chExif_clicked(bool used)
{
    emit Attention(int(ClickFeatureBox(*m_record, m_chExif, 0x10, 0x08, used)));
}

void SaveOptionsPSD::on_chLayers_clicked(bool used)
{
    // The two equal arguments are intended to be read apart: the first is the feature bit, the
    // second the lost bit.
    emit Attention(int(ClickFeatureBox(*m_record, m_chLayers, 0x40, 0x40, used)));
}

void SaveOptionsPSD::on_chEditable_clicked(bool used)
{
    // Takes the same two constants as the constructor; the pair must stay the same in both places
    // for the icon to match the box.
    emit Attention(int(ClickFeatureBox(*m_record, m_chEditable, FileSaveOptionsPSD::FeatureEditableLayers,
                                       LostEditableLayers, used)));
}

} // namespace Zenfa::Document::FileFormat
