#pragma once
// What the SVG writer's tests read back: the bytes a writer produces, the verdict of xmllint on
// them, and their picture as rsvg-convert draws it on white. Files go to a temporary folder.

#include "document/DocumentData.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/svg/FileFormatSVG.h"
#include "formats/svg/SvgWriter.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace vftest {

inline QByteArray writtenSvg(const Zenfa::Document::FileFormat::SVG::DocumentWriter& writer)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writer.WriteDocument(&buffer, nullptr);
    return bytes;
}

// The document saved as SVG the way a caller drives a save (the record, the export, the
// conversion, the save); empty with the format's error text when the save fails.
inline QByteArray savedSvg(const Zenfa::Document::DocumentData::ptr_t& document, QString& error)
{
    using namespace Zenfa::Document::FileFormat;
    FileFormatSVG format;
    DocumentList list;
    list.entries.push_back({document, QString()});
    FileSaveOptionsPtr options = format.CreateSaveOptions(2, -1, document->Size(), 0, 0, QString());
    format.ExportDocument(options, list, Zenfa::DataStorage::PixelPlane());
    format.PrepareSaveImage(options);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    options->device = &out;
    if (!format.Save(options, nullptr)) {
        error = format.GetLastError();
        bytes.clear();
    }
    options->device = nullptr;
    return bytes;
}

// Empty when xmllint finds the text well-formed, else its messages.
inline QString xmllintErrors(const QByteArray& svg)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("written.svg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size())
        return QStringLiteral("cannot write the file");
    file.close();
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    if (!lint.waitForFinished(60000))
        return QStringLiteral("xmllint did not run");
    const QString errors = QString::fromUtf8(lint.readAllStandardError());
    if (lint.exitStatus() != QProcess::NormalExit || lint.exitCode() != 0)
        return errors.isEmpty() ? QStringLiteral("xmllint failed") : errors;
    return QString();
}

// The picture rsvg-convert draws of the text at its own size on white; null when it fails.
inline QImage rsvgPicture(const QByteArray& svg)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.svg")), out = dir.filePath(QStringLiteral("out.png"));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size())
        return {};
    file.close();
    QProcess rsvg;
    rsvg.start(QStringLiteral("rsvg-convert"),
               {QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-o"), out, in});
    if (!rsvg.waitForFinished(60000) || rsvg.exitCode() != 0)
        return {};
    return QImage(out).convertToFormat(QImage::Format_RGB32);
}

} // namespace vftest
