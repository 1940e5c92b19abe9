/*
 * Shows a list of checkable preset names and passes the checked ones to a subclass, which imports
 * them from a file or exports them to one. The names are fetched in showEvent through the virtual
 * GetNames, so an import asks for its file while the dialog is being shown. Rows, the "Select all"
 * box and the OK button are kept in step by UpdateGlobal and on_ckGlobal_clicked, each of which
 * keeps its own changes from triggering the other. OK collects the checked names, calls Execute
 * and then closes. Import and export share one remembered path, from which the next file dialog
 * takes its folder.
 */
#include "panels/adjustments/PresetsDialog.h"

#include "application/ZenfaApplication.h"
#include "frame/Locations.h"
#include "frame/SettingsXML.h"
#include "panels/adjustments/Presets.h"
#include "platform/Alert.h"
#include "styles/StyleRegistry.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace Zenfa::Document {

namespace {

// Holds the full path of the last file, not its folder; StartFolder cuts the file name off.
const QString kLastPath = QStringLiteral("Filters/LastPresetsPath");

QFrame* plainLine(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

} // namespace

PresetsDialog::FileDialogHook PresetsDialog::openFileHook = [](QWidget* parent, const QString& caption,
                                                               const QString& dir, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
};

PresetsDialog::FileDialogHook PresetsDialog::saveFileHook = [](QWidget* parent, const QString& caption,
                                                               const QString& dir, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
};

// Both kinds of dialog build the same widgets; import only decides which of them are visible and
// how OK is labelled. The hidden boxes keep their initial state, so an export passes replace and
// deleteAllFirst as false, and its Execute ignores both.
PresetsDialog::PresetsDialog(Presets* store, bool import, QWidget* parent)
    : QDialog(parent, Zenfa::Style::dialogWindowFlags()), m_store(store)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PresetsDialog"));
    resize(350, 300);
    setMinimumSize(320, 240);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(1);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QVBoxLayout();
    inner->setObjectName(QStringLiteral("verticalLayout"));
    inner->setSpacing(2);
    inner->setContentsMargins(9, 9, 9, 4);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lsPresets"));
    inner->addWidget(m_list);
    m_global = new QCheckBox(QCoreApplication::translate("PresetsDialog", "Select all"), this);
    m_global->setObjectName(QStringLiteral("ckGlobal"));
    inner->addWidget(m_global);
    QFrame* line2 = plainLine(this, "line_2");
    inner->addWidget(line2);
    m_deleteAll =
        new QCheckBox(QCoreApplication::translate("PresetsDialog", "Delete all before import"), this);
    m_deleteAll->setObjectName(QStringLiteral("chkDeleteAll"));
    inner->addWidget(m_deleteAll);
    m_action = new QGroupBox(
        QCoreApplication::translate("PresetsDialog", "If preset name already used, then"), this);
    m_action->setObjectName(QStringLiteral("grpAction"));
    auto* choice = new QHBoxLayout(m_action);
    choice->setObjectName(QStringLiteral("horizontalLayout_2"));
    choice->setSpacing(2);
    choice->setContentsMargins(6, 2, 2, 2);
    m_rename = new QRadioButton(QCoreApplication::translate("PresetsDialog", "Rename And Add"), m_action);
    m_rename->setObjectName(QStringLiteral("btnRename"));
    m_rename->setChecked(true);
    choice->addWidget(m_rename);
    m_replace = new QRadioButton(QCoreApplication::translate("PresetsDialog", "Replace"), m_action);
    m_replace->setObjectName(QStringLiteral("btnReplace"));
    m_replace->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    choice->addWidget(m_replace);
    inner->addWidget(m_action);
    outer->addLayout(inner);
    outer->addWidget(plainLine(this, "line"));
    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("hboxLayout"));
    buttons->setSpacing(4);
    buttons->setContentsMargins(9, 6, 9, 9);
    buttons->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_ok->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    buttons->addWidget(m_ok);
    m_cancel = new QPushButton(QCoreApplication::translate("PresetsDialog", "Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Return in the list therefore cancels rather than starting an import or export.
    m_cancel->setDefault(true);
    buttons->addWidget(m_cancel);
    outer->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The group is only disabled: the radio button chosen in it is still read and passed on by
    // on_btnOk_clicked.
    connect(m_deleteAll, &QCheckBox::toggled, m_action, &QGroupBox::setDisabled);
    // Binds the on_<object name>_<signal> slots, so the names lsPresets, ckGlobal and btnOk are
    // part of the wiring: renaming one cuts its slot off with no compile error. It has to run
    // after the children exist and are named.
    QMetaObject::connectSlotsByName(this);

    line2->setVisible(import);
    m_deleteAll->setVisible(import);
    m_action->setVisible(import);
    setWindowTitle(QCoreApplication::translate("PresetsDialogUIClass", "User presets"));
    m_ok->setText(import ? QCoreApplication::translate("PresetsDialogUIClass", "Import")
                         : QCoreApplication::translate("PresetsDialogUIClass", "Export"));
    // Stays off until showEvent has filled the list and UpdateGlobal has counted the checked rows.
    m_ok->setEnabled(false);
}

PresetsDialog::~PresetsDialog() = default;

// Fills the list here and not in the constructor, where a call to the pure virtual GetNames could
// not reach the subclass. Every name starts checked.
void PresetsDialog::showEvent(QShowEvent* event)
{
    {
        // Each setCheckState below would otherwise emit itemChanged and recount the half-filled
        // list; one UpdateGlobal after the loop is enough.
        const QSignalBlocker blocker(m_list);
        m_list->clear();
        for (const QString& name : GetNames()) {
            auto* item = new QListWidgetItem(name, m_list);
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            item->setCheckState(Qt::Checked);
        }
    }
    UpdateGlobal();
    QDialog::showEvent(event);
    // An empty list means a cancelled file dialog, a file for another effect, or nothing to
    // export. The rejection waits for the event loop because exec() has not entered its own loop
    // yet while the dialog is being shown, and a reject at this point would have no loop to end.
    if (m_list->count() == 0)
        QTimer::singleShot(0, this, &QDialog::reject);
}

// Derives the box and the OK button from the rows. With 2 of 3 rows checked the box is partial and
// OK is on; with 3 of 3 it is checked; with none, or an empty list, it is unchecked and OK is off.
void PresetsDialog::UpdateGlobal()
{
    int checked = 0;
    for (int i = 0; i < m_list->count(); ++i)
        checked += m_list->item(i)->checkState() == Qt::Checked ? 1 : 0;
    if (checked > 0 && checked < m_list->count()) {
        m_global->setTristate(true);
        m_global->setCheckState(Qt::PartiallyChecked);
        m_ok->setEnabled(true);
    } else {
        // Without this a click on an unchecked box would go to the partial state first.
        m_global->setTristate(false);
        m_global->setCheckState(checked > 0 ? Qt::Checked : Qt::Unchecked);
        m_ok->setEnabled(checked > 0);
    }
}

void PresetsDialog::on_lsPresets_itemChanged(QListWidgetItem*)
{
    UpdateGlobal();
}

// Bound to clicked, which setCheckState does not emit, so UpdateGlobal can set the box without
// coming back here.
void PresetsDialog::on_ckGlobal_clicked()
{
    m_ok->setEnabled(m_global->checkState() != Qt::Unchecked);
    // A click on a partial box gives checked but leaves the third state switched on. The next
    // click gives unchecked, and the one after that partial again, which is turned into checked
    // here.
    if (m_global->checkState() == Qt::PartiallyChecked) {
        m_global->setTristate(false);
        m_global->setCheckState(Qt::Checked);
    }
    // The loop reads the box on each pass. Unblocked, unchecking the first of 3 checked rows would
    // run UpdateGlobal, make the box partial, and hand that state to the remaining rows.
    const QSignalBlocker blocker(m_list);
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(m_global->checkState());
}

void PresetsDialog::on_btnOk_clicked()
{
    QStringList names;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            names << m_list->item(i)->text();
    // Runs while the dialog is still open, as the export uses it as the parent of its save dialog.
    Execute(names, m_replace->isChecked(), m_deleteAll->isChecked());
    accept();
}

// A remembered "/a/b/x.presets" gives "/a/b". With nothing remembered, or an application object of
// another class, it is the writable user presets folder.
QString PresetsDialog::StartFolder()
{
    if (auto* app = qobject_cast<ZenfaApplication*>(QCoreApplication::instance())) {
        const QString last = app->settings(QString()).value(kLastPath).toString();
        if (!last.isEmpty())
            return QFileInfo(last).absolutePath();
    }
    return Locations::writable(Locations::UserPresets);
}

void PresetsDialog::RememberPath(const QString& path)
{
    if (auto* app = qobject_cast<ZenfaApplication*>(QCoreApplication::instance()))
        app->settings(QString()).setValue(kLastPath, path);
}

QString PresetsDialog::Filter()
{
    return QCoreApplication::translate("Presets", "presets") + QStringLiteral(" (*.presets)");
}

ImportPresetsDialog::ImportPresetsDialog(Presets* store, QWidget* parent) : PresetsDialog(store, true, parent)
{
}

// Besides returning the names it sets m_file, which Execute needs to open the same file again. An
// empty result makes showEvent close the dialog.
QStringList ImportPresetsDialog::GetNames()
{
    QStringList names;
    QString chosen = openFileHook(this, QCoreApplication::translate("PresetsDialogUIClass", "Import presets"),
                                  StartFolder(), Filter());
    if (chosen.isEmpty() || !m_store)
        return names;
    chosen.replace(QLatin1Char('\\'), QLatin1Char('/'));
    m_file = chosen;
    RememberPath(chosen);
    SettingsXML file(chosen, true);
    // False means the file has no element for this store, as with presets saved for another kind
    // of panel.
    if (!m_store->ReadNames(&file, names)) {
        Zenfa::Platform::showAlert(Zenfa::Platform::AlertIcon::Critical, Zenfa::makerName(),
                                   QCoreApplication::translate(
                                       "DocumentFilters", "The presets file is designed for another effect"));
        names.clear();
    }
    return names;
}

// m_file is empty until a file has been chosen, and then there is nothing to import.
void ImportPresetsDialog::Execute(const QStringList& names, bool replace, bool deleteAllFirst)
{
    if (!m_store || m_file.isEmpty())
        return;
    SettingsXML file(m_file, true);
    m_store->Import(&file, names, replace, deleteAllFirst);
}

ExportPresetsDialog::ExportPresetsDialog(Presets* store, QWidget* parent)
    : PresetsDialog(store, false, parent)
{
}

QStringList ExportPresetsDialog::GetNames()
{
    QStringList names;
    if (!m_store)
        return names;
    for (const QString& key : m_store->Keys())
        if (!Presets::IsMakerKey(key))
            names << key;
    return names;
}

// The trailing points go before the ending is tested: "x.presets." becomes "x.presets", where the
// other order would give "x.presets..presets". " my.set.. " becomes "my.set.presets", and
// "A.PRESETS" stays as it is.
QString ExportPresetsDialog::CleanPath(const QString& chosen)
{
    QString path = chosen.trimmed();
    while (path.endsWith(QLatin1Char('.')))
        path.chop(1);
    if (!path.toLower().endsWith(QLatin1String(".presets")))
        path += QStringLiteral(".presets");
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

void ExportPresetsDialog::Execute(const QStringList& names, bool, bool)
{
    if (!m_store)
        return;
    QString folder = StartFolder();
    // A folder path normally has no final separator, but a root such as "/" does, and must not get
    // a second one.
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    const QString proposed = QStringLiteral("%1_exported").arg(m_store->Name());
    const QString chosen =
        saveFileHook(this, QCoreApplication::translate("PresetsDialogUIClass", "Export presets"),
                     folder + proposed, Filter());
    if (chosen.isEmpty())
        return;
    const QString path = CleanPath(chosen);
    // Remembers the cleaned path, the one really written, so the next file dialog starts in that
    // folder.
    RememberPath(path);
    SettingsXML file(path, false);
    m_store->Export(&file, names);
    file.sync();
}

} // namespace Zenfa::Document
