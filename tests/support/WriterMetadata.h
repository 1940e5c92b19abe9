/*
 * Supplies one fixed set of metadata to save and a way to read a written file back through an
 * independent program. A test passes writerTestMetadata() to a writer and then looks up single
 * tags in the object from exiftoolTags(). The values are constants, so expected tags can be
 * written out literally.
 */
#pragma once
// The document metadata the image writers' tests save (camera texts, resolution, a creation
// date, EXIF, GPS, XMP and IPTC sections, an image description) and exiftool's reading of a
// written file.

#include "document/MetaData.h"

#include "support/ChildProcess.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVariantList>

#include <gtest/gtest.h>

namespace vftest {

inline Zenfa::Document::MetaData::ptr_t writerTestMetadata()
{
    Zenfa::Document::MetaData::ptr_t m = new Zenfa::Document::MetaData();
    auto& standard = m->GetSection("/STD");
    // The two resolutions differ, so a writer that swaps the axes gives a visible mismatch. Unit 2
    // means inches in TIFF and EXIF.
    standard->SetValue("XResolution", 300.0);
    standard->SetValue("YResolution", 200.0);
    standard->SetValue("ResolutionUnit", 2);
    standard->SetValue("Make", QStringLiteral("Canon"));
    standard->SetValue("Model", QStringLiteral("EOS 5D"));
    standard->SetValue("Author", QStringLiteral("Somebody"));
    standard->SetValue("Copyright", QStringLiteral("(c) Somebody"));
    standard->SetValue("CreationDate", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    m->GetSection("/TMP/IFD0")->SetValue("ImageDescription", QStringLiteral("A test picture"));
    auto& exif = m->GetSection("/EXIF");
    exif->SetValue("ExposureTime", 0.008);
    exif->SetValue("FNumber", 2.8);
    // Four ASCII characters, as EXIF stores its version, here 2.2.
    exif->SetValue("ExifVersion", QByteArray("0220"));
    exif->SetValue("PixelXDimension", 9999);
    auto& gps = m->GetSection("/GPS");
    gps->SetValue("GPSVersionID", QStringLiteral("2.2.0.0"));
    gps->SetValue("GPSLatitudeRef", QStringLiteral("N"));
    // Degrees, minutes and seconds: 51 + 30/60 + 26.64/3600 = 51.5074 degrees.
    gps->SetValue("GPSLatitude", QVariantList{51.0, 30.0, 26.64});
    m->GetSection("/XMP")->SetValue("XMLPacket", QByteArray("<x:xmpmeta xmlns:x='adobe:ns:meta/'/>"));
    auto& iptc = m->GetSection("/IPTC");
    iptc->SetValue("Keywords", QVariantList{QStringLiteral("one"), QStringLiteral("two")});
    return m;
}

// exiftool's "-j -n -G1" reading: tag values by "group:name".
inline QJsonObject exiftoolTags(const QString& file)
{
    const ChildResult r = runChild("/usr/bin/exiftool", {"-j", "-n", "-G1", file.toStdString()});
    // A failure is recorded but does not stop the function, which has to return a value. Output
    // that is not JSON then ends as an empty object, so later lookups find no tag instead of
    // crashing.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).array().at(0).toObject();
}

} // namespace vftest
