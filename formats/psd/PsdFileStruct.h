#pragma once
// The big-endian stream of a Photoshop document (PSD, version 1) or large document (PSB,
// version 2), and everything the section readers learn about the file. A file is five sections
// in order: the 26-byte header, colour mode data, image resources, layer and mask information and
// the image data; the header's version, not the class that reads, decides the width of the
// layout's length fields.

#include "colour/cProfile.h"
#include "document/MetaData.h"
#include "formats/BaseReadWrite.h"
#include "formats/DataTree.h"
#include "formats/psd/ImageInfoRecord.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class QIODevice;

namespace Zenfa::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document::FileFormat {

class PsdFileStruct;

// The progress reporter a stream holds; this one reports nothing.
class BaseProgressEngine {
public:
    BaseProgressEngine() = default;
    BaseProgressEngine(const BaseProgressEngine&) = delete;
    BaseProgressEngine& operator=(const BaseProgressEngine&) = delete;
    virtual ~BaseProgressEngine();
    // Called by the row readers and writers once per row.
    virtual void Step() {}
    // Whether the load was cancelled: the channel readers pass that error on, no other.
    virtual bool Cancelled() const { return false; }
};

// One stage of 100 units following the stream's read position; it never moves backwards, so
// reading rows again after a seek back reports nothing. Throws "Canceled by user" once the record
// is cancelled. Its destructor closes the stage the stream opened for it.
class ProgressEngine : public BaseProgressEngine {
public:
    ProgressEngine(PsdFileStruct* stream, Zenfa::DataStorage::ProgressData* progress, uint64_t total);
    ~ProgressEngine() override;
    void Step() override;
    bool Cancelled() const override;

private:
    PsdFileStruct* m_stream;
    Zenfa::DataStorage::ProgressData* m_progress;
    uint64_t m_total;
    uint32_t m_reported = 0;
};

class PsdFileStruct : public BaseReadWrite {
public:
    // Throws "Can not create PsdFileStruct!" for a null device; seeks it to 0.
    PsdFileStruct(QIODevice* device, uint16_t version);
    ~PsdFileStruct() override;

    // Reads the 26-byte header: "Bad File Format" for another signature, "Unsupported color
    // space!" for colour modes 5, 6, 7 and 10 on (checked first), "Unsupported bit depth!" for a
    // depth other than 1, 8, 16 or 32, "Damaged file!" for a channel count outside 1 to 56 or a
    // side of 0, "Image is too large!" for a side the version cannot hold.
    void ReadHeader();
    // Reads the colour mode data section at position; 768 bytes are the indexed colour table,
    // anything else is skipped by the next section's position.
    void ReadColorModeData(uint64_t position);
    // With a record, a ProgressEngine over the stream's current size in a new stage of 100;
    // without, the silent engine.
    void SetProgress(Zenfa::DataStorage::ProgressData* progress);
    BaseProgressEngine& Progress() { return *m_progress; }
    // Installs the codec of a channel compression code (0 raw, 1 PackBits, 2 zip, 3 zip with
    // prediction); false, with the pass-through codec, for any other code.
    bool SelectCodec(uint16_t compression);

    // Reads the image resource section at position into the fields and the metadata tree (IPTC,
    // EXIF directories under "TMP", "XMP", "ZENFA" guides); sets the layer and mask information
    // position and, at the end, whether the merged image has transparency. Stops quietly at a block
    // without the "8BIM" signature; a block claiming more than the file holds is "Read error!".
    void ReadImageResources(uint64_t position, const ContainerNodePtr& root);
    // The "STD" container of root: resolution, unit, size, and the trimmed "Make", "Model",
    // "Artist" (as "Author") and "Copyright" of "/TMP/IFD0" that are not empty.
    void ReadStdInfo(const ContainerNodePtr& root) const;
    // "TMP"/"FileHints" "FileFormat" = "PSD" in root (large documents too).
    static void AddFileHints(const ContainerNodePtr& root);
    // Writes the whole section at the current position: 1005 always, 1024 with layers, 1028 when
    // the document has IPTC records, 1032 with horizontal or vertical guides, 1035, 1036 with a
    // thumbnail, 1039 with a profile, 1053 with alpha identifiers, 1058 when the EXIF tree gives an
    // entry, 1060 with an XMP packet and 1069 with layers and a selection; the stream ends after
    // the section.
    void WriteImageResources(const Zenfa::Document::MetaData::ptr_t& metadata,
                             const ContainerNodePtr& exifTree, bool hasLayers);
    // Each block writer returns the bytes it wrote, 0 when it writes nothing.
    int64_t WriteResolutionInfo();
    int64_t WriteIptcResource(const Zenfa::Document::MetaData::ptr_t& metadata);
    // The "/ZENFA" "Guidelines" text's horizontal guides, then its vertical ones, in 1/32 pixel;
    // guides at other angles and entries that do not parse are left out.
    int64_t WriteGuidesResource(const Zenfa::Document::MetaData::ptr_t& metadata);
    int64_t WriteUrlResource();
    int64_t WriteThumbnailResource();
    int64_t WriteIccResource();
    int64_t WriteExifResource(const ContainerNodePtr& exifTree);
    int64_t WriteXmpResource(const Zenfa::Document::MetaData::ptr_t& metadata);
    int64_t WriteLayerSelectionResource();
    // The save side of the metadata: the resolution fields from the screen resolution setting,
    // replaced by "/STD" when it holds all three resolution keys; with the metadata asked for,
    // the EXIF tree of resource 1058 ("IFD0" from "/TMP/IFD0" with the file's facts set, its
    // "EXIF" and "GPS" children), else an empty "IFD0".
    ContainerNodePtr MapSaveMetadata(const Zenfa::Document::MetaData::ptr_t& metadata,
                                     const Zenfa::CMM::cProfile::ptr_t& profile, uint32_t width,
                                     uint32_t height, bool withMetadata);
    // The thumbnail fields from the image: at most 160 pixels on its longer side, flattened on
    // white, JPEG at quality 100.
    void MakeThumbnail(const Zenfa::DataStorage::PixelPlane& image);
    // Scans the image resource section at position for what the thumbnail readers need: the
    // stored thumbnail (1036), the profile (1039), the indexed colour count (1046), the
    // transparent index (1047) and the alpha identifiers (1053). Sets the layer and mask
    // information position. A block claiming more than the section or the file holds is "Read
    // error!" before anything is allocated.
    void ReadThumbnailResources(uint64_t position);
    // The image data position from the layer and mask information's length alone (4 bytes in a
    // PSD, 8 in a PSB), and the sign of the layer count; "Read error!" when the section would end
    // past the file.
    void FindImageDataBySectionLength();
    // The stored JPEG thumbnail into an 8-bit plane without alpha when its larger side is at
    // least minimum; false (never an exception) otherwise.
    bool DecodeThumbnail(Zenfa::DataStorage::PixelPlane& plane, uint32_t minimum,
                         Zenfa::DataStorage::ProgressData* progress);

    // The merged image into a full plane and, in the same pass, a preview reduced by the largest
    // power of two (up to 32) that leaves a side of at least previewSize. "Read error!" without an
    // image data section; width x height passes CheckImageSize before any plane exists.
    void ReadImageData(Zenfa::DataStorage::PixelPlane& full, Zenfa::DataStorage::PixelPlane& preview,
                       uint32_t previewSize);
    // The merged image section checked without decoding it, for a load that does not read it:
    // "Damaged file!" for an unknown code, a row table or raw rows that claim more than the file
    // holds. A layered file that ends where its sections end passes.
    void CheckImageData();
    // The merged image reduced by f (a power of two, 1 to 32): every f-th pixel of every f-th row.
    void ReadImageDataReduced(Zenfa::DataStorage::PixelPlane& plane, uint32_t f);
    // The image data section from the plane at the current position: its colour channels (ids 1 to
    // 12) and, with alpha, ids 13 to 16, ascending, at the header's depth; CMYK inverted. For
    // PackBits the row table is written as zeros first and filled in at the end.
    void WriteImageData(const Zenfa::DataStorage::PixelPlane& plane, bool alpha, uint16_t compression,
                        Zenfa::DataStorage::ProgressData* progress);
    // The largest of 32, 16, 8, 4 and 2 by which width or height divided still reaches size; 1
    // when none does.
    uint32_t ReductionFactor(uint32_t size) const;
    // The channel after the colour channels is the merged alpha: a transparent index, the alpha
    // identifier 0 or a negative layer count.
    bool MergedAlpha() const;

    // The channel data after the layer records from first on, each channel from the offset its
    // record's lengths give, into a new channel of the document's type (masks of the mask
    // rectangle, or of the layer with no rectangle but data); returns the total length and leaves
    // the stream after it. "Image is too large!" for a channel CheckImageSize refuses or when the
    // channels of the whole file together exceed MaxLayerSamples, "Damaged file!" for a length
    // that cannot hold its channel's samples or lengths past the file's end, before any channel
    // is made; a damaged channel fails the read.
    // With editable text or shapes asked, the colour and transparency channels of a record that
    // may become such a layer wait for ReadDeferredChannels (their sizes still count against the
    // cap here).
    int64_t ReadLayerChannels(size_t first = 0);
    // The channels of the record whose decoding ReadLayerChannels put off, as it would have read
    // them; the stream position is kept.
    void ReadDeferredChannels(ImageInfoRecord& record);
    // One channel of length bytes (its code included) at the current position into channel, which
    // has its size and type. An unknown code, a row table that claims more than the length, or
    // rows that end early are "Damaged file!"; no row of a damaged channel is left half-read.
    void ReadChannelData(Zenfa::DataStorage::DataChannel& channel, int32_t id, uint64_t length = UINT64_MAX);
    // The channel at the current position under the compression code, CMYK ink inverted when
    // asked (8 and 16 bits); returns its length for the record, the code included.
    int64_t WriteChannelData(const Zenfa::DataStorage::DataChannel& channel, uint16_t compression,
                             bool invert);

    // 4 in a PSD, 8 in a PSB: the width of the layer and mask information's length fields.
    int LengthWidth() const { return m_version == 2 ? 8 : 4; }

    // The layer and mask information section at position: the records of the layer information
    // and of "Lr16"/"Lr32" blocks with their channels, then reshaped into groups; sets the image
    // data position.
    void ReadLayerAndMaskInfo(uint64_t position);
    // The layer count and the records at the current position, appended to the list; the bytes
    // consumed, channel data not included. A negative count marks merged transparency.
    int64_t ReadLayerInfo();
    // Tagged blocks after the global layer mask information, at most remaining bytes; the bytes
    // consumed.
    int64_t ReadGlobalTaggedBlocks(int64_t remaining);
    // The tagged blocks of record index within the next remaining bytes, then its name.
    void ReadLayerTaggedBlocks(ImageInfoRecord& record, uint32_t index, int64_t remaining,
                               bool withoutTransparency, const QByteArray& pascalName);
    // Groups from the section dividers and from adjustment layers clipped with the layer below.
    void BuildGroupStructure();

    // The whole section from the record list at the current position; the bytes written.
    int64_t WriteLayerAndMaskInfo();
    int64_t WriteLayerInfo();
    int64_t WriteHighDepthLayerBlock();
    int64_t WriteLayerRecords();
    int64_t WriteChannelImageData(uint16_t compression);
    int64_t WriteLayerMaskData(const ImageInfoRecord& record);
    int64_t WriteBlendingRanges(const ImageInfoRecord& record);
    int64_t WritePascalName(const QString& name);
    int64_t WriteLayerTaggedBlocks(const ImageInfoRecord& record);

    uint32_t m_colorModel = 0;
    int32_t m_dataType = 0;
    uint16_t m_version;
    uint16_t m_channels = 0;
    uint32_t m_height = 0;
    uint32_t m_width = 0;
    uint16_t m_depth = 0;
    uint16_t m_colorMode = 0;
    double m_resolutionX = 72.0;
    double m_resolutionY = 72.0;
    uint32_t m_resolutionUnit = 2;
    uint64_t m_imageResourcesPos = 0;
    uint64_t m_layerInfoPos = 0;
    uint64_t m_imageDataPos = 0;
    // 256 entries each once a colour table was read, empty otherwise.
    std::vector<uint8_t> m_red;
    std::vector<uint8_t> m_green;
    std::vector<uint8_t> m_blue;
    QByteArray m_iccProfile;
    QByteArray m_thumbnail;
    uint32_t m_thumbFormat = 0;
    uint32_t m_thumbWidth = 0;
    uint32_t m_thumbHeight = 0;
    uint32_t m_thumbRowBytes = 0;
    uint32_t m_thumbTotalSize = 0;
    uint32_t m_thumbCompressedSize = 0;
    uint16_t m_thumbBitsPerPixel = 0;
    uint16_t m_thumbPlanes = 0;
    int16_t m_transparentIndex = -1;
    uint16_t m_indexedColorCount = 0xFFFF;
    std::set<uint32_t> m_alphaIds;
    uint16_t m_targetLayer = 0;
    std::vector<uint16_t> m_layerGroupIds;
    std::set<uint32_t> m_selectedLayerIds;
    bool m_mergedHasTransparency = false;
    // The layer and mask information's layer count is negative.
    bool m_negativeLayerCount = false;
    // The layer information holds more than its count field: the file has layer records.
    bool m_hasLayerInfo = false;
    // The merged image's compression code, once read.
    uint16_t m_lastCompression = 0;
    bool m_editableText = false;
    bool m_editableShapes = false;
    // File order: the bottom-most first.
    ImageInfoRecords m_layerRecords;
    static constexpr uint16_t MaxChannels = 56;
    static constexpr uint32_t MaxPsdSide = 30000;
    static constexpr uint32_t MaxPsbSide = 300000;
    // The samples all layer channels of one file may hold together (4 GiB of floats).
    static constexpr int64_t MaxLayerSamples = int64_t(1) << 30;
    // The samples of the layer channels read so far.
    int64_t m_layerSamples = 0;

private:
    // Writes a zero length of width bytes at the current position; the position of the field.
    int64_t startLength(int width);
    // Writes length into the field at position and returns to where the stream was.
    void patchLength(int64_t position, uint64_t length, int width);
    int64_t writeLayerInfoBody(uint16_t compression);
    // position + headerWidth + length, or "Read error!" when that passes the end of the file.
    uint64_t CheckedSectionEnd(uint64_t position, uint64_t headerWidth, uint64_t length);
    // The blocks of the section at position; with a tree, every resource read, without only
    // those the thumbnail readers need.
    void readResourceBlocks(uint64_t position, const ContainerNodePtr* root);
    // One resource's data of the padded size, which the caller has checked against the file; the
    // stream ends after the data.
    void ReadResourceData(uint16_t id, uint32_t padded, const ContainerNodePtr* root);
    void ReadMetadataResource(uint16_t id, uint32_t padded, const ContainerNodePtr& root);
    int64_t writeResourceHeader(uint16_t id, uint32_t size);
    // A block with an empty name, the data and its pad byte; the bytes written.
    int64_t writeResource(uint16_t id, const QByteArray& data);
    // Positions the stream on the merged image's rows and installs their codec; false when the
    // file ends where its sections end and has layers: its merged image then reads as a blank
    // canvas.
    bool startImageData();
    // The sum of the row byte counts of a PackBits table of entries at the current position,
    // read in blocks; the stream ends after the table. "Damaged file!" when the table passes
    // available bytes.
    uint64_t readRowCountTable(uint64_t entries, uint64_t available);
    void dispatchChannels(Zenfa::DataStorage::PixelPlane& full, Zenfa::DataStorage::PixelPlane* preview,
                          uint32_t f, bool reduced);
    template <class T> void readChannelRows(Zenfa::DataStorage::DataChannel& channel, bool invert);
    template <class T>
    void readChannels(Zenfa::DataStorage::PixelPlane& full, Zenfa::DataStorage::PixelPlane* preview,
                      uint32_t f, bool reduced);

    std::unique_ptr<BaseProgressEngine> m_progress;
};

} // namespace Zenfa::Document::FileFormat
