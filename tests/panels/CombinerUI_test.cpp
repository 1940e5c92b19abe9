// The blend property panel over a small workspace: what it shows for a layer, what each control
// changes in the working copy and in the render graph, what accept commits, cancels and records,
// the controls driven by keys and the mouse, and its pictures.

#include "panels/CombinerUI.h"

#include "application/Languages.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/RenderNodeBase.h"
#include "document/SceneGraph.h"
#include "frame/SettingsGroup.h"
#include "panels/PanelRegistry.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataPyramid.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "support/PointerScript.h"
#include "support/StyleFixture.h"
#include "widgets/Param.h"
#include "widgets/RangeGradientSlider.h"
#include "widgets/ZenfaSpinBox.h"
#include "workspace/WorkSpace.h"

// The gallery header names the program's style class without its namespace.
#include "styles/ZenfaStyle.h"
using Zenfa::Style::ZenfaStyle;
#include "support/StyleGallery.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QStyleFactory>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// Records and layers reach their panels through the makers the panels' library registers.
[[maybe_unused]] const bool kPanelsRegistered = (Zenfa::Document::RegisterPanels(), true);


using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;
using Zenfa::GUI::Param;
using Zenfa::GUI::RangeGradientSlider;

namespace {

// A channel set is a bit mask with the bit of a channel at its number, so sets are joined with |
// and tested with &.
constexpr ChannelSet kAlpha = 1u << ChannelAlpha;
constexpr ChannelSet kRed = 1u << ChannelRed;
constexpr ChannelSet kGreen = 1u << ChannelGreen;
constexpr ChannelSet kBlue = 1u << ChannelBlue;
constexpr ChannelSet kRgb = kRed | kGreen | kBlue;
constexpr ChannelSet kGray = 1u << ChannelGray;
// Layer 2 of the RGB document, layer 3 the group of the gray one.
constexpr std::uint32_t kLayer = 2;
// Used both as the group's id and as the parent id when its inner layer is inserted.
constexpr std::uint32_t kGroup = 3;

// Builds a range from its four points in rising order: start and end of the low ramp, then start
// and end of the high one. The values are cut to a byte, so they have to lie in 0 to 255.
BlendIfRange range(int a, int b, int c, int d)
{
    BlendIfRange r;
    r.MinBeg = uint8_t(a);
    r.MinEnd = uint8_t(b);
    r.MaxBeg = uint8_t(c);
    r.MaxEnd = uint8_t(d);
    return r;
}

// Gives the four points as one string, so that a failed comparison prints the whole range, for
// example 13,13,230,255. std::to_string takes the bytes as integers; streamed directly they would
// appear as characters.
std::string text(const BlendIfRange& r)
{
    return std::to_string(r.MinBeg) + "," + std::to_string(r.MinEnd) + "," + std::to_string(r.MaxBeg) + "," +
           std::to_string(r.MaxEnd);
}

// The blending a test layer starts with. As it stands it means Normal, full opacity, the RGB and
// alpha channels and no filter, so a case states just what differs. The two ranges count only when
// filter is set.
struct LayerSpec {
    bool combiner = true;
    int mode = BlendNormal;
    float opacity = 1.0f;
    ChannelSet mask = kRgb | kAlpha;
    bool filter = false;
    BlendIfRange thisLayer;
    BlendIfRange underlying;
};

void applySpec(Layer& layer, const LayerSpec& spec)
{
    // Without a combiner in the spec the layer's own is left as it is and not removed; the caller
    // has to clear it first when the layer should have none.
    if (spec.combiner) {
        LayerCombinerHandle c(new LayerCombiner);
        c->SetMode(spec.mode);
        c->SetOpacityCoeff(spec.opacity);
        layer.SetCombiner(c);
    }
    layer.SetChannelMask(spec.mask);
    if (spec.filter) {
        LayerCombinerFilterHandle f(new LayerCombinerFilter);
        f->ThisLayer = spec.thisLayer;
        f->UnderlyingLayer = spec.underlying;
        layer.SetCombinerFilter(f);
    }
}

// A raster layer of size at position; value(x, y) gives every colour channel's element.
Layer::ptr_t raster(std::uint32_t id, ChannelSet colours, ISize size, IPoint position,
                    const std::function<uint8_t(int, int)>& value)
{
    // The setters of RasterLayer need the derived type, so the layer is built through a raw
    // pointer and passes to its shared handle on return.
    auto* layer = new RasterLayer;
    PixelPlane::shared_ptr_t plane(new PixelPlane(colours | kAlpha, TypeU8, size, PixelPlane::ProfilePtr()));
    std::vector<uint8_t> row(size_t(size.width));
    const uint8_t full = 255;
    // Walks the channel numbers below alpha and skips those not in colours. Alpha is filled on its
    // own afterwards, because value describes colours and the layer has to be opaque.
    for (uint32_t ch = 1; ch <= 11; ++ch) {
        if (!(colours & channelBit(ch)))
            continue;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x)
                row[size_t(x)] = value(x, y);
            // Writes a strip one row high. The last argument is the length of a source row in the
            // buffer, which here equals the width.
            setData(*plane->channelForWrite(ch), IRect(0, y, size.width, y + 1), row.data(),
                    unsigned(size.width));
        }
    }
    plane->channelForWrite(ChannelAlpha)->fillRect(IRect(IPoint{0, 0}, size), &full);
    layer->SetPixelPlane(plane);
    layer->SetCombiner(LayerCombinerHandle(new LayerCombiner));
    layer->SetChannelMask(colours | kAlpha);
    layer->SetId(id);
    layer->SetName(QStringLiteral("Layer %1").arg(id));
    layer->SetPosition(position);
    return Layer::ptr_t(layer);
}

// 64 x 32 RGB: a flat background (layer 1) under layer 2, a 32 x 16 horizontal ramp at (8, 8).
DocumentData::ptr_t rgbDocument(const LayerSpec& spec)
{
    DocumentData::ptr_t d(new DocumentData);
    d->SetSize(ISize(64, 32));
    d->SetChannelSet(kRgb | kAlpha);
    Layer::ptr_t background = raster(1, kRgb, ISize(64, 32), IPoint{}, [](int, int) { return uint8_t(120); });
    Layer::ptr_t ramp =
        raster(kLayer, kRgb, ISize(32, 16), IPoint{8, 8}, [](int x, int) { return uint8_t(x * 8); });
    // raster() gives its layer a combiner. It is taken away here so that a spec without one really
    // produces a layer without one.
    ramp->SetCombiner(LayerCombinerHandle());
    applySpec(*ramp, spec);
    d->InsertLayer(background, 0, 0, 0);
    d->InsertLayer(ramp, 0, 0, 0);
    return d;
}

// 64 x 32 gray: a background and group 3, without a combiner, holding a ramp layer 4.
DocumentData::ptr_t grayGroupDocument()
{
    DocumentData::ptr_t d(new DocumentData);
    d->SetSize(ISize(64, 32));
    d->SetChannelSet(kGray | kAlpha);
    Layer::ptr_t background = raster(1, kGray, ISize(64, 32), IPoint{}, [](int, int) { return uint8_t(60); });
    Layer::ptr_t group(new LayerGroup);
    group->SetId(kGroup);
    group->SetName(QStringLiteral("Group 1"));
    group->SetChannelMask(kGray | kAlpha);
    Layer::ptr_t inner =
        raster(4, kGray, ISize(32, 16), IPoint{8, 8}, [](int x, int) { return uint8_t(x * 8); });
    d->InsertLayer(background, 0, 0, 0);
    d->InsertLayer(group, 0, 0, 0);
    // The parent is named by its id, so the group has to be in the document before its inner layer
    // goes in.
    d->InsertLayer(inner, kGroup, 0, 0);
    return d;
}

// The workspace with its render graph validated once, so that changes reach the graph's nodes.
struct Scene {
    explicit Scene(DocumentData::ptr_t document, bool validate = true) : ws(QThread::NormalPriority, true)
    {
        // The workspace takes its document as a history with one unnamed entry.
        UndoHistory history;
        history.Items.push_back({document, QString()});
        // Drops the constructor's own handle, so that it doesn't count as one more holder of the
        // document while the workspace runs.
        document.reset();
        ws.SetDocument(history, QStringLiteral("blend"), true);
        if (validate)
            ws.ImagePyramid(2);
        QCoreApplication::processEvents();
        // Taken after the events have run and before a test edits. It keeps the untouched document
        // alive, and since an edit works on a copy, comparing ws.Document() with this handle tells
        // whether anything was taken for edit.
        original = ws.Document();
    }
    const Layer& layer(std::uint32_t id) const { return *ws.Document()->FindLayer(id); }
    const Layer& originalLayer(std::uint32_t id) const { return *original->FindLayer(id); }
    Detail::cBaseNodeSG* node(std::uint32_t id) { return ws.RenderGraph().FindLayerNode(id); }
    // The composite's elements, channel by channel.
    std::vector<uint8_t> composite()
    {
        // Level 0 is the full-size picture. Channels the plane lacks are skipped and the rest,
        // alpha included, are appended in channel order, so two results can be compared as vectors
        // when their documents have the same size and channels.
        const PixelPlane plane(ws.ImagePyramid(2)->level(0));
        std::vector<uint8_t> out;
        for (uint32_t id = 1; id <= ChannelAlpha; ++id) {
            const DataChannel* channel = plane.channel(id);
            if (!channel)
                continue;
            std::vector<uint8_t> bytes(size_t(plane.width()) * size_t(plane.height()));
            getData(*channel, IRect(IPoint{0, 0}, plane.size()), bytes.data(), unsigned(plane.width()));
            out.insert(out.end(), bytes.begin(), bytes.end());
        }
        return out;
    }
    // The history is the root's list of steps.
    size_t undoSteps() const { return ws.UndoTree().Root()->Branches.size(); }
    // The last branch has to exist: call this only after a step was committed, because back() on
    // an empty list is undefined.
    QString lastStep() const { return ws.UndoTree().Root()->Branches.back().Name; }

    WorkSpace ws;
    DocumentData::ptr_t original;
};

// The panel's controls, found by their names.
struct Controls {
    explicit Controls(QWidget& panel)
        : mode(panel.findChild<QComboBox*>(QStringLiteral("cbBlendMode"))),
          opacity(panel.findChild<Param*>(QStringLiteral("slOpacity"))),
          thisLayer(panel.findChild<RangeGradientSlider*>(QStringLiteral("slThisLayer"))),
          underLayer(panel.findChild<RangeGradientSlider*>(QStringLiteral("slUnderLayer"))),
          thisMin(panel.findChild<QLabel*>(QStringLiteral("vThisLayerMin"))),
          thisMax(panel.findChild<QLabel*>(QStringLiteral("vThisLayerMax"))),
          underMin(panel.findChild<QLabel*>(QStringLiteral("vUnderLayerMin"))),
          underMax(panel.findChild<QLabel*>(QStringLiteral("vUnderLayerMax")))
    {
        // The boxes are numbered from 1 in their names and from 0 here, so boxes[0] is
        // checkBoxCh1.
        for (int i = 0; i < 4; ++i)
            boxes[i] = panel.findChild<QCheckBox*>(QStringLiteral("checkBoxCh%1").arg(i + 1));
    }
    // A lookup that finds nothing, or finds a widget of another type, gives null. Checking this
    // once after construction turns a renamed control into a clear failure instead of a crash
    // later on.
    bool complete() const
    {
        return mode && opacity && thisLayer && underLayer && thisMin && thisMax && underMin && underMax &&
               boxes[0] && boxes[1] && boxes[2] && boxes[3];
    }
    // Selects by mode code and not by row, since the rows depend on which modes the list offers. A
    // code the list lacks gives -1, which clears the selection.
    void chooseMode(int code) const { mode->setCurrentIndex(mode->findData(code, Qt::UserRole)); }
    // Handle positions as a drag would leave them, then the slider's report.
    static void moveHandles(RangeGradientSlider* slider, const std::vector<float>& values)
    {
        slider->SetValues(values);
        // The signal is looked up by name at run time, so the string has to match its spelling
        // letter by letter. A mismatch would compile, print a warning and leave the panel
        // uninformed.
        QMetaObject::invokeMethod(slider, "defferedValueChanged");
    }

    QComboBox* mode;
    Param* opacity;
    RangeGradientSlider* thisLayer;
    RangeGradientSlider* underLayer;
    QLabel* thisMin;
    QLabel* thisMax;
    QLabel* underMin;
    QLabel* underMax;
    QCheckBox* boxes[4] = {};
};

// The parameters of every WriteCommand, as flat keys, with the tag.
struct CommandLog {
    void attach(CombinerUI& panel)
    {
        // The lambda holds a pointer to this log, so the panel must not send commands once the log
        // is gone. The values are copied during the call, which means that the params object
        // doesn't have to live longer than the signal.
        QObject::connect(&panel, &BaseAutomationUI::WriteCommand,
                         [this](const char* tag, WorkSpace* ws, SettingsGroupRO* params) {
                             Command c;
                             c.tag = tag ? tag : "";
                             c.ws = ws;
                             // A command without parameters is still logged, with an empty map, so
                             // that counting commands stays right.
                             if (params)
                                 for (const QString& key : params->allKeys())
                                     c.values[key] = params->value(key);
                             commands.push_back(c);
                         });
    }
    struct Command {
        std::string tag;
        WorkSpace* ws = nullptr;
        std::map<QString, QVariant> values;
    };
    std::vector<Command> commands;
};

class CombinerUITest : public vftest::StyleFixture {
protected:
    void SetUp() override
    {
        StyleFixture::SetUp();
        // The tests compare visible texts such as mode names, so the language has to be fixed. The
        // base class comes first because it provides app.
        app->switchLanguage(QStringLiteral("en"));
    }
};

// The documents of the tables, and the layer each edits.
enum class Doc { Rgb, RgbBare, RgbDissolve, RgbFiltered, RgbScreenFiltered, FiveColours, GrayGroup };

DocumentData::ptr_t makeDocument(Doc doc)
{
    LayerSpec spec;
    if (doc == Doc::RgbBare || doc == Doc::FiveColours)
        spec.combiner = false;
    if (doc == Doc::RgbDissolve)
        spec.mode = BlendDissolve;
    if (doc == Doc::RgbFiltered) {
        spec.filter = true;
        spec.thisLayer = range(10, 20, 200, 210);
        spec.underlying = range(0, 0, 250, 255);
    }
    if (doc == Doc::RgbScreenFiltered) {
        spec.mode = BlendScreen;
        spec.opacity = 0.375f;
        spec.mask = kRed | kBlue | kAlpha;
        spec.filter = true;
        spec.thisLayer = range(13, 13, 230, 255);
        spec.underlying = range(0, 20, 200, 200);
    }
    // This document has its own builder, and the spec filled in above doesn't apply to it.
    if (doc == Doc::GrayGroup)
        return grayGroupDocument();
    DocumentData::ptr_t d = rgbDocument(spec);
    // Cyan to L and Indexed: more colour channels than boxes.
    if (doc == Doc::FiveColours)
        d->SetChannelSet(0x3E0 | (1u << 12) | kAlpha);
    return d;
}

// Has to agree with makeDocument: the group is edited in the gray document and the ramp layer in
// the others.
std::uint32_t editedId(Doc doc)
{
    return doc == Doc::GrayGroup ? kGroup : kLayer;
}

// One step a user takes on a control, or a control's signal sent as it is.
struct Step {
    // The two Signal kinds exist because a Qt control that is set to the value it already has
    // sends nothing. To test how the panel handles a repeated value, the signal has to be invoked
    // directly.
    enum Kind { Mode, ModeSignal, NoMode, Opacity, OpacitySignal, Untick, Tick, ThisHandles, UnderHandles };
    Kind kind;
    // A mode code, an opacity in percent or the index of a check box, depending on the kind.
    // Unused for NoMode and for the handle steps.
    int value = 0;
    // Four positions along the track from 0 to 1, in the order of the range's four points. A case
    // may pass values outside or out of order on purpose.
    std::vector<float> handles = {};
};

void perform(const Controls& ui, const Step& step)
{
    switch (step.kind) {
    case Step::Mode:
        ui.chooseMode(step.value);
        break;
    case Step::ModeSignal:
        // The signal carries a row index and not the mode code, so the code is translated first.
        QMetaObject::invokeMethod(ui.mode, "currentIndexChanged", Q_ARG(int, ui.mode->findData(step.value)));
        break;
    case Step::NoMode:
        ui.mode->setCurrentIndex(-1);
        break;
    case Step::Opacity:
        ui.opacity->SetValue(step.value);
        break;
    case Step::OpacitySignal:
        QMetaObject::invokeMethod(ui.opacity, "valueChanged", Q_ARG(int, step.value));
        break;
    case Step::Untick:
    case Step::Tick:
        // Both kinds share this line. A box that is already in the wanted state sends nothing, so
        // a step has to change it in order to count as an edit.
        ui.boxes[step.value]->setChecked(step.kind == Step::Tick);
        break;
    case Step::ThisHandles:
        Controls::moveHandles(ui.thisLayer, step.handles);
        break;
    case Step::UnderHandles:
        Controls::moveHandles(ui.underLayer, step.handles);
        break;
    }
}

// ---- What the panel shows ---------------------------------------------------------------

TEST_F(CombinerUITest, ShowsTheLayersBlendingAndItsDocumentsChannels)
{
    struct Case {
        const char* name;
        Doc doc;
        int firstMode;
        int selectedMode;
        int opacity;
        // In the order This Layer low and high, then Underlying Layer low and high. Two equal
        // points are shown as one number, as 13 and 13 give "13", and unequal ones as a pair, as
        // 230 and 255 give "230 / 255".
        const char* labels[4];
        std::vector<const char*> boxes;
        std::vector<bool> checked;
    };
    // The first case has an opacity of 0.375, which is 37.5 percent and is shown as 38. The layers
    // without a combiner show the defaults, which are Normal for a raster layer but Pass Through
    // for a group, whose list also begins with that mode.
    const Case cases[] = {
        {"RGB raster in Screen with a filter",
         Doc::RgbScreenFiltered,
         BlendNormal,
         BlendScreen,
         38,
         {"13", "230 / 255", "0 / 20", "200"},
         {"R", "G", "B"},
         {true, false, true}},
        {"RGB raster without a combiner",
         Doc::RgbBare,
         BlendNormal,
         BlendNormal,
         100,
         {"0", "255", "0", "255"},
         {"R", "G", "B"},
         {true, true, true}},
        {"gray group without a combiner",
         Doc::GrayGroup,
         BlendPassThrough,
         BlendPassThrough,
         100,
         {"0", "255", "0", "255"},
         {"Gray"},
         {true}},
        {"five colour channels and Indexed",
         Doc::FiveColours,
         BlendNormal,
         BlendNormal,
         100,
         {"0", "255", "0", "255"},
         {"C", "M", "Y", "K"},
         {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(makeDocument(c.doc), false);
        Layer* layer = scene.ws.Document()->FindLayer(editedId(c.doc)).get();
        CombinerUI panel(layer);
        const Controls ui(panel);
        ASSERT_TRUE(ui.complete());
        EXPECT_EQ(ui.mode->itemData(0, Qt::UserRole).toInt(), c.firstMode);
        EXPECT_EQ(ui.mode->currentData(Qt::UserRole).toInt(), c.selectedMode);
        EXPECT_EQ(ui.mode->findData(BlendDissolve, Qt::UserRole) >= 0, true) << "Dissolve is offered";
        EXPECT_EQ(ui.opacity->Value(), c.opacity);
        EXPECT_EQ(ui.opacity->Maximum(), 100);
        const QLabel* labels[4] = {ui.thisMin, ui.thisMax, ui.underMin, ui.underMax};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(labels[i]->text(), QString::fromLatin1(c.labels[i])) << i;
        // Until start() names the document, the boxes still show the letters of the form. This
        // pins down that the constructor doesn't touch them.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(ui.boxes[i]->text(), QString(QLatin1Char("CMIK"[i]))) << "before start, box " << i;

        panel.start(&scene.ws);
        for (size_t i = 0; i < 4; ++i) {
            const bool given = i < c.boxes.size();
            // isHidden() reads the flag set on the box itself. isVisible() would be false for all
            // four here, because the panel is never shown.
            EXPECT_EQ(!ui.boxes[i]->isHidden(), given) << "box " << i;
            if (!given)
                continue;
            EXPECT_EQ(ui.boxes[i]->text(), QString::fromLatin1(c.boxes[i])) << "box " << i;
            EXPECT_EQ(ui.boxes[i]->isChecked(), c.checked[i]) << "box " << i;
        }
        // start() opens the transaction and enters one busy mark; accept() has to take both back,
        // also when it cancels.
        EXPECT_TRUE(scene.ws.InTransaction());
        EXPECT_EQ(scene.ws.BusyStack(), std::vector<std::uint32_t>{18u});
        panel.accept(false);
        EXPECT_FALSE(scene.ws.InTransaction());
        EXPECT_TRUE(scene.ws.BusyStack().empty());
    }
}

// Marks the texts of the form's context with brackets and the mode names with braces.
class MarkingCatalogue : public QTranslator {
public:
    // A translator that has loaded no file calls itself empty. This one makes its texts in code,
    // so it has to state that it has some.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        const QByteArray c(context);
        if (c == "CombinerUIClass")
            return QStringLiteral("[") + QString::fromLatin1(source) + QStringLiteral("]");
        if (c == "Combiners")
            return QStringLiteral("{") + QString::fromLatin1(source) + QStringLiteral("}");
        // A null string means that there is no translation here, and Qt goes on to the next
        // translator and finally to the source text. An empty but non-null string would blank the
        // text instead.
        return QString();
    }
};

TEST_F(CombinerUITest, TheFormsTextsComeFromItsCatalogueContext)
{
    const char* const formTexts[] = {"General",  "Blend Mode", "Opacity", "Channels",   "C",
                                     "M",        "I",          "K",       "This Layer", "Underlying Layer",
                                     "Blend If", "255 / 255"};
    QTranslator english;
    ASSERT_TRUE(english.load(libraryTranslationPath(QStringLiteral("en"))));
    // A source text missing from the catalogue gives a null string, which differs from the text
    // itself, so this catches forgotten entries as well as changed ones.
    for (const char* source : formTexts)
        EXPECT_EQ(english.translate("CombinerUIClass", source), QString::fromLatin1(source)) << source;

    Scene scene(rgbDocument(LayerSpec()), false);
    MarkingCatalogue catalogue;
    // Installed before the panel exists, because the form fetches its texts while it is
    // constructed. Brackets on a text prove that it was looked up in the form's context and isn't
    // a fixed string.
    QCoreApplication::installTranslator(&catalogue);
    CombinerUI panel(scene.ws.Document()->FindLayer(kLayer).get());
    EXPECT_EQ(panel.objectName(), QStringLiteral("CombinerUIClass"));
    EXPECT_EQ(panel.size(), QSize(277, 190));
    EXPECT_EQ(panel.minimumSize(), QSize(230, 190));
    QStringList titles;
    for (const QGroupBox* box : panel.findChildren<QGroupBox*>())
        titles << box->title();
    EXPECT_EQ(titles, (QStringList{"[General]", "[Blend If]"}));
    QStringList texts;
    for (const QLabel* label : panel.findChildren<QLabel*>())
        texts << label->text();
    for (const QCheckBox* box : panel.findChildren<QCheckBox*>())
        texts << box->text();
    // The labels and the boxes were gathered in one list, so the check doesn't depend on their
    // order or on which kind of widget shows a text.
    for (const char* text : {"[Blend Mode]", "[Channels]", "[This Layer]", "[Underlying Layer]", "[Opacity]",
                             "[C]", "[M]", "[I]", "[K]"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(text))) << text;
    const Controls ui(panel);
    EXPECT_EQ(ui.mode->itemText(0), QStringLiteral("{Normal}"));
    EXPECT_EQ(ui.thisMin->text(), QStringLiteral("0")) << "the constructor sets the value labels";

    panel.start(&scene.ws);
    EXPECT_EQ(ui.boxes[0]->text(), QStringLiteral("R")) << "channel letters are not translated";
    // An edit is needed to get a step: accepting an unchanged panel records none, and lastStep()
    // would have nothing to show.
    ui.opacity->SetValue(50);
    panel.accept(true);
    EXPECT_EQ(scene.lastStep(), QStringLiteral("Blend Property")) << "nor is the step's name";
    QCoreApplication::removeTranslator(&catalogue);
}

TEST_F(CombinerUITest, TheCombinerCreatesThePanelOfItsLayerWithoutAParent)
{
    Scene scene(grayGroupDocument(), false);
    Layer::ptr_t group = scene.ws.Document()->FindLayer(kGroup);
    LayerCombiner combiner;
    // The panel has no parent that would delete it, so the caller owns it and the unique_ptr frees
    // it.
    std::unique_ptr<BaseAutomationUI> ui(combiner.CreateUI(group.get()));
    auto* panel = dynamic_cast<CombinerUI*>(ui.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget(), nullptr);
    // The combiner that was asked isn't the group's; the group has none. Pass Through therefore
    // comes from the layer handed over, not from the object that created the panel.
    EXPECT_EQ(Controls(*panel).mode->currentData(Qt::UserRole).toInt(), BlendPassThrough);
    // The owner comes in through a general type, so a wrong kind of object is possible and is
    // answered with null.
    EXPECT_EQ(combiner.CreateUI(&combiner), nullptr) << "an owner that is no layer";
}

// ---- Each control's edit ------------------------------------------------------------------

TEST_F(CombinerUITest, EachEditChangesTheWorkingCopyAndTellsTheRenderGraph)
{
    // Indexes into a node's PendingChanges. Changing to or from Dissolve and editing the blend-if
    // ranges are reported under Content; the other modes, opacity and channels are reported under
    // Blend.
    enum Slot { Blend = 1, Content = 2 };
    struct Case {
        const char* name;
        Doc doc;
        std::vector<Step> steps;
        // The working layer afterwards.
        int mode;
        float opacity;
        ChannelSet mask;
        bool filter;
        BlendIfRange thisLayer;
        // What the render graph was told (slot and channels) and the change mask applied.
        Slot slot;
        // The channels that have to be drawn again: the full set for a mode or a filter, alpha
        // alone for opacity, and just the switched channel for a check box.
        ChannelSet invalidated;
        std::uint32_t applied;
        const char* thisLabels[2];
    };
    // A placeholder for the cases without a filter, where the ranges aren't compared.
    const BlendIfRange none;
    const ChannelSet rgba = kRgb | kAlpha;
    const ChannelSet graya = kGray | kAlpha;
    // Positions become bytes by rounding p * 255: 0.05 gives 12.75 and so 13, 0.9 gives 229.5 and
    // so 230, and 0.2 gives 51. In the This Layer case the first handle stands past the second,
    // 0.1 against 0.05, and both end at 13. The group cases check that an edit other than the mode
    // gives the group a combiner without turning Pass Through into Normal.
    const Case cases[] = {
        {"Dissolve chosen",
         Doc::Rgb,
         {{Step::Mode, BlendDissolve}},
         BlendDissolve,
         1.0f,
         rgba,
         false,
         none,
         Content,
         rgba,
         0x80,
         {"0", "255"}},
        {"Dissolve left for Screen",
         Doc::RgbDissolve,
         {{Step::Mode, BlendScreen}},
         BlendScreen,
         1.0f,
         rgba,
         false,
         none,
         Content,
         rgba,
         0x80,
         {"0", "255"}},
        {"Normal to Multiply",
         Doc::Rgb,
         {{Step::Mode, BlendMultiply}},
         BlendMultiply,
         1.0f,
         rgba,
         false,
         none,
         Blend,
         rgba,
         0x80,
         {"0", "255"}},
        {"a layer without a combiner to Multiply and back to Normal",
         Doc::RgbBare,
         {{Step::Mode, BlendMultiply}, {Step::Mode, BlendNormal}},
         BlendNormal,
         1.0f,
         rgba,
         false,
         none,
         Blend,
         rgba,
         0x80,
         {"0", "255"}},
        {"group from Pass Through to Normal",
         Doc::GrayGroup,
         {{Step::Mode, BlendNormal}},
         BlendNormal,
         1.0f,
         graya,
         false,
         none,
         Blend,
         graya,
         0x80,
         {"0", "255"}},
        {"opacity 100 to 50",
         Doc::Rgb,
         {{Step::Opacity, 50}},
         BlendNormal,
         0.5f,
         rgba,
         false,
         none,
         Blend,
         kAlpha,
         0x80,
         {"0", "255"}},
        {"group opacity 100 to 25 keeps Pass Through",
         Doc::GrayGroup,
         {{Step::Opacity, 25}},
         BlendPassThrough,
         0.25f,
         graya,
         false,
         none,
         Blend,
         kAlpha,
         0x80,
         {"0", "255"}},
        {"Green unticked",
         Doc::Rgb,
         {{Step::Untick, 1}},
         BlendNormal,
         1.0f,
         kRed | kBlue | kAlpha,
         false,
         none,
         Blend,
         kGreen,
         0xC0,
         {"0", "255"}},
        {"group's Gray unticked keeps Pass Through",
         Doc::GrayGroup,
         {{Step::Untick, 0}},
         BlendPassThrough,
         1.0f,
         kAlpha,
         false,
         none,
         Blend,
         kGray,
         0xC0,
         {"0", "255"}},
        {"This Layer at 0.1, 0.05, 0.9, 1",
         Doc::Rgb,
         {{Step::ThisHandles, 0, {0.1f, 0.05f, 0.9f, 1.0f}}},
         BlendNormal,
         1.0f,
         rgba,
         true,
         range(13, 13, 230, 255),
         Content,
         rgba,
         0x80,
         {"13", "230 / 255"}},
        {"group's blend-if keeps Pass Through",
         Doc::GrayGroup,
         {{Step::ThisHandles, 0, {0.0f, 0.2f, 1.0f, 1.0f}}},
         BlendPassThrough,
         1.0f,
         graya,
         true,
         range(0, 51, 255, 255),
         Content,
         graya,
         0x80,
         {"0 / 51", "255"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t id = editedId(c.doc);
        // The graph is validated here, unlike in the tests that only look at the controls, because
        // the nodes have to exist before they can be told of a change.
        Scene scene(makeDocument(c.doc));
        CombinerUI panel(scene.ws.Document()->FindLayer(id).get());
        const Controls ui(panel);
        const Layer& before = scene.originalLayer(id);
        // A copy by value, not a second handle. If an edit wrote into the combiner shared with the
        // undo step, a handle would show the new values on both sides and the comparison below
        // would pass.
        const std::unique_ptr<LayerCombiner> oldCombiner(
            before.Combiner() ? new LayerCombiner(*before.Combiner()) : nullptr);
        const ChannelSet oldMask = before.ChannelMask();
        panel.start(&scene.ws);
        for (const Step& step : c.steps)
            perform(ui, step);

        const Layer& after = scene.layer(id);
        EXPECT_NE(&after, &before) << "the layer was taken for edit";
        ASSERT_TRUE(after.Combiner());
        EXPECT_EQ(after.Combiner()->Mode(), c.mode);
        EXPECT_EQ(after.Combiner()->OpacityCoeff(), c.opacity);
        EXPECT_EQ(after.ChannelMask(), c.mask);
        ASSERT_EQ(bool(after.CombinerFilter()), c.filter);
        if (c.filter) {
            EXPECT_EQ(text(after.CombinerFilter()->ThisLayer), text(c.thisLayer));
            EXPECT_TRUE(after.CombinerFilter()->UnderlyingLayer.isNeutral());
        }
        if (const LayerCombinerHandle& old = before.Combiner()) {
            EXPECT_NE(old.get(), after.Combiner().get()) << "the undo step's combiner is left alone";
            EXPECT_TRUE(old->IsEqual(*oldCombiner));
        }
        EXPECT_FALSE(before.CombinerFilter()) << "the undo step's layer gained no filter";
        EXPECT_EQ(before.ChannelMask(), oldMask);

        Detail::cBaseNodeSG* node = scene.node(id);
        ASSERT_NE(node, nullptr);
        // Read before accept(), while the changes are still waiting in the node.
        const ChannelSet told = node->PendingChanges[c.slot];
        EXPECT_EQ(told & c.invalidated, c.invalidated) << std::hex << told;
        // These edits concern a single channel, so the set has to match exactly. For the others it
        // is enough that the expected channels are among those reported.
        if (c.invalidated == kAlpha || c.invalidated == kGreen || c.invalidated == kGray) {
            EXPECT_EQ(told, c.invalidated) << "only the changed channel";
        }
        // The slot not named by the case has to stay empty, so an edit filed under both slots
        // fails too.
        const int other = c.slot == Blend ? Content : Blend;
        EXPECT_EQ(node->PendingChanges[other], 0u) << std::hex << node->PendingChanges[other];
        // The mask keeps the three upper bits of the low byte, so that other pending bits don't
        // disturb the comparison. A channel edit sets 0x40 besides the 0x80 found after the other
        // edits.
        EXPECT_EQ(scene.ws.PendingChanges() & 0xE0, c.applied) << std::hex << scene.ws.PendingChanges();
        EXPECT_EQ(ui.thisMin->text(), QString::fromLatin1(c.thisLabels[0]));
        EXPECT_EQ(ui.thisMax->text(), QString::fromLatin1(c.thisLabels[1]));
        panel.accept(false);
    }
}

TEST_F(CombinerUITest, EditsThatChangeNothingLeaveTheWorkingCopyAlone)
{
    struct Case {
        const char* name;
        Doc doc;
        Step step;
        const char* thisLabels[2];
    };
    // The repeated values go in as raw signals, as the controls would swallow them. Handles beyond
    // the track are limited to its ends, so -0.5 counts as 0 and 1.5 as 1. In the last case the
    // low pair 0.5, 0 settles on 0, which again is the neutral range. The RgbBare cases also
    // require that a layer without a combiner or filter doesn't gain a neutral one.
    const Case cases[] = {
        {"Normal chosen again", Doc::RgbBare, {Step::ModeSignal, BlendNormal}, {"0", "255"}},
        {"Pass Through chosen again", Doc::GrayGroup, {Step::ModeSignal, BlendPassThrough}, {"0", "255"}},
        {"no item", Doc::Rgb, {Step::NoMode}, {"0", "255"}},
        {"opacity 100 to 100", Doc::Rgb, {Step::OpacitySignal, 100}, {"0", "255"}},
        {"handles at 0, 0, 1, 1",
         Doc::RgbBare,
         {Step::ThisHandles, 0, {0.0f, 0.0f, 1.0f, 1.0f}},
         {"0", "255"}},
        {"handles outside the track count as its ends",
         Doc::Rgb,
         {Step::ThisHandles, 0, {-0.5f, 0.0f, 1.0f, 1.5f}},
         {"0", "255"}},
        {"handles out of order settle on the neutral range",
         Doc::Rgb,
         {Step::UnderHandles, 0, {0.5f, 0.0f, 1.0f, 1.0f}},
         {"0", "255"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(makeDocument(c.doc));
        CombinerUI panel(scene.ws.Document()->FindLayer(editedId(c.doc)).get());
        const Controls ui(panel);
        panel.start(&scene.ws);
        perform(ui, c.step);
        // Both sides are handles, so this compares the objects. A copy with equal contents would
        // already fail.
        EXPECT_EQ(scene.ws.Document(), scene.original) << "nothing was taken for edit";
        EXPECT_EQ(scene.ws.PendingChanges() & 0xE0, 0u);
        EXPECT_EQ(ui.thisMin->text(), QString::fromLatin1(c.thisLabels[0]));
        EXPECT_EQ(ui.thisMax->text(), QString::fromLatin1(c.thisLabels[1]));
        EXPECT_EQ(ui.underMin->text(), QStringLiteral("0"));
        EXPECT_EQ(ui.underMax->text(), QStringLiteral("255"));
        const size_t before = scene.undoSteps();
        // Accepting is the normal way out even when nothing was edited; the transaction must close
        // without leaving an empty step in the history.
        panel.accept(true);
        EXPECT_EQ(scene.undoSteps(), before) << "no undo step";
        EXPECT_FALSE(scene.ws.InTransaction());
    }
}

TEST_F(CombinerUITest, HandlersDoNothingWithoutTheirOpenTransaction)
{
    struct Case {
        const char* name;
        // What happens to the panel and the workspace before the edits.
        std::function<void(CombinerUI&, WorkSpace&)> before;
    };
    // The last case is the strict one: a transaction is open again, but it belongs to someone
    // else. A handler that merely asked whether some transaction is open would write into it.
    const Case cases[] = {
        {"before start", [](CombinerUI&, WorkSpace&) {}},
        {"transaction cancelled by someone else",
         [](CombinerUI& panel, WorkSpace& ws) {
             panel.start(&ws);
             ws.CancelTransaction();
         }},
        {"after accept",
         [](CombinerUI& panel, WorkSpace& ws) {
             panel.start(&ws);
             panel.accept(true);
         }},
        {"after accept, in another transaction",
         [](CombinerUI& panel, WorkSpace& ws) {
             panel.start(&ws);
             panel.accept(false);
             ws.BeginTransaction(QStringLiteral("Other"), QString(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(rgbDocument(LayerSpec()));
        CombinerUI panel(scene.ws.Document()->FindLayer(kLayer).get());
        const Controls ui(panel);
        c.before(panel, scene.ws);
        // Taken after the case's setup, so that the counts include what the setup did and the
        // comparison at the end sees just the handlers and the second accept.
        const std::vector<std::uint32_t> busy = scene.ws.BusyStack();
        const size_t steps = scene.undoSteps();
        // Each control is really moved to a new value here, so its signal goes out and it is the
        // handler that has to refuse.
        ui.chooseMode(BlendDissolve);
        ui.opacity->SetValue(30);
        Controls::moveHandles(ui.thisLayer, {0.2f, 0.3f, 0.4f, 0.5f});
        for (QCheckBox* box : ui.boxes)
            box->setChecked(!box->isChecked());
        // Called directly as well, so that the handlers are reached even if no signal were
        // connected to them.
        panel.OnChannelsChanged();
        panel.OnCombinerFilterChanged();
        EXPECT_EQ(scene.ws.Document(), scene.original);
        EXPECT_EQ(scene.layer(kLayer).Combiner()->Mode(), BlendNormal);
        EXPECT_EQ(scene.ws.PendingChanges() & 0xE0, 0u);
        panel.accept(true);
        EXPECT_EQ(scene.ws.BusyStack(), busy) << "accept closes only its own transaction, once";
        EXPECT_EQ(scene.undoSteps(), steps);
    }
}

TEST_F(CombinerUITest, APanelForALayerTheDocumentLacksEditsNothing)
{
    Scene scene(rgbDocument(LayerSpec()));
    // The id 99 is in neither the document nor the render graph. The test keeps the handle, so it
    // can check that the panel didn't fall back to editing the object it was constructed with.
    Layer::ptr_t stray = raster(99, kRgb, ISize(4, 4), IPoint{}, [](int, int) { return uint8_t(7); });
    CombinerUI panel(stray.get());
    const Controls ui(panel);
    panel.start(&scene.ws);
    ui.chooseMode(BlendScreen);
    ui.opacity->SetValue(30);
    ui.boxes[0]->setChecked(false);
    Controls::moveHandles(ui.thisLayer, {0.2f, 0.3f, 0.4f, 0.5f});
    EXPECT_EQ(stray->Combiner()->Mode(), BlendNormal);
    EXPECT_EQ(stray->ChannelMask(), kRgb | kAlpha);
    EXPECT_FALSE(stray->CombinerFilter());
    const size_t steps = scene.undoSteps();
    // With no layer to edit there is nothing to commit, but the transaction opened by start()
    // still has to be closed.
    panel.accept(true);
    EXPECT_EQ(scene.undoSteps(), steps);
    EXPECT_FALSE(scene.ws.InTransaction());
}

// ---- Accept -------------------------------------------------------------------------------

TEST_F(CombinerUITest, AcceptCommitsOneNamedStepThatUndoTakesBack)
{
    Scene scene(rgbDocument(LayerSpec()));
    // Holding the handle lets the undo check below compare addresses without the risk that the
    // layer was freed and its address used again.
    const Layer::ptr_t original = scene.ws.Document()->FindLayer(kLayer);
    CombinerUI panel(original.get());
    CommandLog log;
    log.attach(panel);
    const Controls ui(panel);
    panel.start(&scene.ws);
    // Four edits of four kinds in one session, which together have to become a single step.
    ui.chooseMode(BlendMultiply);
    ui.opacity->SetValue(50);
    ui.boxes[0]->setChecked(false);
    Controls::moveHandles(ui.thisLayer, {0.1f, 0.2f, 0.8f, 0.9f});
    const size_t before = scene.undoSteps();
    panel.accept(true);

    EXPECT_TRUE(log.commands.empty()) << "recording is off";
    EXPECT_FALSE(scene.ws.InTransaction());
    EXPECT_TRUE(scene.ws.BusyStack().empty());
    EXPECT_EQ(scene.undoSteps(), before + 1);
    EXPECT_EQ(scene.lastStep(), QStringLiteral("Blend Property"));
    const Layer& edited = scene.layer(kLayer);
    EXPECT_EQ(edited.Combiner()->Mode(), BlendMultiply);
    EXPECT_EQ(edited.Combiner()->OpacityCoeff(), 0.5f);
    EXPECT_EQ(edited.ChannelMask(), kGreen | kBlue | kAlpha);
    ASSERT_TRUE(edited.CombinerFilter());
    // 0.1 * 255 = 25.5 rounds up to 26, 0.2 gives 51, 0.8 gives 204, and 0.9 gives 229.5, which
    // becomes 230.
    EXPECT_EQ(text(edited.CombinerFilter()->ThisLayer), text(range(26, 51, 204, 230)));

    ASSERT_TRUE(scene.ws.CanUndo());
    scene.ws.Undo();
    // Undo brings back the very same document and layer, not equal copies. That works only because
    // the edits were made on copies.
    EXPECT_EQ(scene.ws.Document(), scene.original);
    const Layer& undone = scene.layer(kLayer);
    EXPECT_EQ(&undone, original.get());
    EXPECT_EQ(undone.Combiner()->Mode(), BlendNormal);
    EXPECT_EQ(undone.Combiner()->OpacityCoeff(), 1.0f);
    EXPECT_EQ(undone.ChannelMask(), kRgb | kAlpha);
    EXPECT_FALSE(undone.CombinerFilter());
}

TEST_F(CombinerUITest, AcceptFalseCancelsTheEdits)
{
    Scene scene(rgbDocument(LayerSpec()));
    CombinerUI panel(scene.ws.Document()->FindLayer(kLayer).get());
    const Controls ui(panel);
    panel.start(&scene.ws);
    ui.chooseMode(BlendScreen);
    // Uses the underlying slider, so the cancelled filter comes from the other of the two ranges.
    Controls::moveHandles(ui.underLayer, {0.1f, 0.2f, 0.8f, 0.9f});
    const size_t before = scene.undoSteps();
    panel.accept(false);
    EXPECT_EQ(scene.undoSteps(), before);
    EXPECT_EQ(scene.ws.Document(), scene.original);
    EXPECT_EQ(scene.layer(kLayer).Combiner()->Mode(), BlendNormal);
    EXPECT_FALSE(scene.layer(kLayer).CombinerFilter());
}

TEST_F(CombinerUITest, RecordedCommandNamesWhatChanged)
{
    using Values = std::map<QString, QVariant>;
    struct Case {
        const char* name;
        Doc doc;
        std::vector<Step> steps;
        // The complete set of keys, since the size is compared as well and a surplus key fails.
        // The mode and the opacity are written together even when one changed, the channel set is
        // a list of names joined by | without alpha, and a new filter writes both ranges although
        // one was moved. The position 0.5 gives 127.5 and is recorded as 128.
        Values expected;
        bool filterAfter;
    };
    // Moving both sliders of a filtered layer here makes its filter pointless. It is then dropped
    // from the layer, and the command holds a single remove key instead of eight neutral numbers.
    const std::vector<float> neutral = {0.0f, 0.0f, 1.0f, 1.0f};
    const Case cases[] = {
        {"mode and opacity",
         Doc::Rgb,
         {{Step::Mode, BlendColorBurn}, {Step::Opacity, 40}},
         {{"Combiner/Mode", "ColorBurn"}, {"Combiner/OpacityCoeff", 0.4f}},
         false},
        {"channels only",
         Doc::Rgb,
         {{Step::Untick, 1}, {Step::Untick, 2}},
         {{"BlendChannels/Set", "Red"}},
         false},
        {"a channel ticked back on",
         Doc::Rgb,
         {{Step::Untick, 1}, {Step::Tick, 1}, {Step::Untick, 2}},
         {{"BlendChannels/Set", "Red|Green"}},
         false},
        {"a new filter",
         Doc::Rgb,
         {{Step::UnderHandles, 0, {0.0f, 0.0f, 0.5f, 1.0f}}},
         {{"CombinerFilter/ThisLayer/MinBeg", 0},
          {"CombinerFilter/ThisLayer/MinEnd", 0},
          {"CombinerFilter/ThisLayer/MaxBeg", 255},
          {"CombinerFilter/ThisLayer/MaxEnd", 255},
          {"CombinerFilter/UnderlyingLayer/MinBeg", 0},
          {"CombinerFilter/UnderlyingLayer/MinEnd", 0},
          {"CombinerFilter/UnderlyingLayer/MaxBeg", 128},
          {"CombinerFilter/UnderlyingLayer/MaxEnd", 255}},
         true},
        {"a filter set back to neutral is removed",
         Doc::RgbFiltered,
         {{Step::ThisHandles, 0, neutral}, {Step::UnderHandles, 0, neutral}},
         {{"CombinerFilter/remove", true}},
         false},
        {"group opacity records Pass Through",
         Doc::GrayGroup,
         {{Step::Opacity, 60}},
         {{"Combiner/Mode", "PassThrough"}, {"Combiner/OpacityCoeff", 0.6f}},
         false},
        {"group set to Normal",
         Doc::GrayGroup,
         {{Step::Mode, BlendNormal}},
         {{"Combiner/Mode", "Normal"}, {"Combiner/OpacityCoeff", 1.0f}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t id = editedId(c.doc);
        Scene scene(makeDocument(c.doc));
        CombinerUI panel(scene.ws.Document()->FindLayer(id).get());
        // Recording has to be on before accept(), which is what sends the command.
        panel.recording = true;
        CommandLog log;
        log.attach(panel);
        const Controls ui(panel);
        panel.start(&scene.ws);
        for (const Step& step : c.steps)
            perform(ui, step);
        panel.accept(true);
        ASSERT_EQ(log.commands.size(), 1u);
        const CommandLog::Command& command = log.commands[0];
        EXPECT_EQ(command.tag, "SetLayerBlendParams");
        EXPECT_EQ(command.ws, &scene.ws);
        ASSERT_EQ(command.values.size(), c.expected.size());
        for (const auto& [key, value] : c.expected) {
            SCOPED_TRACE(key.toStdString());
            ASSERT_EQ(command.values.count(key), 1u);
            const QVariant& got = command.values.at(key);
            // Opacity is a float and gets a float comparison. The other values are compared as
            // text, because the table holds string literals, numbers and a bool, and the stored
            // type may differ from the one written there.
            if (value.userType() == QMetaType::Float)
                EXPECT_FLOAT_EQ(got.toFloat(), value.toFloat());
            else
                EXPECT_EQ(got.toString(), value.toString());
        }
        EXPECT_EQ(bool(scene.layer(id).CombinerFilter()), c.filterAfter);
        EXPECT_EQ(scene.lastStep(), QStringLiteral("Blend Property"));
    }
}

// ---- Objects replaced while the panel is open ------------------------------------------

TEST_F(CombinerUITest, AnEditAfterTheWorkingLayerWasReplacedEditsTheReplacement)
{
    struct Case {
        const char* name;
        // Gets the handle inside the working copy by reference, so that assigning to it or setting
        // a part changes the document itself.
        std::function<void(Layer::ptr_t&)> replace;
    };
    const Case cases[] = {
        {"the layer", [](Layer::ptr_t& handle) { handle = Layer::ptr_t(handle->Clone()); }},
        {"its combiner",
         [](Layer::ptr_t& handle) {
             LayerCombinerHandle c(new LayerCombiner(*handle->Combiner()));
             handle->SetCombiner(c);
         }},
        {"its filter",
         [](Layer::ptr_t& handle) {
             LayerCombinerFilterHandle f(new LayerCombinerFilter(*handle->CombinerFilter()));
             handle->SetCombinerFilter(f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(rgbDocument(LayerSpec()));
        CombinerUI panel(scene.ws.Document()->FindLayer(kLayer).get());
        panel.recording = true;
        CommandLog log;
        log.attach(panel);
        const Controls ui(panel);
        panel.start(&scene.ws);
        // These two edits make the working copy and give it a combiner and a filter of its own. A
        // panel that remembered pointers to them would go on writing to the old objects after the
        // replacement.
        ui.opacity->SetValue(50);
        Controls::moveHandles(ui.thisLayer, {0.0f, 0.0f, 0.5f, 1.0f});

        // Another edit of the transaction puts a new object in the working copy; the old one is
        // released by the document.
        c.replace(scene.ws.LayerForEdit(*scene.ws.DocumentForEdit(), kLayer, 0));
        // Looked up after the replacement. When just a part was replaced, this is still the layer
        // made by the first edit.
        const Layer* replacement = scene.ws.Document()->FindLayer(kLayer).get();

        ui.chooseMode(BlendScreen);
        ui.opacity->SetValue(30);
        ui.boxes[2]->setChecked(false);
        Controls::moveHandles(ui.thisLayer, {0.0f, 0.0f, 0.25f, 1.0f});
        panel.accept(true);

        const Layer& edited = scene.layer(kLayer);
        // The layer already belongs to the open transaction, so the later edits have to go into it
        // without making another copy.
        EXPECT_EQ(&edited, replacement);
        EXPECT_EQ(edited.Combiner()->Mode(), BlendScreen);
        EXPECT_EQ(edited.Combiner()->OpacityCoeff(), 0.3f);
        EXPECT_EQ(edited.ChannelMask(), kRed | kGreen | kAlpha);
        ASSERT_TRUE(edited.CombinerFilter());
        // 0.25 * 255 = 63.75 rounds to 64. The earlier 0.5, which would be 128, must not survive
        // in the layer or in the command.
        EXPECT_EQ(text(edited.CombinerFilter()->ThisLayer), text(range(0, 0, 64, 255)));
        ASSERT_EQ(log.commands.size(), 1u);
        EXPECT_EQ(log.commands[0].values.at("Combiner/Mode").toString(), QStringLiteral("Screen"));
        EXPECT_EQ(log.commands[0].values.at("CombinerFilter/ThisLayer/MaxBeg").toInt(), 64);
    }
}

TEST_F(CombinerUITest, ThePanelOutlivesItsWorkspaceAndItsLayer)
{
    // Held by a pointer so that the workspace can be destroyed while the panel, declared after it,
    // lives on.
    auto scene = std::make_unique<Scene>(rgbDocument(LayerSpec()));
    CombinerUI panel(scene->ws.Document()->FindLayer(kLayer).get());
    const Controls ui(panel);
    panel.start(&scene->ws);
    ui.opacity->SetValue(50);
    // The transaction is closed from outside, so the panel isn't told through accept() and has to
    // notice by itself. The edits that follow must reach neither the workspace nor the layer.
    scene->ws.CancelTransaction();
    scene.reset();
    ui.opacity->SetValue(20);
    ui.chooseMode(BlendScreen);
    Controls::moveHandles(ui.thisLayer, {0.0f, 0.0f, 0.25f, 1.0f});
    panel.accept(true);
    // The label is written by the filter handler, which would have turned it into "64 / 255".
    EXPECT_EQ(ui.thisMax->text(), QStringLiteral("255")) << "no handler ran";
}

// ---- Driven as a user drives it -----------------------------------------------------------

// The x of a handle position on a shown slider, as the slider lays its track out.
int handleX(const RangeGradientSlider& slider, float value)
{
    const int margin = 4;
    // The track runs from pixel 4 to pixel width - 5. On a slider 109 pixels wide its length is
    // 100, so 0.25 lies at 4 + 25 = 29. This repeats the slider's own geometry and has to change
    // along with it.
    const int length = slider.width() - 1 - 2 * margin;
    return margin + int(std::lround(value * float(length)));
}

void drag(RangeGradientSlider* slider, int fromX, int toX, Qt::KeyboardModifiers modifiers)
{
    const int y = slider->height() / 2;
    QTest::mousePress(slider, Qt::LeftButton, modifiers, QPoint(fromX, y));
    // Several moves imitate a hand better than one jump. The product is formed before the division
    // by 4, so the last move ends exactly on toX in integer arithmetic.
    for (int step = 1; step <= 4; ++step) {
        // The event is built by hand because QTest::mouseMove has no arguments for the held button
        // and the modifiers, and both belong to this drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(fromX + (toX - fromX) * step / 4, y), Qt::NoButton,
                         Qt::LeftButton, modifiers);
        QApplication::sendEvent(slider, &move);
    }
    QTest::mouseRelease(slider, Qt::LeftButton, modifiers, QPoint(toX, y));
}

TEST_F(CombinerUITest, KeysAndMouseEditTheLayerAsTheRenderShowsAndTheCommandSays)
{
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    Scene scene(rgbDocument(LayerSpec()));
    // Rendered before the first edit, to prove at the end that the edits changed the picture at
    // all.
    const std::vector<uint8_t> unedited = scene.composite();
    CombinerUI panel(scene.ws.Document()->FindLayer(kLayer).get());
    panel.recording = true;
    CommandLog log;
    log.attach(panel);
    const Controls ui(panel);
    // Key events and focus need a shown and active window, so the test stops here when the
    // platform can't give one. The slider also gets its final width this way, which handleX()
    // reads.
    ASSERT_TRUE(vftest::showActive(&panel));
    panel.start(&scene.ws);

    // Normal, Dissolve, (separator), Darken, Multiply.
    ui.mode->setFocus();
    // Three presses are enough for the fourth mode because the arrow key passes over the
    // separator.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(ui.mode, Qt::Key_Down);
    EXPECT_EQ(ui.mode->currentData(Qt::UserRole).toInt(), BlendMultiply);

    vftest::clickToType(ui.opacity->spinBox()->findChild<QAbstractSpinBox*>());
    // The keys go to whatever widget has the focus after the click, as they would for a user.
    // Return then commits the typed number.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("50"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(ui.opacity->Value(), 50);

    ui.boxes[0]->setFocus();
    QTest::keyClick(ui.boxes[0], Qt::Key_Space);
    EXPECT_FALSE(ui.boxes[0]->isChecked());

    // The joined low pair moves as one; Control splits the high pair and moves its inner handle.
    RangeGradientSlider* slider = ui.thisLayer;
    drag(slider, handleX(*slider, 0.0f), handleX(*slider, 0.25f), Qt::NoModifier);
    EXPECT_EQ(slider->Value(0), slider->Value(1));
    // The press lies one pixel left of the joined high pair, on the side of the inner handle. The
    // target is shifted by the same pixel, so the length of the drag stays a quarter of the track.
    drag(slider, handleX(*slider, 1.0f) - 1, handleX(*slider, 0.75f) - 1, Qt::ControlModifier);
    EXPECT_EQ(slider->Value(3), 1.0f);
    EXPECT_LT(slider->Value(2), 0.8f);
    // Rounds to the nearest byte, as the panel does: 0.25 * 255 + 0.5 = 64.25 is cut to 64.
    const auto byte = [](float v) { return int(std::trunc(v * 255.0f + 0.5f)); };
    const BlendIfRange dragged =
        range(byte(slider->Value(0)), byte(slider->Value(1)), byte(slider->Value(2)), byte(slider->Value(3)));
    EXPECT_EQ(dragged.MinBeg, dragged.MinEnd);
    // A drag ends on a whole pixel and the track has fewer pixels than there are byte values, so
    // the result may miss 64 or 191 by a step or two. The later checks use the dragged values
    // themselves and are exact.
    EXPECT_NEAR(dragged.MinBeg, 64, 2);
    EXPECT_NEAR(dragged.MaxBeg, 191, 2);
    EXPECT_EQ(ui.thisMin->text(), QString::number(dragged.MinBeg));
    EXPECT_EQ(ui.thisMax->text(), QStringLiteral("%1 / 255").arg(dragged.MaxBeg));

    panel.accept(true);
    ASSERT_EQ(log.commands.size(), 1u);
    const auto& values = log.commands[0].values;
    EXPECT_EQ(values.at("Combiner/Mode").toString(), QStringLiteral("Multiply"));
    EXPECT_FLOAT_EQ(values.at("Combiner/OpacityCoeff").toFloat(), 0.5f);
    EXPECT_EQ(values.at("BlendChannels/Set").toString(), QStringLiteral("Green|Blue"));
    EXPECT_EQ(values.at("CombinerFilter/ThisLayer/MinBeg").toInt(), dragged.MinBeg);
    EXPECT_EQ(values.at("CombinerFilter/ThisLayer/MinEnd").toInt(), dragged.MinEnd);
    EXPECT_EQ(values.at("CombinerFilter/ThisLayer/MaxBeg").toInt(), dragged.MaxBeg);
    // The outer high handle stayed at 1.0, which is the top byte value.
    EXPECT_EQ(values.at("CombinerFilter/ThisLayer/MaxEnd").toInt(), 255);

    // The render of the panel's result equals the render of a document built with those values.
    LayerSpec expected;
    expected.mode = BlendMultiply;
    expected.opacity = 0.5f;
    expected.mask = kGreen | kBlue | kAlpha;
    expected.filter = true;
    expected.thisLayer = dragged;
    Scene reference(rgbDocument(expected));
    const std::vector<uint8_t> edited = scene.composite();
    EXPECT_EQ(edited, reference.composite());
    // Guards the comparison above, which would also pass if neither the edits nor the spec had an
    // effect on the render.
    EXPECT_NE(edited, unedited);
}

// ---- Pictures -----------------------------------------------------------------------------

TEST_F(CombinerUITest, LooksLikeItsGoldens)
{
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    // Chosen so that the picture shows many states at once: a mode other than the default, a
    // reduced opacity, one unticked channel, and labels with one number as well as with two.
    LayerSpec filtered;
    filtered.mode = BlendOverlay;
    filtered.opacity = 0.75f;
    filtered.mask = kRed | kBlue | kAlpha;
    filtered.filter = true;
    filtered.thisLayer = range(13, 13, 230, 255);
    filtered.underlying = range(0, 40, 180, 180);
    struct Picture {
        const char* name;
        // A function and not a ready document, so that each scene gets a fresh one. The lambda
        // refers to filtered, which outlives the table.
        std::function<DocumentData::ptr_t()> document;
        std::uint32_t id;
    };
    const Picture pictures[] = {
        {"CombinerUI-raster-filter", [&] { return rgbDocument(filtered); }, kLayer},
        {"CombinerUI-gray-group", grayGroupDocument, kGroup},
    };
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        // The picture shows just the panel, so the render graph isn't needed and stays
        // unvalidated.
        Scene scene(p.document(), false);
        CombinerUI panel(scene.ws.Document()->FindLayer(p.id).get());
        // Comes before the picture is taken because start() fits the channel boxes to the
        // document; without it they would show the form's letters, and all four of them.
        panel.start(&scene.ws);
        // The owner's layout gives the panel its size hint.
        panel.resize(panel.sizeHint().expandedTo(panel.minimumSize()));
        const QImage picture = vftest::grabPage(panel);
        EXPECT_TRUE(vftest::matchesGolden(
            picture,
            vftest::goldenPath("panels", vftest::goldenName("Fusion", 1, QString::fromLatin1(p.name))), 8));
        panel.accept(false);
    }
}

} // namespace
