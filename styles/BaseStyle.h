#pragma once
// The root of the program's own styles. Code that must tell the program's styles from any other
// application style casts to this class; the kind says which family of looks the style draws.

#include <QCommonStyle>

namespace Zenfa::Style {

class BaseStyle : public QCommonStyle {
    Q_OBJECT

public:
    BaseStyle();
    ~BaseStyle() override;

    // 0 for the classic skinned styles, 1 for the modern ones.
    virtual int styleKind() const = 0;
};

} // namespace Zenfa::Style
