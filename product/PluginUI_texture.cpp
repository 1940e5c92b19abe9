/*
 * Loads the window's texture from an image archive or a file on disk, and remembers the choice in
 * the application's root settings. A host address, a stored setting or a click in the library each
 * leads to a picture that goes to the preview and, converted, into planeB, which is then copied to
 * planeC. The settings hold the last archive entry, the last file path and a flag telling which of
 * the two applies. Those same settings are turned back into an address for the host, so writers
 * and readers must agree on keys, prefixes and defaults.
 */
#include "product/PluginUI.h"

#include "application/ZenfaApplication.h"
#include "frame/Locations.h"
#include "frame/SettingsGroup.h"
#include "imagebridge/PlaneImageConversion.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane_data.h"
#include "platform/Alert.h"
#include "product/TexturePrew.h"
#include "product/ZipLibrary.h"
#include "product/ZipViewUi.h"
#include "widgets/ZenfaParam.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>

#include <algorithm>
#include <cmath>

namespace {

const QString kArchivePrefix = QStringLiteral("zipframe://");
const QString kFilePrefix = QStringLiteral("osfile://");
const QString kLastSelected = QStringLiteral("lastSelected");
// Holds the full path of a texture file once one was taken. The fallback used by the readers is a
// folder, which isRegularFile rejects, so unset values lead on to the archive.
const QString kTextureDir = QStringLiteral("TextureDir");
const QString kLastFromZip = QStringLiteral("lastFromZip");
const QString kDefaultEntry = QStringLiteral("Animals/1.jpg");

// Only a regular file may be opened: a FIFO named by a stored path would block the start call,
// and a folder or device is no texture.
bool isRegularFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString urlPath(const QString& url)
{
    return url.section(QStringLiteral("://"), -1);
}

bool isArchiveUrl(const QString& url)
{
    return url.startsWith(kArchivePrefix, Qt::CaseInsensitive);
}

void setRootValue(const QString& key, const QVariant& value)
{
    // Without an application object the value is silently dropped, just as rootValueOr then
    // answers with its fallback.
    if (ZenfaApplication* app = zenfaApp())
        app->settings(QString()).setValue(key, value);
}

QVariant rootValueOr(const QString& key, const QVariant& fallback)
{
    ZenfaApplication* app = zenfaApp();
    return app ? app->settings(QString()).value(key, fallback) : fallback;
}

} // namespace

// Gives a percentage in steps of ten, from 10 to 100, that shrinks large textures towards 500
// pixels on the longer side. For 1600 x 1200, k is 3, 100 / 3 rounds to 33, and the result is 30.
// Up to 749 pixels k stays below 2 and the scale is 100; at 8000 the raw 6.25 is raised to 10.
int PluginUI::autoTextureScale(int width, int height)
{
    const long k = std::lround(double(std::max(width, height)) / 500.0);
    double s = k >= 2 ? 100.0 / double(k) : 100.0;
    s = std::min(std::max(s, 10.0), 100.0);
    const long percent = std::lround(s);
    return int(10 * (percent / 10));
}

bool PluginUI::archiveOpen() const
{
    const QFile* file = zipviewComponent->library.file;
    return file && file->isOpen();
}

QString PluginUI::textureUrlFromSettings() const
{
    // The same defaults as the restore at construction: with fresh settings the host is told the
    // texture the window actually used, not an empty entry it could not repeat.
    if (rootValueOr(kLastFromZip, true).toBool())
        return kArchivePrefix + rootValueOr(kLastSelected, kDefaultEntry).toString();
    return kFilePrefix +
           rootValueOr(kTextureDir, Zenfa::Locations::writable(Zenfa::Locations::UserData)).toString();
}

// Tries the stored file first if it was the last source, then falls back to the archive entry. The
// results go to the preview and plane passed in, and no setting is written, so a file that is
// missing this time stays remembered.
void PluginUI::restoreTexture(const QString& folder, TexturePrew* preview,
                              Zenfa::DataStorage::PixelPlane& target)
{
    const bool archive = archiveOpen();
    const QString lastSelected = rootValueOr(kLastSelected, kDefaultEntry).toString();
    const QString textureDir =
        rootValueOr(kTextureDir, Zenfa::Locations::writable(Zenfa::Locations::UserData)).toString();
    const bool lastFromZip = rootValueOr(kLastFromZip, true).toBool();
    preview->setLastFileName(textureDir);

    bool needArchive = true;
    if (!lastFromZip && isRegularFile(textureDir) && preview->loadTexture(textureDir)) {
        pixelPlaneFromQImage(target, preview->textureImage(), false, true);
        needArchive = false;
    }
    if (!archive)
        return;
    // The library's selection is restored even when the texture came from a file, hence the
    // needArchive test comes after it.
    zipviewComponent->selectLibraryTexture(folder, lastSelected);
    if (!needArchive)
        return;
    QImage image;
    QString entry;
    if (!zipviewComponent->loadLibraryTexture(folder, lastSelected, image, entry))
        return;
    preview->setTexture(image, kArchivePrefix + entry);
    // The archive is asked to fill the plane directly; the QImage already decoded for the preview
    // is converted only if that fails.
    if (!zipviewComponent->library.loadImage(entry, target))
        pixelPlaneFromQImage(target, image, false, true);
}

bool PluginUI::takeLibraryTexture(const QString& entryPath)
{
    if (!archiveOpen())
        return false;
    QImage image;
    QString entry;
    // Loading comes before any change to the preview, planeB or settings, so a failure returns
    // with those untouched here. From here on the entry handed back is used, not the requested
    // path.
    if (!zipviewComponent->loadLibraryTexture(QString(), entryPath, image, entry))
        return false;
    textureImage->setTexture(image, kArchivePrefix + entry);
    if (!zipviewComponent->library.loadImage(entry, dataUtils.planeB()))
        pixelPlaneFromQImage(dataUtils.planeB(), image, false, true);
    zipviewComponent->selectLibraryTexture(QString(), entry);
    setRootValue(kLastSelected, entry);
    setRootValue(kLastFromZip, true);
    return true;
}

void PluginUI::takeHostTexture(const QString& url)
{
    const QString path = urlPath(url);
    if (isArchiveUrl(url)) {
        takeLibraryTexture(path);
    } else if (isRegularFile(path) && textureImage->loadTexture(path)) {
        textureImage->setLastFileName(path);
        pixelPlaneFromQImage(dataUtils.planeB(), textureImage->textureImage(), false, true);
        setRootValue(kTextureDir, path);
        setRootValue(kLastFromZip, false);
    } else {
        // Reached for a non-archive address whose file is missing or unreadable. An archive
        // address that fails does not come here and keeps the current texture.
        takeLibraryTexture(kDefaultEntry);
    }
    dataUtils.planeC() = dataUtils.planeB();
}

void PluginUI::showTextureInPreview(TexturePrew* preview, const Zenfa::DataStorage::PixelPlane& plane)
{
    QImage image(plane.width(), plane.height(), QImage::Format_ARGB32);
    // A plane with no width or height gives a null image, which has no bits to write to; the
    // preview then receives the null image.
    if (!image.isNull())
        Zenfa::DataStorage::tGetData(plane, Zenfa::IRect(0, 0, plane.width(), plane.height()), image.bits(),
                                     unsigned(image.bytesPerLine()),
                                     Zenfa::DataStorage::PixelFormat::bgra8());
    preview->setTexture(image, preview->textureUrl());
}

void PluginUI::textureChosen(const QImage& image)
{
    stackedWidget->setCurrentWidget(pageOption);
    const int scale = autoTextureScale(image.width(), image.height());
    // The parameter is a fraction while the controls show percent: 30 becomes 0.3.
    processThread.params.TScale = float(scale) / 100.0f;
    processThread.params.TRotate = 0;
    processThread.params.useColor = 0;
    {
        // Keeps the three controls from signalling while they are set one by one; the parameters
        // already hold the same values.
        const QSignalBlocker b1(textureAngleParam), b2(textureScaleParam), b3(textureMColorUse);
        textureAngleParam->setIntValue(0);
        textureScaleParam->setIntValue(scale);
        textureMColorUse->setIntValue(0);
    }
    textureImage->setAngle(0);
    textureImage->setScale(scale);
    if (scale != 100 || btnTRepeat->isChecked())
        btnAllReset->setEnabled(true);
    pixelPlaneFromQImage(dataUtils.planeB(), image, false, true);
    dataUtils.planeC() = dataUtils.planeB();
    processed = false;
}

void PluginUI::frameSelected(const QModelIndex& index, int type)
{
    switch (type) {
    case 1:
        stackedWidget->setCurrentWidget(pageOption);
        return;
    case 2: {
        // With an empty path the file is settled inside the preview, so its name is read back from
        // lastFileName afterwards.
        if (!textureImage->loadTexture(QString()))
            return;
        setRootValue(kTextureDir, textureImage->lastFileName());
        setRootValue(kLastFromZip, false);
        const QImage image = textureImage->textureImage();
        textureChosen(image);
        return;
    }
    case 3: {
        QImage image;
        QString entry;
        if (!zipviewComponent->textureForIndex(index, image, entry) || image.isNull() || entry.isEmpty())
            return;
        textureImage->setTexture(image, kArchivePrefix + entry);
        setRootValue(kLastSelected, entry);
        setRootValue(kLastFromZip, true);
        textureChosen(image);
        return;
    }
    case 4: {
        QImage unused;
        QString path;
        if (!zipviewComponent->textureForIndex(index, unused, path) || path.isEmpty())
            return;
        if (!textureImage->loadTexture(path)) {
            Zenfa::Platform::showAlert(Zenfa::Platform::AlertIcon::Critical,
                                       QCoreApplication::translate("FileFormat", "Error"),
                                       QCoreApplication::translate(
                                           "PluginUI", "File not found. Perhaps it was deleted or renamed."));
            return;
        }
        setRootValue(kTextureDir, path);
        setRootValue(kLastFromZip, false);
        const QImage image = textureImage->textureImage();
        textureChosen(image);
        return;
    }
    default:
        return;
    }
}

void PluginUI::textureImage_Dbl_clicked()
{
    if (!textureImage->pickFromLibrary)
        return;
    stackedWidget->setCurrentWidget(pageLibrary);
    const QString url = textureImage->textureUrl();
    zipviewComponent->showSource(isArchiveUrl(url), urlPath(url));
}
