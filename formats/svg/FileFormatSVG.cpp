/*
 * Loads an SVG as a document with one layer per drawable top-level record. LoadData first lets
 * Check probe the device, then ReadFile turns the XML into nodes, a canvas size and layer records
 * held in one SvgFileStruct. From that struct it fills a new document's properties and metadata,
 * and buildLayers adds the layers. Errors after the probe are thrown inside Guarded, while Check
 * reports its own through m_lastError. The save functions only map a requested colour model, data
 * type or channel set to one the format takes.
 */
#include "formats/svg/FileFormatSVG.h"

#include "colour/ProfileRegistry.h"
#include "document/Scriptable.h"
#include "formats/FileFormatHelpers.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/SvgLayers.h"
#include "formats/svg/SvgNodeData.h"
#include "formats/svg/XmlReader.h"
#include "frame/ProgressData.h"

#include <QIODevice>
#include <QXmlStreamReader>

#include <atomic>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::ChannelSet;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

namespace {

// The position in the table is the code that ReadFile stores in textEncoding, so the order of the
// names matters. Case is ignored; the length test also turns away a name with a zero byte inside
// it, which the string comparison alone would accept.
int encodingCode(const QByteArray& name)
{
    static const char* const names[] = {"iso-8859-1", "UTF-8", "UTF-16", "ISO-10646-UCS-2",
                                        "ISO-10646-UCS-4"};
    for (int i = 0; i < 5; ++i)
        if (qstricmp(name.constData(), names[i]) == 0 && name.size() == int(qstrlen(names[i])))
            return i;
    return -1;
}

// One limit serves every instance, and being atomic it can be changed while another thread is
// loading.
std::atomic<int64_t> canvasPixelLimit{MaxImagePixels};

// A colour model outside 0 to 5 gives the empty set, as model 0 does.
ChannelSet channelsOfModel(int colorModel)
{
    static const ChannelSet table[] = {0, 0x2002, 0x201C, 0x21E0, 0x2E00, 0x1000};
    return colorModel >= 0 && colorModel < 6 ? table[colorModel] : 0;
}

// The top records become layers under the root group, each creator in a share of the progress
// that counts every top record, defs included; layer 1, the first made, is selected.
void buildLayers(SvgFileStruct& file, DocumentData& document, LayerSelectionState& selection,
                 ProgressData* progress)
{
    const std::vector<SVGLayerPtr>& records = file.rootRecord->children;
    if (records.empty())
        ThrowReadError();
    // The size is checked before any layer is created, so an oversized canvas costs no layer
    // memory.
    CheckImageSize(file.canvasWidth, file.canvasHeight);
    // Every shapes and text layer renders into planes up to the document's size.
    if (int64_t(file.canvasWidth) * int64_t(file.canvasHeight) > canvasPixelLimit.load())
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));
    Zenfa::DataStorage::ProgressStage stage(progress);
    for (const SVGLayerPtr& record : records) {
        if (!record || record->kind == SVGLayerStruct::Defs)
            continue;
        // The share has to be set anew before each layer. With four records of which one is defs,
        // three layers get 0.25 each and the loop hands out 0.75 in all.
        if (progress)
            progress->setNextWeight(1.0 / double(records.size()));
        CreateRecordLayer(document, record, 0, progress);
    }
    selection.selectedIds.push_back(1);
}

} // namespace

void FileFormatSVG::SetCanvasPixelLimit(int64_t pixels)
{
    // A load that has already passed the test in buildLayers is not affected.
    canvasPixelLimit.store(pixels);
}

bool FileFormatSVG::Check(QIODevice* device)
{
    if (!device)
        return false;
    // A device that is already open for reading is used as it is; otherwise it is opened here and
    // stays open for LoadData.
    if (!(device->isOpen() && device->isReadable()) && !device->open(QIODevice::ReadOnly)) {
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Can not open file"));
        return false;
    }
    QXmlStreamReader xml(device);
    // Without an XML declaration the toolkit reports a document start before it has looked at the
    // content, so the token that decides is the one after it.
    QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartDocument && xml.documentVersion().isEmpty())
        token = xml.readNext();
    // Only the opening tokens are examined, so other XML passes too; ReadFile is what insists on
    // an svg element.
    if (token == QXmlStreamReader::Invalid) {
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
        return false;
    }
    return true;
}

int FileFormatSVG::GetSaveColorModel(int colorModel)
{
    return colorModel == ColorModelGray ? ColorModelGray : ColorModelRGB;
}

int FileFormatSVG::GetSaveDataType(int dataType)
{
    return dataType == -2 ? -2 : -1;
}

ChannelSet FileFormatSVG::GetSaveChannels(ChannelSet channels)
{
    // The mask drops bit 0 and bit 13 before the comparison: 0x2002 and 0x2003 both reduce to 2
    // and give 0x2002, while 0x201C reduces to 0x1C and gives 0x201C.
    return (channels & 0x1FFE) == 2 ? 0x2002 : 0x201C;
}

// The steps depend on each other: the bounds are collected from the finished node tree, the canvas
// is sized from the bounds, and the layer records are built before the canvas is converted to
// pixels.
void FileFormatSVG::ReadFile(SvgFileStruct& file)
{
    const XmlDataPtr root = ReadDocument(file);
    // The declaration and its encoding are both optional; without them textEncoding keeps the
    // value it had.
    if (const XmlDataPtr declaration = root->GetChild(QByteArrayLiteral("XMLDecl"))) {
        const QVariant encoding = declaration->GetAttribute(QByteArrayLiteral("encoding"));
        if (encoding.isValid()) {
            const QByteArray name = file.ReadValueBytes(encoding);
            const int code = encodingCode(name);
            if (code < 0)
                throw FileFormatError(
                    FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Unsupported encoding: %1"))
                        .arg(QString::fromLatin1(name)));
            file.textEncoding = code;
        }
    }
    if (!root->HasChild(QByteArrayLiteral("svg")))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Missing 'svg' section!"));

    std::vector<StyleRule> rules;
    const SvgNodePtr rootNode = file.BuildNode(root->GetChild(QByteArrayLiteral("svg")), rules);
    double bounds[4] = {0, 0, 0, 0};
    file.CollectBounds(rootNode.get(), bounds);
    file.SizeCanvas(rootNode.get(), bounds);
    BuildLayerRecords(file, *file.rootRecord, rootNode);
    // The root is no layer of its own: a hidden root hides each of its layers.
    if (rootNode && rootNode->hidden)
        for (const SVGLayerPtr& record : file.rootRecord->children)
            if (record)
                record->visible = false;
    // Runs before LoadData reads the canvas size for the metadata, the document and the size
    // checks.
    file.CanvasToPixels();
}

bool FileFormatSVG::LoadData(QIODevice* device, DocumentList& documents, ProgressData* progress)
{
    if (!Check(device))
        return false;
    return Guarded("LoadData", LogCatch::Yes, [&] {
        // Check lets a sequential device through, so it is refused here, before anything is
        // parsed.
        if (device->isSequential())
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "File is sequential!"));
        SvgFileStruct file(device);
        ReadFile(file);

        auto* registry = Zenfa::DataStorage::cManagerCMM_Profile::instance();
        Zenfa::CMM::cProfile::ptr_t profile;
        // Without a registry the profile stays null and is passed to the document like that.
        if (registry)
            profile = registry->GetProfile(
                Zenfa::DataStorage::cManagerCMM_Profile::DefaultProfileName(file.colorModel));

        Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
        auto& standard = metadata->GetSection("/STD");
        // The section is held by reference, so if detaching replaces the pointer, the metadata's
        // own entry is replaced and receives the values below.
        Zenfa::Document::Scriptable::DetachForWrite(standard);
        standard->SetValue("XResolution", file.XResolution);
        standard->SetValue("YResolution", file.YResolution);
        standard->SetValue("ResolutionUnit", 2);
        standard->SetValue("Width", file.canvasWidth);
        standard->SetValue("Height", file.canvasHeight);
        auto& hints = metadata->GetSection("/TMP/FileHints");
        Zenfa::Document::Scriptable::DetachForWrite(hints);
        hints->SetValue("FileFormat", QStringLiteral("SVG"));

        Zenfa::IntrusivePtr<DocumentData> document(new DocumentData());
        document->SetChannelSet(channelsOfModel(file.colorModel));
        document->SetDataType(file.dataType);
        // A width of 3000000000 would not fit an int, so it is held to 2147483647 here;
        // buildLayers still tests the unclamped values from the file.
        document->SetSize(ISize(int(std::min<uint32_t>(file.canvasWidth, INT32_MAX)),
                                int(std::min<uint32_t>(file.canvasHeight, INT32_MAX))));
        document->SetProfile(profile);
        document->SetMetaData(metadata);
        LayerSelectionState selection;
        // Comes after the document's channels, data type, size and profile are set, since each
        // layer is created in that document.
        buildLayers(file, *document, selection, progress);
        document->SetLayerSelection(selection);

        DocumentListEntry entry;
        entry.document = document;
        // The list is extended last, so an exception in any earlier step leaves documents as it
        // was.
        documents.entries.push_back(entry);
        return true;
    });
}

bool FileFormatSVG::LoadPlane(QIODevice*, PixelPlane&, Zenfa::CMM::cProfile::ptr_t&,
                              Zenfa::Document::MetaData::ptr_t&, QImage*, ProgressData*)
{
    // An empty error would end the registry's trial of the formats.
    m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
    return false;
}

// Fails without reading the device or changing the metadata pointer.
bool FileFormatSVG::LoadMetaInfo(QIODevice*, Zenfa::Document::MetaData::ptr_t&)
{
    return false;
}

} // namespace Zenfa::Document::FileFormat
