// IPTC-IIM record blocks (records 1 and 2) to and from the metadata tree. A block is a bare
// sequence of datasets: 0x1C, record, dataset, a big-endian 16-bit length and the value. A length
// with its top bit set is the extended form: its low 15 bits give the size of a big-endian length
// field that follows.

#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/tags/TagsFileStruct.h"

#include <QBuffer>
#include <QDate>
#include <QTime>
#include <QVariant>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <array>

namespace Zenfa::Document::FileFormat {

namespace {

// Reading matches a row by its two numbers, writing by its name, so the names have to stay unique
// among the writable rows.
struct IptcDataset {
    uint8_t record;
    uint8_t dataset;
    const char* name;
};

// The names of the datasets, read and written. 1:90 is only read (the writer puts it first
// itself); 2:95 is only read.
constexpr IptcDataset iptcDatasets[] = {
    {1, 0, "ModelVersion"},
    {1, 5, "Destination"},
    {1, 20, "FileFormat"},
    {1, 22, "FileFormatVersion"},
    {1, 30, "ServiceIdentifier"},
    {1, 40, "EnvelopeNumber"},
    {1, 50, "ProductID"},
    {1, 60, "EnvelopePriority"},
    {1, 70, "DateSent"},
    {1, 80, "TimeSent"},
    {1, 90, "CodeCharacterSet"},
    {1, 100, "UNO"},
    {1, 120, "ARMIdentifier"},
    {1, 122, "ARMVersion"},
    {2, 0, "RecordVersion"},
    {2, 3, "ObjectTypeReference"},
    {2, 4, "ObjectAttributeReference"},
    {2, 5, "ObjectName"},
    {2, 7, "EditStatus"},
    {2, 8, "EditorialUpdate"},
    {2, 10, "Urgency"},
    {2, 12, "SubjectReference"},
    {2, 15, "Category"},
    {2, 20, "SupplementalCategory"},
    {2, 22, "FixtureIdentifier"},
    {2, 25, "Keywords"},
    {2, 26, "ContentLocationCode"},
    {2, 27, "ContentLocationName"},
    {2, 30, "ReleaseDate"},
    {2, 35, "ReleaseTime"},
    {2, 37, "ExpirationDate"},
    {2, 38, "ExpirationTime"},
    {2, 40, "SpecialInstructions"},
    {2, 42, "ActionAdvised"},
    {2, 55, "DateCreated"},
    {2, 60, "TimeCreated"},
    {2, 62, "DigitalCreationDate"},
    {2, 63, "DigitalCreationTime"},
    {2, 65, "OriginatingProgram"},
    {2, 70, "ProgramVersion"},
    {2, 75, "ObjectCycle"},
    {2, 80, "Creator"},
    {2, 85, "Creator's jobtitle"},
    {2, 90, "City"},
    {2, 92, "SubLocation"},
    {2, 95, "ProvinceState"},
    {2, 100, "Country code"},
    {2, 101, "Country"},
    {2, 103, "OriginalTransmissionReference"},
    {2, 105, "Headline"},
    {2, 110, "Credit"},
    {2, 115, "Source"},
    {2, 116, "CopyrightNotice"},
    {2, 118, "Contact"},
    {2, 120, "Caption"},
    {2, 122, "Writer"},
    {2, 125, "RasterizedCaption"},
    {2, 130, "ImageType"},
    {2, 131, "ImageOrientation"},
    {2, 135, "LanguageIdentifier"},
    {2, 150, "AudioType"},
    {2, 151, "AudioSamplingRate"},
    {2, 152, "AudioSamplingResolution"},
    {2, 153, "AudioDuration"},
    {2, 154, "AudioOutcue"},
    {2, 200, "ObjDataPreviewFileFormat"},
    {2, 201, "ObjDataPreviewFileFormatVer"},
    {2, 202, "ObjDataPreviewData"},
};

// Packs both numbers into one key with the record above bit 16, so 2:55 becomes 0x20037, or
// 131127. This key is also the node's Id attribute and the number shown in the name of an unlisted
// dataset.
constexpr uint32_t datasetId(uint8_t record, uint8_t dataset)
{
    return uint32_t(record) << 16 | dataset;
}

bool writable(const IptcDataset& d)
{
    return datasetId(d.record, d.dataset) != datasetId(1, 90) &&
           datasetId(d.record, d.dataset) != datasetId(2, 95);
}

bool isDate(uint32_t id)
{
    return id == datasetId(2, 30) || id == datasetId(2, 37) || id == datasetId(2, 55) ||
           id == datasetId(2, 62);
}

bool isTime(uint32_t id)
{
    return id == datasetId(2, 35) || id == datasetId(2, 38) || id == datasetId(2, 60) ||
           id == datasetId(2, 63);
}

uint32_t crcOf(const QByteArray& name)
{
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(name.constData()), uInt(name.size())));
}

// The writable names by CRC-32, sorted for the binary search.
struct CrcEntry {
    uint32_t crc;
    const IptcDataset* dataset;
};

// Built on the first call and kept until the program ends; C++ makes the initialisation of a local
// static thread-safe. The entries point into iptcDatasets, which has static storage, so the
// pointers stay valid.
const std::vector<CrcEntry>& crcIndex()
{
    static const std::vector<CrcEntry> index = [] {
        std::vector<CrcEntry> v;
        for (const IptcDataset& d : iptcDatasets)
            if (writable(d))
                v.push_back({crcOf(QByteArray(d.name)), &d});
        // The binary search in FindIptcDataset needs this ascending order; it also puts equal
        // checksums side by side.
        std::sort(v.begin(), v.end(),
                  [](const CrcEntry& a, const CrcEntry& b) { return a.crc < b.crc; });
        return v;
    }();
    return index;
}

const QByteArray utf8Designation("\x1B\x25\x47", 3);

// Datasets whose value does not fit the 16-bit length are left out: the writer never produces
// the extended form.
constexpr int MaxDatasetLength = 0x7FFF;

} // namespace

// Expects the Id attribute and the newest value to be in the node already. ReadIPTC calls it after
// each dataset of records 1 and 2, so for a repeated dataset it runs again on the same node.
void SetIptcDatasetName(const DataNodePtr& node)
{
    const uint32_t id = node->GetAttribute(QByteArrayLiteral("Id")).toUInt();
    QByteArray name;
    for (const IptcDataset& d : iptcDatasets) {
        if (datasetId(d.record, d.dataset) == id) {
            // The table's text serves as it is, without a copy.
            name = QByteArray::fromRawData(d.name, int(std::strlen(d.name)));
            break;
        }
    }
    if (name.isEmpty())
        name = "Unknown (" + QByteArray::number(id) + ")";
    node->SetName(name);

    if (!isDate(id) && !isTime(id))
        return;
    node->SetAttribute(QByteArrayLiteral("Length"), 1);
    const QVariant first = node->GetValue(0);
    // A dataset that occurs again keeps the value its first occurrence gave.
    if (first.userType() == QMetaType::QDate || first.userType() == QMetaType::QTime) {
        node->SetValue(first);
        return;
    }
    // A time such as 143015+0100 is cut to 143015 before the conversion, so the zone offset is not
    // kept.
    if (isDate(id))
        node->SetValue(DateFromDigits(first.toString()));
    else
        node->SetValue(TimeFromDigits(first.toString().left(6)));
}

// Searches by checksum first and then compares the name. The two output numbers are written only
// on success; after false they still hold what the caller put in.
bool FindIptcDataset(const QByteArray& name, uint8_t& record, uint8_t& dataset)
{
    const std::vector<CrcEntry>& index = crcIndex();
    const uint32_t crc = crcOf(name);
    auto it = std::lower_bound(index.begin(), index.end(), crc,
                               [](const CrcEntry& e, uint32_t c) { return e.crc < c; });
    // A CRC hit is confirmed by the name, so that a key that only shares a CRC is not written.
    for (; it != index.end() && it->crc == crc; ++it) {
        if (name == it->dataset->name) {
            record = it->dataset->record;
            dataset = it->dataset->dataset;
            return true;
        }
    }
    return false;
}

// Adds the datasets to the IPTC container under root, which is created if needed. The counter of
// remaining bytes has to move in step with the stream, because it bounds the lengths taken from
// the data. After a false result the nodes added before the failure stay in the tree.
bool TagsFileStruct::ReadIPTC(const ContainerNodePtr& root, const QByteArray& block)
{
    const ContainerNodePtr iptc = childContainer(root, "IPTC");
    QBuffer buffer;
    buffer.setData(block);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct stream(&buffer, BigEndian);
    bool utf8 = false;
    int64_t remaining = block.size();
    try {
        // A dataset header takes five bytes, so up to four bytes left over at the end are ignored.
        while (remaining > 4) {
            const uint16_t word = stream.ReadUInt16();
            const uint8_t number = stream.ReadUInt8();
            int64_t length = stream.ReadUInt16();
            remaining -= 5;
            if (length & 0x8000) {
                // Extended form: a big-endian length of (length & 0x7FFF) bytes follows.
                const int64_t fieldSize = std::min<int64_t>(length & 0x7FFF, remaining);
                length = 0;
                for (int64_t i = 0; i < fieldSize; ++i) {
                    const uint8_t byte = stream.ReadUInt8();
                    // Once the length is above 2^40, further bytes are read but no longer shifted
                    // in, so a long length field cannot overflow the 64-bit value. The field 00 01
                    // 00 00 gives 65536.
                    length = length > (int64_t(1) << 40) ? length : (length << 8 | byte);
                }
                remaining -= fieldSize;
            }
            // A length that runs past the block is cut to what is left: with 10 bytes remaining, a
            // declared 500 becomes 10. This also bounds the allocation below by the size of the
            // block.
            length = std::min(length, remaining);

            if (word == 0x1C01 || word == 0x1C02) {
                const uint32_t id = datasetId(uint8_t(word & 0xFF), number);
                // Equal ids share one node, so repeated keywords become several values of one
                // node.
                DataNodePtr node = iptc->FindDataByAttribute("Id", id);
                if (node->IsEmpty()) {
                    node = std::make_shared<DataNode>();
                    node->SetAttribute(QByteArrayLiteral("Id"), id);
                    iptc->AddData(node);
                }
                if (number == 0) {
                    // Two bytes; a longer declared length is skipped, a shorter one read as is.
                    int value = 0;
                    for (int64_t i = 0; i < std::min<int64_t>(length, 2); ++i)
                        value = value << 8 | stream.ReadUInt8();
                    if (length > 2 && !stream.Skip(length - 2))
                        ThrowReadError();
                    node->AddValue(value);
                } else {
                    QByteArray bytes(int(length), Qt::Uninitialized);
                    if (stream.ReadData(bytes.data(), length) != length)
                        ThrowReadError();
                    if (word == 0x1C02) {
                        // Text ends at the first zero byte, and whatever follows it in the dataset
                        // is dropped.
                        const int zero = bytes.indexOf('\0');
                        const int size = zero < 0 ? bytes.size() : zero;
                        node->AddValue(utf8 ? QString::fromUtf8(bytes.constData(), size)
                                            : QString::fromLocal8Bit(bytes.constData(), size));
                    } else if (number == 90) {
                        node->AddValue(bytes);
                        // The designation affects only the datasets after it; record 2 text met
                        // earlier has already been decoded with the local codec.
                        if (bytes == utf8Designation)
                            utf8 = true;
                    }
                }
                SetIptcDatasetName(node);
            } else if (!stream.Skip(length)) {
                ThrowReadError();
            }
            // Counted for stored and skipped datasets alike. A dataset with another leading word,
            // such as 0x1C03, is stepped over by its length so that the next header is met at the
            // right place.
            remaining -= length;
        }
    } catch (const FileFormatError&) {
        return false;
    }
    return true;
}

// Writes the datasets in the order of the section's entries, with the character set in front.
// Entries whose key is unknown or not writable are passed over. Without metadata, section or
// entries the result is an empty array.
QByteArray TagsFileStruct::WriteIPTC(const Zenfa::Document::MetaData::ptr_t& metadata)
{
    if (!metadata)
        return QByteArray();
    const Zenfa::Document::MetaDataSection::ptr_t& section = metadata->FindSection("IPTC");
    if (!section || section->Entries().empty())
        return QByteArray();

    QByteArray result;
    QBuffer buffer(&result);
    buffer.open(QIODevice::WriteOnly);
    TagsFileStruct stream(&buffer, BigEndian);

    // One dataset takes five bytes plus its value. The word carries the marker and the record, so
    // 0x1C02 goes out as 1C 02.
    auto writeDataset = [&](uint16_t word, uint8_t dataset, const QByteArray& bytes) {
        if (bytes.size() > MaxDatasetLength)
            return;
        stream.WriteUInt16(word);
        stream.WriteUInt8(dataset);
        stream.WriteUInt16(uint16_t(bytes.size()));
        stream.WriteData(bytes.constData(), bytes.size());
    };

    bool utf8 = false;
    // This has to come before the loop, because ReadIPTC decodes as UTF-8 only what follows the
    // designation. With another character set value, nothing is written for it and the text uses
    // the local codec.
    if (section->HasKey("CodeCharacterSet") &&
        section->GetValue("CodeCharacterSet").toByteArray() == utf8Designation) {
        writeDataset(0x1C01, 90, utf8Designation);
        utf8 = true;
    }
    // The flag is captured by value, so the lambda must be created after the decision above.
    auto encode = [utf8](const QString& text) { return utf8 ? text.toUtf8() : text.toLocal8Bit(); };

    for (const Zenfa::Document::MetaDataSection::Entry& entry : section->Entries()) {
        uint8_t record = 0, dataset = 0;
        if (!FindIptcDataset(entry.key, record, dataset))
            continue;
        const uint16_t word = uint16_t(0x1C00 + record);
        const QVariant& value = entry.value;
        const int type = value.userType();
        // A list becomes one dataset per element, the counterpart of the reader gathering repeats
        // in one node. An empty list writes nothing.
        if (type == QMetaType::QVariantList) {
            for (const QVariant& element : value.toList())
                writeDataset(word, dataset, encode(element.toString()));
        } else if (type == QMetaType::Int) {
            // An integer goes out as two binary bytes, its low 16 bits: 4 for RecordVersion gives
            // 1C 02 00 00 02 00 04.
            stream.WriteUInt16(word);
            stream.WriteUInt8(dataset);
            stream.WriteUInt16(2);
            stream.WriteUInt16(uint16_t(value.toInt()));
        } else if (type == QMetaType::QDate) {
            writeDataset(word, dataset, value.toDate().toString(QStringLiteral("yyyyMMdd")).toLocal8Bit());
        } else if (type == QMetaType::QTime) {
            // 14:30:15 becomes 143015+0000, eleven bytes, of which reading takes back the first
            // six.
            writeDataset(word, dataset,
                         value.toTime().toString(QStringLiteral("HHmmss")).toLocal8Bit() + "+0000");
        } else {
            writeDataset(word, dataset, encode(value.toString()));
        }
    }
    buffer.close();
    return result;
}

} // namespace Zenfa::Document::FileFormat
