#include "panels/adjustments/ACCOptionsDlg.h"

#include "styles/StyleRegistry.h"
#include "widgets/ZenfaSpinBoxDbl.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace Zenfa::Document {

namespace {

QVBoxLayout* groupLayout(QGroupBox* box, const char* name)
{
    auto* layout = new QVBoxLayout(box);
    layout->setObjectName(QString::fromLatin1(name));
    layout->setSpacing(6);
    layout->setContentsMargins(6, 4, 6, 6);
    return layout;
}

ZenfaSpinBoxDbl* clipBox(QWidget* parent, const char* name)
{
    auto* box = new ZenfaSpinBoxDbl(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setDecimals(2);
    box->setMinimum(0.0);
    box->setMaximum(9.99);
    box->setSingleStep(0.01);
    box->setSuffix(QStringLiteral("%"));
    return box;
}

// A row of a label, an expanding spacer and a spin box.
QHBoxLayout* clipRow(const char* name, QLabel* label, ZenfaSpinBoxDbl* box)
{
    auto* row = new QHBoxLayout();
    row->setObjectName(QString::fromLatin1(name));
    row->setSpacing(2);
    row->addWidget(label);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(box);
    return row;
}

} // namespace

ACCOptionsDlg::ACCOptionsDlg(const ACCParams& initial, QWidget* parent, bool showAlgorithms)
    : QDialog(parent, Zenfa::Style::dialogWindowFlags()), params(initial), showAlgorithms(showAlgorithms)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ACCOptionsDlg"));
    resize(484, 234);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_4"));
    outer->setSpacing(2);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* inner = new QVBoxLayout();
    inner->setObjectName(QStringLiteral("verticalLayout"));
    inner->setSpacing(2);
    inner->setContentsMargins(0, 0, 0, 0);

    gbAlgorithms = new QGroupBox(this);
    gbAlgorithms->setObjectName(QStringLiteral("gbAlgorithms"));
    QVBoxLayout* algorithms = groupLayout(gbAlgorithms, "verticalLayout_2");
    rbMonochromatic = new QRadioButton(gbAlgorithms);
    rbMonochromatic->setObjectName(QStringLiteral("rbMonochromatic"));
    algorithms->addWidget(rbMonochromatic);
    rbPerChannel = new QRadioButton(gbAlgorithms);
    rbPerChannel->setObjectName(QStringLiteral("rbPerChannel"));
    rbPerChannel->setChecked(true);
    algorithms->addWidget(rbPerChannel);
    inner->addWidget(gbAlgorithms);

    groupBox_2 = new QGroupBox(this);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    QVBoxLayout* clipping = groupLayout(groupBox_2, "verticalLayout_3");
    label_4 = new QLabel(groupBox_2);
    label_4->setObjectName(QStringLiteral("label_4"));
    label_4->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    dsbShadows = clipBox(groupBox_2, "dsbShadows");
    clipping->addLayout(clipRow("horizontalLayout_3", label_4, dsbShadows));
    label_5 = new QLabel(groupBox_2);
    label_5->setObjectName(QStringLiteral("label_5"));
    dsbHighlights = clipBox(groupBox_2, "dsbHighlights");
    clipping->addLayout(clipRow("horizontalLayout_2", label_5, dsbHighlights));
    inner->addWidget(groupBox_2);

    cbSaveAsDefaults = new QCheckBox(this);
    cbSaveAsDefaults->setObjectName(QStringLiteral("cbSaveAsDefaults"));
    inner->addWidget(cbSaveAsDefaults);
    outer->addLayout(inner);
    outer->addItem(new QSpacerItem(0, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(12);
    buttons->setContentsMargins(0, 0, 0, 0);
    btnRestoreDefaults = new QPushButton(this);
    btnRestoreDefaults->setObjectName(QStringLiteral("btnRestoreDefaults"));
    buttons->addWidget(btnRestoreDefaults);
    dlgButtons = new QDialogButtonBox(this);
    dlgButtons->setObjectName(QStringLiteral("dlgButtons"));
    dlgButtons->setOrientation(Qt::Horizontal);
    dlgButtons->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->addWidget(dlgButtons);
    outer->addLayout(buttons);
    outer->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    retranslate();

    (params.Algorithm == 1 ? rbMonochromatic : rbPerChannel)->setChecked(true);
    dsbShadows->setValue(double(params.ShadowsClip));
    dsbHighlights->setValue(double(params.HighlightsClip));
    cbSaveAsDefaults->setChecked(false);
    gbAlgorithms->setEnabled(showAlgorithms);
    gbAlgorithms->setVisible(showAlgorithms);

    // Last, so that the initial values announce nothing.
    connect(dlgButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(dlgButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnRestoreDefaults, &QPushButton::clicked, this, &ACCOptionsDlg::OnRestoreDefaults);
    connect(rbMonochromatic, &QRadioButton::toggled, this, &ACCOptionsDlg::OnRbAlgParamChanged);
    connect(rbPerChannel, &QRadioButton::toggled, this, &ACCOptionsDlg::OnRbAlgParamChanged);
    connect(dsbShadows, &ZenfaSpinBoxDbl::valueChanged, this, &ACCOptionsDlg::OnParamChanged_Private);
    connect(dsbHighlights, &ZenfaSpinBoxDbl::valueChanged, this, &ACCOptionsDlg::OnParamChanged_Private);
    connect(cbSaveAsDefaults, &QCheckBox::toggled, this, &ACCOptionsDlg::OnSaveAsDefaults);

    resize(sizeHint());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ACCOptionsDlg::~ACCOptionsDlg() = default;

void ACCOptionsDlg::retranslate()
{
    setWindowTitle(QCoreApplication::translate("ACCOptionsDlg", "Auto Color Correction Options"));
    gbAlgorithms->setTitle(QCoreApplication::translate("ACCOptionsDlg", "Algorithms"));
    rbMonochromatic->setText(QCoreApplication::translate("ACCOptionsDlg", "Enhance Monochromatic Contrast"));
    rbPerChannel->setText(QCoreApplication::translate("ACCOptionsDlg", "Enhance Per Channel Contrast"));
    groupBox_2->setTitle(QCoreApplication::translate("ACCOptionsDlg", "Target Colors && Clipping"));
    label_4->setText(QCoreApplication::translate("ACCOptionsDlg", "Shadows clip"));
    label_5->setText(QCoreApplication::translate("ACCOptionsDlg", "Highlights clip"));
    cbSaveAsDefaults->setText(QCoreApplication::translate("ACCOptionsDlg", "Save as defaults"));
    btnRestoreDefaults->setText(QCoreApplication::translate("ACCOptionsDlg", "Restore Defaults"));
}

void ACCOptionsDlg::OnParamChanged_Private()
{
    params.Algorithm = !showAlgorithms || rbPerChannel->isChecked() ? 2 : 1;
    params.ShadowsClip = float(dsbShadows->value());
    params.HighlightsClip = float(dsbHighlights->value());
    emit parametersChanged();
}

void ACCOptionsDlg::OnRbAlgParamChanged(bool checked)
{
    if (checked)
        OnParamChanged_Private();
}

void ACCOptionsDlg::OnRestoreDefaults()
{
    params.SetDefaults();
    saveAsDefaults = false;
    rbMonochromatic->setChecked(true);
    // The spin boxes announce no value set from code (given in their two decimals); a changed
    // value is announced here, as the user's own change would be.
    for (ZenfaSpinBoxDbl* box : {dsbShadows, dsbHighlights}) {
        const double before = box->value();
        box->setValue(0.1);
        if (std::abs(box->value() - before) > 1e-9)
            OnParamChanged_Private();
    }
    cbSaveAsDefaults->setChecked(false);
}

void ACCOptionsDlg::OnSaveAsDefaults()
{
    saveAsDefaults = cbSaveAsDefaults->isChecked();
}

void ACCOptionsDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QTimer::singleShot(0, this, &ACCOptionsDlg::OnParamChanged_Private);
}

void ACCOptionsDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

} // namespace Zenfa::Document
