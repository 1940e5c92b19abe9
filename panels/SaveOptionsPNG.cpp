#include "panels/SaveOptionsPNG.h"

#include "formats/FileSaveOptionsPNG.h"
#include "panels/SaveOptionsFeatureBox.h"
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
    m_record->UpdateLostFeatures();
    m_compression->SetText(QCoreApplication::translate("SaveOptionsPNGClass", "Compression"));
    m_compression->SetRange(0, 9);
    StartFeatureBox(*m_record, m_chAlpha, 0x04);
    StartFeatureBox(*m_record, m_chProfile, 0x08);
    ShowLostWarning(*m_record, m_chAlpha, 0x02);
    ShowLostWarning(*m_record, m_chProfile, 0x04);
    m_compression->SetValue(int(m_record->Compression));
    m_chInterlaced->setChecked(m_record->Interlaced);
    m_chResolution->setChecked(m_record->Resolution);
}

SaveOptionsPNG::~SaveOptionsPNG() = default;

void SaveOptionsPNG::setupUi()
{
    setObjectName(QStringLiteral("SaveOptionsPNGClass"));
    resize(333, 80);
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);

    m_hboxLayout = new QHBoxLayout(this);
    m_hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    m_hboxLayout->setSpacing(1);
    m_hboxLayout->setSizeConstraint(QLayout::SetMaximumSize);
    m_hboxLayout->setContentsMargins(0, 2, 0, 0);

    m_verticalLayout = new QVBoxLayout();
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_verticalLayout->setSpacing(0);
    m_verticalLayout->setContentsMargins(26, 0, 20, 0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    QFont bold;
    bold.setBold(true);
    bold.setWeight(75);
    m_label->setFont(bold);
    m_verticalLayout->addWidget(m_label);

    m_gridLayout = new QGridLayout();
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_gridLayout->setSpacing(6);
    m_gridLayout->setSizeConstraint(QLayout::SetMaximumSize);
    m_gridLayout->setHorizontalSpacing(45);
    m_gridLayout->setVerticalSpacing(0);
    m_gridLayout->setContentsMargins(2, 0, 48, 0);
    m_chAlpha = new QCheckBox(this);
    m_chAlpha->setObjectName(QStringLiteral("chAlpha"));
    m_gridLayout->addWidget(m_chAlpha, 1, 0);
    m_chInterlaced = new QCheckBox(this);
    m_chInterlaced->setObjectName(QStringLiteral("chInterlaced"));
    m_gridLayout->addWidget(m_chInterlaced, 1, 1);
    m_chProfile = new QCheckBox(this);
    m_chProfile->setObjectName(QStringLiteral("chProfile"));
    m_gridLayout->addWidget(m_chProfile, 2, 0);
    m_chResolution = new QCheckBox(this);
    m_chResolution->setObjectName(QStringLiteral("chResolution"));
    m_gridLayout->addWidget(m_chResolution, 2, 1);
    m_verticalLayout->addLayout(m_gridLayout);

    m_hboxLayout1 = new QHBoxLayout();
    m_hboxLayout1->setObjectName(QStringLiteral("hboxLayout1"));
    m_hboxLayout1->setSpacing(4);
    m_hboxLayout1->setContentsMargins(0, 3, 0, 0);
    m_compression = new Zenfa::GUI::Param(this);
    m_compression->setObjectName(QStringLiteral("Compression"));
    m_hboxLayout1->addWidget(m_compression);
    m_verticalLayout->addLayout(m_hboxLayout1);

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
    m_record->Compression = uint32_t(std::clamp(value, 0, 9));
}

} // namespace Zenfa::Document::FileFormat
