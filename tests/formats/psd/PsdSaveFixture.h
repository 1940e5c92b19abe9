#pragma once
// Saving through the Photoshop formats into memory, and the top-level layout of what was saved:
// the header, the colour mode data, the resource blocks, the layer section's length and count and
// the merged image's compression.

#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/TextLayer.h"
#include "formats/FileFormatBase.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/psd/FileFormatPSD.h"
#include "formats/psd/FileSaveOptionsPSD.h"
#include "pixels/PixelPlane.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace vftest {

struct PsdSaveResult {
    bool ok = false;
    QString error;
    QByteArray bytes;
};

// The features the save check finds in the image, every one of them used but those in unused;
// layers are always available.
inline Zenfa::Document::FileFormat::FileSaveOptionsPtr
psdOptions(Zenfa::Document::FileFormat::FileFormatPSD& format, const Zenfa::DataStorage::PixelPlane& plane,
           uint32_t unused = 0, const Zenfa::Document::MetaData::ptr_t& metadata = {})
{
    using namespace Zenfa::Document::FileFormat;
    uint32_t available = 0;
    uint32_t lost = 0;
    format.CheckSaveImage(plane, plane.profile(), metadata, available, lost);
    available |= CapLayers;
    FileSaveOptionsPtr options =
        format.CreateSaveOptions(ColorModelOfChannels(plane.channels(0x1FFE)), plane.colorType(),
                                 plane.size(), available, lost, QString());
    options->usedFeatures = 0xFF & ~unused;
    return options;
}

inline PsdSaveResult psdSave(Zenfa::Document::FileFormat::FileFormatPSD& format,
                             Zenfa::Document::FileFormat::FileSaveOptionsPtr& options)
{
    PsdSaveResult result;
    QBuffer out(&result.bytes);
    out.open(QIODevice::WriteOnly);
    options->device = &out;
    result.ok = format.Save(options, nullptr);
    result.error = format.GetLastError();
    options->device = nullptr;
    return result;
}

// ExportImage, then Save.
inline PsdSaveResult psdSaveImage(Zenfa::Document::FileFormat::FileFormatPSD& format,
                                  const Zenfa::DataStorage::PixelPlane& plane, uint32_t unused = 0)
{
    Zenfa::Document::FileFormat::FileSaveOptionsPtr options = psdOptions(format, plane, unused);
    format.ExportImage(options, plane, plane.profile(), Zenfa::Document::MetaData::ptr_t());
    return psdSave(format, options);
}

// ExportDocument of the document with its merged image, then Save.
inline PsdSaveResult psdSaveDocument(Zenfa::Document::FileFormat::FileFormatPSD& format,
                                     const Zenfa::Document::DocumentData::ptr_t& document,
                                     const Zenfa::DataStorage::PixelPlane& merged, uint32_t unused = 0)
{
    using namespace Zenfa::Document::FileFormat;
    FileSaveOptionsPtr options = psdOptions(format, merged, unused);
    DocumentList list;
    list.entries.push_back({document, QString()});
    format.ExportDocument(options, list, merged);
    return psdSave(format, options);
}

// A text layer of one line in DejaVu Sans at 12 points and 72 dpi, in Normal mode, laid out and
// rendered as the loader renders one (a plane of the given set, type and size to start from);
// shape, when given, changes the holder before the render. The test's application must list the
// DejaVu faces (support/TextFonts.h).
inline Zenfa::Document::Layer::ptr_t
psdTextLayer(const QString& name, const QString& text, Zenfa::IPoint position, uint32_t channels, int type,
             Zenfa::ISize size,
             const std::function<void(Zenfa::Document::TextLayer::sDataHolder&)>& shape = {})
{
    using Zenfa::Document::TextLayer;
    Zenfa::IntrusivePtr<TextLayer> layer(new TextLayer());
    layer->SetName(name);
    layer->SetChannelMask(channels);
    Zenfa::Document::LayerCombinerHandle combiner(new Zenfa::Document::LayerCombiner());
    combiner->SetMode(2);
    combiner->SetOpacityCoeff(1.0f);
    layer->SetCombiner(combiner);
    layer->SetPosition(position);
    TextLayer::DataHandle holder(new TextLayer::sDataHolder());
    holder->SetDPI(72.0, 72.0);
    holder->TextDocument->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    QTextCursor(holder->TextDocument).insertText(text);
    if (shape)
        shape(*holder);
    holder->Plane = Zenfa::DataStorage::PixelPlane(channels, type, size, nullptr);
    QAbstractTextDocumentLayout::PaintContext paint;
    TextLayer::RenderToPlane(*holder, Zenfa::RectList(), paint, nullptr);
    layer->SetData(holder);
    return Zenfa::Document::Layer::ptr_t(layer.get());
}

struct PsdLayout {
    uint16_t version = 0;
    uint16_t channels = 0;
    uint32_t height = 0;
    uint32_t width = 0;
    uint16_t depth = 0;
    uint16_t mode = 0;
    QByteArray colourModeData;
    std::vector<uint16_t> resourceIds;
    std::map<uint16_t, QByteArray> resources;
    uint64_t layerSectionLength = 0;
    int16_t layerCount = 0;
    uint16_t compression = 0xFFFF;
};

inline uint64_t psdNumber(const QByteArray& bytes, int64_t at, int width)
{
    uint64_t v = 0;
    for (int i = 0; i < width; ++i)
        v = (v << 8) | uint8_t(bytes.at(int(at + i)));
    return v;
}

// Fails the test for a layout it cannot follow.
inline PsdLayout psdLayout(const QByteArray& bytes)
{
    PsdLayout l;
    EXPECT_GE(bytes.size(), 26);
    if (bytes.size() < 26 || !bytes.startsWith("8BPS"))
        return l;
    const auto n = [&](int64_t at, int width) { return psdNumber(bytes, at, width); };
    l.version = uint16_t(n(4, 2));
    l.channels = uint16_t(n(12, 2));
    l.height = uint32_t(n(14, 4));
    l.width = uint32_t(n(18, 4));
    l.depth = uint16_t(n(22, 2));
    l.mode = uint16_t(n(24, 2));
    int64_t at = 26;
    const uint32_t cm = uint32_t(n(at, 4));
    l.colourModeData = bytes.mid(int(at + 4), int(cm));
    at += 4 + cm;
    const uint32_t resources = uint32_t(n(at, 4));
    const int64_t end = at + 4 + resources;
    at += 4;
    while (at + 12 <= end && bytes.mid(int(at), 4) == "8BIM") {
        const uint16_t id = uint16_t(n(at + 4, 2));
        const uint8_t nameLength = uint8_t(bytes.at(int(at + 6)));
        const int64_t nameField = (nameLength + 2) & ~1;
        const uint32_t size = uint32_t(n(at + 6 + nameField, 4));
        l.resourceIds.push_back(id);
        l.resources[id] = bytes.mid(int(at + 10 + nameField), int(size));
        at += 10 + nameField + ((size + 1) & ~1u);
    }
    EXPECT_EQ(at, end);
    at = end;
    const int width = l.version == 2 ? 8 : 4;
    l.layerSectionLength = n(at, width);
    if (l.layerSectionLength >= uint64_t(width) + 2)
        l.layerCount = int16_t(n(at + width + width, 2));
    at += width + int64_t(l.layerSectionLength);
    if (at + 2 <= bytes.size())
        l.compression = uint16_t(n(at, 2));
    return l;
}

} // namespace vftest
