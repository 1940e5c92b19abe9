#pragma once
// The camera RAW format's five roads through one file (image information, thumbnail sizes,
// thumbnail, metadata, plane), each on a format of its own, and the developed plane alone.

#include "document/MetaData.h"
#include "formats/raw/FileFormatLibRaw.h"
#include "pixels/PixelPlane.h"
#include "support/CriticalLogCapture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace vftest {

struct RawRoads {
    bool allFailed = true;
    // Each road's last-error text, "before" where it set none.
    QStringList errors;
    // The format's critical log lines of all five.
    QStringList lines;
};

inline RawRoads tryEveryRawRoad(const QByteArray& bytes)
{
    using Zenfa::Document::FileFormat::FileFormatLibRaw;
    RawRoads result;
    CriticalLogCapture log;
    auto run = [&](auto&& operation) {
        FileFormatLibRaw format;
        format.SetLastError(QStringLiteral("before"));
        QBuffer buffer;
        buffer.setData(bytes);
        result.allFailed = !operation(format, buffer) && result.allFailed;
        result.errors.push_back(format.GetLastError());
    };
    run([](FileFormatLibRaw& f, QBuffer& b) { return f.GetImageInfo(&b, nullptr); });
    run([](FileFormatLibRaw& f, QBuffer& b) { return !f.GetThumbnailSizes(&b).isEmpty(); });
    run([](FileFormatLibRaw& f, QBuffer& b) {
        QImage image;
        return f.LoadThumbnail(&b, &image, 100, nullptr);
    });
    run([](FileFormatLibRaw& f, QBuffer& b) {
        Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData);
        return f.LoadMetaInfo(&b, metadata);
    });
    run([](FileFormatLibRaw& f, QBuffer& b) {
        Zenfa::DataStorage::PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata;
        QImage preview;
        return f.LoadPlane(&b, plane, profile, metadata, &preview, nullptr);
    });
    result.lines = log.lines();
    return result;
}

// The developed plane of a file, or an empty one with the error.
inline Zenfa::DataStorage::PixelPlane developedRaw(const QByteArray& bytes, QString* error = nullptr)
{
    Zenfa::Document::FileFormat::FileFormatLibRaw format;
    QBuffer buffer;
    buffer.setData(bytes);
    Zenfa::DataStorage::PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata;
    if (!format.LoadPlane(&buffer, plane, profile, metadata, nullptr, nullptr) && error)
        *error = format.GetLastError();
    return plane;
}

} // namespace vftest
