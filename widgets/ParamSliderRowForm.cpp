#include "widgets/ParamSliderRowForm.h"

#include "styles/StyleElements.h"
#include "widgets/GeneralSlider.h"

#include <QAbstractSpinBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Zenfa::GUI {

ParamSliderRowForm::ParamSliderRowForm(QWidget* row, QWidget* box, const char* rowName) : spinBox(box)
{
    row->setObjectName(QLatin1String(rowName));
    row->resize(250, 47);
    verticalLayout = new QVBoxLayout(row);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(4);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(4);
    const QMargins margins = horizontalLayout->contentsMargins();
    horizontalLayout->setContentsMargins(2, margins.top(), margins.right(), margins.bottom());
    label = new QLabel(row);
    label->setObjectName(QStringLiteral("label"));
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    label->setText(QStringLiteral("TextLabel"));
    horizontalLayout->addWidget(label);
    spinBox->setObjectName(QStringLiteral("spinBox"));
    horizontalLayout->addWidget(spinBox);
    verticalLayout->addLayout(horizontalLayout);
    slider = new GeneralSlider(row);
    slider->setObjectName(QStringLiteral("slider"));
    slider->setOrientation(Qt::Horizontal);
    slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    slider->setFocusPolicy(Qt::NoFocus);
    verticalLayout->addWidget(slider);
    spinBox->setMinimumWidth(row->style()->pixelMetric(Zenfa::Style::PM_ZenfaSpinBoxWidth, nullptr, row));
}

void ParamSliderRowForm::offerTyping(const QWidget* row) const
{
    if (!row->isVisible() || spinBox->hasFocus() ||
        !slider->rect().contains(slider->mapFromGlobal(QCursor::pos())))
        return;
    spinBox->setFocus(Qt::OtherFocusReason);
    if (auto* box = spinBox->findChild<QAbstractSpinBox*>())
        box->selectAll();
}

} // namespace Zenfa::GUI
