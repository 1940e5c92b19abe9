#pragma once
// The classic skinned look in mid-grey colours: ZenfaStyle with its own name and resource folder.

#include "styles/ZenfaStyle.h"

namespace Zenfa::Style {

class MidStyle : public ZenfaStyle {
    Q_OBJECT

public:
    MidStyle();
    ~MidStyle() override;
};

} // namespace Zenfa::Style
