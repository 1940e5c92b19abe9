/*
 * Adds the integer-only properties, number base and alignment, to the shared spin box template by
 * forwarding them to the inner QSpinBox.
 */
#include "widgets/ZenfaSpinBox.h"

#include <QSpinBox>

ZenfaSpinBox::ZenfaSpinBox(QWidget* parent) : tZenfaSpinBox<QSpinBox, int>(parent) {}

void ZenfaSpinBox::setValue(int v)
{
    tZenfaSpinBox::setValue(v);
}

int ZenfaSpinBox::displayIntegerBase() const
{
    // Without an inner box the answer is 10, the base a QSpinBox starts with.
    return inner ? inner->displayIntegerBase() : 10;
}

void ZenfaSpinBox::setDisplayIntegerBase(int base)
{
    if (inner)
        inner->setDisplayIntegerBase(base);
}

Qt::Alignment ZenfaSpinBox::alignment() const
{
    return inner ? inner->alignment() : Qt::Alignment(Qt::AlignLeft);
}

void ZenfaSpinBox::setAlignment(Qt::Alignment alignment)
{
    if (inner)
        inner->setAlignment(alignment);
}
