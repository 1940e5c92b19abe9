/*
 * Reads and writes Photoshop documents by driving a PsdFileStruct that lives for one call only.
 * The loaders check the signature, then run the section reads inside Guarded in file order,
 * because later sections are found through positions held in that struct. From there the data
 * becomes a layered document, a single plane, a metadata tree or a thumbnail. Saving takes two
 * steps: an export fills a FileSaveOptionsPSD record with the plane, metadata and layer records,
 * and Save later writes the file from that record alone. The CheckSave methods run on the same
 * inputs beforehand and report what such a save would lose.
 */
#include "formats/psd/FileFormatPSD.h"

#include "colour/ProfileRegistry.h"
#include "compositing/BlendModes.h"
#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/psd/FileSaveOptionsPSD.h"
#include "formats/psd/PsdFileStruct.h"
#include "formats/psd/PsdLayerBuilder.h"
#include "formats/psd/PsdLayerKeys.h"
#include "formats/psd/PsdLayerVisitor.h"

#include "document/AdjustLayer.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/Scriptable.h"
#include "document/ShapesLayer.h"
#include "document/TextLayer.h"
#include "document/TextOnPathLayer.h"
#include "document/adjustments/Adjustment_HueSaturation.h"
#include "document/adjustments/Adjustment_Invert.h"
#include "imagebridge/ImageBridge.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/MaskBounds.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QIODevice>
#include <QImage>

#include <algorithm>
#include <climits>
#include <utility>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::ChannelSet;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

QByteArray FileFormatPSD::GetFilterString()
{
    return QByteArrayLiteral("Photoshop Format (*.psd)");
}

QByteArray FileFormatPSB::GetFilterString()
{
    return QByteArrayLiteral("Large Document Photoshop Format (*.psb)");
}

bool FileFormatPSD::Check(QIODevice* device)
{
    // The explicit length of 12 is required because the signature contains zero bytes: four for
    // "8BPS", two for the big-endian version and six reserved. Without it the array would end at
    // the first zero.
    static const QByteArray version1("8BPS\0\1\0\0\0\0\0\0", 12);
    static const QByteArray version2("8BPS\0\2\0\0\0\0\0\0", 12);
    if (!device)
        return false;
    // A version 2 file fails the first probe before it passes the second, so the earlier error
    // text is put back on success. When both probes fail, whatever they left in m_lastError stays
    // for the caller.
    const QString previous = m_lastError;
    if (ProbeSignature(device, version1, true) || ProbeSignature(device, version2, true)) {
        m_lastError = previous;
        return true;
    }
    return false;
}

int FileFormatPSD::GetSaveColorModel(int colorModel)
{
    // Models 1 to 4 are kept and everything else is saved as RGB, so an indexed image (model 0)
    // asks for 2.
    return colorModel >= 1 && colorModel <= 4 ? colorModel : 2;
}

int FileFormatPSD::GetSaveDataType(int dataType)
{
    // Types fold into the three that a save uses: -4 joins -3, and a value not listed here becomes
    // -1.
    switch (dataType) {
    case -2:
        return -2;
    case -3:
    case -4:
        return -3;
    default:
        return -1;
    }
}

ChannelSet FileFormatPSD::GetSaveChannels(ChannelSet channels)
{
    return SaveChannelsWithAlpha(channels);
}

namespace {

// The file's profile fitted to the colour model, else the model's default.
Zenfa::CMM::cProfile::ptr_t chooseProfile(const PsdFileStruct& psd, int colorModel)
{
    // A profile that is present but cannot be loaded takes the same way out as a missing one, the
    // default of the colour model, so a damaged profile does not stop the load.
    if (!psd.m_iccProfile.isEmpty()) {
        Zenfa::CMM::cProfile::ptr_t profile(new Zenfa::CMM::cProfile());
        if (profile->LoadFromMemory(psd.m_iccProfile.constData(), psd.m_iccProfile.size())) {
            SetDefaultProfile(profile, colorModel);
            return profile;
        }
    }
    return Zenfa::DataStorage::cManagerCMM_Profile::instance()->GetProfile(
        Zenfa::DataStorage::cManagerCMM_Profile::DefaultProfileName(colorModel));
}

// Header, colour mode data and image resources into root; the image data position.
void readFlatSections(PsdFileStruct& psd, const ContainerNodePtr& root)
{
    // The order matters: the last two reads start at positions that are members of psd and are
    // known only once the preceding sections have been read. The 26 is the size of the header,
    // after which the colour mode data begins.
    psd.ReadHeader();
    psd.ReadColorModeData(26);
    psd.ReadImageResources(psd.m_imageResourcesPos, root);
    psd.ReadLayerAndMaskInfo(psd.m_layerInfoPos);
}

Zenfa::DataStorage::ChannelSet modelChannels(uint32_t model)
{
    // Bit n stands for channel id n, and 0x2000 is the transparency, id 13. Model 2 gives 0x201C,
    // which is ids 2, 3 and 4 plus 13; model 3 gives ids 5 to 8 plus 13. Indexed files (0) and
    // models above 4 take the RGB entry.
    static const Zenfa::DataStorage::ChannelSet table[] = {0x201C, 0x2002, 0x201C, 0x21E0, 0x2E00};
    return table[model <= 4 ? model : 0];
}

} // namespace

void FileFormatPSD::CheckSaveImage(const PixelPlane& image, const Zenfa::CMM::cProfile::ptr_t& profile,
                                   const Zenfa::Document::MetaData::ptr_t& metadata, uint32_t& available,
                                   uint32_t& lost)
{
    FileFormatBase::CheckSaveImage(image, profile, metadata, available, lost);
    using Zenfa::Document::MetaDataSection;
    const MetaDataSection::ptr_t root = metadata ? metadata->Root() : MetaDataSection::ptr_t();
    // With no metadata, or an empty tree, the framework's answer stands unchanged; the two section
    // bits are recomputed only past this point.
    if (!root || (root->Entries().empty() && root->Subsections().empty()))
        return;
    bool others = false;
    for (const MetaDataSection::ptr_t& section : root->Subsections()) {
        if (!section)
            continue;
        const QByteArray& name = section->Name();
        // These sections do not count as extra ones. A name outside the list, "TEXT" for example,
        // reaches the end of the loop and does.
        if (name == "EXIF" || name == "IPTC" || name == "XMP" || name == "GPS" || name == "STD" ||
            name == "TMP")
            continue;
        // An entry other than "Guidelines", or a subsection, makes this section count as extra.
        // One without entries passes too, since all_of is true for an empty range.
        if (name == "ZENFA" && section->Subsections().empty() &&
            std::all_of(section->Entries().begin(), section->Entries().end(),
                        [](const MetaDataSection::Entry& entry) { return entry.key == "Guidelines"; }))
            continue;
        others = true;
    }
    // Both bits are cleared first so that the framework's verdict cannot survive. A tree that has
    // only entries at its root, or only the sections skipped above, therefore ends with neither
    // bit set.
    available &= ~uint32_t(CapExtraSections);
    lost &= ~uint32_t(LostExtraSections);
    if (others) {
        available |= CapExtraSections;
        if (!(GetCapabilities() & CapExtraSections))
            lost |= LostExtraSections;
    }
}

namespace {

// What of a layer tree the layer records leave out or flatten.
class SaveDropsVisitor : public Zenfa::Document::LayerVisitor {
public:
    // The other visits forward here, so effects are noticed on adjustment, text and shape layers
    // as well as on plain ones. A new override has to do the same.
    void VisitLayer(Zenfa::Document::Layer& layer) override
    {
        if (layer.EffectCount(3) > 0)
            lost |= LostLayerEffects;
    }
    void VisitAdjustLayer(Zenfa::Document::AdjustLayer& layer) override
    {
        // An adjustment layer without an adjustment object loses nothing here; only its effects
        // are looked at.
        const Zenfa::Document::Adjustment::ptr_t& adjustment = layer.GetAdjustment();
        if (adjustment && adjustment->TypeId() != Zenfa::Document::Adjustment_Invert::kTypeId &&
            adjustment->TypeId() != Zenfa::Document::Adjustment_HueSaturation::kTypeId)
            lost |= LostAdjustments;
        VisitLayer(layer);
    }
    void VisitTextLayer(Zenfa::Document::TextLayer& layer) override
    {
        // This is only noted, not counted as lost, because whether the text stays editable depends
        // on the format's flags, which the visitor does not know. CheckSaveDocument decides.
        editable = true;
        VisitLayer(layer);
    }
    void VisitShapesLayer(Zenfa::Document::ShapesLayer& layer) override
    {
        editable = true;
        VisitLayer(layer);
    }
    void VisitTextOnPathLayer(Zenfa::Document::TextOnPathLayer& layer) override
    {
        // Unlike plain text and shapes, this is reported whatever the flags say.
        lost |= LostTextOnPath;
        VisitLayer(layer);
    }

    // Both results only accumulate during a walk and are never reset, so a fresh visitor is needed
    // for each tree.
    uint32_t lost = 0;
    bool editable = false;
};

} // namespace

void FileFormatPSD::CheckSaveDocument(const DocumentList& documents, const PixelPlane& image,
                                      uint32_t& available, uint32_t& lost)
{
    FileFormatBase::CheckSaveDocument(documents, image, available, lost);
    const DocumentListEntry* entry = documents.Pick();
    if (!entry || !entry->document || !entry->document->Root())
        return;
    SaveDropsVisitor drops;
    entry->document->Root()->Accept(drops);
    lost |= drops.lost;
    // With option bit 2 set, ExportDocument keeps text and shapes editable without asking, so
    // there is nothing to offer and nothing to report. Otherwise the feature is offered and the
    // loss is shown together with it.
    if (drops.editable && !(m_flags & 2)) {
        available |= FileSaveOptionsPSD::FeatureEditableLayers;
        lost |= LostEditableLayers;
    }
}

bool FileFormatPSD::LoadData(QIODevice* device, DocumentList& documents, ProgressData* progress)
{
    if (!Check(device))
        return false;
    // The list of documents is touched only by the push_back at the very end, so an exception
    // halfway leaves it as the caller passed it.
    return Guarded("LoadData", LogCatch::Yes, [&] {
        using Zenfa::Document::DocumentData;
        PsdFileStruct psd(device, 1);
        psd.m_editableText = (m_flags & 2) != 0;
        psd.m_editableShapes = (m_flags & 2) != 0;
        psd.SetProgress(progress);
        const ContainerNodePtr root = std::make_shared<ContainerNode>();
        readFlatSections(psd, root);
        const int model = int(psd.m_colorModel);
        const Zenfa::CMM::cProfile::ptr_t profile = chooseProfile(psd, model);

        QImage thumbnail;
        // The stored thumbnail is a JPEG and cannot show transparency, so it is used only for an
        // opaque merged image. The flag is known here because readFlatSections has already gone
        // through the layer section.
        if (!psd.m_mergedHasTransparency) {
            PixelPlane stored;
            if (psd.DecodeThumbnail(stored, 160, nullptr))
                planeToQImage(thumbnail, stored, 160);
        }
        Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
        // The hints and standard entries have to be in the tree before it is handed to
        // SetDocumentMetaData, which builds the document's metadata from it.
        PsdFileStruct::AddFileHints(root);
        psd.ReadStdInfo(root);
        SetDocumentMetaData(metadata, *root);

        DocumentData::ptr_t document(new DocumentData());
        const Zenfa::DataStorage::ChannelSet channels = modelChannels(psd.m_colorModel);
        document->SetChannelSet(channels);
        document->SetDataType(psd.m_dataType);
        // The header's sides are unsigned 32-bit values; without the clamp, one above 2147483647
        // would turn negative in ISize.
        document->SetSize(ISize(int32_t(std::min<uint32_t>(psd.m_width, INT32_MAX)),
                                int32_t(std::min<uint32_t>(psd.m_height, INT32_MAX))));
        document->SetProfile(profile);
        document->SetMetaData(metadata);
        Zenfa::Document::Scriptable::DetachForWrite(document->RootForWrite());

        Zenfa::Document::LayerSelectionState selection;
        if (!psd.m_layerRecords.empty()) {
            // The merged image is not read on this road, but a file cut inside it is refused too.
            psd.CheckImageData();
            size_t position = 0;
            // The records are turned into layers from position 0 at nesting level 0, and the
            // selection collected on the way is applied to the document after both branches.
            BuildLayers(psd, *document, position, selection, 0);
            if (!thumbnail.isNull())
                document->SetThumbnail(DocumentData::LayerThumbnail, 0, thumbnail, QString());
        } else {
            PixelPlane::shared_ptr_t plane(new PixelPlane());
            // Without a stored thumbnail, one call yields both the full plane and a reduced copy,
            // from which the preview of at most 256 is made. With one, only the full plane is
            // read, at factor 1.
            if (thumbnail.isNull()) {
                PixelPlane reduced;
                psd.ReadImageData(*plane, reduced, 512);
                reduced.setProfile(profile);
                planeToQImage(thumbnail, reduced, 256);
            } else {
                psd.ReadImageDataReduced(*plane, 1);
            }
            ResolvePlaneTiles(*plane);
            Zenfa::IntrusivePtr<Zenfa::Document::RasterLayer> layer(new Zenfa::Document::RasterLayer());
            layer->SetName(QCoreApplication::translate("Document", "Background"));
            layer->SetChannelMask(document->Channels());
            layer->SetPixelPlane(plane);
            Zenfa::Document::LayerCombinerHandle combiner(new Zenfa::Document::LayerCombiner());
            combiner->SetMode(BlendNormal);
            combiner->SetOpacityCoeff(1.0f);
            layer->SetCombiner(combiner);
            Zenfa::Document::Layer::ptr_t inserted(layer.get());
            // The id exists only once the layer has been inserted, so the selection and the
            // layer's own thumbnail have to follow this call.
            const uint32_t id = document->InsertLayer(inserted, 0, 0, 1);
            selection.SelectOnly(id);
            if (!thumbnail.isNull()) {
                // The picture is stored twice, under 0 as in the layered branch and under the new
                // layer's id, because this one layer is the whole image.
                document->SetThumbnail(DocumentData::LayerThumbnail, 0, thumbnail, QString());
                document->SetThumbnail(DocumentData::LayerThumbnail, id, thumbnail, QString());
            }
        }
        document->SetLayerSelection(selection);
        DocumentListEntry entry;
        entry.document = document;
        documents.entries.push_back(entry);
        return true;
    });
}

bool FileFormatPSD::LoadPlane(QIODevice* device, PixelPlane& plane, Zenfa::CMM::cProfile::ptr_t& profile,
                              Zenfa::Document::MetaData::ptr_t& metadata, QImage* preview,
                              ProgressData* progress)
{
    if (!Check(device))
        return false;
    return Guarded("LoadPlane", LogCatch::Yes, [&] {
        PsdFileStruct psd(device, 1);
        psd.SetProgress(progress);
        const ContainerNodePtr root = std::make_shared<ContainerNode>();
        readFlatSections(psd, root);
        const int model = int(psd.m_colorModel);
        profile = chooseProfile(psd, model);
        // The pixels go into a local plane that is moved out last, so a failed read leaves the
        // caller's plane as it was. The profile, the preview and the metadata are assigned earlier
        // and may already have changed by then.
        PixelPlane made;
        if (preview) {
            PixelPlane thumb;
            if (psd.DecodeThumbnail(thumb, 256, nullptr)) {
                psd.ReadImageDataReduced(made, 1);
                thumb.setProfile(profile);
                planeToQImage(*preview, thumb, 256);
            } else {
                psd.ReadImageData(made, thumb, 512);
                thumb.setProfile(profile);
                planeToQImage(*preview, thumb, 256);
            }
        } else {
            psd.ReadImageDataReduced(made, 1);
        }
        // Metadata is filled into an object that the caller supplies; with a null pointer this
        // step is skipped and the load still succeeds.
        if (metadata) {
            PsdFileStruct::AddFileHints(root);
            psd.ReadStdInfo(root);
            SetDocumentMetaData(metadata, *root);
        }
        plane = std::move(made);
        ResolvePlaneTiles(plane);
        return true;
    });
}

bool FileFormatPSD::LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata)
{
    if (!Check(device) || !metadata)
        return false;
    return Guarded("LoadMetaInfo", LogCatch::No, [&] {
        PsdFileStruct psd(device, 1);
        const ContainerNodePtr root = std::make_shared<ContainerNode>();
        // The layer section is read as well, but no image data is decoded, so the cost does not
        // include the merged image.
        readFlatSections(psd, root);
        PsdFileStruct::AddFileHints(root);
        psd.ReadStdInfo(root);
        SetDocumentMetaData(metadata, *root);
        return true;
    });
}

bool FileFormatPSD::GetImageInfo(QIODevice* device, ImageInfo* info)
{
    // Only the header is read. The braces below fill ImageInfo by position, so their order has to
    // match the order of its fields.
    return ImageInfoFromHeader(device, info, [&](ImageInfo& facts) {
        PsdFileStruct psd(device, 1);
        psd.ReadHeader();
        facts = {psd.m_width, psd.m_height, psd.m_depth, psd.m_channels, psd.m_colorModel};
        return true;
    });
}

QList<QSize> FileFormatPSD::GetThumbnailSizes(QIODevice* device)
{
    QList<QSize> sizes;
    if (!Check(device))
        return sizes;
    const bool ok = Guarded("GetThumbnailSizes", LogCatch::No, [&] {
        PsdFileStruct psd(device, 1);
        psd.ReadHeader();
        sizes.append(QSize(int(std::min<uint32_t>(psd.m_width, INT_MAX)),
                           int(std::min<uint32_t>(psd.m_height, INT_MAX))));
        psd.ReadColorModeData(26);
        psd.ReadThumbnailResources(psd.m_imageResourcesPos);
        const auto small = [](uint32_t side) { return side >= 1 && side <= 160; };
        // Both sides must lie in 1 to 160. A stored 160 by 120 is listed as a second size, while 0
        // by 0 (no thumbnail) or 256 by 192 leaves just the image size.
        if (small(psd.m_thumbWidth) && small(psd.m_thumbHeight))
            sizes.append(QSize(int(psd.m_thumbWidth), int(psd.m_thumbHeight)));
        return true;
    });
    // The image size is appended before the resources are read, so a failure there would otherwise
    // return a half-filled list.
    if (!ok)
        sizes.clear();
    return sizes;
}

bool FileFormatPSD::LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide, ProgressData* progress)
{
    if (!Check(device))
        return false;
    return Guarded("LoadThumbnail", LogCatch::No, [&] {
        PsdFileStruct psd(device, 1);
        psd.ReadHeader();
        psd.ReadColorModeData(26);
        psd.ReadThumbnailResources(psd.m_imageResourcesPos);
        // The limit keeps the conversion to int positive: a caller asking for 4294967295, meaning
        // no bound, gets 1073741824 rather than -1.
        const int side = int(std::min<uint32_t>(maxSide, 1u << 30));
        QImage result;
        PixelPlane plane;
        bool ok;
        if (psd.DecodeThumbnail(plane, maxSide, progress)) {
            ok = planeToQImage(result, plane, side);
        } else {
            // This road has not read the layer section, so the position of the merged image is
            // still unknown; it is found by stepping over that section by its length. The reduced
            // read below depends on it.
            psd.FindImageDataBySectionLength();
            psd.ReadImageDataReduced(plane, psd.ReductionFactor(maxSide));
            // The model is taken from the channels the plane really has after decoding. The mask
            // 0x1FFE covers ids 1 to 12 and so leaves out the transparency.
            plane.setProfile(chooseProfile(psd, ColorModelOfChannels(plane.channels(0x1FFE))));
            ok = planeToQImage(result, plane, side);
        }
        // A null image is allowed; the result then only tells whether a thumbnail can be made.
        if (ok && image)
            *image = result;
        return ok;
    });
}

FileSaveOptionsPtr FileFormatPSD::MakeSaveOptions(const SaveOptionsRequest& r)
{
    // The virtual SaveVersion() is how the PSB class gets its own layout written. Save looks at
    // the version in the record, not at the class it is called on.
    return FileSaveOptionsPtr(new FileSaveOptionsPSD(this, r.colorModel, r.dataType, r.size, r.available,
                                                     r.lost, r.settingsGroup, SaveVersion(), r.withWidget));
}

namespace {

constexpr uint32_t AlphaId = 13;

// The merged image's colour model (1 gray, 2 RGB, 3 CMYK, 4 Lab) and the header's colour mode;
// 0 for a set the format cannot write (indexed among them).
std::pair<uint32_t, uint16_t> saveColorModel(ChannelSet colour)
{
    // The match is exact, so the caller must mask out the transparency first: 0x201C & 0x1FFE is
    // 0x1C and gives {2, 3}, whereas 0x201C itself, or a colour set with a channel missing, gives
    // {0, 0}.
    switch (colour) {
    case 0x2:
        return {1, 1};
    case 0x1C:
        return {2, 3};
    case 0x1E0:
        return {3, 4};
    case 0xE00:
        return {4, 9};
    default:
        return {0, 0};
    }
}

// The colour mode data: empty but for 32 bits, where it is the block of high-dynamic-range
// toning settings that readers expect of such a file.
void WriteColorModeData(PsdFileStruct& psd)
{
    if (psd.m_depth != 32) {
        psd.WriteUInt32(0);
        return;
    }
    // This is the byte length of what follows and has to change with it: 20 up to the character
    // count, 16 for the name with its terminator, 38 for the rest.
    psd.WriteUInt32(74);
    psd.WriteUInt32(PsdKey("hdrt"));
    psd.WriteUInt32(3);
    psd.WriteFloat(0.5f);
    psd.WriteUInt32(2);
    // The count includes the terminating zero written after the loop: seven letters of "Default"
    // plus one.
    psd.WriteUInt32(8);
    for (QChar c : QStringLiteral("Default"))
        psd.WriteUInt16(c.unicode());
    psd.WriteUInt16(0);
    psd.WriteUInt16(2);
    psd.WriteUInt16(2);
    psd.WriteUInt32(0);
    psd.WriteUInt16(255);
    psd.WriteUInt16(255);
    psd.WriteUInt16(257);
    psd.WriteUInt32(0);
    psd.WriteUInt32(0);
    psd.WriteFloat(16.0f);
    psd.WriteUInt32(1);
    psd.WriteFloat(0.0f);
    psd.WriteFloat(1.0f);
}

QByteArray profileBytes(const Zenfa::CMM::cProfile::ptr_t& profile)
{
    // A null profile and a failed write both give an empty array, so the caller needs no separate
    // error path.
    QBuffer buffer;
    return profile && profile->SaveToDevice(&buffer) ? buffer.data() : QByteArray();
}

// Transparency or layers kept: the record takes the export's layer records.
bool keepsLayers(const FileSaveOptionsBase& options)
{
    // A feature counts only when it is both available and chosen. Either of the two is enough, so
    // keeping transparency alone also keeps the layer records.
    return (options.availableFeatures & options.usedFeatures & (CapAlpha | CapLayers)) != 0;
}

} // namespace

void LayerRecordFromPlane(ImageInfoRecord& record, const PixelPlane& plane)
{
    // ExportImage selects the layer by this same number, so the two have to stay equal.
    record.LayerId = 1;
    record.Name = QCoreApplication::translate("Document", "Layer %1").arg(1);
    record.NameSource = PsdKey("layr");
    IRect bounds(0, 0, plane.width(), plane.height());
    record.Bounds = {0, 0, plane.width(), plane.height()};
    record.Position = {0, 0};
    record.PsdFlags = 8;
    const int type = plane.channelType(0);
    if (const Zenfa::DataStorage::DataChannel* alpha = plane.channel(AlphaId)) {
        // The layer shrinks to the part its transparency covers, with right and bottom exclusive.
        // If a 100 by 80 plane is covered only in columns 10 to 29 and rows 5 to 14, Bounds is
        // {10, 5, 30, 15} and the channels hold 20 by 10 pixels.
        bounds = Zenfa::DataStorage::maskBounds(*alpha, alpha->rect());
        if (bounds.isEmpty())
            bounds = IRect();
        record.Bounds = {bounds.left, bounds.top, bounds.right, bounds.bottom};
        ChannelInfo entry;
        // The file format numbers a layer's transparency -1 and its colour channels from 0
        // upwards.
        entry.PsdId = -1;
        entry.ChannelId = int32_t(AlphaId);
        entry.Data = Zenfa::DataStorage::DataChannel::shared_ptr_t(
            new Zenfa::DataStorage::DataChannel(bounds.size(), type));
        copyRect(*entry.Data, *alpha, bounds, IPoint(0, 0));
        record.Channels.push_back(entry);
    }
    // Counts only the channels that are present, so the file's numbers have no gaps whatever ids
    // the plane uses: RGB ids 2, 3, 4 become 0, 1, 2, and CMYK ids 5 to 8 become 0 to 3.
    int16_t p = 0;
    for (uint32_t id = 1; id <= 12; ++id) {
        const Zenfa::DataStorage::DataChannel* channel = plane.channel(id);
        if (!channel)
            continue;
        ChannelInfo entry;
        entry.PsdId = p++;
        entry.ChannelId = int32_t(id);
        entry.Data = Zenfa::DataStorage::DataChannel::shared_ptr_t(
            new Zenfa::DataStorage::DataChannel(bounds.size(), type));
        // For a fully transparent plane the bounds are empty; the channel is still recorded, with
        // no pixels, so that the layer keeps its full set.
        if (!bounds.isEmpty())
            copyRect(*entry.Data, *channel, bounds, IPoint(0, 0));
        record.Channels.push_back(entry);
    }
}

void FileFormatPSD::ExportDocument(FileSaveOptionsPtr& options, const DocumentList& documents,
                                   const PixelPlane& image)
{
    auto* record = dynamic_cast<FileSaveOptionsPSD*>(options.get());
    if (!record)
        return;
    const DocumentListEntry* entry = documents.Pick();
    if (!entry || !entry->document) {
        // The framework's export is called here and below, not this class's own, which could add a
        // "Layer 1" made from the merged image beside the records of the tree.
        FileFormatBase::ExportImage(options, image, Zenfa::CMM::cProfile::ptr_t(), MetaData::ptr_t());
        return;
    }
    const Zenfa::Document::DocumentData& document = *entry->document;
    FileFormatBase::ExportImage(options, image, document.Profile(), document.GetMetaData());
    const bool withTrees = (m_flags & 2) != 0 || (record->availableFeatures & record->usedFeatures &
                                                  FileSaveOptionsPSD::FeatureEditableLayers) != 0;
    PsdLayerVisitor visitor(document, withTrees, withTrees);
    if (document.Root())
        document.Root()->Accept(visitor);
    // Locks on the first record are reason enough to keep the records, even if neither layers nor
    // transparency were chosen, since the merged image has no place for them. The test for an
    // empty list must come before front().
    if (keepsLayers(*record) || (!visitor.Records.empty() && visitor.Records.front().Locks != 0)) {
        record->layerRecords = std::move(visitor.Records);
        record->selectedLayerIds = std::move(visitor.SelectedIndices);
    }
}

void FileFormatPSD::ExportImage(FileSaveOptionsPtr& options, const PixelPlane& image,
                                const Zenfa::CMM::cProfile::ptr_t& profile, const MetaData::ptr_t& metadata)
{
    // The framework fills the common part of the record first; the feature bits tested below are
    // read after that.
    FileFormatBase::ExportImage(options, image, profile, metadata);
    auto* record = dynamic_cast<FileSaveOptionsPSD*>(options.get());
    if (!record)
        return;
    ImageInfoRecord layer;
    LayerRecordFromPlane(layer, image);
    // As the save, transparency counts only for an image that has some.
    const bool alpha =
        (record->availableFeatures & record->usedFeatures & CapAlpha) && image.hasChannel(AlphaId);
    if (alpha || layer.Locks != 0) {
        record->layerRecords.push_back(std::move(layer));
        record->selectedLayerIds.insert(1);
    }
}

bool FileFormatPSD::Save(FileSaveOptionsPtr& options, ProgressData* progress)
{
    auto* record = dynamic_cast<FileSaveOptionsPSD*>(options.get());
    if (!record) {
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Unknown exception"));
        return false;
    }
    const PixelPlane& plane = record->plane;
    // The same rule as in the exports, so what is written agrees with the layer records they left
    // in the record.
    const uint32_t effective = record->availableFeatures & record->usedFeatures;
    // Transparency is kept only for a plane that has some: the flag tells readers that the
    // channel after the colour channels is the merged image's alpha.
    const bool alpha = (effective & CapAlpha) && plane.hasChannel(AlphaId);
    // Named copies, not a structured binding: the lambda below captures them.
    const auto modelAndMode = saveColorModel(plane.channels(0x1FFE));
    const auto model = modelAndMode.first;
    const auto mode = modelAndMode.second;
    if (model == 0) {
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
        return false;
    }
    // The limit follows the version in the record: a side of 40000 is refused for version 1 and
    // accepted for version 2.
    const int64_t limit = record->fileVersion == 2 ? 300000 : 30000;
    if (plane.width() > limit || plane.height() > limit) {
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));
        return false;
    }
    return Guarded("Save", LogCatch::Yes, [&] {
        PsdFileStruct psd(record->device, record->fileVersion);
        uint16_t channels = 0;
        // Ids 13 to 16 count only when transparency is kept. An RGB plane with transparency has 2,
        // 3, 4 and 13, which makes 4 channels; without keeping it the header says 3.
        for (uint32_t id = 1; id <= (alpha ? 16u : 12u); ++id)
            if (plane.hasChannel(id))
                ++channels;
        psd.m_channels = channels;
        psd.m_width = uint32_t(plane.width());
        psd.m_height = uint32_t(plane.height());
        psd.m_depth = uint16_t(record->bitsPerChannel);
        psd.m_colorMode = mode;
        psd.m_colorModel = model;
        psd.m_dataType = plane.colorType();

        // The fields add up to 4 + 2 + 6 + 2 + 4 + 4 + 2 + 2 = 26 bytes, the offset the loaders
        // pass to ReadColorModeData. Height comes before width.
        psd.WriteUInt32(PsdKey("8BPS"));
        psd.WriteUInt16(psd.m_version);
        for (int i = 0; i < 3; ++i)
            psd.WriteUInt16(0);
        psd.WriteUInt16(psd.m_channels);
        psd.WriteUInt32(psd.m_height);
        psd.WriteUInt32(psd.m_width);
        psd.WriteUInt16(psd.m_depth);
        psd.WriteUInt16(psd.m_colorMode);
        WriteColorModeData(psd);

        const bool withMetadata = (effective & CapMetadata) && record->metadata;
        const ContainerNodePtr exif =
            psd.MapSaveMetadata(record->metadata, plane.profile(), psd.m_width, psd.m_height, withMetadata);
        // A profile that is switched off or absent is replaced by the default of the model, so the
        // file still states how its colours are meant.
        Zenfa::CMM::cProfile::ptr_t profile = (effective & CapProfile) ? plane.profile() : nullptr;
        if (!profile)
            profile = Zenfa::DataStorage::cManagerCMM_Profile::instance()->GetProfile(
                Zenfa::DataStorage::cManagerCMM_Profile::DefaultProfileName(int(model)));
        psd.m_iccProfile = profileBytes(profile);
        psd.MakeThumbnail(plane);

        const bool hasLayers = alpha || !record->layerRecords.empty();
        if (hasLayers) {
            // The records are copied, not moved, so the options object still holds them after the
            // save.
            psd.m_layerRecords = record->layerRecords;
            psd.m_selectedLayerIds = record->selectedLayerIds;
            if (alpha) {
                // A plane with transparency sets this even when the record has no layers. It is
                // the flag that LoadData tests before it uses a stored thumbnail.
                psd.m_alphaIds.insert(0);
                psd.m_mergedHasTransparency = true;
            }
        }
        // Resources, layer section and image data must be written in this order, as the format
        // lays them out. The profile, thumbnail and layer fields of psd have to be set before this
        // point.
        psd.WriteImageResources(record->metadata, exif, hasLayers);
        psd.WriteLayerAndMaskInfo();
        switch (psd.m_depth) {
        case 8:
        case 16:
            psd.WriteImageData(plane, alpha, 1, progress);
            break;
        case 32:
            psd.WriteImageData(plane, alpha, 0, progress);
            break;
        default:
            break;
        }
        return true;
    });
}

} // namespace Zenfa::Document::FileFormat
