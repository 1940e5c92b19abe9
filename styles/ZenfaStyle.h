#pragma once
// The skinned style every application style of the program derives from (the legacy proxy style
// aside). Each style keeps its skin images in a resource folder of its own, named by the dynamic
// property "ResourcePath" (ending in "/"), and carries the interface scale it was installed with.

#include "styles/BaseStyle.h"

namespace Zenfa::Style {

class ZenfaStyle : public BaseStyle {
    Q_OBJECT

public:
    ZenfaStyle();
    ~ZenfaStyle() override;

    int styleKind() const override;
    virtual QString resourcePath() const;

    // The interface scale this style draws with; 1.0 until a style installation stores one.
    double scaleFactor() const { return uiScaleValue; }
    void setScaleFactor(double scale) { uiScaleValue = scale; }
    double scaled(double value) const { return value * uiScaleValue; }

private:
    double uiScaleValue = 1.0;
};

} // namespace Zenfa::Style
