#pragma once
// The classic skinned look in dark colours: ZenfaStyle with its own name and resource folder.

#include "styles/ZenfaStyle.h"

namespace Zenfa::Style {

class DarkStyle : public ZenfaStyle {
    Q_OBJECT

public:
    DarkStyle();
    ~DarkStyle() override;
};

} // namespace Zenfa::Style
