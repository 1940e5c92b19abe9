#include "panels/SaveOptionsBMP.h"

#include "formats/FileSaveOptionsBMP.h"
#include "panels/SaveOptionsFeatureBox.h"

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
    m_record->UpdateLostFeatures();
    StartFeatureBox(*m_record, m_chAlpha, 0x04);
    ShowLostWarning(*m_record, m_chAlpha, 0x02);
    m_chCompress->setEnabled(m_record->indexedOutput);
    m_chCompress->setChecked(m_record->indexedOutput && m_record->Compress);
    m_chFlip->setEnabled(true);
    m_chFlip->setChecked(m_record->Flipped);
}

SaveOptionsBMP::~SaveOptionsBMP() = default;

void SaveOptionsBMP::setupUi()
{
    setObjectName(QStringLiteral("SaveOptionsBMPClass"));
    resize(375, 71);
    QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::Maximum);
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);

    m_vboxLayout = new QVBoxLayout(this);
    m_vboxLayout->setObjectName(QStringLiteral("vboxLayout"));
    m_vboxLayout->setSpacing(0);
    m_vboxLayout->setContentsMargins(0, 2, 0, 0);

    m_horizontalLayout = new QHBoxLayout();
    m_horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_horizontalLayout->setSpacing(6);
    m_horizontalLayout->setContentsMargins(29, 0, 0, 0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    QFont bold;
    bold.setBold(true);
    bold.setWeight(75);
    m_label->setFont(bold);
    m_horizontalLayout->addWidget(m_label);
    m_vboxLayout->addLayout(m_horizontalLayout);

    m_hboxLayout = new QHBoxLayout();
    m_hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    m_hboxLayout->setSpacing(0);
    m_hboxLayout->setSizeConstraint(QLayout::SetMinimumSize);
    m_hboxLayout->setContentsMargins(29, 0, 25, 0);
    m_gridLayout = new QGridLayout();
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_gridLayout->setSpacing(6);
    m_gridLayout->setHorizontalSpacing(60);
    m_gridLayout->setVerticalSpacing(0);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);

    m_chFlip = new QCheckBox(this);
    m_chFlip->setObjectName(QStringLiteral("chFlip"));
    QSizePolicy flipPolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    flipPolicy.setHeightForWidth(m_chFlip->sizePolicy().hasHeightForWidth());
    m_chFlip->setSizePolicy(flipPolicy);
    m_gridLayout->addWidget(m_chFlip, 0, 0);

    m_chCompress = new QCheckBox(this);
    m_chCompress->setObjectName(QStringLiteral("chCompress"));
    m_gridLayout->addWidget(m_chCompress, 0, 1);

    m_chProfile = new QCheckBox(this);
    m_chProfile->setObjectName(QStringLiteral("chProfile"));
    m_chProfile->setEnabled(false);
    m_gridLayout->addWidget(m_chProfile, 1, 0);

    m_chAlpha = new QCheckBox(this);
    m_chAlpha->setObjectName(QStringLiteral("chAlpha"));
    m_gridLayout->addWidget(m_chAlpha, 1, 1);

    m_hboxLayout->addLayout(m_gridLayout);
    m_vboxLayout->addLayout(m_hboxLayout);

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

void SaveOptionsBMP::on_chAlpha_clicked(bool used)
{
    const uint32_t lost = ClickFeatureBox(*m_record, m_chAlpha, 0x04, 0x02, used);
    // Only a colour image chooses between 32 and 24 bits; gray stays at 8-bit palette pixels,
    // the one form the writer accepts for it.
    if (!m_record->indexedOutput && m_record->bitsPerPixel != 0)
        m_record->bitsPerPixel = used ? 32 : 24;
    emit Attention(int(lost));
}

void SaveOptionsBMP::on_chProfile_clicked(bool used)
{
    m_record->SetUsedProfile(used);
}

void SaveOptionsBMP::on_chFlip_clicked(bool used)
{
    m_record->Flipped = used;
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
