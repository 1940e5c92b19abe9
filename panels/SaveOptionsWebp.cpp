/*
 * Builds the WebP options page and writes each edit straight into the save record, with no apply
 * step in between. The constructor makes the widgets, gives them their texts, fills them from the
 * record and then connects them. Clicks on the EXIF and ICC boxes go through the shared feature
 * box helpers and are announced by Attention, while lossless and quality are stored here without a
 * signal.
 */
#include "panels/SaveOptionsWebp.h"

#include "formats/webp/FileSaveOptionsWebp.h"
#include "panels/SaveOptionsFeatureBox.h"
#include "panels/SaveOptionsForm.h"
#include "widgets/Param.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace Zenfa::Document::FileFormat {

SaveOptionsWebp::SaveOptionsWebp(FileSaveOptionsWebp* record) : QWidget(nullptr), m_record(record)
{
    setupUi();
    retranslateUi();
    m_record->UpdateLostFeatures();
    {
        // The row announces the values its range forces while it is set up; the record keeps its own.
        const QSignalBlocker quiet(m_quality);
        m_quality->SetText(QCoreApplication::translate("SaveOptionsWebpClass", "Quality"));
        m_quality->SetRange(0, 100);
        m_quality->SetValue(int(m_record->Quality));
    }
    // Each box has two bits: ICC goes with 0x08 here and 0x04 in the warning calls, EXIF with 0x10
    // and 0x08. The same 0x08 thus belongs to a different box depending on the call.
    StartFeatureBox(*m_record, m_cbIcc, 0x08);
    StartFeatureBox(*m_record, m_cbExif, 0x10);
    ShowLostWarning(*m_record, m_cbIcc, 0x04);
    ShowLostWarning(*m_record, m_cbExif, 0x08);
    connect(m_cbExif, &QCheckBox::clicked, this, &SaveOptionsWebp::OnChbEXIFClicked);
    connect(m_cbIcc, &QCheckBox::clicked, this, &SaveOptionsWebp::OnChbICCClicked);
    connect(m_cbLossless, &QCheckBox::clicked, this, &SaveOptionsWebp::OnChbLosslessClicked);
    connect(m_quality, &Zenfa::GUI::Param::valueChanged, this, &SaveOptionsWebp::OnQualityValueChanged);
    // The box is connected by clicked, which setChecked does not emit, so the slot stays out of it
    // and the quality row has to be disabled by hand below.
    m_cbLossless->setChecked(m_record->Lostless);
    m_quality->setEnabled(!m_record->Lostless);
}

SaveOptionsWebp::~SaveOptionsWebp() = default;

void SaveOptionsWebp::setupUi()
{
    Form::SetUpPanel(*this, "SaveOptionsWebpClass", QSize(301, 61), QSizePolicy::Expanding,
                     QSizePolicy::Fixed);
    setMinimumSize(289, 0);

    m_verticalLayout = Form::Column("verticalLayout", 0, QMargins(26, 0, 20, 0), this);

    m_label = Form::Title(*this);
    m_verticalLayout->addWidget(m_label);

    const QSizePolicy boxPolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_horizontalLayout5 = new QHBoxLayout();
    m_horizontalLayout5->setObjectName(QStringLiteral("horizontalLayout_5"));
    m_horizontalLayout5->setSpacing(55);
    m_cbExif = Form::Box(*this, "cbExif", boxPolicy);
    m_horizontalLayout5->addWidget(m_cbExif);
    m_cbIcc = Form::Box(*this, "cbIcc", boxPolicy);
    m_horizontalLayout5->addWidget(m_cbIcc);
    m_verticalLayout->addLayout(m_horizontalLayout5);

    m_horizontalLayout4 = new QHBoxLayout();
    m_horizontalLayout4->setObjectName(QStringLiteral("horizontalLayout_4"));
    m_horizontalLayout4->setSpacing(55);
    m_cbLossless = Form::Box(*this, "cbLossless", boxPolicy);
    m_horizontalLayout4->addWidget(m_cbLossless);
    m_verticalLayout->addLayout(m_horizontalLayout4);

    m_quality = Form::Value(*this, "Quality");
    m_quality->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred));
    m_verticalLayout->addWidget(m_quality);
}

// The quality row's label is not among these; the constructor sets it once.
void SaveOptionsWebp::retranslateUi()
{
    setWindowTitle(QCoreApplication::translate("SaveOptionsWebpClass", "Form"));
    m_label->setText(QCoreApplication::translate("SaveOptionsWebpClass", "Save as Webp:"));
    m_cbExif->setText(QCoreApplication::translate("SaveOptionsWebpClass", "EXIF"));
    m_cbIcc->setText(QCoreApplication::translate("SaveOptionsWebpClass", "ICC"));
    m_cbLossless->setText(QCoreApplication::translate("SaveOptionsWebpClass", "Lossless"));
}

void SaveOptionsWebp::OnChbEXIFClicked(bool used)
{
    emit Attention(int(ClickFeatureBox(*m_record, m_cbExif, 0x10, 0x08, used)));
}

void SaveOptionsWebp::OnChbICCClicked(bool used)
{
    emit Attention(int(ClickFeatureBox(*m_record, m_cbIcc, 0x08, 0x04, used)));
}

void SaveOptionsWebp::OnChbLosslessClicked(bool on)
{
    // Quality keeps its value meanwhile: with 80 stored, checking and unchecking lossless leaves
    // 80.
    m_record->Lostless = on;
    m_quality->setEnabled(!on);
}

void SaveOptionsWebp::OnQualityValueChanged(int value)
{
    // The clamp comes before the cast, as a negative number would wrap to a huge unsigned one; -5
    // is stored as 0 and 120 as 100.
    m_record->Quality = uint32_t(std::clamp(value, 0, 100));
}

} // namespace Zenfa::Document::FileFormat
