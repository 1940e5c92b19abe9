#pragma once
// Whole Photoshop files (8-bit RGB) around layer records written by the format's own section
// writer, with a merged image of one value per channel, and their load: for tests of what loading
// makes of records that the writer carries, such as shape and type blocks.

#include "document/DocumentData.h"
#include "formats/psd/FileFormatPSD.h"
#include "formats/psd/PsdFileStruct.h"
#include "formats/psd/PsdLayerKeys.h"
#include "pixels/DataChannel.h"

#include "tests/support/PsdBuilder.h"
#include "tests/support/QtApplication.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>

namespace vftest {

// An RGB record at bounds (left, top, right, bottom) whose transparency is opaque and whose colour
// channels hold one value.
inline Zenfa::Document::FileFormat::ImageInfoRecord
psdUniformRecord(const Zenfa::Document::FileFormat::ImageInfoRecord::Rect& bounds, uint8_t value)
{
    using namespace Zenfa::Document::FileFormat;
    ImageInfoRecord r;
    r.Bounds = bounds;
    r.Position = {bounds[0], bounds[1]};
    const Zenfa::ISize size(bounds[2] - bounds[0], bounds[3] - bounds[1]);
    for (int16_t id : {-1, 0, 1, 2}) {
        ChannelInfo info;
        info.PsdId = id;
        info.ChannelId = PsdChannelKind(2, id);
        info.Data = Zenfa::DataStorage::DataChannel::shared_ptr_t(
            new Zenfa::DataStorage::DataChannel(size, Zenfa::DataStorage::TypeU8));
        const uint8_t v = id < 0 ? 255 : value;
        info.Data->fillRect(Zenfa::IRect(0, 0, size.width, size.height), &v);
        r.Channels.push_back(info);
    }
    return r;
}

inline QByteArray psdFileOfRecords(const Zenfa::Document::FileFormat::ImageInfoRecords& records,
                                   uint32_t width, uint32_t height)
{
    QByteArray section;
    {
        QBuffer buffer(&section);
        buffer.open(QIODevice::WriteOnly);
        Zenfa::Document::FileFormat::PsdFileStruct psd(&buffer, 1);
        psd.m_depth = 8;
        psd.m_dataType = -1;
        psd.m_colorModel = 2;
        psd.m_width = width;
        psd.m_height = height;
        psd.m_layerRecords = records;
        psd.WriteLayerAndMaskInfo();
    }
    PsdBuilder b;
    b.width = width;
    b.height = height;
    // The builder writes the section's length itself.
    b.layerSection = section.mid(4);
    const int n = int(width * height);
    b.imageData = PsdBuilder::rawData({QByteArray(n, 'r'), QByteArray(n, 'g'), QByteArray(n, 'b')});
    return b.build();
}

// The file loaded as a document with the option word; null, with a failure, when it does not load.
inline Zenfa::Document::DocumentData::ptr_t psdLoadDocument(QByteArray bytes, uint32_t flags)
{
    offscreenApplication<QGuiApplication>();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Zenfa::Document::FileFormat::FileFormatPSD format;
    format.SetFlags(flags);
    Zenfa::Document::FileFormat::DocumentList list;
    EXPECT_TRUE(format.LoadData(&buffer, list, nullptr)) << format.GetLastError().toStdString();
    return list.entries.empty() ? nullptr : list.entries[0].document;
}

} // namespace vftest
