#pragma once
// The colour engine's in-memory ICC profile: the decoded header, the media white and black
// points kept ready for the transform builder, and the tags as decoded objects ordered by
// signature. Profiles are built or loaded by one thread and then only read, shared through
// cProfile::ptr_t.

#include "colour/CIEMath.h"
#include "colour/IccTagObject.h"
#include "frame/RefCounted.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <memory>

class QDataStream;
class QIODevice;

namespace Zenfa::CMM {

class cProfile : public Zenfa::RefCounted<Zenfa::MultiThreadedLocks> {
public:
    using ptr_t = Zenfa::IntrusivePtr<cProfile>;
    using TagMap = std::map<uint32_t, std::unique_ptr<cTagObject>>;

    // No device class set yet.
    static constexpr uint32_t kNoClass = 0xFFFFFFFFu;

    cProfile();
    ~cProfile() override;
    cProfile(const cProfile&) = delete;
    cProfile& operator=(const cProfile&) = delete;

    // Loading into a profile that already holds tags adds to and replaces them; on failure what
    // was read so far stays, and callers discard the object.
    bool LoadFromFile(const QString& fileName);
    bool LoadFromMemory(const char* data, int64_t size);
    // The stream must be big-endian over a random-access device; `name` is used in messages.
    bool ReadFromStream(QDataStream& stream, const QString& name);

    // Opens the device read-write with truncation and writes the profile; closes the device
    // again when writing fails. The device is read back for the identifier of version 4 profiles.
    bool SaveToDevice(QIODevice* device);
    // The stream must be big-endian over a random-access device that can also be read.
    bool WriteToStream(QDataStream& stream);

    // Stores a decoded object under the signature, freeing an object already there. An object
    // whose kind does not belong to the signature is refused (false). Unless `loading`, setting
    // 'wtpt', 'bkpt' or 'chad' refreshes the cached media points.
    bool SetTag(uint32_t signature, std::unique_ptr<cTagObject> object, bool loading);
    // Typed setters of the profile builders: assign in place or insert; false when the signature
    // holds another kind of object.
    bool SetTextTag(uint32_t signature, const QString& text);
    bool SetXYZTag(uint32_t signature, const sCIEXYZ& value);
    bool SetCurveTag(uint32_t signature, const cCurve& curve);
    bool SetChromaticityTag(uint32_t signature, const sCIExyY primaries[3]);
    bool SetLUTTag(uint32_t signature, const cLUT& table);
    void RemoveTag(uint32_t signature);

    // Tag look-up; null when absent (or, for the typed forms, of another kind). The objects stay
    // owned by the profile.
    const cTagObject* tag(uint32_t signature) const;
    bool hasTag(uint32_t signature) const { return m_tags.count(signature) != 0; }
    const sCIEXYZ* xyzTag(uint32_t signature) const { return tagValue<cXYZTag>(tag(signature)); }
    const Matrix3* matrixTag(uint32_t signature) const
    {
        return tagValue<cAdaptationMatrixTag>(tag(signature));
    }
    const cCurve* curveTag(uint32_t signature) const { return tagValue<cCurveTag>(tag(signature)); }
    const cLUT* lutTag(uint32_t signature) const { return tagValue<cLUTTag>(tag(signature)); }
    const sChromaticity* chromaticityTag(uint32_t signature) const
    {
        return tagValue<cChromaticityTag>(tag(signature));
    }
    const QDateTime* dateTimeTag(uint32_t signature) const { return tagValue<cDateTimeTag>(tag(signature)); }
    const QString* textTag(uint32_t signature) const { return tagValue<cTextTag>(tag(signature)); }
    const TagMap& tags() const { return m_tags; }

    // The 'chad' matrix; without it the identity, or for display profiles and profiles with
    // flag bit 0 the Bradford adaptation from the media white to the illuminant. Always true.
    bool ReadAdaptationMatrix(Matrix3& out) const;

    // UTF-8 bytes up to the first NUL (or the end).
    static QString textToQString(const char* bytes, size_t length);

    uint32_t deviceClass() const { return m_deviceClass; }
    uint32_t colorSpace() const { return m_colorSpace; }
    uint32_t pcs() const { return m_pcs; }
    uint32_t renderingIntent() const { return m_renderingIntent; }
    const sCIEXYZ& illuminant() const { return m_illuminant; }
    // Un-adapted media values, derived from 'wtpt', 'bkpt', 'chad' and the version.
    const sCIEXYZ& mediaWhitePoint() const { return m_mediaWhitePoint; }
    const sCIEXYZ& mediaBlackPoint() const { return m_mediaBlackPoint; }
    uint32_t version() const { return m_version; }
    uint32_t flags() const { return m_flags; }
    uint32_t attributes() const { return m_attributes; }
    uint32_t cmmType() const { return m_cmmType; }
    uint32_t platform() const { return m_platform; }
    uint32_t manufacturer() const { return m_manufacturer; }
    uint32_t model() const { return m_model; }
    uint32_t creator() const { return m_creator; }
    const QDateTime& created() const { return m_created; }
    const std::array<uint8_t, 16>& profileId() const { return m_profileId; }

    void SetDeviceClass(uint32_t v) { m_deviceClass = v; }
    void SetColorSpace(uint32_t v) { m_colorSpace = v; }
    void SetPcs(uint32_t v) { m_pcs = v; }
    void SetRenderingIntent(uint32_t v) { m_renderingIntent = v; }
    void SetIlluminant(const sCIEXYZ& v) { m_illuminant = v; }
    void SetVersion(uint32_t v) { m_version = v; }
    void SetFlags(uint32_t v) { m_flags = v; }
    void SetAttributes(uint32_t v) { m_attributes = v; }
    void SetCmmType(uint32_t v) { m_cmmType = v; }
    void SetPlatform(uint32_t v) { m_platform = v; }
    void SetManufacturer(uint32_t v) { m_manufacturer = v; }
    void SetModel(uint32_t v) { m_model = v; }
    void SetCreator(uint32_t v) { m_creator = v; }
    void SetCreated(const QDateTime& v) { m_created = v; }

private:
    enum class Refresh { White, Black, Adaptation, All };
    void refreshCachedPoints(Refresh which);
    void refreshFor(uint32_t signature);
    template <class Tag> bool setTyped(uint32_t signature, const typename Tag::value_type& value);

    uint32_t m_deviceClass = kNoClass;
    uint32_t m_colorSpace = iccSignature("RGB ");
    uint32_t m_pcs = iccSignature("XYZ ");
    uint32_t m_renderingIntent = 0;
    sCIEXYZ m_illuminant = kD50White;
    sCIEXYZ m_mediaWhitePoint = kD50White;
    sCIEXYZ m_mediaBlackPoint = {0, 0, 0};
    uint32_t m_version = 0x02300000;
    uint32_t m_flags = 0;
    uint32_t m_attributes = 0;
    uint32_t m_cmmType = iccSignature("ZNFA");
    uint32_t m_platform = iccSignature("APPL");
    uint32_t m_manufacturer = iccSignature("ZNFA");
    uint32_t m_model = 0;
    uint32_t m_creator = iccSignature("ZNFA");
    QDateTime m_created;
    std::array<uint8_t, 16> m_profileId = {};
    TagMap m_tags;
};

} // namespace Zenfa::CMM
