/*
 * Builds the TIFF options panel and binds it to the caller's record in two ways: check boxes and
 * the quality row through slots found by object name, radio buttons through explicit toggled
 * connections. Radio changes made by code run the same slots as a user's, and the constructor
 * relies on that: select() pushes the record's choices through the slots so that related buttons
 * and fields fall into line. JPEG reaches furthest, as it also forces contiguous pixels and
 * adjusts the strip height, and a transparency click can withdraw it or offer it again.
 */
#include "panels/SaveOptionsTiff.h"

#include "formats/tiff/FileSaveOptionsTiff.h"
#include "panels/SaveOptionsFeatureBox.h"
#include "panels/SaveOptionsForm.h"
#include "widgets/Param.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMetaObject>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace Zenfa::Document::FileFormat {

namespace {

// The panel's texts keep the context of the form it was drawn in.
struct TiffForm {
    // Gives the struct a static tr() with the context "SaveOptionsTiffClass", the same one the
    // constructor passes to translate for the quality text. Another name here would no longer find
    // the translations stored under that context.
    Q_DECLARE_TR_FUNCTIONS(SaveOptionsTiffClass)
};

} // namespace

SaveOptionsTiff::SaveOptionsTiff(FileSaveOptionsTiff* record) : QWidget(nullptr), m_record(record)
{
    setupUi();
    retranslateUi();
    // Connected only after setupUi, so the default checks made there do not write into the record.
    // toggled fires for the button going off as well as for the one going on, which is why the
    // slots look at `checked` before they act.
    for (QRadioButton* button : {m_rbNone, m_rbLZW, m_rbPackBits, m_rbDeflate})
        connect(button, &QRadioButton::toggled, this, &SaveOptionsTiff::OnCompression);
    connect(m_rbJPEG, &QRadioButton::toggled, this, &SaveOptionsTiff::OnCompressionJpeg);
    connect(m_rbMotorola, &QRadioButton::toggled, this, &SaveOptionsTiff::OnEndianChanged);
    connect(m_rbIntel, &QRadioButton::toggled, this, &SaveOptionsTiff::OnEndianChanged);
    connect(m_rbContiguous, &QRadioButton::toggled, this, &SaveOptionsTiff::OnPlanarChanged);
    connect(m_rbPlanar, &QRadioButton::toggled, this, &SaveOptionsTiff::OnPlanarChanged);

    m_record->UpdateLostFeatures();
    {
        // The row announces the values its range forces while it is set up; the record keeps its own.
        const QSignalBlocker quiet(m_jpegQuality);
        m_jpegQuality->SetText(QCoreApplication::translate("SaveOptionsTiffClass", "JPEG Quality"));
        m_jpegQuality->SetRange(0, 100);
    }
    StartFeatureBox(*m_record, m_chAlpha, 0x04);
    StartFeatureBox(*m_record, m_chProfile, 0x08);
    StartFeatureBox(*m_record, m_chExif, 0x10);
    ShowLostWarning(*m_record, m_chAlpha, 0x02);
    ShowLostWarning(*m_record, m_chProfile, 0x04);
    ShowLostWarning(*m_record, m_chExif, 0x08);

    // select writes as well as shows: a Format other than 0x4D4D ends up as 0x4949 in the record.
    select(m_record->Format == 0x4D4D ? m_rbMotorola : m_rbIntel);
    // Pixel order is chosen before compression so that JPEG has the last word. A record with
    // Planar 2 and Compression 7 first selects the per-channel button, then OnCompressionJpeg sets
    // Planar to 1 and moves the check to contiguous. A Planar other than 1 is stored as 2 by this
    // line.
    select(m_record->Planar == 1 ? m_rbContiguous : m_rbPlanar);

    const uint8_t choices = m_record->compressionChoices;
    m_rbNone->setEnabled(choices & FileSaveOptionsTiff::ChoiceNone);
    m_rbLZW->setEnabled(choices & FileSaveOptionsTiff::ChoiceLZW);
    m_rbPackBits->setEnabled(choices & FileSaveOptionsTiff::ChoicePackBits);
    m_rbDeflate->setEnabled(choices & FileSaveOptionsTiff::ChoiceDeflate);
    m_rbJPEG->setEnabled(choices & FileSaveOptionsTiff::ChoiceJPEG);

    {
        // The first blocker ended with its own block, so the row is silenced again; otherwise
        // setting the value could run on_jpegQuality_valueChanged, which setupUi has connected.
        const QSignalBlocker quiet(m_jpegQuality);
        m_jpegQuality->SetValue(int(m_record->Quality));
    }

    // The switch finds the button for the record's compression code and, in `needs`, the choice
    // bit that must be present for it to be selected.
    QRadioButton* compression = nullptr;
    uint8_t needs = 0;
    switch (m_record->Compression) {
    case 1:
        compression = m_rbNone, needs = FileSaveOptionsTiff::ChoiceNone;
        break;
    case 5:
        compression = m_rbLZW, needs = FileSaveOptionsTiff::ChoiceLZW;
        break;
    case 32773:
        compression = m_rbPackBits, needs = FileSaveOptionsTiff::ChoicePackBits;
        break;
    case 8:
        compression = m_rbDeflate, needs = FileSaveOptionsTiff::ChoiceDeflate;
        break;
    case 7:
        compression = m_rbJPEG, needs = FileSaveOptionsTiff::ChoiceJPEG;
        break;
    // An unlisted code leaves the pointer null and nothing is selected: None stays checked from
    // setupUi, and the record keeps its code until a compression button is switched on.
    default:
        break;
    }
    // A compression that is not offered falls back to None in the record too. With Compression 7
    // and no ChoiceJPEG, m_rbNone is already checked, so select calls OnCompression(true) and the
    // code goes from 7 to 1.
    if (compression)
        select(choices & needs ? compression : m_rbNone);
}

SaveOptionsTiff::~SaveOptionsTiff() = default;

// Checks a button and makes sure its slot runs with true in either case. Expects one of the
// panel's own radio buttons, not null.
void SaveOptionsTiff::select(QRadioButton* button)
{
    // Changing the state emits toggled, and the connected slot does the rest.
    if (!button->isChecked()) {
        button->setChecked(true);
        return;
    }
    // setChecked on a button that is already on emits nothing, so the slot is called by hand.
    // Without this, a record that matches the defaults from setupUi would skip the slot's side
    // effects. The last branch serves None, LZW, PackBits and Deflate.
    if (button == m_rbJPEG)
        OnCompressionJpeg(true);
    else if (button == m_rbIntel || button == m_rbMotorola)
        OnEndianChanged(true);
    else if (button == m_rbContiguous || button == m_rbPlanar)
        OnPlanarChanged(true);
    else
        OnCompression(true);
}

void SaveOptionsTiff::setupUi()
{
    Form::SetUpPanel(*this, "SaveOptionsTiffClass", QSize(335, 205), QSizePolicy::Maximum,
                     QSizePolicy::Maximum);

    m_verticalLayout = Form::Column("verticalLayout", 0, QMargins(0, 2, 0, 0), this);

    auto makeRadio = [&](const char* name) {
        auto* radio = new QRadioButton(this);
        radio->setObjectName(QString::fromLatin1(name));
        return radio;
    };

    m_label = Form::Title(*this);
    m_label->setIndent(22);
    m_verticalLayout->addWidget(m_label, 1);

    m_gridLayout = new QGridLayout();
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_gridLayout->setHorizontalSpacing(40);
    m_gridLayout->setVerticalSpacing(0);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);

    m_verticalLayout3 = Form::Column("verticalLayout_3", 0, QMargins(24, 0, 0, 0));
    m_label2 = Form::Title(*this, "label_2");
    m_verticalLayout3->addWidget(m_label2);
    m_rbNone = makeRadio("rbNone");
    m_rbNone->setChecked(true);
    m_rbLZW = makeRadio("rbLZW");
    m_rbPackBits = makeRadio("rbPackBits");
    m_rbDeflate = makeRadio("rbDeflate");
    m_rbJPEG = makeRadio("rbJPEG");
    // The radio buttons all have the panel as parent, and ungrouped ones would exclude each other
    // across the three subjects. This group is filled before m_rbIntel is made and checked, so
    // that check does not switch m_rbNone off.
    m_buttonGroup = new QButtonGroup(this);
    m_buttonGroup->setObjectName(QStringLiteral("buttonGroup"));
    for (QRadioButton* radio : {m_rbNone, m_rbLZW, m_rbPackBits, m_rbDeflate, m_rbJPEG}) {
        m_buttonGroup->addButton(radio);
        m_verticalLayout3->addWidget(radio);
    }
    m_gridLayout->addLayout(m_verticalLayout3, 0, 0);

    m_verticalLayout4 = Form::Column("verticalLayout_4", 0, QMargins(0, 0, 19, 0));
    m_label3 = Form::Title(*this, "label_3");
    m_verticalLayout4->addWidget(m_label3);
    m_rbIntel = makeRadio("rbIntel");
    m_rbIntel->setChecked(true);
    m_rbMotorola = makeRadio("rbMotorola");
    m_buttonGroup2 = new QButtonGroup(this);
    m_buttonGroup2->setObjectName(QStringLiteral("buttonGroup_2"));
    for (QRadioButton* radio : {m_rbIntel, m_rbMotorola}) {
        m_buttonGroup2->addButton(radio);
        m_verticalLayout4->addWidget(radio);
    }
    m_label4 = Form::Title(*this, "label_4");
    m_verticalLayout4->addWidget(m_label4);
    m_rbContiguous = makeRadio("rbContiguous");
    m_rbContiguous->setChecked(true);
    m_rbPlanar = makeRadio("rbPlanar");
    m_buttonGroup3 = new QButtonGroup(this);
    m_buttonGroup3->setObjectName(QStringLiteral("buttonGroup_3"));
    for (QRadioButton* radio : {m_rbContiguous, m_rbPlanar}) {
        m_buttonGroup3->addButton(radio);
        m_verticalLayout4->addWidget(radio);
    }
    m_gridLayout->addLayout(m_verticalLayout4, 0, 1);

    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Plain);
    // The line spans both columns in row 1; the check boxes follow in row 3 and the quality row in
    // row 4.
    m_gridLayout->addWidget(m_line, 1, 0, 1, 2);

    m_verticalLayout2 = Form::Column("verticalLayout_2", 0, QMargins(24, 0, 0, 0));
    m_chProfile = Form::Box(*this, "chProfile");
    m_verticalLayout2->addWidget(m_chProfile);
    m_gridLayout->addLayout(m_verticalLayout2, 3, 0);

    m_verticalLayout5 = Form::Column("verticalLayout_5", 0, QMargins(0, 0, 0, 0));
    m_chExif = Form::Box(*this, "chExif");
    m_verticalLayout5->addWidget(m_chExif);
    m_chAlpha = Form::Box(*this, "chAlpha");
    m_verticalLayout5->addWidget(m_chAlpha);
    m_gridLayout->addLayout(m_verticalLayout5, 3, 1);

    m_verticalLayout6 = new QVBoxLayout();
    m_verticalLayout6->setObjectName(QStringLiteral("verticalLayout_6"));
    m_verticalLayout6->setContentsMargins(22, 0, 24, 0);
    // The object name must stay "jpegQuality" for on_jpegQuality_valueChanged to be found.
    m_jpegQuality = Form::Value(*this, "jpegQuality");
    m_verticalLayout6->addWidget(m_jpegQuality);
    m_gridLayout->addLayout(m_verticalLayout6, 4, 0, 1, 2);

    m_verticalLayout->addLayout(m_gridLayout, 10);

    // Binds the check boxes and the quality row. The radio slots do not follow the on_name_signal
    // pattern and are connected in the constructor instead.
    QMetaObject::connectSlotsByName(this);
}

void SaveOptionsTiff::retranslateUi()
{
    setWindowTitle(QString());
    setToolTip(QString());
    m_label->setText(TiffForm::tr("Save as TIF:"));
    m_label2->setText(TiffForm::tr("Compression"));
    m_rbNone->setText(TiffForm::tr("None"));
    m_rbLZW->setText(TiffForm::tr("LZW"));
    m_rbPackBits->setText(TiffForm::tr("Pack bits"));
    m_rbDeflate->setText(TiffForm::tr("Deflate"));
    m_rbJPEG->setText(TiffForm::tr("JPEG"));
    m_label3->setText(TiffForm::tr("Byte order"));
    m_rbIntel->setText(TiffForm::tr("Intel (LSB)"));
    m_rbMotorola->setText(TiffForm::tr("Motorola (MSB)"));
    m_label4->setText(TiffForm::tr("Pixel order"));
    m_rbContiguous->setText(TiffForm::tr("Interleaved (RGBRGB)"));
    m_rbPlanar->setText(TiffForm::tr("Per channel (RRGGBB)"));
    m_chProfile->setText(TiffForm::tr("Profile"));
    m_chExif->setText(QStringLiteral("EXIF / IPTC"));
    m_chAlpha->setText(TiffForm::tr("Transparency"));
}

// Serves four buttons and is not told which one called, so it asks them. When toggled(true)
// arrives the group has already switched the former button off, so one at most is checked here.
void SaveOptionsTiff::OnCompression(bool checked)
{
    if (!checked)
        return;
    if (m_rbNone->isChecked())
        m_record->Compression = 1;
    else if (m_rbLZW->isChecked())
        m_record->Compression = 5;
    else if (m_rbPackBits->isChecked())
        m_record->Compression = 32773;
    else if (m_rbDeflate->isChecked())
        m_record->Compression = 8;
}

// On the way out of JPEG the per-channel button becomes available again, while Planar and
// RowsPerStrip keep the values JPEG gave them.
void SaveOptionsTiff::OnCompressionJpeg(bool checked)
{
    if (!checked) {
        m_rbPlanar->setEnabled(true);
        return;
    }
    m_record->Compression = 7;
    // Written directly because the setChecked below emits nothing when contiguous is already on,
    // and OnPlanarChanged would then not run.
    m_record->Planar = 1;
    m_rbContiguous->setChecked(true);
    m_rbPlanar->setEnabled(false);
    // JPEG strips hold whole 16-row blocks of the subsampled chroma.
    const uint32_t rounded = (m_record->RowsPerStrip + 8) / 16 * 16;
    // The sum above rounds to the nearest multiple of 16, halves upward: 20 rows give 16, 24 give
    // 32, and 7 give 0, which is replaced by 16 so that a strip is never empty. Other results are
    // capped: 100 rows round to 96, but a maxStripRows of 50 makes it 50.
    m_record->RowsPerStrip = rounded == 0 ? 16 : std::min(rounded, m_record->maxStripRows);
}

void SaveOptionsTiff::OnEndianChanged(bool checked)
{
    if (checked)
        m_record->Format = m_rbMotorola->isChecked() ? 0x4D4D : 0x4949;
}

void SaveOptionsTiff::OnPlanarChanged(bool checked)
{
    // Acts on the button going on alone; by then the other is off, so testing one of the pair is
    // enough.
    if (checked)
        m_record->Planar = m_rbContiguous->isChecked() ? 1 : 2;
}

// Does the work of ClickFeatureBox by its own steps, since the used state goes through
// SetUsedAlpha and the click also decides whether JPEG is offered.
void SaveOptionsTiff::on_chAlpha_clicked(bool used)
{
    m_record->SetUsedAlpha(used);
    if (used) {
        m_record->lostFeatures &= ~0x02u;
        m_chAlpha->setIcon(QIcon());
        m_record->compressionChoices = 0x0F;
        m_rbJPEG->setEnabled(false);
        // Switching the button rather than the field lets the slots finish the move:
        // OnCompressionJpeg(false) enables the per-channel button, then OnCompression(true) stores
        // 8.
        if (m_record->Compression == 7)
            m_rbDeflate->setChecked(true);
    } else {
        m_record->lostFeatures |= 0x02u;
        m_chAlpha->setIcon(WarningIcon());
        // JPEG is offered again only at 8 bits per sample, and it is not selected: a record moved
        // to Deflate by an earlier tick stays there until the user picks another.
        if (m_record->bitsPerSample == 8) {
            m_record->compressionChoices = 0x1F;
            m_rbJPEG->setEnabled(true);
        } else {
            m_record->compressionChoices = 0x0F;
        }
    }
    // Sent after the compression choices are updated, so a receiver sees the record in its final
    // state.
    emit Attention(int(m_record->lostFeatures));
}

void SaveOptionsTiff::on_chProfile_clicked(bool used)
{
    // Here 0x08 is the feature bit of the profile; in on_chExif_clicked the same number is the
    // lost bit of the metadata.
    emit Attention(int(ClickFeatureBox(*m_record, m_chProfile, 0x08, 0x04, used)));
}

void SaveOptionsTiff::on_chExif_clicked(bool used)
{
    emit Attention(int(ClickFeatureBox(*m_record, m_chExif, 0x10, 0x08, used)));
}

void SaveOptionsTiff::on_jpegQuality_valueChanged(int value)
{
    // Holds the stored value to the row's 0 to 100 range; a negative one becomes 0 before the
    // unsigned cast could turn it into a huge number.
    m_record->Quality = uint32_t(std::clamp(value, 0, 100));
}

} // namespace Zenfa::Document::FileFormat
