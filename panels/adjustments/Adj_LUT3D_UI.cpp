/*
 * Lets the user choose a 3D LUT for an adjustment layer and import, export, delete or edit LUTs.
 * The choice lives in m_edit.params as a name and its loaded table, and the combo box mirrors it,
 * with the full name as item data. The slots change that record, refresh the buttons through
 * UpdateStatus and emit DefferedUpdate, which start connects to OnLayerInvalidate and so to
 * m_edit.Invalidate. A leading dot in a name marks a built-in LUT, which can't be deleted. start
 * builds the form and has to come before the other slots, and accept ends the edit.
 */
#include "panels/adjustments/Adj_LUT3D_UI.h"

#include "document/lut/LUTLibrary.h"
#include "frame/Locations.h"
#include "frame/SignalsBlocker.h"
#include "panels/AdjustmentsGroupBox.h"
#include "panels/adjustments/Adj_LUTedit_UI.h"
#include "platform/Alert.h"
#include "styles/StyleIcons.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryFile>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

namespace Zenfa::Document {

namespace {

QString lutFilter(const QString& patterns)
{
    return QCoreApplication::translate("Adjustment_LUT3D", "3D LUTs") + QStringLiteral(" (%1)").arg(patterns);
}

QString applicationName()
{
    return QCoreApplication::applicationName();
}

QString userLUTFolder()
{
    QString folder = Locations::path(Locations::UserPresets, QStringLiteral("LUTs"));
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return folder;
}

QToolButton* toolButton(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

Adj_LUT3D_UI::Adj_LUT3D_UI(AdjustLayer* layer, QWidget* parent) : BaseAutomationUI(parent), m_edit(layer) {}

Adj_LUT3D_UI::~Adj_LUT3D_UI() = default;

// A widget takes only one layout, so this runs once per panel. The texts come last, from
// retranslate, which needs all the controls to exist.
void Adj_LUT3D_UI::buildForm()
{
    setObjectName(QStringLiteral("Adj_LUT3D_UIClass"));
    resize(265, 108);
    auto* top = new QVBoxLayout(this);
    top->setObjectName(QStringLiteral("verticalLayout_2"));
    top->setSpacing(2);
    top->setContentsMargins(4, 4, 4, 2);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    top->addWidget(label);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(4);
    cbLUTs = new QComboBox(this);
    cbLUTs->setObjectName(QStringLiteral("cbLUTs"));
    cbLUTs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(cbLUTs);
    bnExport = toolButton(this, "bnExport");
    row->addWidget(bnExport);
    bnImport = toolButton(this, "bnImport");
    row->addWidget(bnImport);
    bnDelete = toolButton(this, "bnDelete");
    row->addWidget(bnDelete);
    top->addLayout(row);
    sStatus = new QLabel(this);
    sStatus->setObjectName(QStringLiteral("sStatus"));
    sStatus->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    sStatus->setMinimumHeight(30);
    sStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    sStatus->setWordWrap(true);
    top->addWidget(sStatus);
    boxEditLUT = new QWidget(this);
    boxEditLUT->setObjectName(QStringLiteral("boxEditLUT"));
    auto* edit = new QHBoxLayout(boxEditLUT);
    edit->setObjectName(QStringLiteral("horizontalLayout_2"));
    edit->setSpacing(0);
    edit->setContentsMargins(0, 4, 0, 0);
    edit->addItem(new QSpacerItem(0, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_3"));
    buttons->setSpacing(8);
    btnNewLUT = new QPushButton(boxEditLUT);
    btnNewLUT->setObjectName(QStringLiteral("btnNewLUT"));
    buttons->addWidget(btnNewLUT);
    btnEditLUT = new QPushButton(boxEditLUT);
    btnEditLUT->setObjectName(QStringLiteral("btnEditLUT"));
    buttons->addWidget(btnEditLUT);
    edit->addLayout(buttons);
    edit->addItem(new QSpacerItem(0, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    top->addWidget(boxEditLUT);
    retranslate();
}

void Adj_LUT3D_UI::retranslate()
{
    // The label is null until buildForm has run, so it stands for the whole form here.
    if (!label)
        return;
    label->setText(QCoreApplication::translate("Adj_LUT3D_UIClass", "LUTs"));
    bnExport->setToolTip(QCoreApplication::translate("Adj_LUT3D_UIClass", "Export LUT"));
    bnImport->setToolTip(QCoreApplication::translate("Adj_LUT3D_UIClass", "Import LUT"));
    bnDelete->setToolTip(QCoreApplication::translate("Adj_LUT3D_UIClass", "Delete LUT"));
    btnNewLUT->setText(QCoreApplication::translate("Adj_LUT3D_UIClass", "Create"));
    btnEditLUT->setText(QCoreApplication::translate("Adj_LUT3D_UIClass", "Edit"));
    cbLUTs->setProperty("PlaceholderText", QCoreApplication::translate("LUT", "Choose 3DLUT file"));
}

void Adj_LUT3D_UI::start(WorkSpace* pWS)
{
    m_edit.BeginEdit(pWS);
    buildForm();
    makeAdjustmentsGroupBox(this, Adjustment_LUT3D::kTypeId);
    bnImport->setEnabled(true);
    bnExport->setEnabled(false);
    bnDelete->setEnabled(false);
    Zenfa::Style::setShapeIcon(bnExport, "components/save", "None", QSize());
    Zenfa::Style::setShapeIcon(bnImport, "components/load", "None", QSize());
    Zenfa::Style::setShapeIcon(bnDelete, "components/delete", "None", QSize());
    connect(bnImport, &QToolButton::clicked, this, &Adj_LUT3D_UI::OnImport_clicked);
    connect(bnExport, &QToolButton::clicked, this, &Adj_LUT3D_UI::OnExport_clicked);
    connect(bnDelete, &QToolButton::clicked, this, &Adj_LUT3D_UI::OnBnDelete_clicked);
    cbLUTs->setIconSize(QSize(0, 0));
    cbLUTs->setInsertPolicy(QComboBox::NoInsert);
    cbLUTs->setCompleter(nullptr);
    cbLUTs->setProperty("PlaceholderText", QCoreApplication::translate("LUT", "Choose 3DLUT file"));
    FillLUTList();
    connect(cbLUTs, QOverload<int>::of(&QComboBox::activated), this, &Adj_LUT3D_UI::OnCbLUTs_activated);
    boxEditLUT->hide();
    // The layer's own parameters are copied before SelectCurrentLUT, which reads the name to
    // select and loads the table into the same record.
    if (const Adjustment_LUT3D* own = m_edit.LayerAdjustment())
        m_edit.params = own->Params;
    // The unique connection keeps one signal from causing more than one Invalidate.
    connect(this, &Adj_LUT3D_UI::DefferedUpdate, this, &Adj_LUT3D_UI::OnLayerInvalidate,
            Qt::UniqueConnection);
    SelectCurrentLUT();
    // Kept for the LUT editor, which runEditor hands this image to.
    if (pWS)
        m_preview = DataStorage::PixelPlane(pWS->GetMergedImage(2));
}

void Adj_LUT3D_UI::FillLUTList()
{
    // Refilling moves the current index, so signals are blocked. The selection is lost here, and
    // the callers set it again afterwards.
    const Zenfa::SignalsBlocker blocker(cbLUTs);
    cbLUTs->clear();
    cLUTLibrary* library = LUTDialogs::library();
    if (!library)
        return;
    // A separator is added only once a user LUT follows built-in ones, so the list does not end in
    // one. The names ".A", ".B" and "C" give A, B, a separator and C.
    bool separatorPending = false;
    for (const cLUTLibrary::Entry& entry : library->Entries()) {
        const QString& name = entry.first;
        const bool builtIn = name.startsWith(QLatin1Char('.'));
        if (builtIn) {
            separatorPending = true;
        } else if (separatorPending) {
            cbLUTs->insertSeparator(cbLUTs->count());
            separatorPending = false;
        }
        // The text drops the dot but the data keeps it, since lookups and the built-in test use
        // the full name.
        cbLUTs->addItem(builtIn ? name.mid(1) : name, name);
    }
}

// Brings the combo box and the loaded table in line with the record's name. An empty or unlisted
// name gives index -1, no selection. The status comes last because it depends on the table that
// Load may have set.
void Adj_LUT3D_UI::SelectCurrentLUT()
{
    Adjustment_LUT3D::sParams& record = m_edit.params;
    const int index = record.Name.isEmpty() ? -1
                                            : cbLUTs->findData(record.Name, Qt::UserRole,
                                                               Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index != cbLUTs->currentIndex()) {
        const Zenfa::SignalsBlocker blocker(cbLUTs);
        cbLUTs->setCurrentIndex(index);
    }
    if (cLUTLibrary* library = LUTDialogs::library())
        library->Load(record);
    UpdateStatus();
}

// Used after the library's contents change. If the record's name is no longer listed, the whole
// record is cleared, so that no table stays behind without a list entry. It emits no update
// itself; OnImport_clicked does that afterwards.
void Adj_LUT3D_UI::RefreshLUTList()
{
    FillLUTList();
    const QString& name = m_edit.params.Name;
    if (name.isEmpty() ||
        cbLUTs->findData(name, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        m_edit.params = Adjustment_LUT3D::sParams();
        {
            const Zenfa::SignalsBlocker blocker(cbLUTs);
            cbLUTs->setCurrentIndex(-1);
        }
        UpdateStatus();
        return;
    }
    SelectCurrentLUT();
}

void Adj_LUT3D_UI::UpdateStatus()
{
    const Adjustment_LUT3D::sParams& record = m_edit.params;
    // Export and edit need a loaded table; delete also needs a user LUT, one without the leading
    // dot.
    const bool loaded = record.Lut != nullptr;
    bnExport->setEnabled(loaded);
    btnEditLUT->setEnabled(loaded);
    bnDelete->setEnabled(loaded && !record.Name.startsWith(QLatin1Char('.')));
    if (!loaded)
        sStatus->setText(QCoreApplication::translate("DocumentFilters", "Empty LUT"));
    else
        sStatus->setText(record.Lut->ErrorText);
    sStatus->hide();
}

void Adj_LUT3D_UI::OnCbLUTs_activated(int index)
{
    const QString chosen = index < 0 ? QString() : cbLUTs->itemData(index).toString();
    Adjustment_LUT3D::sParams& record = m_edit.params;
    // Picking the current LUT again changes nothing, so it causes neither a load nor an update.
    if (chosen == record.Name)
        return;
    record.Name = chosen;
    // Dropped before loading, so that the former LUT's table can't remain under the new name if
    // the load gives none.
    record.Lut.reset();
    if (cLUTLibrary* library = LUTDialogs::library())
        library->Load(record);
    UpdateStatus();
    emit DefferedUpdate();
}

// Sets the flag on the nearest popup dialog above this panel, and does nothing if there is none.
// The invalid QVariant removes the dynamic property rather than storing false. The flag is not
// counted: one call with false clears it, so each caller has to do that on every way out.
void Adj_LUT3D_UI::setIgnoreAll(bool on)
{
    for (QObject* p = parent(); p; p = p->parent())
        if (p->inherits("Zenfa::GUI::PopupDialog")) {
            p->setProperty("IgnoreAll", on ? QVariant(true) : QVariant());
            return;
        }
}

// Copies through a temporary file in the target's own folder, as a rename works only within one
// file system. On each early return the temporary file is removed by its destructor, and the
// target keeps its old contents.
bool Adj_LUT3D_UI::copyInto(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QTemporaryFile out(QFileInfo(target).absolutePath() + QStringLiteral("/.import-XXXXXX.tmp"));
    if (!out.open())
        return false;
    QByteArray chunk;
    while (!(chunk = in.read(1 << 16)).isEmpty())
        if (out.write(chunk) != chunk.size())
            return false;
    // An empty read means either the end of the file or an error, so the error state decides
    // which. The flush brings out write errors before the target is touched.
    if (in.error() != QFileDevice::NoError || !out.flush())
        return false;
    out.close();
    // The rename replaces the old file in one step: it stays whole until the new one is complete.
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target).constData()) !=
        0)
        return false;
    // After the rename the temporary name no longer belongs to this object, so it must not try to
    // remove it.
    out.setAutoRemove(false);
    return true;
}

void Adj_LUT3D_UI::OnImport_clicked()
{
    setIgnoreAll(true);
    const QStringList files =
        LUTDialogs::openFiles(this, QCoreApplication::translate("DocumentFilters", "Import LUT"),
                              LUTDialogs::startFolder(), lutFilter(QStringLiteral("*.cube *.3dl")));
    // Only the first file's path is remembered. A cancelled dialog gives an empty list, and the
    // loop below then does nothing.
    if (!files.isEmpty()) {
        QString first = files.front();
        first.replace(QLatin1Char('\\'), QLatin1Char('/'));
        LUTDialogs::rememberPath(first);
    }
    cLUTLibrary* library = LUTDialogs::library();
    bool copied = false;
    for (const QString& file : files) {
        QString target = userLUTFolder() + QLatin1Char('/') + QFileInfo(file).fileName();
        target.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QFileInfo targetInfo(target);
        // A file picked from the user's own folder is its own target: it is only registered.
        const bool itself =
            targetInfo.exists() && QFileInfo(file).canonicalFilePath() == targetInfo.canonicalFilePath();
        if (!itself) {
            if (targetInfo.exists()) {
                const int answer = LUTDialogs::alert(
                    Platform::AlertIcon::Warning, applicationName(),
                    QCoreApplication::translate("DocumentFilters", "3D LUT \"%1\"\nalready exist, override ?")
                        .arg(target),
                    {QStringLiteral("Yes"), QStringLiteral("No")}, 1);
                // Only the first button, Yes, has index 0; any other answer skips this file and
                // goes on with the next.
                if (answer != 0)
                    continue;
            } else if (!QDir(targetInfo.absolutePath()).exists()) {
                ensurePath(targetInfo.absolutePath());
            }
            if (!copyInto(file, target)) {
                LUTDialogs::alert(
                    Platform::AlertIcon::Critical, applicationName(),
                    QCoreApplication::translate("DocumentFilters", "Error copy the LUT file to:\n\"%1\"")
                        .arg(targetInfo.absolutePath()));
                setIgnoreAll(false);
                return;
            }
        }
        const QString name = targetInfo.fileName();
        // The first file taken in becomes the selection: importing a.cube and b.cube selects
        // a.cube. Its table is dropped because a file of the same name may just have been
        // replaced.
        if (!copied) {
            m_edit.params.Name = name;
            m_edit.params.Lut.reset();
        }
        copied = true;
        // Has to come before RefreshLUTList, which clears the record when its name is missing from
        // the library's entries.
        if (library)
            library->Add(name);
    }
    if (copied) {
        RefreshLUTList();
        emit DefferedUpdate();
    }
    setIgnoreAll(false);
}

void Adj_LUT3D_UI::OnExport_clicked()
{
    setIgnoreAll(true);
    const QString source = cLUTLibrary::PathOf(m_edit.params.Name);
    if (source.isEmpty() || !QFile::exists(source)) {
        setIgnoreAll(false);
        return;
    }
    // The export keeps the source's format, so its extension sets both the filter and the ending
    // of the new name. A typed "my" becomes "my.cube" for a .cube source, while "my.CUBE" stays as
    // it is.
    const QString extension = QLatin1Char('.') + QFileInfo(source).suffix();
    QString path = LUTDialogs::saveFile(this, QCoreApplication::translate("DocumentFilters", "Export LUT"),
                                        LUTDialogs::startFolder() + QFileInfo(source).fileName(),
                                        lutFilter(QLatin1Char('*') + extension));
    if (!path.isEmpty()) {
        if (!path.endsWith(extension, Qt::CaseInsensitive))
            path += extension;
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        LUTDialogs::rememberPath(path);
        if (!QFile::copy(source, path))
            LUTDialogs::alert(
                Platform::AlertIcon::Critical, applicationName(),
                QCoreApplication::translate("DocumentFilters", "Error copy the LUT file to:\n\"%1\"")
                    .arg(path));
    }
    setIgnoreAll(false);
}

void Adj_LUT3D_UI::OnBnDelete_clicked()
{
    Adjustment_LUT3D::sParams& record = m_edit.params;
    // Nothing chosen or a built-in LUT: there is nothing to delete, so the button is only switched
    // off.
    if (record.Name.isEmpty() || record.Name.startsWith(QLatin1Char('.'))) {
        bnDelete->setEnabled(false);
        return;
    }
    {
        const Zenfa::SignalsBlocker blocker(cbLUTs);
        const int current = cbLUTs->currentIndex();
        if (current >= 0) {
            // Removing the last user LUT would leave the separator at the end. In A, separator, C,
            // removing index 2 makes index 1 the last; its text is empty, as a separator's is, so
            // it goes too.
            const bool wasLast = current == cbLUTs->count() - 1;
            cbLUTs->removeItem(current);
            const int last = cbLUTs->count() - 1;
            if (wasLast && last >= 0 && cbLUTs->itemText(last).isEmpty())
                cbLUTs->removeItem(last);
        }
        // Removing the current item makes Qt select a neighbour, which would not match the cleared
        // record.
        cbLUTs->setCurrentIndex(-1);
    }
    // Uses the record's name, so it has to run before the record is cleared.
    if (cLUTLibrary* library = LUTDialogs::library())
        library->Remove(record.Name);
    record = Adjustment_LUT3D::sParams();
    UpdateStatus();
    emit DefferedUpdate();
}

// Runs the editor as a modal dialog that gets a pointer to m_edit.params and the preview image.
// Mode 0 edits the current LUT and mode 1 makes a new one.
void Adj_LUT3D_UI::runEditor(int mode)
{
    setIgnoreAll(true);
    auto* editor = new Adj_LUTedit_UI(mode, this);
    editor->Init(&m_edit.params, m_preview);
    // Passes the editor's updates on while it is open, so changes reach the layer before the
    // dialog closes.
    connect(editor, &Adj_LUTedit_UI::DefferedUpdate, this, &Adj_LUT3D_UI::DefferedUpdate);
    const int result = editor->exec();
    disconnect(editor, nullptr, this, nullptr);
    delete editor;
    setIgnoreAll(false);
    // An accepted new LUT may have changed the library, so the list is refilled; editing an
    // existing one leaves the list alone.
    if (mode == 1 && result == QDialog::Accepted)
        RefreshLUTList();
}

void Adj_LUT3D_UI::On_btnEditLUT_clicked()
{
    if (m_edit.params.Name.isEmpty()) {
        btnEditLUT->setEnabled(false);
        return;
    }
    runEditor(0);
}

void Adj_LUT3D_UI::On_btnNewLUT_clicked()
{
    runEditor(1);
}

void Adj_LUT3D_UI::OnLayerInvalidate()
{
    m_edit.Invalidate();
}

void Adj_LUT3D_UI::accept(bool ok)
{
    // The edit ends once: without a workspace, or after an earlier accept, there is nothing left
    // to finish.
    if (!m_edit.workspace || m_edit.finished)
        return;
    const Adjustment_LUT3D* before = m_edit.LayerAdjustment();
    // The cast keeps a null pointer null, so the test below also covers an edit that has made no
    // adjustment.
    const auto* edited = static_cast<const Adjustment_LUT3D*>(m_edit.edited.get());
    // Same name and counter, yet other tables (the LUT's file was stored again): a change all
    // the same, which one undo step can take back.
    if (ok && before && edited && before->IsEqual(*edited) && before->Params.Lut && edited->Params.Lut &&
        before->Params.Lut != edited->Params.Lut) {
        // Set before the commit and the command, so that a call to accept made while they run
        // returns at once.
        m_edit.finished = true;
        m_edit.workspace->CommitTransaction();
        SendCommand(edited, "SetAdjustLayerParams", m_edit.workspace);
        return;
    }
    // Takes the remaining cases: a cancel, and an accept whose change is not just a different
    // table under equal parameters.
    m_edit.Accept(ok, this);
}

} // namespace Zenfa::Document
