/*
 * Opens a TIFF stream, picks the directory that holds the main image and turns its tags into plain
 * fields for the decoders. ReadIFDs drives this: the base class builds the node tree under "/TMP",
 * mainDirectory chooses a node in it, and FileFormatTiff::ReadImage fills the fields from that
 * node. ReadStdInfo publishes those fields, so it belongs after a successful ReadIFDs, while
 * ReadIccProfile needs just the node tree. ReadInPlace stands apart and lends out a memory
 * buffer's bytes without copying them.
 */
#include "formats/tiff/TiffFileStruct.h"

#include "formats/FileFormatError.h"
#include "formats/tiff/FileFormatTiff.h"

#include <QBuffer>
#include <QString>

#include <algorithm>

namespace Zenfa::Document::FileFormat {

namespace {

// Called inside the base initialiser, so a null device throws before the TagsFileStruct
// constructor runs.
QIODevice* checkedDevice(QIODevice* device)
{
    if (!device)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Can not create TiffFileStruct!"));
    return device;
}

// NewSubfileType present and neither reduced (bit 0) nor a mask (bit 2).
bool isMainImage(const ContainerNode& directory)
{
    const DataNodePtr type = directory.GetData("NewSubfileType");
    // The mask 5 is bits 0 and 2 together. A value of 2 passes (2 & 5 = 0), while 1, 3 and 4 are
    // turned down.
    return !type->IsEmpty() && (int32_t(type->GetUInt(0)) & 5) == 0;
}

ContainerNodePtr mainDirectory(const ContainerNodePtr& root)
{
    // Held by name: a missing folder is a fresh node that only this pointer keeps alive, and a
    // range over the members of a temporary's node would outlive it.
    const ContainerNodePtr directories = root->GetContainer("TMP");
    for (const ContainerNodePtr& directory : directories->Children()) {
        // A directory without the tag is skipped together with its SubIFDs, even if one of those
        // would qualify.
        if (!directory->Name().startsWith("IFD") || directory->GetData("NewSubfileType")->IsEmpty())
            continue;
        if (isMainImage(*directory))
            return directory;
        for (const ContainerNodePtr& sub : directory->Children()) {
            if (sub->Name().startsWith("SubIFD") && isMainImage(*sub))
                return sub;
        }
    }
    return root->GetContainerByPath("/TMP/IFD0");
}

} // namespace

TiffFileStruct::TiffFileStruct(QIODevice* device) : TagsFileStruct(checkedDevice(device), LittleEndian) {}

// Only the low 16 bits of byteOrder are compared; whatever the upper half holds is ignored.
TiffFileStruct::TiffFileStruct(QIODevice* device, uint32_t byteOrder)
    : TagsFileStruct(checkedDevice(device), (byteOrder & 0xFFFF) == BigEndian ? BigEndian : LittleEndian)
{
}

TiffFileStruct::~TiffFileStruct() = default;

bool TiffFileStruct::ReadInPlace(int64_t size, QByteArray& holder, const uint8_t*& data, int64_t& got)
{
    // A transaction or Text mode would make a read give other bytes than the buffer holds.
    auto* buffer = qobject_cast<QBuffer*>(Device());
    if (!buffer || !buffer->isReadable() || buffer->isTextModeEnabled() || buffer->isTransactionStarted())
        return false;
    const qint64 at = buffer->pos();
    const QByteArray& bytes = buffer->data();
    if (at < 0 || at > bytes.size())
        return false;
    // A negative size counts as 0, and a request past the end is cut to what is left: 100 bytes
    // asked for at position 950 of 1000 give 50.
    const int64_t n = std::min<int64_t>(std::max<int64_t>(size, 0), bytes.size() - at);
    // The seek comes before the outputs are assigned, so a refusal here leaves holder, data and
    // got untouched for the caller's ordinary read.
    if (n > 0 && !buffer->seek(at + n))
        return false;
    holder = bytes;
    // constData() does not detach. A non-const data() on the shared array would make the deep copy
    // this method exists to avoid.
    data = reinterpret_cast<const uint8_t*>(holder.constData()) + at;
    got = n;
    return true;
}

bool TiffFileStruct::ReadIFDs(const ContainerNodePtr& root)
{
    if (!TagsFileStruct::ReadIFDs(root))
        return false;
    if (!FileFormatTiff::ReadImage(*this, mainDirectory(root), 1))
        return false;
    // Block reading takes its next strip or tile from NextBlock, so it is put back to the first
    // one once the fields are loaded.
    NextBlock = 0;
    return true;
}

bool TiffFileStruct::ReadIccProfile(const ContainerNodePtr& root, Zenfa::CMM::cProfile::ptr_t& profile) const
{
    const DataNodePtr node = root->GetContainerByPath("/TMP/IFD0")->GetData("InterColorProfile");
    if (node->IsEmpty())
        return false;
    // Kept in a local so that the bytes live until LoadFromMemory has returned.
    const QByteArray bytes = node->GetValue(0).toByteArray();
    profile = Zenfa::CMM::cProfile::ptr_t(new Zenfa::CMM::cProfile());
    if (profile->LoadFromMemory(bytes.constData(), bytes.size()))
        return true;
    profile.reset();
    return false;
}

void TiffFileStruct::ReadStdInfo(const ContainerNodePtr& root) const
{
    const ContainerNodePtr ifd0 = root->GetContainerByPath("/TMP/IFD0");
    const ContainerNodePtr std = childContainer(root, "STD");
    std->AddData(MakeDataNode("XResolution", XResolution));
    std->AddData(MakeDataNode("YResolution", YResolution));
    std->AddData(MakeDataNode("ResolutionUnit", int(ResolutionUnit)));
    std->AddData(MakeDataNode("Width", ImageWidth));
    std->AddData(MakeDataNode("Height", ImageLength));
    const std::pair<const char*, const char*> texts[] = {
        {"Make", "Make"}, {"Model", "Model"}, {"Artist", "Author"}, {"Copyright", "Copyright"}};
    for (const auto& [tag, name] : texts) {
        // Texts come from IFD0 even when the fields above describe another directory. A tag that
        // is blank after trimming adds no node, and "Artist" is stored under the name "Author".
        const QString text = ifd0->GetData(tag)->GetString(0).trimmed();
        if (!text.isEmpty())
            std->AddData(MakeDataNode(name, text));
    }
    childContainer(childContainer(root, "TMP"), "FileHints")
        ->AddData(MakeDataNode("FileFormat", QStringLiteral("TIFF")));
}

// One object serves several directories in turn, so values left from the last one, above all the
// block offsets and tables, must not leak into the next. Apart from Orientation, the values repeat
// the member initialisers in the header; a change to one set has to be made in both.
// RowsReadInStrip can stay as it is because a strip pass sets it before its first row.
void TiffFileStruct::ResetDirectoryFields(uint32_t defaultOrientation)
{
    ImageWidth = 0;
    ImageLength = 0;
    Compression = 1;
    SamplesPerPixel = 1;
    PhotometricInterpretation = 2;
    SampleFormat = 1;
    Predictor = 1;
    TileWidth = 0;
    TileLength = 0;
    NextBlock = 0;
    RowsPerStrip = 0;
    BlockOffsets.clear();
    BlockByteCounts.clear();
    Orientation = defaultOrientation;
    BitsPerSample = 1;
    TileDepth = 1;
    ExtraSamples.clear();
    PlanarConfiguration = 1;
    InkSet = 1;
    YCbCrSubSampling[0] = 1;
    YCbCrSubSampling[1] = 1;
    T4Options = 0;
    FillOrder = 1;
    Tiled = false;
    ColorMap.clear();
    JPEGTables.clear();
    JPEGQTables.clear();
    JPEGDCTables.clear();
    JPEGACTables.clear();
    XResolution = 72.0;
    YResolution = 72.0;
    ResolutionUnit = 2;
}

} // namespace Zenfa::Document::FileFormat
