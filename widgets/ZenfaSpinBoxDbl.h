/*
 * Gives the spin box template its real-valued form with a meta-object, so that properties, slot
 * and signals are usable through Qt. The decision when to announce a value stays in the template.
 */
#pragma once
// The real-valued spin box of the panels: a QDoubleSpinBox that holds back announcements while
// typed into.

#include "widgets/tZenfaSpinBox.h"

class ZenfaSpinBoxDbl : public tZenfaSpinBox<QDoubleSpinBox, double> {
    Q_OBJECT
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)
    Q_PROPERTY(QString cleanText READ cleanText)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(double singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(double value READ value WRITE setValue)
    Q_PROPERTY(QAbstractSpinBox::ButtonSymbols buttonSymbols READ buttonSymbols WRITE setButtonSymbols)

public:
    explicit ZenfaSpinBoxDbl(QWidget* parent = nullptr);

    int decimals() const;
    void setDecimals(int decimals);

public slots:
    void setValue(double v);

signals:
    // Overrides of the template's virtual functions: when its code calls valueChanged or
    // finalizedValue, the body generated by moc emits the signal.
    void valueChanged(double value) override;
    void finalizedValue(double value) override;
    void showPopup() override;
};
