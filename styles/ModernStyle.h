#pragma once
// The modern family of the program's looks; ModernGray, the default style, derives from it.

#include "styles/ZenfaStyle.h"

namespace Zenfa::Style {

class ModernStyle : public ZenfaStyle {
    Q_OBJECT

public:
    ModernStyle();
    ~ModernStyle() override;

    int styleKind() const override;
};

} // namespace Zenfa::Style
