#pragma once
// Text tests see one font family: a fontconfig file of their own lists only the DejaVu fonts,
// made before the toolkit application (which reads it once) and kept for the process.

#include "support/QtApplication.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace vftest {

inline QGuiApplication& textApplication()
{
    static QTemporaryDir* dir = [] {
        auto* d = new QTemporaryDir;
        QFile file(d->filePath(QStringLiteral("fonts.conf")));
        if (file.open(QIODevice::WriteOnly)) {
            file.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                       "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n  <cachedir>");
            file.write(QFile::encodeName(d->filePath(QStringLiteral("cache"))));
            file.write("</cachedir>\n</fontconfig>\n");
            file.close();
        }
        qputenv("FONTCONFIG_FILE", QFile::encodeName(file.fileName()));
        return d;
    }();
    (void)dir;
    return offscreenApplication<QGuiApplication>();
}

} // namespace vftest
