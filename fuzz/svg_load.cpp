// The SVG reader on untrusted bytes. The first byte picks the use: the bytes as a file through the
// probe and the whole load (records, layers made and rendered, canvases capped small), as the XML reader's
// input with every stored value read back and the element tree walked, every node's paint, text and image
// read (linked files refused), or as a colour, a style sheet or a length list. Whatever the bytes, each ends
// without a crash, a hang or unbounded memory; a load fails with an error text, a loaded document saves
// again (or fails with a text) and what it wrote loads, and a colour that parses names itself back.

#include "formats/FileFormatError.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/svg/FileFormatSVG.h"
#include "formats/svg/StyleSheet.h"
#include "formats/svg/SvgColors.h"
#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/SvgImages.h"
#include "formats/svg/SvgNodeData.h"
#include "formats/svg/SvgPaint.h"
#include "formats/svg/XmlReader.h"
#include "frame/ProgressData.h"
#include "fuzz/TileSweep.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace Zenfa::Document::FileFormat;

// Text layers measure and render glyphs, which needs the toolkit's application object.
void application()
{
    static int argc = 3;
    static char name[] = "fuzz", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

void readValues(SvgFileStruct& file, const XmlDataPtr& item, int depth)
{
    if (!item || depth > MaxXmlDepth + 1)
        abort();
    (void)file.ReadValueBytes(item->GetValue());
    for (int i = 0; i < item->GetAttributeCount(); ++i)
        (void)file.ReadValueBytes(item->GetAttribute(item->GetAttributeName(i)));
    for (int i = 0; i < item->GetChildCount(); ++i)
        readValues(file, item->GetChildAt(i), depth + 1);
}

void readNodes(SvgFileStruct& file, const SvgNodePtr& node, int depth)
{
    if (!node)
        return;
    if (depth > 2 * MaxXmlDepth + 1)
        abort();
    const SVGLayerPtr record = CreateShapesRecord(file, node);
    ApplyFillPaint(*record->shapes, ReadFillPaint(file, node, Zenfa::IRect(0, 0, 64, 32)));
    (void)DecodeValueText(file, node->content);
    if (node->tagName == "image")
        LoadImageHref(file, record->pixels, node);
    for (const SvgNodePtr& child : node->children)
        readNodes(file, child, depth + 1);
}

// Saves a loaded document as SVG into memory, with a progress record, and loads the result: the
// save succeeds or fails with a text, and so does the load of what it wrote.
void saveLoaded(const DocumentList& documents)
{
    const DocumentListEntry* entry = documents.Pick();
    if (!entry || !entry->document)
        return;
    FileFormatSVG format;
    const Zenfa::ISize size = entry->document->Size();
    FileSaveOptionsPtr options = format.CreateSaveOptions(2, -1, size, 0, 0, QString());
    format.ExportDocument(options, documents, Zenfa::DataStorage::PixelPlane());
    format.PrepareSaveImage(options);
    QByteArray saved;
    QBuffer out(&saved);
    out.open(QIODevice::WriteOnly);
    options->device = &out;
    Zenfa::DataStorage::ProgressData progress;
    const bool ok = format.Save(options, &progress);
    options->device = nullptr;
    if (!ok) {
        if (format.GetLastError().isEmpty())
            abort();
        return;
    }
    QBuffer again(&saved);
    again.open(QIODevice::ReadOnly);
    DocumentList reloaded;
    if (!format.LoadData(&again, reloaded, nullptr) && format.GetLastError().isEmpty())
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::TileSweep sweep;
    // Linked image files stay unopened, so that runs do not depend on the machine's files.
    // Canvases stay small: every shapes and text layer renders into planes up to their size.
    static const bool hermetic =
        (SetImageLinksEnabled(false), FileFormatSVG::SetCanvasPixelLimit(int64_t(1) << 20), true);
    (void)hermetic;
    application();
    if (size < 1)
        return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    switch (data[0] % 5) {
    case 0: {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::ReadOnly))
            abort();
        FileFormatSVG format;
        DocumentList documents;
        if (format.Check(&buffer)) {
            const bool loaded = format.LoadData(&buffer, documents, nullptr);
            if (loaded != !documents.entries.empty() || (!loaded && format.GetLastError().isEmpty()))
                abort();
            if (loaded)
                saveLoaded(documents);
        }
        break;
    }
    case 1: {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::ReadOnly))
            abort();
        SvgFileStruct file(&buffer);
        try {
            const XmlDataPtr root = ReadDocument(file);
            readValues(file, root, 0);
            std::vector<StyleRule> rules;
            readNodes(file, file.BuildNode(root->GetChild("svg"), rules), 0);
        } catch (const FileFormatError& error) {
            if (error.Message().isEmpty())
                abort();
        }
        break;
    }
    case 3: {
        DataSourceMem source(bytes);
        StyleTokenizer tokenizer(&source);
        std::vector<StyleRule> rules;
        ReadStyleRules(rules, tokenizer);
        for (const StyleRule& rule : rules)
            if (rule.selector.isEmpty() || rule.declarations.empty())
                abort();
        break;
    }
    case 4: {
        const QVariant lengths = ParseLengthList(bytes);
        if (lengths.userType() == QMetaType::QVariantList && lengths.toList().size() < 2)
            abort();
        double box[4];
        (void)ParseViewBox(QString::fromLatin1(bytes), box);
        (void)ParsePercent(bytes);
        break;
    }
    default: {
        const QColor colour = ParseColor(bytes);
        if (colour.isValid()) {
            const QColor back = ParseColor(ColorName(colour));
            if (colour.alpha() != 255 || back.rgb() != colour.rgb())
                abort();
        } else if (ColorName(colour) != "none") {
            abort();
        }
        break;
    }
    }
    return 0;
}
