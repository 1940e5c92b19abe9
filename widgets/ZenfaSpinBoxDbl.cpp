/*
 * Adds the number of decimals to the shared spin box template by forwarding it to the inner
 * QDoubleSpinBox.
 */
#include "widgets/ZenfaSpinBoxDbl.h"

#include <QDoubleSpinBox>

ZenfaSpinBoxDbl::ZenfaSpinBoxDbl(QWidget* parent) : tZenfaSpinBox<QDoubleSpinBox, double>(parent) {}

void ZenfaSpinBoxDbl::setValue(double v)
{
    tZenfaSpinBox::setValue(v);
}

int ZenfaSpinBoxDbl::decimals() const
{
    return inner ? inner->decimals() : 2;
}

void ZenfaSpinBoxDbl::setDecimals(int decimals)
{
    // Fewer decimals can round the box's range and value.
    if (inner)
        inner->setDecimals(decimals);
}
