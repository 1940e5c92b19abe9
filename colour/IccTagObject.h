#pragma once
// The decoded objects that a profile keeps for its tags. The kind of object behind a tag is fixed
// by the tag's signature (tagKindFor); the profile refuses an object of another kind.

#include "colour/CIEMath.h"
#include "colour/cCurve.h"
#include "colour/cLUT.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace Zenfa::CMM {

enum class TagKind { XYZ, AdaptationMatrix, Curve, LUT, Chromaticity, DateTime, Text, Unknown };

// The kind of object held under a tag signature; Unknown for signatures the engine does not
// interpret, whose element is kept byte for byte.
TagKind tagKindFor(uint32_t signature);

// Red, green and blue primaries as xyY (Y = 1 when read from a profile).
struct sChromaticity {
    sCIExyY Primaries[3];
};

class cTagObject {
public:
    explicit cTagObject(TagKind kind) : m_kind(kind) {}
    virtual ~cTagObject() = default;
    cTagObject(const cTagObject&) = default;
    cTagObject& operator=(const cTagObject&) = default;

    TagKind kind() const { return m_kind; }

private:
    TagKind m_kind;
};

template <class T, TagKind K> class tTagObject final : public cTagObject {
public:
    using value_type = T;
    static constexpr TagKind Kind = K;

    tTagObject() : cTagObject(K), Value() {}
    explicit tTagObject(const T& value) : cTagObject(K), Value(value) {}

    T Value;
};

using cXYZTag = tTagObject<sCIEXYZ, TagKind::XYZ>;
using cAdaptationMatrixTag = tTagObject<Matrix3, TagKind::AdaptationMatrix>;
using cCurveTag = tTagObject<cCurve, TagKind::Curve>;
using cLUTTag = tTagObject<cLUT, TagKind::LUT>;
using cChromaticityTag = tTagObject<sChromaticity, TagKind::Chromaticity>;
using cDateTimeTag = tTagObject<QDateTime, TagKind::DateTime>;
using cTextTag = tTagObject<QString, TagKind::Text>;
// The whole element as stored, type signature and reserved bytes included.
using cUnknownTag = tTagObject<std::vector<uint8_t>, TagKind::Unknown>;

extern template class tTagObject<sCIEXYZ, TagKind::XYZ>;
extern template class tTagObject<Matrix3, TagKind::AdaptationMatrix>;
extern template class tTagObject<cCurve, TagKind::Curve>;
extern template class tTagObject<cLUT, TagKind::LUT>;
extern template class tTagObject<sChromaticity, TagKind::Chromaticity>;
extern template class tTagObject<QDateTime, TagKind::DateTime>;
extern template class tTagObject<QString, TagKind::Text>;
extern template class tTagObject<std::vector<uint8_t>, TagKind::Unknown>;

// The value of an object of the given tag class, or null for no object or another kind.
template <class Tag> const typename Tag::value_type* tagValue(const cTagObject* object)
{
    if (!object || object->kind() != Tag::Kind)
        return nullptr;
    return &static_cast<const Tag*>(object)->Value;
}

} // namespace Zenfa::CMM
