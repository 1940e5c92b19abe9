/*
 * Keeps a list of named gradients under integer ids, shows them in a list widget and stores them
 * in the settings or in XML library files. Negative ids mark entries the user cannot delete or
 * rename in place and that are left out of the settings; ids from zero up belong to the user. A
 * change by the user updates entries and the list, then saves, then emits LibraryChanged and the
 * shared notify signal, which makes the panels call ReloadLib. A timestamp in the settings tells
 * each panel whether it already holds the stored state. current holds the gradient that the next
 * new entry will receive, and currentName the name being edited.
 */
#include "widgets/GradientLibrary.h"

#include "application/ZenfaApplication.h"
#include "frame/Locations.h"
#include "frame/SettingsGroup.h"
#include "platform/Alert.h"
#include "styles/StyleIcons.h"
#include "widgets/GradientsDelegate.h"
#include "widgets/Signaller.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRegExp>
#include <QSaveFile>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Zenfa::GUI {

using Zenfa::DataStorage::ColorExchange;
using Zenfa::Document::GradientData;
using Zenfa::Document::GradientPoint;

namespace {

// Passed as an id, it asks AddGradient for the next free one; in Update it stands for no current
// item.
constexpr int kNewId = -1001;

// Gives the free functions here and the dialogs a tr() with the translation context "Gradient",
// separate from the class's own.
struct GradientText {
    Q_DECLARE_TR_FUNCTIONS(Gradient)
};

QString libraryFilter()
{
    return GradientText::tr("Gradients Library Files") + QStringLiteral(" (*.gradlib)");
}

void alertCritical(const QString& text)
{
    Zenfa::Platform::showAlert(Zenfa::Platform::AlertIcon::Critical, GradientText::tr("Gradients Library"),
                               text);
}

float clampedPosition(float v)
{
    // NaN passes through std::clamp unchanged, because every comparison with it is false, so it is
    // handled first.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

// Clamping happens in 64 bits before the narrowing, so an opacity of 5000000000 becomes 100
// instead of wrapping to some other number.
int clampedInt(qint64 v, int low, int high)
{
    return int(std::clamp<qint64>(v, low, high));
}

QString lastLibraryFile()
{
    ZenfaApplication* app = zenfaApp();
    return app ? app->settings(QStringLiteral("Gradient"))
                     .value(QStringLiteral("lastGradientsLibraryFile"))
                     .toString()
               : QString();
}

void setLastLibraryFile(const QString& fileName)
{
    if (ZenfaApplication* app = zenfaApp())
        app->settings(QStringLiteral("Gradient"))
            .setValue(QStringLiteral("lastGradientsLibraryFile"), fileName);
}

// Positions are compared with a tolerance because library files hold only six significant digits:
// a third is written as 0.333333 and differs by about 0.0000003 when read back. The negated
// comparison makes a NaN position count as different.
bool sameGradient(const GradientData& a, const GradientData& b)
{
    if (a.Points.size() != b.Points.size() || a.Smooth != b.Smooth)
        return false;
    for (size_t i = 0; i < a.Points.size(); ++i) {
        const GradientPoint& p = a.Points[i];
        const GradientPoint& q = b.Points[i];
        if (!(std::fabs(p.Position - q.Position) <= 0.000001f) || p.ColorEnabled != q.ColorEnabled ||
            p.OpacityEnabled != q.OpacityEnabled || p.Opacity != q.Opacity || !(p.Color == q.Color))
            return false;
    }
    return true;
}

} // namespace

// The dialogs are called through static hooks, so they can be replaced as a whole, for example to
// run without a user. An empty file name means cancelled.
GradientLibrary::FileDialogHook GradientLibrary::saveFileHook =
    [](QWidget* parent, const QString& title, const QString& dir, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, title, dir, filter);
    };

GradientLibrary::FileDialogHook GradientLibrary::openFileHook =
    [](QWidget* parent, const QString& title, const QString& dir, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, title, dir, filter);
    };

// Only a result of 0 from the alert counts as yes; any other result leaves things as they are.
GradientLibrary::QuestionHook GradientLibrary::questionHook = [](QWidget*, const QString& title,
                                                                 const QString& text) {
    return Zenfa::Platform::showAlert(Zenfa::Platform::AlertIcon::Warning, title, text,
                                      Zenfa::Platform::yesNoButtons(), 1) == 0;
};

GradientLibrary::GradientLibrary(QWidget* parent)
    : QWidget(parent), delegate(new GradientsDelegate(this)), gradientList(new QListWidget(this)),
      nameEdit(new QLineEdit(this)), btnNew(new QToolButton(this)), btnDelete(new QToolButton(this)),
      btnImport(new QToolButton(this)), btnExport(new QToolButton(this)), signaller(Signaller::acquire())
{
    setObjectName(QStringLiteral("GradientLibrary"));
    resize(642, 428);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(2);
    verticalLayout->setContentsMargins(0, 2, 0, 2);
    gradientList->setSelectionMode(QAbstractItemView::SingleSelection);
    gradientList->setItemDelegate(delegate);
    Zenfa::Style::setShape(gradientList->verticalScrollBar(), "ScrollMini");
    verticalLayout->addWidget(gradientList);
    verticalLayout->addWidget(nameEdit);
    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setSpacing(5);
    horizontalLayout->addWidget(btnNew);
    horizontalLayout->addWidget(btnDelete);
    horizontalLayout->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout->addWidget(btnImport);
    horizontalLayout->addWidget(btnExport);
    verticalLayout->addLayout(horizontalLayout);
    Zenfa::Style::setShapeIcon(btnNew, "components/add", "None", QSize(-1, -1));
    Zenfa::Style::setShapeIcon(btnDelete, "components/delete", "None", QSize(-1, -1));
    Zenfa::Style::setShapeIcon(btnImport, "components/load", "None", QSize(-1, -1));
    Zenfa::Style::setShapeIcon(btnExport, "components/save", "None", QSize(-1, -1));

    currentName = newGradientText();
    // Listens to clicks and not to changes of the current item, so selecting a row from code does
    // not emit GradientSelected.
    connect(gradientList, &QListWidget::itemClicked, this, &GradientLibrary::OnItemChanged);
    connect(nameEdit, &QLineEdit::textChanged, this, &GradientLibrary::OnEditFinished);
    connect(nameEdit, &QLineEdit::returnPressed, this, &GradientLibrary::OnNameChanged);
    connect(btnNew, &QToolButton::clicked, this, &GradientLibrary::OnNewClicked);
    connect(btnDelete, &QToolButton::clicked, this, &GradientLibrary::OnDeleteClicked);
    connect(btnImport, &QToolButton::clicked, this, &GradientLibrary::OnImportClicked);
    connect(btnExport, &QToolButton::clicked, this, &GradientLibrary::OnExportClicked);
    if (ZenfaApplication* app = zenfaApp())
        connect(app, &ZenfaApplication::languageChanged, this, &GradientLibrary::Retranslate);
    // The panel hears its own notifications too; the timestamp check in ReadStore makes those
    // harmless.
    connect(signaller, &Signaller::notify, this, &GradientLibrary::ReloadLib);
    Retranslate();
    ApplyDeleteRule();
}

GradientLibrary::~GradientLibrary()
{
    // Disconnected before the release, because the signaller must not be touched once this panel
    // has given up its share of it.
    disconnect(signaller, nullptr, this, nullptr);
    Signaller::release();
}

QString GradientLibrary::newGradientText() const
{
    return GradientText::tr("New Gradient");
}

// The pointer leads into the map, so it holds only until the entry is erased or the library is
// cleared, which a reload may do. Unknown ids give null.
const GradientData* GradientLibrary::GradientOf(int id) const
{
    const auto found = entries.find(id);
    return found == entries.end() ? nullptr : &found->second.gradient;
}

void GradientLibrary::Retranslate()
{
    setWindowTitle(QCoreApplication::translate("GradientLibrary", "Form"));
    btnNew->setToolTip(QCoreApplication::translate("GradientLibrary", "New Gradient"));
    btnDelete->setToolTip(QCoreApplication::translate("GradientLibrary", "Delete Gradient"));
    btnImport->setToolTip(QCoreApplication::translate("GradientLibrary", "Import Library"));
    btnExport->setToolTip(QCoreApplication::translate("GradientLibrary", "Export Library"));
}

void GradientLibrary::ApplyDeleteRule()
{
    const QListWidgetItem* item = gradientList->currentItem();
    btnDelete->setEnabled(!entries.empty() && item && item->data(Qt::UserRole).toInt() >= 0);
}

// Appends a row and records its entry; the row carries the id, which links the two. An empty name
// asks for one derived from the name being edited. Nothing is saved or announced here, since bulk
// loading uses this method as well.
void GradientLibrary::AddGradient(const GradientData& gradient, const QString& name, bool select, int id)
{
    auto* item = new QListWidgetItem(gradientList);
    bool remembered = false;
    QString rememberedName;
    if (const QListWidgetItem* at = gradientList->currentItem()) {
        const auto found = entries.find(at->data(Qt::UserRole).toInt());
        if (found != entries.end()) {
            remembered = true;
            rememberedName = found->second.name;
        }
    }
    // A given user id pushes the counter past itself: after loading id 7 the next new gradient
    // gets 8. Negative ids leave the counter alone. The loaders reject INT_MAX, so id + 1 cannot
    // overflow.
    if (id == kNewId)
        id = nextId++;
    else if (id >= 0)
        nextId = std::max(nextId, id + 1);
    item->setData(Qt::UserRole, id);

    QString chosen = name;
    if (chosen.isEmpty()) {
        chosen = currentName;
        // A number is added only when the name still equals that of the current entry; a name the
        // user has just typed is taken as it is. "Sky" leads to "Sky (1)", and that to "Sky (2)".
        if (remembered && rememberedName == currentName) {
            QRegExp counter(QStringLiteral("\\((\\d+)\\)$"));
            const int at = counter.indexIn(chosen);
            if (at >= 0) {
                bool ok = false;
                const qulonglong n = counter.cap(1).toULongLong(&ok);
                // A counter with too many digits for 64 bits cannot be increased, so a digit 1 is
                // appended to it instead.
                const QString next = ok ? QString::number(n + 1) : counter.cap(1) + QStringLiteral("1");
                chosen = chosen.left(at) + QStringLiteral("(") + next + QStringLiteral(")");
            } else {
                chosen += QStringLiteral(" (1)");
            }
        }
    }
    item->setData(Qt::ToolTipRole, chosen);
    entries[id] = Entry{chosen, gradient};
    if (select) {
        gradientList->setCurrentItem(item);
        // currentName is set before the text field, so the textChanged handler finds them equal
        // and has nothing to copy.
        currentName = chosen;
        nameEdit->setText(chosen);
        ApplyDeleteRule();
    }
}

// Empties rows and entries together and restarts the ids at 0; the ids loaded afterwards raise the
// counter again. The name being edited and the gradient in current are left for the caller to deal
// with.
void GradientLibrary::ClearLibrary()
{
    const bool was = gradientList->blockSignals(true);
    gradientList->clear();
    gradientList->blockSignals(was);
    entries.clear();
    nextId = 0;
}

void GradientLibrary::AddFileGradients(const std::vector<FileGradient>& list, bool builtIn)
{
    for (const FileGradient& g : list) {
        // Built-in entries are moved down by 1000, so a preset with id 5 becomes -995 and counts
        // as protected. The 64-bit type lets the range check below see the true result before the
        // cast to int.
        std::int64_t id = g.id;
        if (builtIn)
            id -= 1000;
        // Ids live in an int, and a user id must leave room for the next one.
        if (id < INT_MIN || id >= INT_MAX)
            continue;
        AddGradient(g.gradient, g.name, false, int(id));
    }
}

void GradientLibrary::ReadPresets()
{
    QFile file(Zenfa::Locations::path(Zenfa::Locations::ZenfaPresets, QStringLiteral("gradient.presets")));
    // Without a readable presets file the library simply has no built-in entries.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    std::vector<FileGradient> list;
    QString error;
    // The presets file is read as far as it is well-formed, silently.
    ParseLibrary(file, list, error);
    AddFileGradients(list, true);
}

// Reads gradients in one pass and appends them to out. Malformed XML gives false and a message,
// but gradients completed before the error remain in out: ReadPresets uses them, while an import
// discards them. Numbers that cannot be parsed count as 0, and values out of range are clamped.
bool GradientLibrary::ParseLibrary(QIODevice& device, std::vector<FileGradient>& out, QString& error)
{
    QXmlStreamReader reader(&device);
    bool inGradient = false;
    FileGradient building;
    std::vector<GradientPoint> stops;
    // Closes the gradient being built and keeps it only if it has at least two stops. The sort is
    // stable, so two stops at the same position, which make a hard edge, keep their order from the
    // file.
    auto finish = [&] {
        if (stops.size() >= 2) {
            std::stable_sort(stops.begin(), stops.end(), [](const GradientPoint& a, const GradientPoint& b) {
                return a.Position < b.Position;
            });
            building.gradient.Points = stops;
            out.push_back(building);
        }
        stops.clear();
        inGradient = false;
    };
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            break;
        // A new gradient that starts inside an open one closes that one first, so their stops
        // cannot mix.
        if (reader.isStartElement() && reader.name() == QLatin1String("Gradient")) {
            if (inGradient)
                finish();
            const QXmlStreamAttributes a = reader.attributes();
            building = FileGradient();
            building.name = a.value(QLatin1String("Name")).toString();
            building.id = a.value(QLatin1String("Id")).toLongLong();
            // Read as a double so that a fraction is accepted: "50.5" becomes 50. A missing
            // attribute reads as 0, while NaN becomes 100.
            const double smooth = a.value(QLatin1String("Smooth")).toDouble();
            building.gradient.Smooth = std::isnan(smooth) ? 100 : int(std::clamp(smooth, 0.0, 100.0));
            inGradient = true;
        } else if (inGradient && reader.isStartElement() && reader.name() == QLatin1String("Point")) {
            const QXmlStreamAttributes a = reader.attributes();
            GradientPoint p;
            p.Position = clampedPosition(a.value(QLatin1String("Position")).toFloat());
            p.ColorEnabled = a.value(QLatin1String("ColorEnabled")).toInt() != 0 ? 1 : 0;
            p.OpacityEnabled = a.value(QLatin1String("OpacityEnabled")).toInt() != 0 ? 1 : 0;
            p.Opacity = clampedInt(a.value(QLatin1String("Opacity")).toLongLong(), 0, 100);
            const QStringList parts =
                a.value(QLatin1String("Color")).toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
            // Missing channels stay 0 and large ones are clamped, so "300;20" gives 255, 20, 0.
            int rgb[3] = {0, 0, 0};
            for (int k = 0; k < 3 && k < parts.size(); ++k)
                rgb[k] = clampedInt(parts[k].toLongLong(), 0, 255);
            p.Color = ColorExchange(QColor(rgb[0], rgb[1], rgb[2], 255));
            stops.push_back(p);
        } else if (inGradient && reader.isEndElement() && reader.name() == QLatin1String("Gradient")) {
            finish();
        }
    }
    if (reader.hasError()) {
        error = reader.errorString();
        return false;
    }
    if (inGradient)
        finish();
    return true;
}

// Writes the form that ParseLibrary reads, in ascending order of id, with built-in entries
// included under their negative ids. Colours are reduced to 8-bit RGB, and positions to six
// significant digits.
QByteArray GradientLibrary::LibraryBytes(const std::map<int, Entry>& list)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("GradientLibrary"));
    for (const auto& [id, entry] : list) {
        writer.writeStartElement(QStringLiteral("Gradient"));
        writer.writeAttribute(QStringLiteral("Name"), entry.name);
        writer.writeAttribute(QStringLiteral("Id"), QString::number(id));
        writer.writeAttribute(QStringLiteral("Smooth"), QString::number(entry.gradient.Smooth));
        for (const GradientPoint& p : entry.gradient.Points) {
            const QColor c = p.Color.toQColor();
            writer.writeEmptyElement(QStringLiteral("Point"));
            writer.writeAttribute(QStringLiteral("Position"), QString::number(double(p.Position), 'g', 6));
            writer.writeAttribute(QStringLiteral("ColorEnabled"),
                                  p.ColorEnabled ? QStringLiteral("1") : QStringLiteral("0"));
            writer.writeAttribute(QStringLiteral("OpacityEnabled"),
                                  p.OpacityEnabled ? QStringLiteral("1") : QStringLiteral("0"));
            writer.writeAttribute(QStringLiteral("Opacity"), QString::number(p.Opacity));
            writer.writeAttribute(QStringLiteral("Color"),
                                  QStringLiteral("%1;%2;%3").arg(c.red()).arg(c.green()).arg(c.blue()));
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return bytes;
}

void GradientLibrary::WriteStore(Zenfa::SettingsGroupRW& group)
{
    Zenfa::SettingsGroupRW library(group, QStringLiteral("GradientLibrary"));
    // The old stamp is read before the removal below, since the new one must exceed it.
    const unsigned int stored = library.value(QStringLiteral("Timestamp"), 0u).toUInt();
    library.remove(QString());
    // Saves within one second still move the stamp, so that other panels reload them.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    unsigned int stamp = (now < 0 || now > qint64(UINT_MAX)) ? 0u : unsigned(now);
    // With 1000 stored and a clock that also says 1000, or an earlier time, the new stamp is 1001.
    // The largest value is left out because adding 1 would wrap to 0.
    if (stored != UINT_MAX)
        stamp = std::max(stamp, stored + 1);
    // Noting the stamp as loaded makes this panel's own notify return early in ReadStore, so its
    // list and selection are not rebuilt after each save.
    loadedTimestamp = stamp;
    loaded = true;
    library.setValue(QStringLiteral("Timestamp"), stamp);
    // Negative ids are skipped because ReadStore takes the presets from their own file each time
    // it rebuilds the library.
    for (const auto& [id, entry] : entries) {
        if (id < 0)
            continue;
        // The id is padded to five digits, so 42 becomes Item_00042; longer ids simply take more
        // digits.
        Zenfa::SettingsGroupRW item(library, QStringLiteral("Item_%1").arg(id, 5, 10, QLatin1Char('0')));
        item.setValue(QStringLiteral("Name"), entry.name);
        entry.gradient.Save(item);
    }
}

void GradientLibrary::ReadStore(const Zenfa::SettingsGroupRO& group)
{
    const Zenfa::SettingsGroupRO library(group, QStringLiteral("GradientLibrary"));
    const unsigned int stamp = library.value(QStringLiteral("Timestamp"), 0u).toUInt();
    // An unchanged stamp means the list is current. The loaded flag lets the first read through
    // even when no stamp is stored and both values are 0.
    if (loaded && stamp == loadedTimestamp)
        return;
    loaded = true;
    loadedTimestamp = stamp;
    ClearLibrary();
    ReadPresets();
    // One matcher for every entry: a fresh one sets up its match state again for each.
    QRegExp match(QStringLiteral("Item_(\\d+)$"));
    for (const QString& child : library.childGroups()) {
        if (match.indexIn(child) < 0)
            continue;
        bool ok = false;
        const qulonglong id = match.cap(1).toULongLong(&ok);
        // Group names come from the settings and may hold any number. Those that do not fit,
        // including INT_MAX, are passed over, as AddGradient needs room for the next id.
        if (!ok || id >= qulonglong(INT_MAX))
            continue;
        const Zenfa::SettingsGroupRO item(library, child);
        GradientData g;
        g.Load(item);
        const QString name = item.value(QStringLiteral("Name")).toString();
        AddGradient(g, name, false, int(id));
    }
}

// Without an application object nothing is stored, and the change lives only in this panel.
void GradientLibrary::Save()
{
    if (ZenfaApplication* app = zenfaApp()) {
        Zenfa::SettingsGroupRW group = app->settings(QStringLiteral("Gradient"));
        WriteStore(group);
    }
}

void GradientLibrary::ReloadLib()
{
    if (ZenfaApplication* app = zenfaApp())
        ReadStore(app->settings(QStringLiteral("Gradient")));
}

// Reloads and then restores the selection by id, because a reload deletes the list items and a
// kept pointer would dangle. If the entry is gone, OnGradientSelected finds no row and changes
// nothing.
void GradientLibrary::Update()
{
    const QListWidgetItem* item = gradientList->currentItem();
    const int remembered = item ? item->data(Qt::UserRole).toInt() : kNewId;
    ReloadLib();
    if (remembered == kNewId) {
        currentName = newGradientText();
        nameEdit->setText(currentName);
    } else {
        OnGradientSelected(remembered);
    }
}

void GradientLibrary::OnGradientSelected(int id)
{
    for (int row = 0; row < gradientList->count(); ++row) {
        QListWidgetItem* item = gradientList->item(row);
        if (item->data(Qt::UserRole).toInt() != id)
            continue;
        // Blocked so that listeners to the list do not take a selection made from code for one
        // made by the user.
        const bool was = gradientList->blockSignals(true);
        gradientList->setCurrentItem(item);
        gradientList->blockSignals(was);
        const auto found = entries.find(id);
        currentName = found != entries.end() ? found->second.name : item->data(Qt::ToolTipRole).toString();
        nameEdit->setText(currentName);
        ApplyDeleteRule();
        return;
    }
}

// Handles a click on a row. The gradient is copied into current before GradientSelected goes out,
// so a following New or a renamed preset starts from what was clicked.
void GradientLibrary::OnItemChanged(QListWidgetItem* item)
{
    if (item) {
        const int id = item->data(Qt::UserRole).toInt();
        const auto found = entries.find(id);
        if (found != entries.end()) {
            currentName = found->second.name;
            current = found->second.gradient;
        }
        emit GradientSelected(id);
    } else {
        currentName = newGradientText();
    }
    nameEdit->setText(currentName);
    ApplyDeleteRule();
}

// Takes the gradient edited elsewhere as the source for new entries and selects the entry equal to
// it, if there is one. The map is walked in ascending order of id, so a preset is found before a
// user's copy of it.
void GradientLibrary::SetGradient(const GradientData& gradient)
{
    current = gradient;
    for (const auto& [id, entry] : entries) {
        if (sameGradient(entry.gradient, gradient)) {
            OnGradientSelected(id);
            return;
        }
    }
    currentName = newGradientText();
    // No entry matches, so both the selection and the current item are dropped; otherwise pressing
    // Return in the name field would rename the entry selected before.
    gradientList->selectionModel()->reset();
    gradientList->setCurrentItem(nullptr);
    nameEdit->setText(currentName);
    ApplyDeleteRule();
}

// Runs on each change of the text, not only at its end. It just follows the typed name; the entry
// itself is renamed when OnNameChanged handles Return.
void GradientLibrary::OnEditFinished()
{
    if (nameEdit->text() != currentName)
        currentName = nameEdit->text();
    ApplyDeleteRule();
}

// Return in the name field renames a user's entry in place. A preset is not changed: the gradient
// in current is added as a new user entry under the typed name. With no current item, the field
// merely loses its focus.
void GradientLibrary::OnNameChanged()
{
    if (QListWidgetItem* item = gradientList->currentItem()) {
        const int id = item->data(Qt::UserRole).toInt();
        if (id >= 0) {
            const auto found = entries.find(id);
            if (found != entries.end())
                found->second.name = currentName;
            item->setData(Qt::ToolTipRole, currentName);
        } else {
            AddGradient(current, currentName, true, kNewId);
        }
        ApplyDeleteRule();
        Save();
        emit LibraryChanged();
        // Announced after Save, because the other panels reload from the settings and must find
        // the new stamp there.
        emit signaller->notify();
    }
    nameEdit->clearFocus();
}

void GradientLibrary::OnNewClicked()
{
    // The empty name lets AddGradient choose one, with a counter if the current entry already
    // bears that name.
    AddGradient(current, QString(), true, kNewId);
    Save();
    emit LibraryChanged();
    emit signaller->notify();
}

void GradientLibrary::OnDeleteClicked()
{
    QListWidgetItem* item = gradientList->currentItem();
    if (!item)
        return;
    const int id = item->data(Qt::UserRole).toInt();
    const auto found = entries.find(id);
    // Repeats the rule of the delete button, so a preset is refused here whatever state the button
    // is in.
    if (found == entries.end() || id < 0)
        return;
    QString text = GradientText::tr("Do you want to delete %1?").arg(found->second.name);
    // A name from a file is shown as written, never as markup.
    if (Qt::mightBeRichText(text))
        text = QStringLiteral("<qt>") + text.toHtmlEscaped();
    if (!questionHook(this, GradientText::tr("Warning"), text))
        return;
    // Deleting the item also takes its row out of the list. The button is updated only afterwards,
    // because the current item may have changed.
    entries.erase(found);
    delete item;
    ApplyDeleteRule();
    Save();
    emit LibraryChanged();
    emit signaller->notify();
}

void GradientLibrary::OnExportClicked()
{
    const QString last = lastLibraryFile();
    const QString fileName =
        saveFileHook(this, GradientText::tr("Export Gradients Library"), last, libraryFilter());
    if (fileName.isEmpty())
        return;
    // The path is remembered as soon as it is chosen, even if writing fails, so the next dialog
    // starts from it.
    setLastLibraryFile(fileName);
    // Written beside the old file and put in its place only when complete.
    QSaveFile file(fileName);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        const QByteArray bytes = LibraryBytes(entries);
        // The write only fills the buffer; a short or failed write to the disk shows in the
        // flush, which commit() alone would not report.
        ok = file.write(bytes) == bytes.size() && file.flush() && file.commit();
    }
    if (!ok) {
        // The reason is copied before the cancel, so that nothing done afterwards can replace it.
        const QString reason = file.errorString();
        file.cancelWriting();
        alertCritical(GradientText::tr("Cannot write file %1:\n%2.").arg(fileName, reason));
    }
}

// Replaces the user's gradients with those of the file instead of merging them; the presets are
// loaded again beside them. A file that cannot be read leaves the library as it was.
void GradientLibrary::OnImportClicked()
{
    const QString last = lastLibraryFile();
    QString fileName =
        openFileHook(this, GradientText::tr("Import Gradients Library"), last, libraryFilter());
    if (fileName.isEmpty())
        return;
    // A name without the extension gets it appended, whatever it ends in: "mine" becomes
    // "mine.gradlib" and "old.xml" becomes "old.xml.gradlib".
    if (!fileName.endsWith(QStringLiteral(".gradlib"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".gradlib");

    // The file is read completely before anything of the library changes.
    std::vector<FileGradient> read;
    QFile file(fileName);
    QString error;
    // error alone decides below whether the import stops, so a failed parse without a message is
    // given one.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        error = file.errorString();
    else if (!ParseLibrary(file, read, error) && error.isEmpty())
        error = QStringLiteral("XML error");
    if (!error.isEmpty()) {
        alertCritical(GradientText::tr("Cannot read file %1:\n%2.").arg(fileName, error));
        return;
    }

    // Clearing comes first because it resets the id counter, which the imported ids then raise
    // again. Saving precedes the signals so that listeners read the new library.
    ClearLibrary();
    currentName = newGradientText();
    nameEdit->setText(currentName);
    ApplyDeleteRule();
    ReadPresets();
    AddFileGradients(read, false);
    setLastLibraryFile(fileName);
    Save();
    emit LibraryChanged();
    emit signaller->notify();
}

} // namespace Zenfa::GUI
