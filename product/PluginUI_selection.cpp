/*
 * Loads the document's selection from a .vesti file and saves it to one, each command behind its
 * own button. Both let a processing run finish, ask for a path and store it under one shared
 * settings key, so each dialog starts in the folder the other last used. Loading fits the image to
 * the document's size and writes it into the selection inside a transaction; saving works on a
 * copy of the mask taken before its dialog opens.
 */
#include "product/PluginUI.h"

#include "application/ZenfaApplication.h"
#include "config/ProductInfo.h"
#include "frame/Locations.h"
#include "frame/SettingsGroup.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/InterpolatedRescale.h"
#include "platform/Alert.h"
#include "product/SelectionFile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QThread>
#include <QToolButton>

using Zenfa::DataStorage::DataChannel;

namespace {

const QString kStrokeFilePath = QStringLiteral("strokeFilePath");

// The static lives in the function, so one replacement serves the whole process and stays empty
// until setSelectionFileDialogs fills it.
PluginUI::FileDialog& openDialog()
{
    static PluginUI::FileDialog dialog;
    return dialog;
}

PluginUI::FileDialog& saveDialog()
{
    static PluginUI::FileDialog dialog;
    return dialog;
}

// Clears a command's re-entry flag on every way out.
class BusyFlag {
public:
    explicit BusyFlag(bool& flag) : flag(flag) { flag = true; }
    ~BusyFlag() { flag = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    // Held by reference, so the flag must outlive the guard; the commands pass members of the
    // window.
    bool& flag;
};

QString boxTitle()
{
    return Zenfa::makerName() + QLatin1Char(' ') + productName();
}

void critical(const QString& text)
{
    Zenfa::Platform::showAlert(Zenfa::Platform::AlertIcon::Critical, boxTitle(), text);
}

void information(const QString& text)
{
    Zenfa::Platform::showAlert(Zenfa::Platform::AlertIcon::Information, boxTitle(), text);
}

// The folder a file dialog starts in for the path stored under key.
QString lastFolder(const QString& key)
{
    QString value;
    if (ZenfaApplication* app = zenfaApp())
        value = app->settings(QString()).value(key, QString()).toString();
    if (value.isEmpty())
        return Zenfa::Locations::writable(Zenfa::Locations::UserData);
    const QFileInfo info(value);
    if (info.isDir())
        return value;
    // An existing file gives its folder with symbolic links resolved.
    if (info.exists())
        return info.canonicalPath();
    // Nothing exists at the stored path any more, so its last part is cut off as text:
    // "/work/old/a.vesti" gives "/work/old", which is not checked for existence.
    return value.section(QLatin1Char('/'), 0, -2);
}

// The path chosen for a command, empty when cancelled.
QString chooseFile(QWidget* parent, const QString& caption, const QString& start, bool save)
{
    const QString filter =
        QCoreApplication::translate("PluginUI", "Selection") + QStringLiteral(" (*.vesti)");
    // An empty replacement tests false, and the toolkit's own dialog is used below.
    if (const PluginUI::FileDialog& replaced = save ? saveDialog() : openDialog())
        return replaced(parent, caption, start, filter);
    return save ? QFileDialog::getSaveFileName(parent, caption, start, filter)
                : QFileDialog::getOpenFileName(parent, caption, start, filter);
}

void rememberPath(const QString& path)
{
    if (ZenfaApplication* app = zenfaApp())
        app->settings(QString()).setValue(kStrokeFilePath, path);
}

} // namespace

void PluginUI::setSelectionFileDialogs(FileDialog open, FileDialog save)
{
    openDialog() = std::move(open);
    saveDialog() = std::move(save);
}

// Only the last extension of the title is replaced: "photo.v2.psd" suggests "photo.v2.vesti", and
// a title without a dot is kept whole.
QString PluginUI::selectionFileStart() const
{
    const QString title = workSpace.Title();
    const int dot = title.lastIndexOf(QLatin1Char('.'));
    return lastFolder(kStrokeFilePath) + QLatin1Char('/') + (dot >= 0 ? title.left(dot) : title) +
           QStringLiteral(".vesti");
}

void PluginUI::my_btnStrokeLoad_clicked()
{
    // The wait and the dialog below both run event loops, so the command could be triggered again
    // before it returns; the flag turns that second call away.
    if (strokeLoadBusy || !workSpace.Document())
        return;
    const BusyFlag busy(strokeLoadBusy);
    waitForProcessing(false);

    const QString path = chooseFile(this, btnStrokeLoad->toolTip(), selectionFileStart(), false);
    if (path.isEmpty())
        return;
    // Stored before the file is read, so a file that fails to load still sets the next starting
    // folder.
    rememberPath(path);

    DataChannel loaded;
    switch (readSelectionFile(path, loaded)) {
    case SelectionFileStatus::ReadError:
        critical(QCoreApplication::translate("PluginUI", "Read error of file:\n %1").arg(path));
        return;
    case SelectionFileStatus::NotGray:
        critical(QCoreApplication::translate("PluginUI", "The file is not a gray image:\n %1").arg(path));
        return;
    case SelectionFileStatus::Ok:
        break;
    }

    const Zenfa::ISize documentSize = workSpace.Document()->Size();
    // The copy below places the image at 0,0 without scaling, so the sizes must agree first: a
    // 500x400 file for a 1000x800 document is enlarged to twice its width and height.
    if (loaded.size().width != documentSize.width || loaded.size().height != documentSize.height) {
        DataChannel scaled(documentSize, Zenfa::DataStorage::TypeU8);
        Zenfa::DataStorage::rescaleBilinear(&scaled, &loaded, scaled.rect(), loaded.rect(), nullptr);
        loaded = scaled;
    }

    workSpace.BeginTransaction(QStringLiteral("Load Selection"), QString(), 6);
    Zenfa::Document::Selection::ptr_t edited;
    if (DataChannel* mask = workSpace.SelectionForEdit(edited, true, false)) {
        Zenfa::DataStorage::copyRect(*mask, loaded, loaded.rect(), Zenfa::IPoint{0, 0});
        if (edited) {
            // The file holds the selection in the document's own coordinates.
            edited->SetOffset(Zenfa::IPoint{0, 0});
            edited->MarkChanged();
        }
    }
    workSpace.SelectionPyramid(2);
    workSpace.CommitTransaction();
    workSpace.RefreshSelectionOverlay();
}

void PluginUI::my_btnStrokeSave_clicked()
{
    if (strokeSaveBusy || !workSpace.Document())
        return;
    const BusyFlag busy(strokeSaveBusy);
    waitForProcessing(false);

    // Checked and copied ahead of the dialog, so a path is not asked for when there is nothing to
    // write.
    DataChannel mask;
    if (!dataUtils.copySelectionMask(mask)) {
        information(QCoreApplication::translate("PluginUI", "No selection for save."));
        return;
    }
    if (mask.type() != Zenfa::DataStorage::TypeU8) {
        information(QCoreApplication::translate("PluginUI", "Invalid type of map data."));
        return;
    }

    const QString path = chooseFile(this, btnStrokeSave->toolTip(), selectionFileStart(), true);
    if (path.isEmpty())
        return;
    rememberPath(path);
    if (!writeSelectionFile(path, mask))
        critical(QCoreApplication::translate("PluginUI", "Write error of file:\n %1").arg(path));
}
