#include "panels/SaveOptionsJpeg.h"

#include "formats/FileSaveOptionsJpeg.h"
#include "panels/SaveOptionsFeatureBox.h"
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
    m_record->UpdateLostFeatures();
    m_quality->SetText(QCoreApplication::translate("SaveOptionsJpegClass", "Quality"));
    m_quality->SetRange(0, 100);
    m_quality->SetValue(int(m_record->Quality));
    StartFeatureBox(*m_record, m_chProfile, 0x08);
    StartFeatureBox(*m_record, m_chExif, 0x10);
    ShowLostWarning(*m_record, m_chProfile, 0x04);
    ShowLostWarning(*m_record, m_chExif, 0x08);
}

SaveOptionsJpeg::~SaveOptionsJpeg() = default;

void SaveOptionsJpeg::setupUi()
{
    setObjectName(QStringLiteral("SaveOptionsJpegClass"));
    resize(279, 57);
    setMinimumSize(0, 0);
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);

    m_hboxLayout = new QHBoxLayout(this);
    m_hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    m_hboxLayout->setSpacing(1);
    m_hboxLayout->setSizeConstraint(QLayout::SetMaximumSize);
    m_hboxLayout->setContentsMargins(0, 2, 0, 0);

    m_verticalLayout2 = new QVBoxLayout();
    m_verticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));
    m_verticalLayout2->setSpacing(0);
    m_verticalLayout2->setContentsMargins(25, 0, 20, 0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    QFont bold;
    bold.setBold(true);
    bold.setWeight(75);
    m_label->setFont(bold);
    m_verticalLayout2->addWidget(m_label);

    m_horizontalLayout2 = new QHBoxLayout();
    m_horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_horizontalLayout2->setSpacing(5);
    m_horizontalLayout2->setSizeConstraint(QLayout::SetMaximumSize);
    m_horizontalLayout = new QHBoxLayout();
    m_horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_horizontalLayout->setSpacing(55);
    m_horizontalLayout->setContentsMargins(2, 0, 48, 0);
    QSizePolicy boxPolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_chProfile = new QCheckBox(this);
    m_chProfile->setObjectName(QStringLiteral("chProfile"));
    m_chProfile->setSizePolicy(boxPolicy);
    m_horizontalLayout->addWidget(m_chProfile);
    m_chExif = new QCheckBox(this);
    m_chExif->setObjectName(QStringLiteral("chExif"));
    m_chExif->setSizePolicy(boxPolicy);
    m_horizontalLayout->addWidget(m_chExif);
    m_horizontalLayout2->addLayout(m_horizontalLayout);
    m_verticalLayout2->addLayout(m_horizontalLayout2);

    m_hboxLayout1 = new QHBoxLayout();
    m_hboxLayout1->setObjectName(QStringLiteral("hboxLayout1"));
    m_hboxLayout1->setSpacing(0);
    m_hboxLayout1->setContentsMargins(0, 3, 0, 0);
    m_quality = new Zenfa::GUI::Param(this);
    m_quality->setObjectName(QStringLiteral("Quality"));
    m_hboxLayout1->addWidget(m_quality);
    m_verticalLayout2->addLayout(m_hboxLayout1);

    m_hboxLayout->addLayout(m_verticalLayout2);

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
    emit Attention(int(ClickFeatureBox(*m_record, m_chProfile, 0x08, 0x04, used)));
}

void SaveOptionsJpeg::on_chExif_clicked(bool used)
{
    emit Attention(int(ClickFeatureBox(*m_record, m_chExif, 0x10, 0x08, used)));
}

void SaveOptionsJpeg::on_Quality_valueChanged(int value)
{
    m_record->Quality = uint32_t(std::clamp(value, 0, 100));
}

} // namespace Zenfa::Document::FileFormat
