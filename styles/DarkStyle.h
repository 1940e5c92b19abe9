#pragma once
// The classic look with its own resource folder. A stand-in until the style gets its own
// palettes and drawing; it is a ZenfaStyle under another name and folder.

#include "styles/ZenfaStyle.h"

namespace Zenfa::Style {

class DarkStyle : public ZenfaStyle {
    Q_OBJECT

public:
    DarkStyle();
};

} // namespace Zenfa::Style
