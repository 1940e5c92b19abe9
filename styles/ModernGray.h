#pragma once
// The default style: the modern look with the dark resource set.

#include "styles/ModernStyle.h"

namespace Zenfa::Style {

class ModernGray : public ModernStyle {
    Q_OBJECT

public:
    ModernGray();
    ~ModernGray() override;
};

} // namespace Zenfa::Style
