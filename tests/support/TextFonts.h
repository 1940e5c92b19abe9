#pragma once
// Text tests see one font family: a fontconfig file of their own lists only the six faces of the
// fonts-dejavu-core package, linked into a folder of their own (fonts-dejavu-extra, when installed,
// adds 16 faces to the same system folder, which would change which face a style picks), made
// before the toolkit application (which reads it once) and kept for the process, which removes it
// when it exits (a forked child leaves it to its parent).

#include "support/QtApplication.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <initializer_list>

#include <unistd.h>

namespace vftest {

// The application with a fontconfig file that lists only the given faces of the fonts-dejavu-core
// folder; the first call in a process decides the faces.
inline QGuiApplication& fontApplication(std::initializer_list<const char*> faces)
{
    // A forked child that exits normally runs the same destructor: the folder stays its parent's.
    struct FontFolder {
        QTemporaryDir dir;
        pid_t owner = getpid();
        FontFolder() { dir.setAutoRemove(false); }
        ~FontFolder()
        {
            if (getpid() == owner)
                dir.remove();
        }
    };
    static FontFolder folder;
    static QTemporaryDir* dir = [faces] {
        QTemporaryDir* d = &folder.dir;
        const QString fonts = d->filePath(QStringLiteral("fonts"));
        QDir().mkpath(fonts);
        for (const char* face : faces)
            QFile::link(QStringLiteral("/usr/share/fonts/truetype/dejavu/") + QLatin1String(face),
                        fonts + QLatin1Char('/') + QLatin1String(face));
        QFile file(d->filePath(QStringLiteral("fonts.conf")));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(
                "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n  <dir>");
            file.write(QFile::encodeName(fonts));
            file.write("</dir>\n  <cachedir>");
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

inline QGuiApplication& textApplication()
{
    return fontApplication({"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
                            "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"});
}

} // namespace vftest
