#pragma once
// The panel in which the user picks a texture: the built-in archive as a folder tree over a
// thumbnail grid, or a folder of the user's own pictures as a grid of square cells, chosen in a
// combo box. The panel only tells the window what was chosen (frameSelected) and offers look-ups
// with which the window fetches the texture.

#include "product/ZipLibrary.h"

#include <QModelIndex>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QImage;

namespace Ui {
class ZipViewUiClass;
}
namespace Zenfa {
class TFolderIconDelegate;
class TFolderIconModel;
} // namespace Zenfa

namespace Zenfa::GUI {

class ZipViewUi : public QWidget {
    Q_OBJECT

public:
    // The folder dialog (parent, caption, start folder): the chosen folder, empty when cancelled.
    using FolderDialog = std::function<QString(QWidget*, const QString&, const QString&)>;

    explicit ZipViewUi(QWidget* parent = nullptr);
    ~ZipViewUi() override;

    void setTreeVisible(bool visible);
    void applyPalette(const QPalette& palette);
    bool openLibrary(const QString& path);
    bool selectLibraryTexture(const QString& folderPath, const QString& entryPath);
    bool loadLibraryTexture(const QString& folderPath, const QString& entryPath, QImage& image,
                            QString& name);
    bool textureForIndex(const QModelIndex& index, QImage& image, QString& name);
    bool showSource(bool fromLibrary, const QString& path);

    ZipLibrary library;
    Ui::ZipViewUiClass* form() const { return ui.get(); }
    Zenfa::TFolderIconModel* userFolderModel() const { return folderIconModel; }
    Zenfa::TFolderIconDelegate* userFolderDelegate() const { return folderIconDelegate; }
    bool libraryMode() const;

    // Replaces the toolkit's folder dialog (an empty function restores it); tests answer without
    // a window.
    static void setFolderDialog(FolderDialog dialog);

signals:
    void frameSelected(const QModelIndex& index, int type);

public slots:
    void Retranslate();
    void my_btnLibLoad_clicked();
    void my_btnLibExit_clicked();
    void my_libTree_activated(const QModelIndex& index);
    void my_libList_activated(const QModelIndex& index);
    void my_comboLibrary_activated(int index, bool restoreCurrent = true);
    void my_btnFolder_clicked();
    void my_btnRescan_clicked();
    void cellSizeChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The first folder from start down through first children that lists at least one entry.
    QModelIndex firstFolderWithEntries(QModelIndex start, bool fromTop);
    void showUserFolder();
    void retranslateFolders(const QModelIndex& parent);

    std::unique_ptr<Ui::ZipViewUiClass> ui;
    bool treeVisible = true;
    Zenfa::TFolderIconModel* folderIconModel = nullptr;
    Zenfa::TFolderIconDelegate* folderIconDelegate = nullptr;
    QString userTexturePath;
    // Persistent: the grid it belongs to may be rescanned or reset while the other source shows.
    QPersistentModelIndex savedListIndex;
};

} // namespace Zenfa::GUI
