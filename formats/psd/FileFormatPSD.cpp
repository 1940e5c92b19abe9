#include "formats/psd/FileFormatPSD.h"

#include "colour/ProfileRegistry.h"
#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/psd/FileSaveOptionsPSD.h"
#include "formats/psd/PsdFileStruct.h"
#include "formats/psd/PsdLayerBuilder.h"

#include "document/LayerCombiner.h"
#include "document/RasterLayer.h"
#include "document/Scriptable.h"
#include "pixels/PixelPlane.h"
#include "product/images/ImageBridge.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QImage>

#include <algorithm>
#include <climits>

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
    static const QByteArray version1("8BPS\0\1\0\0\0\0\0\0", 12);
    static const QByteArray version2("8BPS\0\2\0\0\0\0\0\0", 12);
    if (!device)
        return false;
    const QString previous = m_lastError;
    if (ProbeSignature(device, version1, true) || ProbeSignature(device, version2, true)) {
        m_lastError = previous;
        return true;
    }
    return false;
}

int FileFormatPSD::GetSaveColorModel(int colorModel)
{
    return colorModel >= 1 && colorModel <= 4 ? colorModel : 2;
}

int FileFormatPSD::GetSaveDataType(int dataType)
{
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
    psd.ReadHeader();
    psd.ReadColorModeData(26);
    psd.ReadImageResources(psd.m_imageResourcesPos, root);
    psd.ReadLayerAndMaskInfo(psd.m_layerInfoPos);
}

Zenfa::DataStorage::ChannelSet modelChannels(uint32_t model)
{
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
    if (!root || (root->Entries().empty() && root->Subsections().empty()))
        return;
    bool others = false;
    for (const MetaDataSection::ptr_t& section : root->Subsections()) {
        if (!section)
            continue;
        const QByteArray& name = section->Name();
        if (name == "EXIF" || name == "IPTC" || name == "XMP" || name == "GPS" || name == "STD" ||
            name == "TMP")
            continue;
        if (name == "ZENFA" && section->Subsections().empty() &&
            std::all_of(section->Entries().begin(), section->Entries().end(),
                        [](const MetaDataSection::Entry& entry) { return entry.key == "Guidelines"; }))
            continue;
        others = true;
    }
    available &= ~uint32_t(CapExtraSections);
    lost &= ~uint32_t(LostExtraSections);
    if (others) {
        available |= CapExtraSections;
        if (!(GetCapabilities() & CapExtraSections))
            lost |= LostExtraSections;
    }
}

bool FileFormatPSD::LoadData(QIODevice* device, DocumentList& documents, ProgressData* progress)
{
    if (!Check(device))
        return false;
    return Guarded("FileFormatPSD", "LoadData", LogCatch::Yes, [&] {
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
        if (!psd.m_mergedHasTransparency) {
            PixelPlane stored;
            if (psd.DecodeThumbnail(stored, 160, nullptr))
                planeToQImage(thumbnail, stored, 160);
        }
        Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
        PsdFileStruct::AddFileHints(root);
        psd.ReadStdInfo(root);
        SetDocumentMetaData(metadata, *root);

        DocumentData::ptr_t document(new DocumentData());
        const Zenfa::DataStorage::ChannelSet channels = modelChannels(psd.m_colorModel);
        document->SetChannelSet(channels);
        document->SetDataType(psd.m_dataType);
        document->SetSize(ISize(int32_t(std::min<uint32_t>(psd.m_width, INT32_MAX)),
                                int32_t(std::min<uint32_t>(psd.m_height, INT32_MAX))));
        document->SetProfile(profile);
        document->SetMetaData(metadata);
        Zenfa::Document::Scriptable::DetachForWrite(document->RootForWrite());

        Zenfa::Document::LayerSelectionState selection;
        if (!psd.m_layerRecords.empty()) {
            size_t position = 0;
            BuildLayers(psd, *document, position, selection, 0);
            if (!thumbnail.isNull())
                document->SetThumbnail(DocumentData::LayerThumbnail, 0, thumbnail, QString());
        } else {
            PixelPlane::shared_ptr_t plane(new PixelPlane());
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
            combiner->SetMode(2);
            combiner->SetOpacityCoeff(1.0f);
            layer->SetCombiner(combiner);
            Zenfa::Document::Layer::ptr_t inserted(layer.get());
            const uint32_t id = document->InsertLayer(inserted, 0, 0, 1);
            selection.SelectOnly(id);
            if (!thumbnail.isNull()) {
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
    return Guarded("FileFormatPSD", "LoadPlane", LogCatch::Yes, [&] {
        PsdFileStruct psd(device, 1);
        psd.SetProgress(progress);
        const ContainerNodePtr root = std::make_shared<ContainerNode>();
        readFlatSections(psd, root);
        const int model = int(psd.m_colorModel);
        profile = chooseProfile(psd, model);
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
    return Guarded("FileFormatPSD", "LoadMetaInfo", LogCatch::No, [&] {
        PsdFileStruct psd(device, 1);
        const ContainerNodePtr root = std::make_shared<ContainerNode>();
        readFlatSections(psd, root);
        PsdFileStruct::AddFileHints(root);
        psd.ReadStdInfo(root);
        SetDocumentMetaData(metadata, *root);
        return true;
    });
}

bool FileFormatPSD::GetImageInfo(QIODevice* device, ImageInfo* info)
{
    if (!Check(device))
        return false;
    return Guarded("FileFormatPSD", "GetImageInfo", LogCatch::No, [&] {
        PsdFileStruct psd(device, 1);
        psd.ReadHeader();
        if (info) {
            info->width = psd.m_width;
            info->height = psd.m_height;
            info->bitsPerSample = psd.m_depth;
            info->channels = psd.m_channels;
            info->colorModel = psd.m_colorModel;
        }
        return true;
    });
}

QList<QSize> FileFormatPSD::GetThumbnailSizes(QIODevice* device)
{
    QList<QSize> sizes;
    if (!Check(device))
        return sizes;
    const bool ok = Guarded("FileFormatPSD", "GetThumbnailSizes", LogCatch::No, [&] {
        PsdFileStruct psd(device, 1);
        psd.ReadHeader();
        sizes.append(QSize(int(std::min<uint32_t>(psd.m_width, INT_MAX)),
                           int(std::min<uint32_t>(psd.m_height, INT_MAX))));
        psd.ReadColorModeData(26);
        psd.ReadThumbnailResources(psd.m_imageResourcesPos);
        const auto small = [](uint32_t side) { return side >= 1 && side <= 160; };
        if (small(psd.m_thumbWidth) && small(psd.m_thumbHeight))
            sizes.append(QSize(int(psd.m_thumbWidth), int(psd.m_thumbHeight)));
        return true;
    });
    if (!ok)
        sizes.clear();
    return sizes;
}

bool FileFormatPSD::LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide, ProgressData* progress)
{
    if (!Check(device))
        return false;
    return Guarded("FileFormatPSD", "LoadThumbnail", LogCatch::No, [&] {
        PsdFileStruct psd(device, 1);
        psd.ReadHeader();
        psd.ReadColorModeData(26);
        psd.ReadThumbnailResources(psd.m_imageResourcesPos);
        const int side = int(std::min<uint32_t>(maxSide, 1u << 30));
        QImage result;
        PixelPlane plane;
        bool ok;
        if (psd.DecodeThumbnail(plane, maxSide, progress)) {
            ok = planeToQImage(result, plane, side);
        } else {
            psd.FindImageDataBySectionLength();
            psd.ReadImageDataReduced(plane, psd.ReductionFactor(maxSide));
            plane.setProfile(chooseProfile(psd, ColorModelOfChannels(plane.channels(0x1FFE))));
            ok = planeToQImage(result, plane, side);
        }
        if (ok && image)
            *image = result;
        return ok;
    });
}

FileSaveOptionsPtr FileFormatPSD::CreateSaveOptions(int colorModel, int dataType, const ISize& size,
                                                    uint32_t available, uint32_t lost, const QString& group)
{
    return FileSaveOptionsPtr(new FileSaveOptionsPSD(this, colorModel, dataType, size, available, lost, group,
                                                     SaveVersion(), false));
}

FileSaveOptionsPtr FileFormatPSD::CreateSaveOptionsWithWidget(int colorModel, int dataType, const ISize& size,
                                                              uint32_t available, uint32_t lost,
                                                              const QString& group)
{
    return FileSaveOptionsPtr(new FileSaveOptionsPSD(this, colorModel, dataType, size, available, lost, group,
                                                     SaveVersion(), true));
}

bool FileFormatPSD::Save(FileSaveOptionsPtr&, Zenfa::DataStorage::ProgressData*)
{
    m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Unknown exception"));
    return false;
}

} // namespace Zenfa::Document::FileFormat
