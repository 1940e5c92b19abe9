/*
 * Gives the spin box template its integer form with a meta-object. The hold-back logic stays in
 * the template; this class supplies the properties, the slot and the signals, which moc cannot
 * generate for a class template.
 */
#pragma once
// The integer spin box of the panels: a QSpinBox that holds back announcements while typed into.

#include "widgets/tZenfaSpinBox.h"

class ZenfaSpinBox : public tZenfaSpinBox<QSpinBox, int> {
    Q_OBJECT
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
    Q_PROPERTY(QString cleanText READ cleanText)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(int value READ value WRITE setValue)
    Q_PROPERTY(int displayIntegerBase READ displayIntegerBase WRITE setDisplayIntegerBase)
    Q_PROPERTY(QAbstractSpinBox::ButtonSymbols buttonSymbols READ buttonSymbols WRITE setButtonSymbols)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)

public:
    explicit ZenfaSpinBox(QWidget* parent = nullptr);

    int displayIntegerBase() const;
    void setDisplayIntegerBase(int base);
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);

public slots:
    void setValue(int v);

signals:
    // The template calls these three as virtual functions. Being signals here, they get bodies
    // from moc, so such a call emits to the connected slots.
    void valueChanged(int value) override;
    void finalizedValue(int value) override;
    void showPopup() override;
};
