#pragma once
// The open-file dialog of the format registry: the filter list of the registry's formats, the
// starting folder, the platform's native open dialog, and the chosen files as absolute paths.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace Zenfa::Document::FileFormat {

class FileFormatManager;

class LoadFileDialog : public QObject {
    Q_OBJECT

public:
    // The native dialog: (parent, title, start path, filter, single) gives the chosen paths, none
    // when cancelled.
    using NativeDialog =
        std::function<QStringList(QWidget*, const QString&, const QString&, const QString&, bool)>;

    LoadFileDialog(QWidget* parent, FileFormatManager* registry, const QString& startPath, bool single);
    ~LoadFileDialog() override;

    // True when at least one file was chosen.
    bool exec();
    const QStringList& SelectedFiles() const { return selectedFiles; }
    const QString& Path() const { return path; }
    const QString& Filter() const { return filter; }

    // Replaces the native dialog (an empty function restores it); tests answer without a window.
    static void SetNativeDialog(NativeDialog dialog);

public slots:
    void OnFinished(int) {}

private:
    QStringList selectedFiles;
    QWidget* parent = nullptr;
    FileFormatManager* registry = nullptr;
    QString path;
    bool single = true;
    QString filter;
};

} // namespace Zenfa::Document::FileFormat
