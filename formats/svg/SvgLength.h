#pragma once
// A length of an SVG file: a unit and its number, absolute units already in inches.

#include <QMetaType>
#include <QVariant>

#include <cstdint>

namespace Zenfa::Document::FileFormat {

enum LengthUnit : uint32_t { Invalid = 0, User = 1, Inch = 2, Percent = 3, Em = 4, Ex = 5 };

namespace SVG {

struct Length {
    uint32_t unit = Invalid;
    double value = 0.0;
};

// The stored Length, else the default Length.
Length LengthOf(const QVariant& value);

} // namespace SVG

// No valid token gives an invalid value, one a Length, more a list of Lengths.
QVariant ParseLengthList(const QByteArray& bytes);

} // namespace Zenfa::Document::FileFormat

Q_DECLARE_METATYPE(Zenfa::Document::FileFormat::SVG::Length)
