/*
 * Builds a panel's widgets from a table of rows and turns user input into edits of one layer
 * effect inside a workspace transaction. build must come first, since begin and ParamsToUI read
 * the table it stores. begin opens the transaction and loads the controls, whose signals reach the
 * derived slots and, through them, the edits. An edit compares the new value with the shown
 * effect, takes the working effect for writing, stores and reports the change. layer keeps the
 * state before the edit, editedLayer the working copy once written, and shownLayer the one to
 * read; finish compares the first two to commit or cancel.
 */
#include "panels/effects/EffectPanel.h"

#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "panels/BlendModeCombo.h"
#include "styles/StyleRegistry.h"
#include "stylecolors/CustomColor.h"
#include "widgets/ColorWidget.h"
#include "widgets/Param.h"
#include "widgets/ZenfaAngleParam.h"
#include "workspace/WorkSpace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Zenfa::Document {

using DataStorage::ColorExchange;
using GUI::ColorWidget;
using GUI::Param;

namespace {

constexpr int kCustomRoleSpinBoxFrame = 90;
constexpr std::uint32_t kApplyAtOnce = 0x200000;

// opacity x maximum rounded half away from zero, for any stored opacity.
int percentOf(float opacity, int maximum)
{
    // With maximum 100, 0.125 gives 12.5, then trunc(13.0) = 13, and -0.125 gives -13.
    const double v = double(opacity) * maximum;
    // Only NaN differs from itself. It would pass through clamp unchanged, and converting it to
    // int is undefined.
    if (!(v == v))
        return 0;
    const double r = v < 0.0 ? std::trunc(v - 0.5) : std::trunc(v + 0.5);
    // The clamp comes before the cast because converting a double outside int's range is
    // undefined; infinities end at the limits too.
    return int(std::clamp(r, double(INT_MIN), double(INT_MAX)));
}

// The item has no parent: the caller hands it to a layout, which then owns and deletes it.
QSpacerItem* fixedSpacer(int width, int height = 20)
{
    return new QSpacerItem(width, height, QSizePolicy::Fixed, QSizePolicy::Minimum);
}

// The parent owns the new widget, so callers keep plain pointers. The name has to be set before
// connectSlotsByName runs in build, as that matches slots by object name.
template <class W> W* make(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

// The pointers here own nothing: the widgets and layouts belong to the panel's Qt object tree,
// which the base destructor deletes after this struct is gone.
struct EffectPanel::Form {
    // Points at the form passed to build without copying it, so that form must outlive the panel:
    // ParamsToUI and control read its rows later.
    const EffectForm* table = nullptr;
    QLayout* top = nullptr;
    QGroupBox* group = nullptr;
    QGridLayout* groupGrid = nullptr;
    QVBoxLayout* rows = nullptr;
    QFrame* line = nullptr;
    QHBoxLayout* buttons = nullptr;
    QPushButton* btnDefault = nullptr;
    // Per row: its label (or null) and its swatch (or null).
    std::vector<QLabel*> labels;
    // In a Colour row this is the same widget as the entry in controls; in a Number row with
    // colour >= 0 it is a second widget placed inside the Param.
    std::vector<ColorWidget*> swatches;

    // A text in the form's own context (named so that the catalogue's extractor does not take it
    // for a text of the panel class: the marks below and in the tables name the contexts).
    QString text(const char* source) const { return QCoreApplication::translate(table->className, source); }
};

// The texts every form translates in its own context besides its rows.
[[maybe_unused]] const char* const kFormTexts[] = {
    QT_TRANSLATE_NOOP("InnerShadowUIClass", "Default"),  QT_TRANSLATE_NOOP("InnerShadowUIClass", "ComponentCurrentColor_HINT"),
    QT_TRANSLATE_NOOP("OuterGlowUIClass", "Default"),    QT_TRANSLATE_NOOP("OuterGlowUIClass", "ComponentCurrentColor_HINT"),
    QT_TRANSLATE_NOOP("InnerGlowUIClass", "Default"),    QT_TRANSLATE_NOOP("InnerGlowUIClass", "ComponentCurrentColor_HINT"),
    QT_TRANSLATE_NOOP("ColorOverlayUIClass", "Default"), QT_TRANSLATE_NOOP("ColorOverlayUIClass", "ComponentCurrentColor_HINT"),
    QT_TRANSLATE_NOOP("SatinUIClass", "Default"),        QT_TRANSLATE_NOOP("SatinUIClass", "ComponentCurrentColor_HINT"),
    QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Default"),  QT_TRANSLATE_NOOP("ColorStrokeUIClass", "ComponentCurrentColor_HINT"),
    QT_TRANSLATE_NOOP("DropShadowUIClass", "Default"),   QT_TRANSLATE_NOOP("DropShadowUIClass", "ComponentCurrentColor_HINT"),
    QT_TRANSLATE_NOOP("EmbossUIClass", "Default"),       QT_TRANSLATE_NOOP("EmbossUIClass", "ComponentCurrentColor_HINT"),
};

// Creates no controls: the table stays null until the derived constructor calls build. The index
// is taken unchecked, and effectIn tests it against the layer's effects at each lookup.
EffectPanel::EffectPanel(const EffectLocation& location, const EffectAccess& effectAccess, QWidget* parent)
    : BaseAutomationUI(parent), ui(std::make_unique<Form>()), access(effectAccess), layer(location.layer),
      index(location.index), shownLayer(location.layer)
{
}

EffectPanel::~EffectPanel()
{
    // The rows reach the derived class's slots, which must not run once its part is gone: a
    // spin box still reports an edit it commits when the toolkit takes the focus from it.
    for (QWidget* c : controls)
        if (c)
            c->disconnect(this);
    // Swatches inside Number rows are not in controls, so they need their own pass. For Colour
    // rows this repeats the disconnect above, which does no harm.
    if (ui)
        for (ColorWidget* s : ui->swatches)
            if (s)
                s->disconnect(this);
}

// Works in passes over the rows: create and lay out, set texts, fill items and ranges, then
// connect. The row signals are connected last so that filling the combos and setting ranges cannot
// reach the edit slots. Meant to run once per panel, as a widget takes a single top layout.
void EffectPanel::build(const EffectForm& form, void (EffectPanel::*defaults)())
{
    Form& f = *ui;
    f.table = &form;
    applyAfterEdit = form.applyAfterEdit;
    // A name the owner has already given the panel is kept.
    if (objectName().isEmpty())
        setObjectName(QString::fromLatin1(form.className));
    setWindowTitle(QString::fromLatin1(form.windowTitle));
    resize(form.size);
    setMinimumSize(form.minimumSize);
    if (form.maximumHeight)
        setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum));

    // Exactly one of these is set, and it later tells which way to add the parts. The typed
    // pointers are needed because QLayout itself offers neither grid positions nor addLayout.
    QGridLayout* topGrid = nullptr;
    QVBoxLayout* topColumn = nullptr;
    if (form.gridTop) {
        f.top = topGrid = new QGridLayout(this);
        f.top->setObjectName(QStringLiteral("gridLayout"));
    } else {
        f.top = topColumn = new QVBoxLayout(this);
        f.top->setObjectName(QStringLiteral("verticalLayout"));
    }
    f.top->setSpacing(4);
    f.top->setContentsMargins(0, 5, 4, 8);

    f.group = make<QGroupBox>(this, form.groupName);
    f.group->setFlat(true);
    if (form.groupMinimumWidth > 0)
        f.group->setMinimumWidth(form.groupMinimumWidth);
    f.groupGrid = new QGridLayout(f.group);
    f.groupGrid->setObjectName(QStringLiteral("gridLayout_Group"));
    f.groupGrid->setSpacing(0);
    f.groupGrid->setContentsMargins(0, 0, 0, 0);
    // Created without a parent; groupGrid adopts it below, once the rows are in.
    f.rows = new QVBoxLayout();
    f.rows->setObjectName(QStringLiteral("verticalLayout_Rows"));
    f.rows->setSpacing(4);
    f.rows->setContentsMargins(form.rowMargins);

    const auto swatchOf = [this](const char* name, const QSize& minimum) {
        auto* s = make<ColorWidget>(ui->group, name);
        s->setSizePolicy(QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
        s->setMinimumSize(minimum);
        s->setCursor(Qt::PointingHandCursor);
        return s;
    };
    // All three vectors get one entry per row, null where a row has no such widget. The later
    // passes index them by row and test for null, so an entry must not be skipped or appended out
    // of step.
    controls.assign(form.rows.size(), nullptr);
    f.labels.assign(form.rows.size(), nullptr);
    f.swatches.assign(form.rows.size(), nullptr);
    for (std::size_t i = 0; i < form.rows.size(); ++i) {
        const EffectRow& row = form.rows[i];
        auto* h = new QHBoxLayout();
        h->setObjectName(QStringLiteral("horizontalLayout_%1").arg(i + 1));
        switch (row.kind) {
        case EffectRow::BlendMode:
        case EffectRow::Choice: {
            h->addItem(fixedSpacer(2));
            f.labels[i] = make<QLabel>(f.group, row.kind == EffectRow::BlendMode ? "label" : "label_2");
            h->addWidget(f.labels[i]);
            auto* combo = make<QComboBox>(f.group, row.name);
            combo->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed));
            combo->setIconSize(QSize(0, 0));
            h->addWidget(combo);
            controls[i] = combo;
            break;
        }
        case EffectRow::Colour:
            h->addItem(fixedSpacer(2));
            f.labels[i] = make<QLabel>(f.group, "label_Color");
            h->addWidget(f.labels[i]);
            // The stretching spacer takes the free width and pushes the swatch to the right edge.
            h->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
            f.swatches[i] = swatchOf(row.name, row.swatch);
            h->addWidget(f.swatches[i]);
            h->addItem(fixedSpacer(1));
            controls[i] = f.swatches[i];
            break;
        case EffectRow::Opacity:
        case EffectRow::Number:
            controls[i] = make<Param>(f.group, row.name);
            h->addWidget(controls[i]);
            h->addItem(fixedSpacer(1));
            // The default -1 means no swatch; 0 is already a valid colour index, hence the test
            // for >= 0.
            if (row.colour >= 0) {
                f.swatches[i] = swatchOf(row.swatchName, row.swatch);
                static_cast<Param*>(controls[i])->InsertWidget(1, f.swatches[i]);
                // The row matches the swatch's height to its spin box; the form's minimum holds.
                f.swatches[i]->setMinimumSize(row.swatch);
            }
            break;
        case EffectRow::Angle: {
            auto* angle = make<ZenfaAngleParam>(f.group, row.name);
            if (!row.framed)
                angle->setFrameShape(QFrame::NoFrame);
            angle->setFrameShadow(QFrame::Raised);
            controls[i] = angle;
            h->addWidget(angle);
            h->addItem(fixedSpacer(1));
            break;
        }
        case EffectRow::Check:
            h->addItem(fixedSpacer(1));
            controls[i] = make<QCheckBox>(f.group, row.name);
            h->addWidget(controls[i]);
            break;
        }
        // A negative value leaves the layout's default spacing in place, while 0 is a real setting
        // that closes the gap.
        if (form.colourOpacitySpacing >= 0 &&
            (row.kind == EffectRow::Colour || row.kind == EffectRow::Opacity))
            h->setSpacing(form.colourOpacitySpacing);
        f.rows->addLayout(h);
        if (form.gapAfterColour && row.kind == EffectRow::Colour)
            f.rows->addItem(new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::Minimum));
    }
    const auto verticalSpacer = [] {
        return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    };
    // SpacerBelowGroup is handled further down, in the column branch alone; a grid form adds no
    // spacer for it.
    if (form.spacer == EffectForm::SpacerInGroup)
        f.rows->addItem(verticalSpacer());
    f.groupGrid->addLayout(f.rows, 0, 0);

    f.line = make<QFrame>(this, "line");
    f.line->setFrameShape(QFrame::HLine);
    f.line->setFrameShadow(QFrame::Sunken);
    f.buttons = new QHBoxLayout();
    f.buttons->setObjectName(QStringLiteral("horizontalLayout_Buttons"));
    f.buttons->setSpacing(6);
    f.buttons->setContentsMargins(0, 0, 3, 0);
    f.buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    f.btnDefault = make<QPushButton>(this, "btnDefault");
    f.buttons->addWidget(f.btnDefault);
    if (topGrid) {
        topGrid->addWidget(f.group, 0, 0);
        topGrid->addWidget(f.line, 1, 0);
        topGrid->addLayout(f.buttons, 2, 0);
    } else {
        topColumn->addWidget(f.group);
        if (form.spacer == EffectForm::SpacerBelowGroup)
            topColumn->addItem(verticalSpacer());
        topColumn->addWidget(f.line);
        topColumn->addLayout(f.buttons);
    }

    // Texts, in the form's context.
    f.group->setTitle(f.text(form.groupTitle));
    f.btnDefault->setText(f.text("Default"));
    for (std::size_t i = 0; i < form.rows.size(); ++i) {
        const EffectRow& row = form.rows[i];
        if (f.labels[i] && row.text)
            f.labels[i]->setText(f.text(row.text));
        if (f.swatches[i])
            f.swatches[i]->setStatusTip(f.text("ComponentCurrentColor_HINT"));
        // Rows without a source text keep their widgets untitled; the swatch hint above is set
        // regardless.
        if (!row.text)
            continue;
        // Combos and Colour swatches match none of these casts: their text went to the separate
        // label above.
        if (auto* p = qobject_cast<Param*>(controls[i]))
            p->SetText(f.text(row.text));
        else if (auto* a = qobject_cast<ZenfaAngleParam*>(controls[i]))
            a->setText(f.text(row.text));
        else if (auto* c = qobject_cast<QCheckBox*>(controls[i]))
            c->setText(f.text(row.text));
    }
    // Has to follow the creation of the children, because it searches them by object name for
    // slots of the form on_name_signal.
    QMetaObject::connectSlotsByName(this);

    // Controls: the offered modes, the swatches' behaviour and frame, the ranges.
    GUI::ColorFrameStyle frame;
    frame.frameColor = Zenfa::Style::customColor(kCustomRoleSpinBoxFrame, QColor(Qt::black));
    frame.frameWidth = 2;
    frame.cornerRadius = 5;
    frame.bevel = false;
    frame.innerGap = true;
    for (std::size_t i = 0; i < form.rows.size(); ++i) {
        const EffectRow& row = form.rows[i];
        if (row.kind == EffectRow::BlendMode)
            FillBlendModeCombo(static_cast<QComboBox*>(controls[i]), false, true, BlendNormal);
        if (row.kind == EffectRow::Choice) {
            auto* combo = static_cast<QComboBox*>(controls[i]);
            // Adding the first item moves the current index from -1 to 0, which would emit
            // currentIndexChanged.
            const QSignalBlocker blocker(combo);
            // The item's position is stored as its data, so the third item carries 2. ParamsToUI
            // finds the item by that data and editChoice reads it back as the record's number.
            for (std::size_t k = 0; k < row.items.size(); ++k)
                combo->addItem(QCoreApplication::translate(row.itemContext, row.items[k]), int(k));
            // A hidden row still has its control, so row indices stay aligned and ParamsToUI loads
            // it like the others.
            if (row.hidden) {
                combo->hide();
                f.labels[i]->hide();
            }
        }
        if (ColorWidget* s = f.swatches[i]) {
            s->clickMode = 0;
            s->rightClickClears = false;
            s->SetFrameStyle(frame);
        }
        if (auto* p = qobject_cast<Param*>(controls[i])) {
            // For the opacity row this maximum is also the scale: percentOf multiplies by it and
            // editOpacity divides by it.
            p->SetRange(row.minimum, row.maximum);
            if (row.hidden)
                p->hide();
        }
        if (auto* a = qobject_cast<ZenfaAngleParam*>(controls[i])) {
            a->setMinimum(0);
            a->setHalfCircle(false);
        }
    }
    if (Zenfa::Style::isModernStyle())
        f.line->setFrameShadow(QFrame::Plain);

    // The rows' signals, to the slots of the panel's own class.
    for (std::size_t i = 0; i < form.rows.size(); ++i) {
        const EffectRow& row = form.rows[i];
        // The static casts rely on the widget type the creating switch chose for the kind. A new
        // kind needs matching cases there, here and in ParamsToUI.
        switch (row.kind) {
        case EffectRow::BlendMode:
        case EffectRow::Choice:
            connect(static_cast<QComboBox*>(controls[i]), qOverload<int>(&QComboBox::currentIndexChanged),
                    this, row.slot);
            break;
        case EffectRow::Colour:
            connect(static_cast<ColorWidget*>(controls[i]), &ColorWidget::colorChanged, this, row.colourSlot);
            break;
        case EffectRow::Opacity:
        case EffectRow::Number:
            connect(static_cast<Param*>(controls[i]), &Param::valueChanged, this, row.slot);
            break;
        case EffectRow::Angle:
            connect(static_cast<ZenfaAngleParam*>(controls[i]), &ZenfaAngleParam::valueChanged, this,
                    row.slot);
            break;
        case EffectRow::Check:
            connect(static_cast<QCheckBox*>(controls[i]), &QCheckBox::stateChanged, this, row.slot);
            break;
        }
        // A Number row with a swatch has two signals: its value, connected above, and its colour
        // here.
        if (row.colour >= 0)
            connect(f.swatches[i], &ColorWidget::colorChanged, this, row.swatchSlot);
    }
    // pressed fires when the button goes down, without waiting for the release.
    connect(f.btnDefault, &QPushButton::pressed, this, defaults);
}

// An effect of another class is treated like null. The local pointer keeps the default effect
// alive while the loop reads from it.
void EffectPanel::ParamsToUI(const LayerEffect* effect)
{
    std::unique_ptr<LayerEffect> defaults;
    if (!effect || !access.isOwn(*effect)) {
        defaults.reset(access.makeDefaults());
        effect = defaults.get();
    }
    // Read only: the accessors take the record for writing.
    auto& e = const_cast<LayerEffect&>(*effect);
    const LayerCombinerHandle combiner = effect->Combiner();
    // A missing combiner reads as normal mode at full opacity. editMode and editOpacity assume the
    // same values, so choosing what is already shown counts as no change.
    const int mode = combiner ? combiner->Mode() : BlendNormal;
    const float opacity = combiner ? combiner->OpacityCoeff() : 1.0f;
    // While the flag is set editable() is false, so signals the setters emit write nothing. The
    // former value is restored at the end, so that a nested call does not clear the flag for an
    // outer one.
    const bool wasLoading = loading;
    loading = true;
    const EffectForm& form = *ui->table;
    for (std::size_t i = 0; i < form.rows.size(); ++i) {
        const EffectRow& row = form.rows[i];
        switch (row.kind) {
        case EffectRow::BlendMode: {
            auto* combo = static_cast<QComboBox*>(controls[i]);
            // findData returns -1 for a mode the combo does not offer, which leaves no item
            // selected; editMode ignores that index.
            combo->setCurrentIndex(combo->findData(mode, Qt::UserRole));
            break;
        }
        case EffectRow::Choice: {
            auto* combo = static_cast<QComboBox*>(controls[i]);
            // The row's field must be a valid index into the record's numbers: the accessor
            // returns null outside its list, and the result is dereferenced directly.
            combo->setCurrentIndex(combo->findData(*access.number(e, row.field), Qt::UserRole));
            break;
        }
        case EffectRow::Opacity: {
            auto* p = static_cast<Param*>(controls[i]);
            p->SetValue(percentOf(opacity, p->Maximum()));
            break;
        }
        case EffectRow::Colour:
            ui->swatches[i]->setColor(*access.colour(e, row.field));
            break;
        case EffectRow::Number:
            static_cast<Param*>(controls[i])->SetValue(*access.number(e, row.field));
            if (row.colour >= 0)
                ui->swatches[i]->setColor(*access.colour(e, row.colour));
            break;
        case EffectRow::Angle:
            static_cast<ZenfaAngleParam*>(controls[i])->setValue(*access.number(e, row.field));
            break;
        case EffectRow::Check:
            // Null means the record has no flag, and the box then keeps its state.
            if (bool* flag = access.flag(e))
                static_cast<QCheckBox*>(controls[i])->setChecked(*flag);
            break;
        }
    }
    loading = wasLoading;
}

// Returns the first match in table order, or null when the table has no such row; callers check
// the result after their qobject_cast.
QWidget* EffectPanel::control(int kind) const
{
    const std::vector<EffectRow>& rows = ui->table->rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind == kind)
            return controls[i];
    return nullptr;
}

// True between begin and finish, while no values are being loaded. workSpace is a QPointer and
// turns null when the workspace is destroyed, and the transaction may have been ended elsewhere.
// refresh, effectForEdit and changed use workSpace and layer unchecked, so an edit must pass this
// test first.
bool EffectPanel::editable() const
{
    return started && !closed && !loading && layer && workSpace && workSpace->InTransaction();
}

// The pointer belongs to the layer, so it is good only while a handle holds that layer. The index
// is checked on each call because the list of effects may have become shorter.
const LayerEffect* EffectPanel::effectIn(const Layer* from) const
{
    if (!from || index < 0 || std::size_t(index) >= from->Effects().size())
        return nullptr;
    const auto* e = dynamic_cast<const LayerEffect*>(from->Effects()[std::size_t(index)].get());
    return e && access.isOwn(*e) ? e : nullptr;
}

// Before the first write there is no working copy to follow, and shownLayer stays as it is.
// Dropping editedLayer makes the next effectForEdit detach the layer again.
void EffectPanel::refresh()
{
    if (!editedLayer)
        return;
    DocumentData::ptr_t* document = workSpace->DocumentForEdit();
    // Null without a document; otherwise the handle it points to may itself be empty. In both
    // cases the panel goes back to showing the layer it was opened on.
    const Layer::ptr_t* now = *document ? &(*document)->FindLayer(layer->Id()) : nullptr;
    if (now && now->get() == editedLayer.get())
        return;
    editedLayer.reset();
    shownLayer = now && *now ? *now : layer;
}

// Releases shownLayer, so pointers a caller got from effectIn(shownLayer.get()) must not be used
// after this call. On return shownLayer is set again, even when the result is null.
LayerEffect* EffectPanel::effectForEdit()
{
    DocumentData::ptr_t* document = workSpace->DocumentForEdit();
    const std::uint32_t id = layer->Id();
    // The panel's own handles would make the working layer look shared, and have it cloned on
    // every edit: none is held while the layer and the effect are taken for writing.
    const bool first = !editedLayer;
    editedLayer.reset();
    shownLayer.reset();
    // Runs on the first write and again after refresh has dropped a replaced layer; later writes
    // find the layer already detached.
    if (first) {
        Layer::ptr_t& handle = workSpace->LayerForEdit(*document, id, 0);
        Scriptable::DetachForWrite(handle);
        // The working document no longer has the layer. editedLayer stays empty, so the next edit
        // tries the lookup again.
        if (!handle) {
            shownLayer = layer;
            return nullptr;
        }
    }
    LayerEffect* effect = workSpace->LayerEffectForEdit(id, index);
    // The handle is taken back only after the effect was obtained for writing, because an earlier
    // reference would count as sharing.
    if (*document)
        editedLayer = (*document)->FindLayer(id);
    shownLayer = editedLayer ? editedLayer : layer;
    return effect && access.isOwn(*effect) ? effect : nullptr;
}

// Called after the value is stored. pressDefault passes false, so it invalidates the layer without
// ApplyChanges, whatever the form's applyAfterEdit says.
void EffectPanel::changed(bool apply)
{
    workSpace->InvalidateLayer(layer->Id(), index);
    if (apply)
        workSpace->ApplyChanges(kApplyAtOnce);
}

void EffectPanel::editMode(int comboIndex)
{
    if (!editable() || comboIndex < 0)
        return;
    refresh();
    const LayerEffect* current = effectIn(shownLayer.get());
    auto* combo = qobject_cast<QComboBox*>(control(EffectRow::BlendMode));
    if (!current || !combo)
        return;
    // The mode comes from the item's data, so the order of the combo need not follow the mode
    // numbers.
    const int mode = combo->itemData(comboIndex, Qt::UserRole).toInt();
    const LayerCombinerHandle old = current->Combiner();
    // Leaving early avoids detaching the layer and the effect for a value that is already there.
    if (mode == (old ? old->Mode() : BlendNormal))
        return;
    LayerEffect* effect = effectForEdit();
    if (!effect || !effect->CombinerRef())
        return;
    // The combiner is held by its own handle and can be shared separately from the effect, so it
    // is detached as well before being written.
    Scriptable::DetachForWrite(effect->CombinerRef());
    effect->CombinerRef()->SetMode(mode);
    changed(applyAfterEdit);
}

void EffectPanel::editOpacity(int value)
{
    if (!editable())
        return;
    refresh();
    const LayerEffect* current = effectIn(shownLayer.get());
    auto* row = qobject_cast<Param*>(control(EffectRow::Opacity));
    if (!current || !row)
        return;
    // The reverse of percentOf: 40 of 100 becomes 0.4, and a value beyond the row's ends is held
    // to 0..1.
    const float opacity = std::clamp(float(value) / float(row->Maximum()), 0.0f, 1.0f);
    const LayerCombinerHandle old = current->Combiner();
    // Compared as stored, not as displayed: 0.404 shows as 40, yet an edit to 40 still differs and
    // writes 0.4.
    if (opacity == (old ? old->OpacityCoeff() : 1.0f))
        return;
    LayerEffect* effect = effectForEdit();
    if (!effect || !effect->CombinerRef())
        return;
    Scriptable::DetachForWrite(effect->CombinerRef());
    effect->CombinerRef()->SetOpacityCoeff(opacity);
    changed(applyAfterEdit);
}

// at is called twice: on the shown effect to compare, then on the writable one to store, since
// detaching may have put the record at another address. The const_cast serves the comparison and
// writes nothing.
template <class T, class At> void EffectPanel::editField(const T& value, At at)
{
    if (!editable())
        return;
    refresh();
    const LayerEffect* current = effectIn(shownLayer.get());
    const T* old = current ? at(const_cast<LayerEffect&>(*current)) : nullptr;
    if (!old || *old == value)
        return;
    // old points into the shown effect and must not be read from here on.
    LayerEffect* effect = effectForEdit();
    if (!effect)
        return;
    *at(*effect) = value;
    changed(applyAfterEdit);
}

void EffectPanel::editColour(int colour, const ColorExchange& value)
{
    editField(value, [this, colour](LayerEffect& e) { return access.colour(e, colour); });
}

void EffectPanel::editNumber(int field, int value)
{
    // The template deduces T from the value, so the cast makes it the record's own integer type.
    editField(std::int32_t(value), [this, field](LayerEffect& e) { return access.number(e, field); });
}

void EffectPanel::editFlag(bool on)
{
    editField(on, [this](LayerEffect& e) { return access.flag(e); });
}

void EffectPanel::editChoice(int field, int comboIndex)
{
    auto* combo = qobject_cast<QComboBox*>(control(EffectRow::Choice));
    if (!combo || comboIndex < 0 || !editable())
        return;
    // Item data 2 writes 2 to the field; editNumber drops the call when the record already holds
    // it.
    editNumber(field, combo->itemData(comboIndex, Qt::UserRole).toInt());
}

void EffectPanel::pressDefault()
{
    if (!editable())
        return;
    refresh();
    const LayerEffect* current = effectIn(shownLayer.get());
    if (!current)
        return;
    // makeDefaults returns a new object that the caller owns.
    const std::unique_ptr<LayerEffect> defaults(access.makeDefaults());
    // When the record already equals the defaults, nothing is detached or written.
    if (access.sameRecord(*current, *defaults))
        return;
    LayerEffect* effect = effectForEdit();
    if (!effect)
        return;
    // This also sets a copied combiner, which the assignment below replaces, so the order of the
    // two matters.
    access.copyRecord(*effect, *defaults);
    // The whole record is replaced: the defaults' new combiner itself, not a copy.
    effect->CombinerRef() = defaults->CombinerRef();
    // The controls move under the loading flag, so their signals do not write the same values
    // again one by one.
    ParamsToUI(defaults.get());
    changed(false);
}

// Does nothing without a workspace or a layer, and then leaves started false, so a later call can
// still succeed.
void EffectPanel::begin(WorkSpace* ws)
{
    // One transaction per panel: a second start is refused.
    if (started || !ws || !layer)
        return;
    started = true;
    workSpace = ws;
    ws->BeginTransaction(QStringLiteral("Layer Effect Options"), QString(), 18);
    // May be null when the index is out of range or the effect is of another class. retitle
    // overrides have to accept that, and the controls then show the defaults.
    const LayerEffect* effect = effectIn(layer.get());
    retitle(ui->group, effect);
    ParamsToUI(effect);
}

// Ends the transaction at most once, by commit or by cancel.
void EffectPanel::finish(bool keep)
{
    if (!started || closed || !workSpace)
        return;
    // Set before anything else, so that a repeated call returns at once and edits that arrive late
    // are refused by editable().
    closed = true;
    // A transaction someone else ended is not ended again.
    if (!workSpace->InTransaction())
        return;
    // If the working layer was replaced since the last edit, this drops editedLayer, and the
    // transaction is cancelled below as if nothing had been edited.
    refresh();
    const LayerEffect* edited = editedLayer ? effectIn(editedLayer.get()) : nullptr;
    const LayerEffect* before = effectIn(layer.get());
    // A number changed from 5 to 9 and back to 5 compares equal and leaves no undo step. Without
    // an effect to compare with in the opening layer, an edit is kept.
    if (!keep || !edited || (before && edited->IsEqual(*before))) {
        workSpace->CancelTransaction();
        return;
    }
    // The command is sent while the transaction is still open and editedLayer still holds the
    // effect it describes.
    SendCommand(edited, "SetLayerEffectParams", workSpace.data());
    workSpace->CommitTransaction();
}

} // namespace Zenfa::Document
