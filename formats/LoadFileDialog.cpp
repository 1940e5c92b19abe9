#include "formats/LoadFileDialog.h"

#include "formats/FileFormatBase.h"
#include "formats/FileFormatManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

#include <mutex>

namespace Zenfa::Document::FileFormat {

namespace {

std::mutex& seamLock()
{
    static std::mutex lock;
    return lock;
}

LoadFileDialog::NativeDialog& seam()
{
    static LoadFileDialog::NativeDialog dialog;
    return dialog;
}

QStringList nativeDialog(QWidget* parent, const QString& title, const QString& path, const QString& filter,
                         bool single)
{
    if (single) {
        const QString chosen = QFileDialog::getOpenFileName(parent, title, path, filter);
        return chosen.isEmpty() ? QStringList() : QStringList{chosen};
    }
    return QFileDialog::getOpenFileNames(parent, title, path, filter);
}

QString describe(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("nullptr");
    return widget->objectName() + QLatin1Char('[') + QLatin1String(widget->metaObject()->className()) +
           QLatin1Char(']');
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

LoadFileDialog::LoadFileDialog(QWidget* parentWidget, FileFormatManager* owner, const QString& startPath,
                               bool singleFile)
    : parent(parentWidget), registry(owner), single(singleFile)
{
    if (startPath.isEmpty()) {
        path = documentsFolder();
    } else {
        const QFileInfo info(startPath);
        if (QDir(info.absolutePath()).exists()) {
            path = info.absoluteFilePath();
            if (path.isEmpty())
                path = info.absolutePath();
        } else {
            path = documentsFolder();
        }
    }

    QString entries;
    QString patterns;
    const auto& formats = registry ? registry->GetFormats() : std::vector<FileFormatBase*>();
    for (FileFormatBase* format : formats) {
        if (!(format->GetCapabilities() & CapLoad))
            continue;
        const QString text = QString::fromLatin1(format->GetFilterString());
        const int open = text.indexOf(QLatin1Char('('));
        const int close = text.indexOf(QLatin1Char(')'));
        if (open < 0 || close < 0 || close < open)
            continue;
        entries += text + QStringLiteral(";;");
        if (!patterns.isEmpty())
            patterns += QLatin1Char(' ');
        patterns += text.mid(open + 1, close - open - 1);
    }
    if (formats.size() > 1) {
        filter = QCoreApplication::translate("FileFormat", "Image types") + QStringLiteral(" (") + patterns +
                 QStringLiteral(");;");
    }
    filter += entries + QStringLiteral("All files (*)");
}

LoadFileDialog::~LoadFileDialog() = default;

void LoadFileDialog::SetNativeDialog(NativeDialog dialog)
{
    std::lock_guard<std::mutex> lock(seamLock());
    seam() = std::move(dialog);
}

bool LoadFileDialog::exec()
{
    NativeDialog show;
    {
        std::lock_guard<std::mutex> lock(seamLock());
        show = seam() ? seam() : NativeDialog(nativeDialog);
    }
    qWarning("LFD:exec(sys)\n");
    if (single) {
        qWarning("LFD:exec.sys.1 m_pParent = %s m_FilePath = %s m_FileFilters = %s\n",
                 qUtf8Printable(describe(parent)), qUtf8Printable(path), qUtf8Printable(filter));
        const QStringList chosen = show(
            parent, QCoreApplication::translate("FileFormat", "Select file to open"), path, filter, true);
        qWarning("LFD:exec.sys.1a\n");
        selectedFiles.clear();
        if (chosen.isEmpty() || chosen.front().isEmpty()) {
            qWarning("LFD:exec.sys.2=\n");
            return false;
        }
        qWarning("LFD:exec.sys.3 = %s\n", qUtf8Printable(chosen.front()));
        selectedFiles = QStringList{chosen.front()};
    } else {
        qWarning("LFD:exec.sys.4 m_FilePath = %s m_FileFilters = %s\n", qUtf8Printable(path),
                 qUtf8Printable(filter));
        selectedFiles =
            show(parent, QCoreApplication::translate("FileFormat", "Select one or more files to open"), path,
                 filter, false);
        if (selectedFiles.isEmpty()) {
            qWarning("LFD:exec.sys.5=\n");
            return false;
        }
    }
    qWarning("LFD:exec.sys.6, %d files:\n", int(selectedFiles.size()));
    for (int i = 0; i < selectedFiles.size(); ++i) {
        selectedFiles[i] = QFileInfo(selectedFiles[i]).absoluteFilePath();
        qWarning("LFD:exec.sys.6 [%d] %s\n", i, qUtf8Printable(selectedFiles[i]));
    }
    qWarning("LFD:exec.=\n");
    return true;
}

} // namespace Zenfa::Document::FileFormat
