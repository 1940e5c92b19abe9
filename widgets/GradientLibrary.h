#pragma once
// The panel of named gradients: built-in presets (read-only, negative ids) followed by the user's
// gradients (ids from 0, kept in the settings group "Gradient/GradientLibrary"), shown as gradient
// bars with a name field and buttons to add, delete, import and export ".gradlib" files. Panels
// of one process reload each other through a shared signaller and the store's timestamp.

#include "gradient/GradientData.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QToolButton;
class QIODevice;

namespace Zenfa {
class SettingsGroupRO;
class SettingsGroupRW;
} // namespace Zenfa

namespace Zenfa::GUI {

class GradientsDelegate;
class Signaller;

class GradientLibrary : public QWidget {
    Q_OBJECT

public:
    // Seams for the file dialogs (parent, title, start path, filter; an empty answer cancels) and
    // the delete question (parent, title, text; true for Yes). The defaults ask the user.
    using FileDialogHook = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    using QuestionHook = std::function<bool(QWidget*, const QString&, const QString&)>;
    static FileDialogHook saveFileHook;
    static FileDialogHook openFileHook;
    static QuestionHook questionHook;

    struct Entry {
        QString name;
        Zenfa::Document::GradientData gradient;
    };
    // One gradient as a library file holds it; ids are read in 64 bits and checked before use.
    struct FileGradient {
        QString name;
        std::int64_t id = 0;
        Zenfa::Document::GradientData gradient;
    };

    explicit GradientLibrary(QWidget* parent = nullptr);
    ~GradientLibrary() override;

    void SetGradient(const Zenfa::Document::GradientData& gradient);
    void ReadStore(const Zenfa::SettingsGroupRO& group);
    void WriteStore(Zenfa::SettingsGroupRW& group);

    const std::map<int, Entry>& Entries() const { return entries; }
    const Zenfa::Document::GradientData* GradientOf(int id) const;
    const Zenfa::Document::GradientData& CurrentGradient() const { return current; }
    const QString& CurrentName() const { return currentName; }
    QListWidget* list() const { return gradientList; }
    QLineEdit* nameField() const { return nameEdit; }
    QToolButton* newButton() const { return btnNew; }
    QToolButton* deleteButton() const { return btnDelete; }
    QToolButton* importButton() const { return btnImport; }
    QToolButton* exportButton() const { return btnExport; }

    // Parses a library file. Every gradient kept has 2 or more stops, sorted stably by position,
    // with positions in 0..1 (NaN as 0), opacities in 0..100 and colour parts in 0..255. Returns
    // false with the reader's error text on malformed XML; what was read up to it stays in out.
    static bool ParseLibrary(QIODevice& device, std::vector<FileGradient>& out, QString& error);
    // The library file of the given gradients, in the order given.
    static QByteArray LibraryBytes(const std::map<int, Entry>& entries);

signals:
    void GradientSelected(int id);
    void LibraryChanged();

public slots:
    void Update();
    void OnGradientSelected(int id);
    void OnItemChanged(QListWidgetItem* item);
    void OnNewClicked();
    void OnDeleteClicked();
    void OnNameChanged();
    void OnExportClicked();
    void OnImportClicked();
    void OnEditFinished();
    void Retranslate();
    void ReloadLib();

private:
    void AddGradient(const Zenfa::Document::GradientData& gradient, const QString& name, bool select, int id);
    void ApplyDeleteRule();
    void ClearLibrary();
    void ReadPresets();
    void AddFileGradients(const std::vector<FileGradient>& list, bool builtIn);
    void Save();
    QString newGradientText() const;

    GradientsDelegate* delegate;
    QListWidget* gradientList;
    QLineEdit* nameEdit;
    QToolButton* btnNew;
    QToolButton* btnDelete;
    QToolButton* btnImport;
    QToolButton* btnExport;
    std::map<int, Entry> entries;
    Zenfa::Document::GradientData current;
    QString currentName;
    int nextId = 0;
    unsigned int loadedTimestamp = 0;
    // A store never saved reads timestamp 0, which must still load the presets once.
    bool loaded = false;
    Signaller* signaller;
};

} // namespace Zenfa::GUI
