#pragma once
// The shared body of the layer effect panels. A panel edits the effect at one place of one layer
// live: start opens the transaction "Layer Effect Options" and shows the effect's values, each
// user change goes at once into the working copy of the layer (detached once per transaction)
// and its effect (detached on every write, so that a render holding the previous one is never
// written), and accept keeps the edit as one undo step, recorded as "SetLayerEffectParams", or
// drops it. Each panel is a table of rows and the slots that forward to the edits below.
//
// Values the panel loads into its controls are never written: only the user's input changes the
// effect. Layers are held by counted handles, since an undo or another edit may drop them from
// the document while the panel is open; the working copy's layer is re-read before each edit.

#include "document/Layer.h"
#include "document/LayerEffect.h"
#include "document/Scriptable.h"
#include "document/effects/EffectFields.h"
#include "pixels/ColorExchange.h"

#include <QMargins>
#include <QPointer>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class QComboBox;
class QGroupBox;
class QWidget;

namespace Zenfa::Document {

class EffectPanel;
class WorkSpace;

// A slot of the panel class P taken as one of the shared body, so that the tables of rows, which
// the body connects, can hold it; it is only ever called on a P.
template <class P, class... A> auto rowSlot(void (P::*slot)(A...)) -> void (EffectPanel::*)(A...)
{
    static_assert(std::is_base_of_v<EffectPanel, P>, "a slot of an effect panel");
    return static_cast<void (EffectPanel::*)(A...)>(slot);
}

// One control of a panel, top to bottom.
struct EffectRow {
    using Slot = void (EffectPanel::*)(int);
    using ColourSlot = void (EffectPanel::*)(DataStorage::ColorExchange);

    enum Kind {
        BlendMode, // the combiner's mode, combo "cbBlendMode" after the label "label"
        Colour,    // record colour `field`, a swatch after the label "label_Color"
        Opacity,   // the combiner's opacity in percent
        Number,    // record number `field` in a slider row
        Angle,     // record number `field` in an angle row
        Check,     // the record's flag
        Choice,    // record number `field` as the data of a combo's items, after the label "label_2"
    };
    Kind kind;
    const char* name;
    const char* text = nullptr; // source text in the form's context
    Slot slot = nullptr;        // the panel's slot its change signal reaches
    ColourSlot colourSlot = nullptr; // the same for colour rows
    int minimum = 0, maximum = 0;
    int field = 0;
    // Colour rows: the swatch's minimum size. Number rows with a swatch inside (colour >= 0): the
    // swatch's name, colour index and minimum size.
    QSize swatch{48, 22};
    int colour = -1;
    const char* swatchName = nullptr;
    ColourSlot swatchSlot = nullptr;
    bool hidden = false;
    bool framed = true; // angle rows: drawn with their frame
    // Choice rows: the item texts (data 0, 1, ...) in their translation context.
    std::vector<const char*> items = {};
    const char* itemContext = nullptr;
};

// The rows every panel has, and the kinds of the others. The rows of the kinds every panel has
// reach the slots of panel class P that every panel names alike.
template <class P> EffectRow blendModeRow(const char* text)
{
    EffectRow r{EffectRow::BlendMode, "cbBlendMode"};
    r.text = text;
    r.slot = rowSlot(&P::OnBlendModeChanged);
    return r;
}

template <class P> EffectRow colourRow(const char* name, const char* text, int colour, QSize minimum)
{
    EffectRow r{EffectRow::Colour, name};
    r.text = text;
    r.field = colour;
    r.swatch = minimum;
    r.colourSlot = rowSlot(&P::OnColorChanged);
    return r;
}

template <class P> EffectRow opacityRow(const char* text)
{
    EffectRow r{EffectRow::Opacity, "slOpacity"};
    r.text = text;
    r.maximum = 100;
    r.slot = rowSlot(&P::OnOpacityChanged);
    return r;
}

inline EffectRow numberRow(const char* name, const char* text, int minimum, int maximum, int field,
                           EffectRow::Slot slot)
{
    EffectRow r{EffectRow::Number, name};
    r.text = text;
    r.minimum = minimum;
    r.maximum = maximum;
    r.field = field;
    r.slot = slot;
    return r;
}

template <class P> EffectRow angleRow(const char* text, int field, bool framed = true)
{
    EffectRow r{EffectRow::Angle, "slAngle"};
    r.text = text;
    r.minimum = -180;
    r.maximum = 180;
    r.field = field;
    r.framed = framed;
    r.slot = rowSlot(&P::OnAngleChanged);
    return r;
}

template <class P>
EffectRow choiceRow(const char* text, int field, std::vector<const char*> items, const char* context)
{
    EffectRow r{EffectRow::Choice, "cbPosition"};
    r.text = text;
    r.field = field;
    r.items = std::move(items);
    r.itemContext = context;
    r.slot = rowSlot(&P::OnPositionChanged);
    return r;
}

// The form of a panel: its names, sizes and rows.
struct EffectForm {
    enum SpacerPlace { SpacerInGroup, SpacerBelowGroup, NoSpacer };
    const char* className;   // the form's name and the texts' translation context
    const char* windowTitle; // the panel class's name
    const char* groupName;
    const char* groupTitle;
    int groupMinimumWidth = 0;
    QSize size;
    QSize minimumSize{0, 0};
    bool maximumHeight = false; // size policy Preferred x Maximum
    bool gridTop = false;       // group, line and buttons in a grid instead of a column
    SpacerPlace spacer = SpacerInGroup;
    QMargins rowMargins{4, 4, 3, 4};
    int colourOpacitySpacing = -1; // the colour and opacity rows' own spacing, when set
    bool gapAfterColour = false;   // a 1 x 1 spacer between the colour and the opacity row
    bool applyAfterEdit = true;    // ApplyChanges after each edit
    std::vector<EffectRow> rows = {};
};

// How a panel reaches its effect class's record.
struct EffectAccess {
    std::function<bool(const LayerEffect&)> isOwn;
    // A new effect of the class holding the default record the Default button writes.
    std::function<LayerEffect*()> makeDefaults;
    std::function<bool(const LayerEffect&, const LayerEffect&)> sameRecord;
    // Copies the record (a new combiner copied from the source's).
    std::function<void(LayerEffect&, const LayerEffect&)> copyRecord;
    std::function<std::int32_t*(LayerEffect&, int)> number;
    std::function<DataStorage::ColorExchange*(LayerEffect&, int)> colour;
    std::function<bool*(LayerEffect&)> flag;
};

// The access of the effects of class E whose record edit(E&) returns, with the record's numbers
// and colours in the order the rows' fields count them; defaults are made as new Made objects,
// with defaults(record) applied when given.
template <class T> struct NotDeduced {
    using type = T;
};
template <class Made, class E, class R>
EffectAccess effectAccess(R& (E::*edit)(), std::vector<std::int32_t R::*> numbers,
                          std::vector<DataStorage::ColorExchange R::*> colours,
                          typename NotDeduced<bool R::*>::type flag = nullptr,
                          typename NotDeduced<std::function<void(R&)>>::type defaults = {})
{
    EffectAccess a;
    const auto record = [edit](LayerEffect& e) -> R& { return (static_cast<E&>(e).*edit)(); };
    // Reading goes through the same accessor; nothing read is written.
    const auto read = [record](const LayerEffect& e) -> const R& {
        return record(const_cast<LayerEffect&>(e));
    };
    a.isOwn = [](const LayerEffect& e) { return dynamic_cast<const E*>(&e) != nullptr; };
    a.makeDefaults = [record, defaults]() -> LayerEffect* {
        auto* e = new Made;
        if (defaults)
            defaults(record(*e));
        return e;
    };
    a.sameRecord = [read](const LayerEffect& x, const LayerEffect& y) { return read(x) == read(y); };
    a.copyRecord = [record, read](LayerEffect& to, const LayerEffect& from) { record(to) = read(from); };
    a.number = [record, numbers](LayerEffect& e, int i) -> std::int32_t* {
        return i >= 0 && std::size_t(i) < numbers.size() ? &(record(e).*numbers[std::size_t(i)]) : nullptr;
    };
    a.colour = [record, colours](LayerEffect& e, int i) -> DataStorage::ColorExchange* {
        return i >= 0 && std::size_t(i) < colours.size() ? &(record(e).*colours[std::size_t(i)]) : nullptr;
    };
    a.flag = [record, flag](LayerEffect& e) -> bool* { return flag ? &(record(e).*flag) : nullptr; };
    return a;
}

// The same access bound to the record's field list: rows count its numbers (choices among them)
// and its colours in list order, as numberIndex and colourIndex give them.
template <class Made, class E, class R>
EffectAccess effectAccess(R& (E::*edit)(), typename NotDeduced<std::function<void(R&)>>::type defaults = {})
{
    std::vector<std::int32_t R::*> numbers;
    std::vector<DataStorage::ColorExchange R::*> colours;
    bool R::*flag = nullptr;
    for (const EffectField<R>& f : effectFields<R>()) {
        if (f.number)
            numbers.push_back(f.number);
        else if (f.colour)
            colours.push_back(f.colour);
        else if (!flag)
            flag = f.flag;
    }
    return effectAccess<Made>(edit, std::move(numbers), std::move(colours), flag, std::move(defaults));
}

class EffectPanel : public BaseAutomationUI {
    Q_OBJECT
public:
    ~EffectPanel() override;

    // Shows effect's values in the controls (the defaults for null), writing nothing.
    void ParamsToUI(const LayerEffect* effect);

protected:
    EffectPanel(const EffectLocation& location, const EffectAccess& access, QWidget* parent);
    // Builds the form, fills and connects the controls to the derived class's slots, the
    // "Default" button to defaults (so it runs once the derived class is constructed).
    void build(const EffectForm& form, void (EffectPanel::*defaults)());

    // The edits the slots forward to; each does nothing unless start's transaction is open.
    void editMode(int index);
    void editOpacity(int value);
    void editColour(int colour, const DataStorage::ColorExchange& value);
    void editNumber(int field, int value);
    void editFlag(bool on);
    void editChoice(int field, int index);
    void pressDefault();
    void begin(WorkSpace* ws);
    void finish(bool keep);

    // The effect's group title after start; the emboss panel names its variant.
    virtual void retitle(QGroupBox*, const LayerEffect*) {}

    // The controls of the rows, by row.
    std::vector<QWidget*> controls;

private:
    struct Form;

    bool editable() const;
    // The first row's control of the kind (each panel has one combo and one opacity row at most).
    QWidget* control(int kind) const;
    // The panel's effect in layer, or null when the slot is empty or of another class.
    const LayerEffect* effectIn(const Layer* layer) const;
    // Takes the working copy's layer again when it was replaced since the last edit.
    void refresh();
    // The effect to write, with the layer detached on the first change; null when missing.
    LayerEffect* effectForEdit();
    // After a write: the render graph draws the layer again.
    void changed(bool apply);
    // The edit of one record value that at(effect) points to (null: the effect lacks it).
    template <class T, class At> void editField(const T& value, At at);

    std::unique_ptr<Form> ui;
    EffectAccess access;
    bool applyAfterEdit = true;
    QPointer<WorkSpace> workSpace;
    Layer::ptr_t layer; // the location's layer, as before the edit
    int index = 0;
    Layer::ptr_t shownLayer;
    Layer::ptr_t editedLayer;
    bool started = false;
    bool closed = false;
    bool loading = false;
};

} // namespace Zenfa::Document
