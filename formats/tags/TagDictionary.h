#pragma once
// The vocabulary of the tag engine: the names the reader gives TIFF, EXIF and Interoperability tag
// numbers, and the definition tables the writer looks node names up in to learn a tag's number,
// field type and count. The data lives in TagDictionaryData.cpp; the naming operations are
// members of TagsFileStruct.
//
// The tables sit in a namespace of their own because the WebP metadata codec keeps tables of the
// same names.
//
// TypeMask: bit n set means field type n may be used; 0x18 (SHORT or LONG) is written as LONG,
// 0xA (BYTE or SHORT) as SHORT, and 0x4000 is the system's date-time type (a QDateTime in the
// tree, "yyyy:MM:dd HH:mm:ss" ASCII of count 20 in a file). A Length of 0 means any count.

#include "formats/DataTree.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace Zenfa::Document::FileFormat {

namespace TiffTags {

struct TagDefinition {
    uint16_t Id = 0;
    uint32_t TypeMask = 0;
    uint32_t Length = 0;
    QByteArray Name;
};

constexpr int TiffTagCount = 56;
constexpr int ExifTagCount = 49;
constexpr int InteropTagCount = 5;
constexpr int GpsTagCount = 32;
constexpr int LayerTagCount = 24;

// Filled before main runs and never changed afterwards; safe to read from any thread.
extern TagDefinition TiffTagTable[TiffTagCount];
extern TagDefinition ExifTagTable[ExifTagCount];
extern TagDefinition InteropTagTable[InteropTagCount];
extern TagDefinition GpsTagTable[GpsTagCount];
// The private layer directory; only the reader's naming uses it (see NameLayerTag).
extern TagDefinition LayerTagTable[LayerTagCount];

// Fills the five tables once, in the order above, and registers each one's release at exit.
void InitTagTables();

// The first row whose name equals name bytewise, or null.
const TagDefinition* FindTagDefinition(const QByteArray& name, const TagDefinition* table, int count);

// The names of the main, EXIF and Interoperability directories, sorted by tag number. Eight
// names belong to two numbers each (the EXIF 2 and the TIFF/EP numbers of the same field).
struct TagNameEntry {
    uint16_t Id;
    const char* Name;
};
constexpr int TagNameCount = 346;
extern const TagNameEntry TagNames[TagNameCount];

// The name of a tag number, or null when the dictionary has none.
const char* TagName(uint32_t id);

// "Unknown (" id ")".
QByteArray UnknownTagName(uint32_t id);

} // namespace TiffTags

// Value number index of the node as bytes; empty when out of range.
QByteArray ValueToByteArray(const DataNodePtr& node, int index);
// The bytes up to the first zero byte (all of them without one) as UTF-8; null for a null array.
QString Utf8TextFromBytes(const QByteArray& bytes);
// length bytes, or up to the terminating zero when length is -1, in the local 8-bit codec.
QString Local8BitText(const char* bytes, int length);

} // namespace Zenfa::Document::FileFormat
