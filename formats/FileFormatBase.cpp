/*
 * Supplies the behaviour that image formats share, so that a concrete format mainly adds its
 * probe, LoadPlane and Save. On loading, LoadData has LoadOneLayer collect plane, profile,
 * metadata, preview and mask, and appends a document only once that has worked. On saving, the
 * checks compute two bit masks, what the image has and what the format would drop; the options
 * record carries them, the export calls put the pixels into it, and PrepareSaveImage reads the
 * masks to decide on conversion. The steps therefore depend on that order. Probing and loading
 * failures are reported through m_lastError.
 */
#include "formats/FileFormatBase.h"

#include "colour/ProfileRegistry.h"
#include "formats/FileFormatHelpers.h"
#include "formats/FileSaveOptionsBase.h"
#include "imagebridge/ImageBridge.h"
#include "pixels/ColorConversion.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelPlane.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QImage>
#include <QLoggingCategory>
#include <QStringList>

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <typeinfo>

namespace Zenfa::Document::FileFormat {

using Zenfa::CMM::cProfile;
using namespace Zenfa::DataStorage;

int ColorModelOfChannels(ChannelSet set)
{
    // Bits outside ColorChannelsSet are masked off first, so extra channels do not disturb the
    // match. The colour part must equal a set completely: red and green without blue gives
    // ColorModelNone.
    switch (set & ColorChannelsSet) {
    case GraySet:
        return ColorModelGray;
    case RgbSet:
        return ColorModelRGB;
    case CmykSet:
        return ColorModelCMYK;
    case LabSet:
        return ColorModelLab;
    case IndexedSet:
        return ColorModelIndexed;
    default:
        return ColorModelNone;
    }
}

const DocumentListEntry* DocumentList::Pick() const
{
    // The empty test has to come before back(), which is undefined on an empty vector. With three
    // entries, current -1 gives entries[2], 1 gives entries[1] and 3 gives null. The pointer
    // refers into the vector, so a later push_back can invalidate it.
    if (entries.empty())
        return nullptr;
    if (current < 0)
        return &entries.back();
    return size_t(current) < entries.size() ? &entries[size_t(current)] : nullptr;
}

// The count does not depend on the visiting order set here. It is not reset between walks, so a
// visitor used twice adds both trees together.
LayersCountVisitor::LayersCountVisitor()
{
    forwardOrder = true;
    visitGroupFirst = true;
}

namespace {

// Whether the alpha channel is uniformly at the full scale of its element type; doubles count
// only when withDouble is set.
bool alphaFullyOpaque(const PixelPlane& plane, bool withDouble)
{
    // A plane without alpha yields false, the same answer as a transparent one; a caller that must
    // tell them apart asks hasChannel first, as CheckSaveImage does.
    const DataChannel* alpha = plane.channel(ChannelAlpha);
    if (!alpha)
        return false;
    // Eight bytes hold the widest element handled below, a double. The value is copied out with
    // memcpy because reading the byte buffer through a pointer of another type would break the
    // aliasing and alignment rules.
    unsigned char value[8] = {};
    if (!alpha->isUniform(value))
        return false;
    switch (alpha->type()) {
    case TypeU8:
        return value[0] == 255;
    case TypeU16: {
        uint16_t v;
        std::memcpy(&v, value, 2);
        return v == 65535;
    }
    case TypeFloat: {
        float v;
        std::memcpy(&v, value, 4);
        return v == 1.0f;
    }
    case TypeDouble: {
        double v;
        std::memcpy(&v, value, 8);
        return withDouble && v == 1.0;
    }
    default:
        return false;
    }
}

} // namespace

FileFormatBase::~FileFormatBase() = default;

uint32_t FileFormatBase::GetMaxDimension()
{
    return 0xFFFFFFFFu;
}

int FileFormatBase::GetSaveColorModel(int colorModel)
{
    return colorModel;
}

int FileFormatBase::GetSaveDataType(int dataType)
{
    return dataType;
}

ChannelSet FileFormatBase::GetSaveChannels(ChannelSet channels)
{
    return channels;
}

FileSaveOptionsPtr FileFormatBase::CreateSaveOptions(int colorModel, int dataType, const ISize& size,
                                                     uint32_t available, uint32_t lost,
                                                     const QString& settingsGroup)
{
    // The initialiser follows the field order of SaveOptionsRequest, with withWidget last. The
    // request holds settingsGroup by reference, so it must not outlive this call.
    return MakeSaveOptions({colorModel, dataType, size, available, lost, settingsGroup, false});
}

FileSaveOptionsPtr FileFormatBase::CreateSaveOptionsWithWidget(int colorModel, int dataType,
                                                               const ISize& size, uint32_t available,
                                                               uint32_t lost, const QString& settingsGroup)
{
    return MakeSaveOptions({colorModel, dataType, size, available, lost, settingsGroup, true});
}

// An override can use the colour model, data type, size and widget flag of the request; the base
// passes on only the feature masks and the settings group.
FileSaveOptionsPtr FileFormatBase::MakeSaveOptions(const SaveOptionsRequest& request)
{
    return FileSaveOptionsPtr(
        new FileSaveOptionsBase(this, request.available, request.lost, request.settingsGroup));
}

QByteArray FileFormatBase::ClassName() const
{
    // typeid on a polymorphic object gives the run-time class, so a derived format is named even
    // though the code runs in the base. "Zenfa::Document::FileFormat::FileFormatPNG" is cut after
    // its last "::" to "FileFormatPNG". If demangling fails, the mangled name is used instead.
    // __cxa_demangle allocates with malloc, hence free, which accepts null.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QByteArray name = demangled ? QByteArray(demangled) : QByteArray(mangled);
    std::free(demangled);
    const int colon = name.lastIndexOf("::");
    return colon < 0 ? name : name.mid(colon + 2);
}

void FileFormatBase::logCaught(const char* className, const char* operation, const QString* message)
{
    // A null message stands for an exception that was not a FileFormatError and so has no text to
    // print.
    if (message)
        qCritical("%s::%s() : exception caught %s\n", className, operation, message->toUtf8().constData());
    else
        qCritical("%s::%s() : exception caught\n", className, operation);
}

bool FileFormatBase::OpenForProbe(QIODevice* device, bool needsRandomAccess)
{
    if (!device)
        return false;
    // A device already open for reading is used as it is. One opened here stays open after the
    // probe, ready for the load that follows.
    if (!(device->isOpen() && device->isReadable()) && !device->open(QIODevice::ReadOnly)) {
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Can not open file"));
        return false;
    }
    if (needsRandomAccess && device->isSequential()) {
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "File is sequential!"));
        return false;
    }
    return true;
}

bool FileFormatBase::ProbeSignature(QIODevice* device, const QByteArray& signature, bool needsRandomAccess)
{
    if (!OpenForProbe(device, needsRandomAccess))
        return false;
    // A sequential device cannot seek: its signature is looked at without being consumed.
    const bool matches = device->isSequential()
                             ? device->peek(signature.size()) == signature
                             : device->seek(0) && device->read(signature.size()) == signature;
    // Data shorter than the signature also ends here, because the bytes returned then compare
    // unequal. The position is not restored on a mismatch; the next signature probe of a seekable
    // device seeks to 0 itself.
    if (!matches) {
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
        return false;
    }
    if (!device->isSequential())
        device->seek(0);
    return true;
}

void FileFormatBase::CheckSaveImage(const PixelPlane& image, const cProfile::ptr_t& profile,
                                    const MetaData::ptr_t& metadata, uint32_t& available, uint32_t& lost)
{
    // The two masks use different numbering: alpha is 0x04 in available but 0x02 in lost. Test
    // each mask only with its own constants, Cap for available and Lost for lost.
    available = 0;
    lost = 0;
    const ChannelSet set = image.channels(0x1FFFE);
    const int model = ColorModelOfChannels(set);
    const bool cmyk = model == ColorModelCMYK;
    const int type = image.colorType();

    // The format is asked with the full channel set, alpha included, so that its answer can show
    // whether alpha survives for this particular colour model.
    const ChannelSet written = GetSaveChannels(set);
    if (GetSaveColorModel(model) != model)
        lost |= LostColorModel;
    if (GetSaveDataType(type) != type)
        lost |= LostDataType;
    const uint32_t caps = GetCapabilities();

    // A change of colour model leaves CapProfile unset, so PrepareSaveImage will not keep the
    // profile. Otherwise a CMYK profile always counts as a feature, while for other models one
    // equal to the built-in default does not. Without a registry builtIn stays null, and the given
    // profile counts.
    if (profile && !(lost & LostColorModel)) {
        if (cmyk) {
            available |= CapProfile;
        } else {
            cProfile::ptr_t builtIn;
            if (cManagerCMM_Profile* registry = cManagerCMM_Profile::instance())
                builtIn = registry->GetProfile(cManagerCMM_Profile::DefaultProfileName(model));
            if (builtIn != profile)
                available |= CapProfile;
        }
        if ((available & CapProfile) && !(caps & CapProfile))
            lost |= LostProfile;
    }

    // A format that can write alpha may still write this colour model without it (BMP's 8-bit
    // gray): the transparency is lost all the same.
    if (image.hasChannel(ChannelAlpha) && !alphaFullyOpaque(image, true)) {
        available |= CapAlpha;
        if (!(caps & CapAlpha) || !(written & channelBit(ChannelAlpha)))
            lost |= LostAlpha;
    }

    const MetaDataSection::ptr_t root = metadata ? metadata->Root() : MetaDataSection::ptr_t();
    if (root && (!root->Entries().empty() || !root->Subsections().empty())) {
        QList<QByteArray> names;
        for (const MetaDataSection::ptr_t& sub : root->Subsections()) {
            if (sub)
                names.append(sub->Name());
        }
        // Subsections are sorted by striking known names off the list; whatever remains at the end
        // is an extra section. With EXIF, GPS and STD nothing remains, and only CapMetadata is
        // reported.
        bool noted = false;
        for (const char* section : {"EXIF", "IPTC", "XMP"}) {
            if (names.removeAll(QByteArray(section)) > 0)
                noted = true;
        }
        names.removeAll(QByteArray("GPS"));
        names.removeAll(QByteArray("TEXT"));
        if (names.removeAll(QByteArray("STD")) > 0 && !noted) {
            const MetaDataSection::ptr_t& std = metadata->FindSection(QByteArray("/STD"));
            noted = std && (std->HasKey(QByteArray("Author")) || std->HasKey(QByteArray("Copyright")));
        }
        names.removeAll(QByteArray("TMP"));
        if (!names.isEmpty()) {
            available |= CapExtraSections;
            if (!(caps & CapExtraSections))
                lost |= LostExtraSections;
        }
        if (noted) {
            available |= CapMetadata;
            if (!(caps & CapMetadata))
                lost |= LostMetadata;
        }
    }
}

void FileFormatBase::CheckSaveFacts(const PixelPlane& image, const DocumentSaveFacts& facts, bool hasCurrent,
                                    uint32_t& available, uint32_t& lost)
{
    // This must come first, since CheckSaveImage clears both masks; the code after it only adds
    // bits.
    CheckSaveImage(image, facts.profile, facts.metadata, available, lost);
    const uint32_t caps = GetCapabilities();
    if (hasCurrent) {
        available |= CapDocumentList;
        if (!(caps & CapDocumentList))
            lost |= LostDocumentList;
    }
    // Bit 4 of m_flags switches the layer check off for a format. A single layer is not counted as
    // a feature.
    if (!(m_flags & 4) && facts.layerCount >= 2) {
        available |= CapLayers;
        if (!(caps & CapLayers))
            lost |= LostLayers;
    }
}

void FileFormatBase::CheckSaveDocument(const DocumentList& documents, const PixelPlane& image,
                                       uint32_t& available, uint32_t& lost)
{
    const DocumentListEntry* entry = documents.Pick();
    DocumentSaveFacts facts;
    if (entry && entry->document)
        facts = GetDocumentSaveFacts(*entry->document);
    // The facts may come from the last entry when none is chosen, but only a chosen entry, current
    // 0 or higher, counts as a document list.
    CheckSaveFacts(image, facts, documents.current >= 0, available, lost);
}

bool FileFormatBase::LoadOneLayer(QIODevice* device, OneLayerContents& contents, ProgressData* progress)
{
    contents.metadata = new MetaData();
    contents.plane = new PixelPlane();
    contents.profile.reset();
    contents.preview = std::make_shared<QImage>();
    if (!LoadPlane(device, *contents.plane, contents.profile, contents.metadata, contents.preview.get(),
                   progress))
        return false;
    const PixelPlane& plane = *contents.plane;
    contents.documentChannels = plane.channels(PixelPlane::AllChannels);
    contents.documentType = plane.colorType();
    contents.size = plane.size();
    // Doubles are excluded here, so a uniformly opaque double plane is named "Layer 1", not
    // "Background".
    contents.layerName = alphaFullyOpaque(plane, false)
                             ? QCoreApplication::translate("Document", "Background")
                             : QCoreApplication::translate("Document", "Layer %1").arg(QStringLiteral("1"));
    if (contents.preview->isNull())
        contents.preview.reset();

    contents.layerChannels = contents.documentChannels;
    // The mask is created at the plane's size before LoadMask fills it, so LoadPlane must have
    // succeeded. LoadMask gets the device wherever LoadPlane left it. Its failure is the normal
    // case of a file without a mask and does not fail the load; a failed thumbnail likewise leaves
    // the mask in place.
    contents.mask = new DataChannel(plane.size(), TypeU8);
    if (LoadMask(device, *contents.mask)) {
        QImage thumbnail;
        if (channelToQImage(thumbnail, *contents.mask, Qt::white, 256))
            contents.maskThumbnail = std::make_shared<QImage>(thumbnail);
        contents.layerChannels |= 0x4000;
    } else {
        contents.mask.reset();
    }
    return true;
}

bool FileFormatBase::LoadData(QIODevice* device, DocumentList& documents, ProgressData* progress)
{
    // The name is held in a local outside the guarded work because Guarded uses the raw pointer in
    // its catch blocks, after the lambda has been left.
    const QByteArray name = ClassName();
    return Guarded(name.constData(), "LoadData", LogCatch::Yes, [&] {
        OneLayerContents contents;
        if (!LoadOneLayer(device, contents, progress))
            return false;
        uint32_t layerId = 0;
        DocumentListEntry entry;
        entry.document = MakeOneLayerDocument(contents, layerId);
        // Appending is the last step, so a failed load or an exception while building the document
        // leaves the list as it was.
        documents.entries.push_back(entry);
        return true;
    });
}

bool FileFormatBase::GetImageInfo(QIODevice*, ImageInfo*)
{
    return false;
}

QList<QSize> FileFormatBase::GetThumbnailSizes(QIODevice*)
{
    return {};
}

bool FileFormatBase::LoadThumbnail(QIODevice*, QImage*, uint32_t, ProgressData*)
{
    m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
    return false;
}

bool FileFormatBase::LoadMask(QIODevice*, DataChannel&)
{
    return false;
}

int FileFormatBase::Reserved()
{
    return 0;
}

void FileFormatBase::ExportDocument(FileSaveOptionsPtr& options, const DocumentList& documents,
                                    const PixelPlane& image)
{
    const DocumentListEntry* entry = documents.Pick();
    DocumentSaveFacts facts;
    // With no document picked, the facts stay at their defaults and the image is exported with a
    // null profile and null metadata.
    if (entry && entry->document)
        facts = GetDocumentSaveFacts(*entry->document);
    ExportImage(options, image, facts.profile, facts.metadata);
}

void FileFormatBase::ExportImage(FileSaveOptionsPtr& options, const PixelPlane& image, const cProfile::ptr_t&,
                                 const MetaData::ptr_t& metadata)
{
    if (!options)
        return;
    // The profile argument is not stored here; a format whose record needs it has to take it in an
    // override.
    options->plane = image;
    options->metadata = metadata;
}

void FileFormatBase::PrepareSaveImage(FileSaveOptionsPtr& options)
{
    if (!options)
        return;
    FileSaveOptionsBase& record = *options;
    // The profile is kept only if the image has one and the record uses it. An available but
    // unused profile forces the conversion below even when nothing is lost, because the pixel
    // values would otherwise depend on a profile the file does not carry.
    const bool keepsProfile = (record.availableFeatures & CapProfile) && (record.usedFeatures & CapProfile);
    if (!(record.lostFeatures & (LostColorModel | LostDataType | LostProfile)) &&
        (!(record.availableFeatures & CapProfile) || (record.usedFeatures & CapProfile))) {
        if (record.lostFeatures & LostAlpha)
            FlattenAlphaOnWhite(record.plane);
        return;
    }
    PixelPlane& source = record.plane;
    const ChannelSet sourceSet = source.channels(0x1FFFE);
    // Colour channels come from what the format writes, but alpha is taken from the source even if
    // the format drops it. FlattenAlphaOnWhite runs after the conversion and still needs that
    // alpha.
    const ChannelSet targetSet =
        (GetSaveChannels(sourceSet) & ~channelBit(ChannelAlpha)) | (sourceSet & channelBit(ChannelAlpha));
    ConvertPlaneForSave(source, targetSet, GetSaveDataType(source.colorType()), keepsProfile);
    if (record.lostFeatures & LostAlpha)
        FlattenAlphaOnWhite(source);
}

} // namespace Zenfa::Document::FileFormat
