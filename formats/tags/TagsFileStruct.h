#pragma once
// The tag engine's stream: reads TIFF-structured metadata (a TIFF header and its chains of image
// file directories, with the EXIF, GPS, Interoperability, sub-IFD and private layer directories
// they point to, XMP packets and IPTC blocks) into a metadata tree, and converts IPTC record
// blocks both ways.
//
// Tree made by ReadIFDs, below the root: "TMP"/"IFD0", "IFD1" ... for the main chain (attribute
// "IFD" = the directory's offset), with "SubIFD"n, "KodakDCRPrivateIFD", "KodakKDCPrivateIFD" and
// "ZENFA"/"SubIFD"k below them; "EXIF" with "Interoperability"; "GPS"; "IPTC"; "XMP"/"XMLPacket".
// Every entry is a data node named by the dictionary, with the attributes "Id" (int), "Type"
// (int) and "Length" (unsigned), and "Offset" where its value lay outside the entry.
//
// Hostile input: the walks never read an offset twice (the visited set), stop at
// MaxNestingDepth nested directories as if the next one had been read, and check every value's
// size against the stream before reading or allocating it ("Bad TIFF tag!"). Each walk catches
// its own errors, keeps what it has read, restores the position and reports false.

#include "formats/BaseReadWrite.h"
#include "formats/DataTree.h"
#include "document/MetaData.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <QDateTime>
#include <QString>

#include <set>
#include <vector>

namespace Zenfa::Document::FileFormat {

// The IFD offsets one ReadIFDs call has read, and how deeply its walks are nested.
struct VisitedIFDs {
    std::set<uint32_t> offsets;
    int depth = 0;
};

class TagsFileStruct : public BaseReadWrite {
public:
    // Directories nested below the main chain deeper than this are not read.
    static constexpr int MaxNestingDepth = 24;

    using BaseReadWrite::BaseReadWrite;

    // Reads the header at position 0 (it sets the byte order) and the main IFD chain into root.
    // False only when the header could not be read; a broken chain still gives true.
    virtual bool ReadIFDs(const ContainerNodePtr& root);
    // Hooks for maker notes and DNG private data; nothing here. Entries that reach them are not
    // stored.
    virtual void ReadMakerNote(const ContainerNodePtr& root, uint32_t offset, uint32_t length,
                               VisitedIFDs& visited);
    virtual void ReadDNGPrivateData(const ContainerNodePtr& container, uint32_t offset);
    // Names a main, EXIF or Interoperability entry from its "Id" and converts the values of the
    // text, date-time and "UserComment" tags.
    virtual void NameTag(const DataNodePtr& node);

    void NameGpsTag(const DataNodePtr& node);
    void NameLayerTag(const DataNodePtr& node);

    // Walks the chain at offset into parent's child called name ("IFD" numbers them IFD0, IFD1
    // ...). True when the chain ended normally, false when an error stopped it.
    bool ReadIFD(const ContainerNodePtr& root, const ContainerNodePtr& parent, uint32_t offset,
                 const QByteArray& name, VisitedIFDs& visited, uint32_t base);
    // The 12-byte entry at the current position into node; the position ends after it.
    void ReadTag(const DataNodePtr& node, uint32_t base);
    bool ReadExifIFD(const ContainerNodePtr& root, uint32_t offset, VisitedIFDs& visited);
    bool ReadGpsIFD(const ContainerNodePtr& root, uint32_t offset, VisitedIFDs& visited);
    bool ReadLayerIFDs(const ContainerNodePtr& container, uint32_t offset, VisitedIFDs& visited);
    static bool ReadXMP(const ContainerNodePtr& root, const QByteArray& packet);

    // IPTC-IIM record blocks (records 1 and 2) into root/"IPTC"; true when the whole block was
    // read, false when it ended inside a dataset (what was read stays).
    static bool ReadIPTC(const ContainerNodePtr& root, const QByteArray& block);
    // The document's section "IPTC" as a record block; empty when there is nothing to write.
    static QByteArray WriteIPTC(const Zenfa::Document::MetaData::ptr_t& metadata);

    // Writes the directory, its values and its sub-directories ("EXIF", "GPS", "Interoperability",
    // "SubIFD"n) at the end of destination, in destination's byte order, as one write. Offsets are
    // absolute positions in destination. offsetPositions receives the position of every field
    // holding an offset, nextPosition that of the directory's next-directory field (written 0).
    // The result is the number of entries; 0 means nothing was written and the outputs are
    // unchanged. Stream errors are not caught.
    static int WriteIFD(const ContainerNodePtr& directory, BaseReadWrite& destination,
                        std::vector<int32_t>& offsetPositions, int32_t& nextPosition);
    // WriteIFD that also reports where the first strip or tile offset (273, 324) and byte count
    // (279, 325) values stand. The caller sets both to 0; each comes from wherever its own
    // values went, inside its entry or in the value area. Unlike WriteIFD, which keeps the
    // container's order (data entries, then the sub-directory pointers), this directory and the
    // sub-directories below it list their entries in ascending tag order, as TIFF requires.
    static int WriteTiffIFD(const ContainerNodePtr& directory, BaseReadWrite& destination,
                            std::vector<int32_t>& offsetPositions, int32_t& nextPosition,
                            int32_t& dataOffsetsPosition, int32_t& byteCountsPosition);
    // Appends the 12-byte entry of a prepared node to entries; values longer than the entry's
    // field go to values, the field then holding values' size before them. The result is the
    // field's position in entries when it holds such an offset, 0 otherwise.
    static int32_t WriteIFDEntry(const DataNodePtr& prepared, BaseReadWrite& entries,
                                 BaseReadWrite& values);
    // Writes the pointer entry of a child directory assembled in child (its own offset positions
    // in childOffsets) and appends the child's bytes to values, recording the child's offset
    // positions, now relative to values, in valueOffsets. The pointer field's position in entries,
    // or 0 when the name has no pointer tag (the child is dropped).
    static int32_t WriteSubIFDPointer(const QByteArray& childName, BaseReadWrite& child,
                                      const std::vector<int32_t>& childOffsets, BaseReadWrite& entries,
                                      BaseReadWrite& values, std::vector<int32_t>& valueOffsets);

protected:
    // The child of parent called name, named and added when it is missing or empty.
    static ContainerNodePtr childContainer(const ContainerNodePtr& parent, const QByteArray& name);

private:
    int64_t checkedValueOffset(uint32_t field, uint64_t count, int width, uint32_t base);
    // Walks the chain at offset (no base) until it ends or comes back: the entries of the n-th
    // directory that has any, named by name, go into place(n). True when the chain ended normally.
    bool readNamedChain(uint32_t offset, VisitedIFDs& visited, const std::function<ContainerNodePtr(int)>& place,
                        void (TagsFileStruct::*name)(const DataNodePtr&));

    // The date-time text converted last and its value: a camera block usually carries one time
    // three times ("DateTime", "DateTimeOriginal", "DateTimeDigitized"), and each local-time
    // conversion costs the C library a look at the time-zone file.
    bool m_haveLastDate = false;
    QString m_lastDateText;
    QDateTime m_lastDate;
};

// Names the node after its "Id" ((record << 16) | dataset) and turns the first value of a date or
// time dataset into its single QDate or QTime.
void SetIptcDatasetName(const DataNodePtr& node);
// The record and dataset of a writable IPTC name.
bool FindIptcDataset(const QByteArray& name, uint8_t& record, uint8_t& dataset);

namespace TiffTags {
struct TagDefinition;
}

// Fills target from source for writing when source's name is a row of the table: the row's
// "Id", field type and count, and the values converted to that type. False for other names and
// for rows whose type mask has no written form.
bool PrepareTagForWrite(const DataNodePtr& source, const DataNodePtr& target,
                        const TiffTags::TagDefinition* table, int count);

struct Rational {
    int32_t numerator = 0;
    int32_t denominator = 1;
};
// A fraction within a millionth of the value. Never a zero denominator: not-a-number gives 0/1,
// magnitudes of 2^31 or more +-2147483647/1, and the search stops before 32-bit overflow.
Rational DoubleToRational(double value);

// Byte index of value 0 as bytes, unsigned or signed; 0 beyond its end.
uint8_t ValueByteAt(const DataNodePtr& node, int index);
int8_t ValueSignedByteAt(const DataNodePtr& node, int index);

} // namespace Zenfa::Document::FileFormat
