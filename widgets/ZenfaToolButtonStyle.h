#pragma once
// A style for single tool buttons that draws only the icon, the menu arrow and the text: no
// frame, no bevel, not even when pressed. Every other control goes to the application style.

#include <QCommonStyle>

class ZenfaToolButtonStyle : public QCommonStyle {
    Q_OBJECT

public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};
