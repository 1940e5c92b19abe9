#pragma once
// The preset bar's import and export dialogs: a checked list of preset names. The import dialog
// asks for a ".presets" file first and adds the checked presets to the store (renaming or
// replacing on a clash, optionally deleting every user preset first); the export dialog lists the
// user presets and writes the checked ones to a file the user names.

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace Zenfa::Document {

class Presets;

class PresetsDialog : public QDialog {
    Q_OBJECT
public:
    PresetsDialog(Presets* store, bool import, QWidget* parent);
    ~PresetsDialog() override;

    // The file dialogs (parent, caption, start path, filter) -> chosen path, empty when cancelled;
    // tests put their answers here.
    using FileDialogHook = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    static FileDialogHook openFileHook;
    static FileDialogHook saveFileHook;

    // The names to list.
    virtual QStringList GetNames() = 0;
    virtual void Execute(const QStringList& names, bool replace, bool deleteAllFirst) = 0;

protected slots:
    void on_btnOk_clicked();
    void on_ckGlobal_clicked();
    void on_lsPresets_itemChanged(QListWidgetItem* item);

protected:
    void showEvent(QShowEvent* event) override;
    void UpdateGlobal();
    // The folder of the last imported or exported file, else the user's presets folder.
    static QString StartFolder();
    static void RememberPath(const QString& path);
    static QString Filter();

    Presets* m_store;
    QListWidget* m_list = nullptr;
    QCheckBox* m_global = nullptr;
    QCheckBox* m_deleteAll = nullptr;
    QGroupBox* m_action = nullptr;
    QRadioButton* m_rename = nullptr;
    QRadioButton* m_replace = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

class ImportPresetsDialog : public PresetsDialog {
    Q_OBJECT
public:
    ImportPresetsDialog(Presets* store, QWidget* parent);

    QStringList GetNames() override;
    void Execute(const QStringList& names, bool replace, bool deleteAllFirst) override;

    const QString& File() const { return m_file; }

private:
    QString m_file;
};

class ExportPresetsDialog : public PresetsDialog {
    Q_OBJECT
public:
    ExportPresetsDialog(Presets* store, QWidget* parent);

    QStringList GetNames() override;
    void Execute(const QStringList& names, bool replace, bool deleteAllFirst) override;

    // The chosen path trimmed, without trailing points, with ".presets" unless it ends so in any
    // letter case, and with "/" separators.
    static QString CleanPath(const QString& chosen);
};

} // namespace Zenfa::Document
