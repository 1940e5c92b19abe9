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
#include <QDateTime>
#include <QString>

#include <set>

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

protected:
    // The child of parent called name, named and added when it is missing or empty.
    static ContainerNodePtr childContainer(const ContainerNodePtr& parent, const QByteArray& name);

private:
    int64_t checkedValueOffset(uint32_t field, uint64_t count, int width, uint32_t base);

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

} // namespace Zenfa::Document::FileFormat
