#pragma once
// The EXIF chunk of WebP files: a TIFF-structured block in memory, read into a small tree and
// built from the document's metadata. Only the WebP format uses it; JPEG, TIFF and PSD go through
// the tag engine (TagsFileStruct), which knows many more directories.
//
// Reading gives a root "/" with "STD" (the descriptive values, under their document names) and
// "EXIF" (every IFD0 and EXIF IFD value under its table name or "tag:xxxx", with the containers
// "Flash", "PhotographicSensitivity" and "Interoperability"), and "GPS" beside them. The block's
// own IFD0 offset is followed; every directory, entry and value must lie inside the payload: an
// entry whose value reaches beyond it is skipped, and a directory whose entry table is cut short
// is read up to its last whole entry. The next-IFD chain (thumbnail) is not followed.
//
// Writing builds "II" blocks of IFD0 and the EXIF IFD only, in table order, from "/STD" (when
// asked) and "/EXIF". A value longer than 65535 bytes is left out, as the block keeps each
// value's length in 16 bits. Date-times (QDateTime values) are written as "yyyy:MM:dd HH:mm:ss".
// A document without values gives the minimal 32-byte block.

#include "document/MetaData.h"
#include "formats/DataTree.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace Zenfa::Document::FileFormat {

namespace WebpTags {

// group "image" puts the tag into IFD0 on writing, "exif" into the EXIF IFD; section "STD" marks
// the values reading also copies into the container "STD".
struct ExifTagInfo {
    uint16_t tag;
    uint16_t type;
    const char* name;
    const char* group;
    const char* section;
};

constexpr int ExifTagCount = 116;
constexpr int GpsTagCount = 31;

// Sorted by tag; constant data.
extern const ExifTagInfo ExifTagTable[ExifTagCount];
// Tags 0 to 30 in order.
extern const ExifTagInfo GpsTagTable[GpsTagCount];

// The index in ExifTagTable, or -1.
int FindExifTag(uint16_t tag);

// "tag:" and the number in lower-case hexadecimal of at least four digits.
QByteArray UnknownTagName(uint16_t tag);

} // namespace WebpTags

// Option bits of WebpExifWriter: the sections searched besides "/EXIF".
enum WebpExifSections : uint32_t {
    WebpExifFromStd = 1,
    WebpExifFromIptc = 2,
    WebpExifFromXmp = 4,
};

// Replaces root with a new container "/" filled from the size bytes at data. Reports nothing.
void WebpExifReader(ContainerNodePtr& root, const uint8_t* data, size_t size);

// Clears messages and replaces block with a block built from the metadata (none gives the minimal
// block). Problems are logged in "lib.ff" and appended to messages.
void WebpExifWriter(const Zenfa::Document::MetaData::ptr_t& metadata, QByteArray& block, QString& messages,
                    uint32_t options);

} // namespace Zenfa::Document::FileFormat
