#include "widgets/ParamRowForm.h"

#include "styles/StyleElements.h"
#include "widgets/ZenfaSlider.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

void ParamRowForm::build(QFrame* row, QAbstractSpinBox* box, const char* rowName, const char* outerLayoutName)
{
    spin = box;
    if (row->objectName().isEmpty())
        row->setObjectName(QLatin1String(rowName));
    row->resize(248, 50);

    outerLayout = new QVBoxLayout(row);
    outerLayout->setObjectName(QLatin1String(outerLayoutName));
    outerLayout->setSpacing(4);
    outerLayout->setContentsMargins(0, 0, 0, 0);

    hboxLayout = new QHBoxLayout();
    hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    hboxLayout->setSpacing(0);

    label = new QLabel(row);
    label->setObjectName(QStringLiteral("label"));
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    label->setText(QStringLiteral("TextLabel"));
    hboxLayout->addWidget(label);

    labelSuffix = new QLabel(row);
    labelSuffix->setObjectName(QStringLiteral("labelSuffix"));
    labelSuffix->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    labelSuffix->setText(QStringLiteral(", %"));
    hboxLayout->addWidget(labelSuffix);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    const QMargins margins = horizontalLayout->contentsMargins();
    horizontalLayout->setContentsMargins(4, margins.top(), margins.right(), margins.bottom());
    box->setParent(row);
    box->setObjectName(QStringLiteral("ParamBox"));
    horizontalLayout->addWidget(box);
    hboxLayout->addLayout(horizontalLayout);
    outerLayout->addLayout(hboxLayout);

    slider = new ZenfaSlider(row);
    slider->setObjectName(QStringLiteral("ParamSlider"));
    slider->setOrientation(Qt::Horizontal);
    slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    slider->setFocusPolicy(Qt::NoFocus);
    outerLayout->addWidget(slider);

    box->setMinimumWidth(QApplication::style()->pixelMetric(Zenfa::Style::PM_ZenfaSpinBoxWidth));
    label->setBuddy(box);
    // The unit is the owner's to show.
    labelSuffix->clear();
}

bool ParamRowForm::boxWantsFocus(const QWidget* row) const
{
    return row->isVisible() && !spin->hasFocus() &&
           slider->rect().contains(slider->mapFromGlobal(QCursor::pos()));
}

void ParamRowForm::focusBox() const
{
    spin->setFocus(Qt::OtherFocusReason);
    spin->selectAll();
}
