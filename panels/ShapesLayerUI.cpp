/*
 * Edits the fill and stroke of a shapes layer with a live preview inside one workspace
 * transaction. start opens the transaction, takes a private copy of the layer's data and fills the
 * widgets; accept commits or cancels. In between, the slots change the working copy Style and emit
 * DefferedUpdate, whereupon OnLayerInvalidate writes Style into the edited data and redraws.
 * ParamsToUI goes the other way, from Style to the widgets, with their signals blocked. Tab 0 is
 * the fill and tab 1 the stroke, and the colour slots shared by both pages act on the one in
 * front.
 */
#include "panels/ShapesLayerUI.h"

#include "application/ZenfaApplication.h"
#include "document/DocumentData.h"
#include "frame/RectList.h"
#include "frame/SettingsGroup.h"
#include "styles/StyleIcons.h"
#include "styles/StyleRegistry.h"
#include "widgets/ColorPalette.h"
#include "widgets/ColorWidget.h"
#include "widgets/GradientEdit.h"
#include "widgets/Param.h"
#include "widgets/RecentColors.h"
#include "widgets/ZenfaAngleParam.h"
#include "widgets/ZenfaSpinBox.h"
#include "workspace/WorkSpace.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>

namespace Zenfa::Document {

using DataStorage::ColorExchange;
using GUI::ColorPalette;
using GUI::ColorWidget;
using GUI::GradientEdit;
using GUI::Param;
using GUI::RecentColors;

namespace {

constexpr const char* kFormContext = "ShapesLayerUIClass";
// The macro only marks the text for the translation tools; start hands the untranslated English on
// as the step's name.
constexpr const char* kStepName = QT_TRANSLATE_NOOP("UndoRedo", "Shapes Layer Property");
constexpr std::uint32_t kPanelTransactionFlags = 18;
constexpr std::uint32_t kLayerPixelsChanged = 64;
// Tolerance for comparing a control's whole number with a stored double. It lies far below the
// smallest step a control can make, 0.01 in scale and 1 in angle.
constexpr double kEpsilon = 1e-6;

using IconRow = ShapesLayerUI::IconRow;

// The order of these rows matters: the row number itself is stored as the gradient type, and the
// icon is later found by using the type as an index. Moving a row would change the meaning of
// stored types.
const IconRow kGradientRows[] = {
    {Linear, "DocumentFilters/Gradient/gradient_linear"},
    {Radial, "DocumentFilters/Gradient/gradient_radial"},
    {Angle, "DocumentFilters/Gradient/gradient_angle"},
    {Reflected, "DocumentFilters/Gradient/gradient_reflected"},
    {Diamond, "DocumentFilters/Gradient/gradient_diamond"},
};
// Here the value column is what gets stored, so the order of rows only sets the order in the menu.
// Row 1 stores Qt::DashLine, which is 2 and not 1.
const IconRow kPenStyleRows[] = {
    {Qt::SolidLine, "DocumentFilters/stroke_line"},
    {Qt::DashLine, "DocumentFilters/stroke_dash"},
    {Qt::DotLine, "DocumentFilters/stroke_dot"},
    {Qt::DashDotLine, "DocumentFilters/stroke_dash_dot"},
    {Qt::DashDotDotLine, "DocumentFilters/stroke_dash_dot_dot"},
};
// Qt spaces the cap values 16 apart and the join values 64 apart, so a stored value cannot serve
// as a row number and is looked up with rowOfValue. RoundCap sits in row 2 but is stored as 32.
const IconRow kCapRows[] = {
    {Qt::FlatCap, "DocumentFilters/flat_cap"},
    {Qt::SquareCap, "DocumentFilters/square_cap"},
    {Qt::RoundCap, "DocumentFilters/round_cap"},
};
const IconRow kJoinRows[] = {
    {Qt::MiterJoin, "DocumentFilters/miter_join"},
    {Qt::BevelJoin, "DocumentFilters/bevel_join"},
    {Qt::RoundJoin, "DocumentFilters/round_join"},
};

// Lends its tr to the form, so that the texts are looked up under ShapesLayerUIClass instead of
// the context of the panel class.
struct ShapesLayerForm {
    Q_DECLARE_TR_FUNCTIONS(ShapesLayerUIClass)
};

// Finds the row that shows a stored value. Null means no row has it, and the callers then leave
// the button's icon as it was. The pointer leads into the static table.
template <std::size_t N> const IconRow* rowOfValue(const IconRow (&rows)[N], int value)
{
    for (const IconRow& row : rows) {
        if (row.value == value)
            return &row;
    }
    return nullptr;
}

// The row a menu button carries, or -1 for a sender that is not one of the menu's buttons.
template <std::size_t N> int senderRow(QObject* sender, const IconRow (&)[N])
{
    if (!sender)
        return -1;
    bool ok = false;
    // A missing property would convert to 0, a valid row, so ok has to be tested as well. The
    // range check lets callers index the table with any result that is not negative.
    const int row = sender->property("type").toInt(&ok);
    return ok && row >= 0 && row < int(N) ? row : -1;
}

void setButtonIcon(QToolButton* button, const char* icon)
{
    Zenfa::Style::setShapeIcon(button, icon, "ToolButton", QSize());
}

// A stored value shown in an integer control: not-a-number as 0, the rest kept in range.
int shownInt(double v)
{
    // Infinities fail this test too and are shown as 0, not as one of the limits.
    if (!std::isfinite(v))
        return 0;
    // Converting a double beyond the range of int is undefined, so the clamp comes first. A stored
    // 3e12 is shown as 1000000000.
    return int(std::clamp(v, -1e9, 1e9));
}

// f with the root of the settings store; nothing without the application object.
template <class F> void withSettingsRoot(F f)
{
    if (ZenfaApplication* app = zenfaApp()) {
        const Zenfa::SettingsGroupRW root = app->settings(QString());
        f(root);
    }
}

} // namespace

// The widgets and layouts of the panel, held by plain pointers: their Qt parents own them, and
// destroying the form deletes none of them. The panel's ui pointer stays null until InitUI, which
// is why so many slots test it first.
struct ShapesLayerUI::Form {
    QVBoxLayout* verticalLayout_2 = nullptr;
    QTabWidget* tbFillMode = nullptr;
    // Fill tab.
    QWidget* Bgr = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QGridLayout* gridLayout = nullptr;
    QToolButton* rbBgrNone = nullptr;
    QToolButton* rbBgrSolidColor = nullptr;
    QToolButton* rbBgrGradient = nullptr;
    ColorPalette* bgrColorPalette = nullptr;
    QHBoxLayout* horizontalLayout2 = nullptr;
    ColorWidget* bnBgrSolidColor = nullptr;
    RecentColors* bgrRecentColors = nullptr;
    QVBoxLayout* verticalLayout1 = nullptr;
    GradientEdit* bgrGradientEdit = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    QToolButton* btnBgrReverse = nullptr;
    QToolButton* btnBgrGradientType = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QCheckBox* chBgrDither = nullptr;
    QCheckBox* chBgrLayerAlign = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QLabel* sBgrGradientScale = nullptr;
    ZenfaSpinBox* vBgrGradientScale = nullptr;
    ZenfaAngleParam* vBgrGradientRotate = nullptr;
    Param* vBgrOpacity = nullptr;
    Param* vBgrSmooth = nullptr;
    QFrame* line = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QPushButton* btnDefaultsBgr = nullptr;
    // Stroke tab.
    QWidget* Pen = nullptr;
    QVBoxLayout* verticalLayout_9 = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QHBoxLayout* horizontalLayout2_2 = nullptr;
    ColorWidget* bnPenSolidColor = nullptr;
    RecentColors* penRecentColors = nullptr;
    QToolButton* rbPenNone = nullptr;
    QToolButton* rbPenSolidColor = nullptr;
    ColorPalette* penColorPalette = nullptr;
    Param* vPenWidth = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QToolButton* btnPenCapStyle = nullptr;
    QToolButton* btnPenJoinStyle = nullptr;
    QToolButton* btnPenStyle = nullptr;
    QFrame* line_2 = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QPushButton* btnDefaultsPen = nullptr;

    // Left null by setupUi; InitUI fills these in when it builds the icon menus.
    QMenu* TypeMenu = nullptr;
    QMenu* PenStyleMenu = nullptr;
    QMenu* CapStyleMenu = nullptr;
    QMenu* JoinStyleMenu = nullptr;

    // Margins of a layout, kKeep leaving a side at the layout's default.
    static constexpr int kKeep = -1;
    // Qt sets all four margins at once, so the current ones are read first and written back for
    // the kept sides. With (kKeep, 1, kKeep, kKeep) only the top changes.
    static void setMargins(QLayout* layout, int left, int top, int right, int bottom)
    {
        int l, t, r, b;
        layout->getContentsMargins(&l, &t, &r, &b);
        layout->setContentsMargins(left == kKeep ? l : left, top == kKeep ? t : top,
                                   right == kKeep ? r : right, bottom == kKeep ? b : bottom);
    }

    // Creates a named child owned by its parent. The two tab pages are the exception: they are
    // made with a null parent and get an owner when setupUi adds them to the tab widget.
    template <class W> static W* make(QWidget* parent, const char* name)
    {
        auto* w = new W(parent);
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }

    template <class L> static L* layout(const char* name, int spacing)
    {
        auto* l = new L();
        l->setObjectName(QString::fromLatin1(name));
        l->setSpacing(spacing);
        return l;
    }

    // A mode button is checkable, but no group makes it exclusive of its neighbours. Keeping one
    // button down per page is the work of setModeButtons, which runs after each click.
    static QToolButton* modeButton(QWidget* parent, const char* name, bool focus)
    {
        auto* b = make<QToolButton>(parent, name);
        b->setMinimumSize(30, 30);
        b->setCheckable(true);
        if (!focus)
            b->setFocusPolicy(Qt::NoFocus);
        return b;
    }

    static QFrame* hline(QWidget* parent, const char* name)
    {
        auto* f = make<QFrame>(parent, name);
        f->setFrameShape(QFrame::HLine);
        f->setFrameShadow(QFrame::Sunken);
        return f;
    }

    static RecentColors* strip(QWidget* parent, const char* name)
    {
        auto* r = make<RecentColors>(parent, name);
        r->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        r->setMinimumHeight(15);
        return r;
    }

    static ColorWidget* swatch(QWidget* parent, const char* name)
    {
        auto* c = make<ColorWidget>(parent, name);
        c->setMinimumSize(40, 26);
        return c;
    }

    static ColorPalette* palette(QWidget* parent, const char* name)
    {
        auto* p = make<ColorPalette>(parent, name);
        p->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        p->setMinimumHeight(60);
        p->setMouseTracking(true);
        return p;
    }

    // Lays out the fill page. In the top grid the three mode buttons take column 0, the palette
    // spans rows 0 and 1 over two columns, and the swatch with its recent colours sits in row 2.
    // The gradient controls, opacity and the defaults button follow below.
    void setupFillTab()
    {
        Bgr = make<QWidget>(nullptr, "Bgr");
        verticalLayout_4 = layout<QVBoxLayout>("verticalLayout_4", 4);
        Bgr->setLayout(verticalLayout_4);
        verticalLayout_4->setContentsMargins(4, 4, 4, 4);

        gridLayout = layout<QGridLayout>("gridLayout", 6);
        gridLayout->setVerticalSpacing(4);
        setMargins(gridLayout, kKeep, 1, kKeep, kKeep);
        rbBgrNone = modeButton(Bgr, "rbBgrNone", true);
        rbBgrSolidColor = modeButton(Bgr, "rbBgrSolidColor", true);
        rbBgrGradient = modeButton(Bgr, "rbBgrGradient", true);
        gridLayout->addWidget(rbBgrNone, 0, 0);
        gridLayout->addWidget(rbBgrSolidColor, 1, 0);
        gridLayout->addWidget(rbBgrGradient, 2, 0);
        bgrColorPalette = palette(Bgr, "bgrColorPalette");
        gridLayout->addWidget(bgrColorPalette, 0, 1, 2, 2);
        horizontalLayout2 = layout<QHBoxLayout>("horizontalLayout2", 4);
        setMargins(horizontalLayout2, kKeep, 2, kKeep, 1);
        bnBgrSolidColor = swatch(Bgr, "bnBgrSolidColor");
        horizontalLayout2->addWidget(bnBgrSolidColor);
        bgrRecentColors = strip(Bgr, "bgrRecentColors");
        horizontalLayout2->addWidget(bgrRecentColors, 0, Qt::AlignBottom);
        gridLayout->addLayout(horizontalLayout2, 2, 1, 1, 2);
        verticalLayout_4->addLayout(gridLayout);

        verticalLayout1 = layout<QVBoxLayout>("verticalLayout1", 4);
        setMargins(verticalLayout1, kKeep, kKeep, kKeep, 4);
        bgrGradientEdit = make<GradientEdit>(Bgr, "bgrGradientEdit");
        bgrGradientEdit->setMinimumHeight(24);
        verticalLayout1->addWidget(bgrGradientEdit);

        horizontalLayout_5 = layout<QHBoxLayout>("horizontalLayout_5", 2);
        setMargins(horizontalLayout_5, kKeep, 0, kKeep, kKeep);
        btnBgrReverse = modeButton(Bgr, "btnBgrReverse", true);
        horizontalLayout_5->addWidget(btnBgrReverse);
        btnBgrGradientType = make<QToolButton>(Bgr, "btnBgrGradientType");
        btnBgrGradientType->setMinimumSize(30, 30);
        horizontalLayout_5->addWidget(btnBgrGradientType);
        verticalLayout = layout<QVBoxLayout>("verticalLayout", 2);
        chBgrDither = make<QCheckBox>(Bgr, "chBgrDither");
        chBgrLayerAlign = make<QCheckBox>(Bgr, "chBgrLayerAlign");
        verticalLayout->addWidget(chBgrDither);
        verticalLayout->addWidget(chBgrLayerAlign);
        horizontalLayout_5->addLayout(verticalLayout);
        verticalLayout1->addLayout(horizontalLayout_5);

        horizontalLayout_4 = layout<QHBoxLayout>("horizontalLayout_4", 2);
        setMargins(horizontalLayout_4, kKeep, 0, kKeep, kKeep);
        sBgrGradientScale = make<QLabel>(Bgr, "sBgrGradientScale");
        sBgrGradientScale->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        horizontalLayout_4->addWidget(sBgrGradientScale);
        horizontalLayout_4->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        vBgrGradientScale = make<ZenfaSpinBox>(Bgr, "vBgrGradientScale");
        vBgrGradientScale->setMinimumWidth(49);
        // The scale is shown in percent, with 100 standing for a stored 1.0. The limits of 10 and
        // 150 are repeated in the clamp of OnBgrGradientScale, so the two places have to change
        // together.
        vBgrGradientScale->setMinimum(10);
        vBgrGradientScale->setMaximum(150);
        vBgrGradientScale->setValue(100);
        vBgrGradientScale->setSuffix(QStringLiteral("%"));
        horizontalLayout_4->addWidget(vBgrGradientScale);
        verticalLayout1->addLayout(horizontalLayout_4);

        vBgrGradientRotate = make<ZenfaAngleParam>(Bgr, "vBgrGradientRotate");
        verticalLayout1->addWidget(vBgrGradientRotate);
        vBgrOpacity = make<Param>(Bgr, "vBgrOpacity");
        vBgrOpacity->SetRange(0, 100);
        verticalLayout1->addWidget(vBgrOpacity);
        verticalLayout1->addItem(new QSpacerItem(20, 5, QSizePolicy::Fixed, QSizePolicy::Fixed));
        vBgrSmooth = make<Param>(Bgr, "vBgrSmooth");
        vBgrSmooth->SetRange(0, 100);
        verticalLayout1->addWidget(vBgrSmooth);
        verticalLayout_4->addLayout(verticalLayout1);

        line = hline(Bgr, "line");
        verticalLayout_4->addWidget(line);
        horizontalLayout_2 = layout<QHBoxLayout>("horizontalLayout_2", 5);
        setMargins(horizontalLayout_2, 0, 0, kKeep, kKeep);
        horizontalLayout_2->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        btnDefaultsBgr = make<QPushButton>(Bgr, "btnDefaultsBgr");
        horizontalLayout_2->addWidget(btnDefaultsBgr);
        verticalLayout_4->addLayout(horizontalLayout_2);
    }

    // Lays out the stroke page on the same pattern as the fill page. Its buttons are set to
    // NoFocus, so clicking them leaves the keyboard focus where it was.
    void setupStrokeTab()
    {
        Pen = make<QWidget>(nullptr, "Pen");
        verticalLayout_9 = layout<QVBoxLayout>("verticalLayout_9", 4);
        Pen->setLayout(verticalLayout_9);
        verticalLayout_9->setContentsMargins(4, 4, 4, 4);

        gridLayout_2 = layout<QGridLayout>("gridLayout_2", 6);
        gridLayout_2->setHorizontalSpacing(6);
        gridLayout_2->setVerticalSpacing(4);
        setMargins(gridLayout_2, kKeep, 1, kKeep, kKeep);
        horizontalLayout2_2 = layout<QHBoxLayout>("horizontalLayout2_2", 4);
        setMargins(horizontalLayout2_2, kKeep, 2, kKeep, 1);
        bnPenSolidColor = swatch(Pen, "bnPenSolidColor");
        horizontalLayout2_2->addWidget(bnPenSolidColor, 0, Qt::AlignBottom);
        penRecentColors = strip(Pen, "penRecentColors");
        horizontalLayout2_2->addWidget(penRecentColors, 0, Qt::AlignBottom);
        gridLayout_2->addLayout(horizontalLayout2_2, 2, 1);
        rbPenNone = modeButton(Pen, "rbPenNone", false);
        rbPenSolidColor = modeButton(Pen, "rbPenSolidColor", false);
        gridLayout_2->addWidget(rbPenNone, 0, 0);
        gridLayout_2->addWidget(rbPenSolidColor, 1, 0);
        penColorPalette = palette(Pen, "penColorPalette");
        gridLayout_2->addWidget(penColorPalette, 0, 1, 2, 1);
        verticalLayout_9->addLayout(gridLayout_2);

        vPenWidth = make<Param>(Pen, "vPenWidth");
        vPenWidth->SetRange(1, 1000);
        verticalLayout_9->addWidget(vPenWidth);

        horizontalLayout = layout<QHBoxLayout>("horizontalLayout", 4);
        btnPenCapStyle = make<QToolButton>(Pen, "btnPenCapStyle");
        btnPenJoinStyle = make<QToolButton>(Pen, "btnPenJoinStyle");
        btnPenStyle = make<QToolButton>(Pen, "btnPenStyle");
        for (QToolButton* b : {btnPenCapStyle, btnPenJoinStyle})
            b->setMinimumSize(30, 30);
        for (QToolButton* b : {btnPenCapStyle, btnPenJoinStyle, btnPenStyle}) {
            b->setFocusPolicy(Qt::NoFocus);
            horizontalLayout->addWidget(b);
        }
        horizontalLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout_9->addLayout(horizontalLayout);
        // Takes up the spare height, so that the separator and the defaults button stay at the
        // bottom of the page.
        verticalLayout_9->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

        line_2 = hline(Pen, "line_2");
        verticalLayout_9->addWidget(line_2);
        horizontalLayout_3 = layout<QHBoxLayout>("horizontalLayout_3", 5);
        setMargins(horizontalLayout_3, kKeep, 0, kKeep, kKeep);
        horizontalLayout_3->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        btnDefaultsPen = make<QPushButton>(Pen, "btnDefaultsPen");
        btnDefaultsPen->setFocusPolicy(Qt::NoFocus);
        horizontalLayout_3->addWidget(btnDefaultsPen);
        verticalLayout_9->addLayout(horizontalLayout_3);
    }

    // Builds the whole widget tree. The pages must exist before they are added as tabs, and the
    // texts come after that, because tab titles are set by looking up each page's index.
    void setupUi(QWidget* panel)
    {
        if (panel->objectName().isEmpty())
            panel->setObjectName(QString::fromLatin1(kFormContext));
        panel->resize(232, 335);
        panel->setMinimumWidth(232);
        verticalLayout_2 = layout<QVBoxLayout>("verticalLayout_2", 0);
        panel->setLayout(verticalLayout_2);
        verticalLayout_2->setContentsMargins(0, 0, 1, 1);
        tbFillMode = make<QTabWidget>(panel, "tbFillMode");
        tbFillMode->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        tbFillMode->setMinimumWidth(230);
        tbFillMode->setFocusPolicy(Qt::NoFocus);
        tbFillMode->setUsesScrollButtons(false);
        tbFillMode->setProperty("offsetLeftTabBorder", true);
        setupFillTab();
        setupStrokeTab();
        // The order of these two calls fixes the tab numbers used throughout: 0 for the fill, 1
        // for the stroke. Slots that compare currentTab with a number depend on it.
        tbFillMode->addTab(Bgr, QString());
        tbFillMode->addTab(Pen, QString());
        verticalLayout_2->addWidget(tbFillMode);

        // Qt chains two widgets only if they share a window, so this waits until both pages have
        // joined the tab widget. Each pass links a widget to the one before it, hence the start at
        // 1: 16 entries give 15 links.
        QWidget* order[] = {tbFillMode,        rbBgrNone,          rbBgrSolidColor, rbBgrGradient,
                            btnBgrReverse,     btnBgrGradientType, chBgrDither,     chBgrLayerAlign,
                            vBgrGradientScale, btnDefaultsBgr,     rbPenSolidColor, btnPenCapStyle,
                            btnPenJoinStyle,   btnPenStyle,        rbPenNone,       btnDefaultsPen};
        for (std::size_t i = 1; i < sizeof(order) / sizeof(order[0]); ++i)
            QWidget::setTabOrder(order[i - 1], order[i]);
        retranslateUi();
        QMetaObject::connectSlotsByName(panel);
    }

    // Sets the translated texts at build time and again on each language change. It touches no
    // values, so running it in the middle of an edit is harmless to Style.
    void retranslateUi()
    {
        tbFillMode->setTabText(tbFillMode->indexOf(Bgr), ShapesLayerForm::tr("Shape Fill"));
        tbFillMode->setTabText(tbFillMode->indexOf(Pen), ShapesLayerForm::tr("Stroke Color"));
        for (ColorWidget* c : {bnBgrSolidColor, bnPenSolidColor}) {
            c->setToolTip(ShapesLayerForm::tr("Font Color"));
            c->setStatusTip(ShapesLayerForm::tr("ComponentCurrentColor_HINT"));
        }
        chBgrDither->setText(ShapesLayerForm::tr("Dither"));
        chBgrLayerAlign->setText(ShapesLayerForm::tr("Align with Layer"));
        sBgrGradientScale->setText(ShapesLayerForm::tr("Scale"));
        vBgrGradientRotate->setText(ShapesLayerForm::tr("Angle"));
        vBgrOpacity->SetText(ShapesLayerForm::tr("Opacity"));
        vBgrSmooth->SetText(ShapesLayerForm::tr("Smooth"));
        btnDefaultsBgr->setText(ShapesLayerForm::tr("Defaults"));
        vPenWidth->SetText(ShapesLayerForm::tr("Width"));
        btnDefaultsPen->setText(ShapesLayerForm::tr("Defaults"));
    }
};

// Only remembers the layer and listens for language changes. The widgets, the transaction and the
// editable copy wait for start.
ShapesLayerUI::ShapesLayerUI(ShapesLayer* layer) : BaseAutomationUI(nullptr), SourceLayer(layer)
{
    if (ZenfaApplication* app = zenfaApp())
        connect(app, &ZenfaApplication::languageChanged, this, &ShapesLayerUI::Retranslate);
}

ShapesLayerUI::~ShapesLayerUI()
{
    // Cuts the link before the members, ui among them, are destroyed. QObject's own disconnection
    // would come later, in the base class destructor.
    if (ZenfaApplication* app = zenfaApp())
        disconnect(app, &ZenfaApplication::languageChanged, this, &ShapesLayerUI::Retranslate);
}

// Answers 0, the fill page, as long as the widgets do not exist.
int ShapesLayerUI::currentTab() const
{
    return ui ? ui->tbFillMode->currentIndex() : 0;
}

// Begins the edit session that accept ends. It works once per panel: ui is set on the way and
// makes a second call return at the top, before another transaction could be opened.
void ShapesLayerUI::start(WorkSpace* WS)
{
    if (!WS || ui || !SourceLayer)
        return;
    EditWorkSpace = WS;
    EditWorkSpace->BeginTransaction(QString::fromLatin1(kStepName), QString(), kPanelTransactionFlags);
    editing = true;
    InitUI();
    // Style is the panel's own copy of the layer's look. The slots change this copy, and the
    // source layer's data stays as it is for accept to compare with.
    if (SourceLayer->Data())
        Style = SourceLayer->Data()->Style;

    if (DocumentData::ptr_t* document = EditWorkSpace->DocumentForEdit()) {
        Layer::ptr_t& handle = EditWorkSpace->LayerForEdit(*document, SourceLayer->Id(), -1);
        // The handle may refer to another object after the detach, so the pointer is taken from it
        // afterwards. If the layer is not a ShapesLayer the cast gives null, EditData is not set
        // and OnLayerInvalidate does nothing.
        Scriptable::DetachForWrite(handle);
        EditLayer = dynamic_cast<ShapesLayer*>(handle.get());
    }
    if (EditLayer) {
        ShapesLayer::DataHandle& data = EditLayer->DataForEdit();
        // The edited layer can still share its data block with the source layer, and a write would
        // then show in both. With two or more holders the block is copied and the copy put into
        // the edited layer; a sole holder keeps its block. EditData does not own the block, it
        // relies on the layer's handle to keep it alive.
        if (data && data->refCount() >= 2)
            data = ShapesLayer::DataHandle(new ShapesLayer::sDataHolder(*data));
        EditData = data.get();
    }
    // Connected only now that the edit copies are in place. In a single thread AutoConnection
    // calls the slot directly, so the layer is already redrawn when an emit returns.
    connect(this, &ShapesLayerUI::DefferedUpdate, this, &ShapesLayerUI::OnLayerInvalidate,
            Qt::AutoConnection);
    // InitUI has already filled the widgets, but from the Style that was there before the layer's
    // own was loaded; this second pass shows the real values.
    ParamsToUI();
}

// Ends the session. Without a started edit, or when called a second time, it does nothing.
void ShapesLayerUI::accept(bool apply)
{
    if (!editing || !EditWorkSpace)
        return;
    // Cleared before the transaction is closed, so that a call arriving during the closing finds
    // nothing left to do.
    editing = false;
    const ShapesLayer::sDataHolder* source = SourceLayer ? SourceLayer->Data().get() : nullptr;
    // Compares values, not whether something was touched. A width moved from 3 to 8 and back to 3
    // counts as unchanged, and the transaction is cancelled even when apply is true. A layer
    // without data counts as unchanged too.
    const bool unchanged = !source || Style == source->Style;
    if (!apply || unchanged)
        EditWorkSpace->CancelTransaction();
    else
        EditWorkSpace->CommitTransaction();
}

// Creates the widgets and ties them to their slots. Ranges and the first tab are set before the
// matching connections, so that values forced during the build do not arrive as edits.
void ShapesLayerUI::InitUI()
{
    ui = std::make_unique<Form>();
    ui->setupUi(this);
    // Copies the icons so that they can be indexed by gradient type. The 5 matches the rows of
    // kGradientRows and the bound that ParamsToUI checks.
    for (int i = 0; i < 5; ++i)
        GradientIcons[i] = kGradientRows[i].icon;

    setButtonIcon(ui->rbBgrNone, "DocumentFilters/select_no_color_mode");
    setButtonIcon(ui->rbPenNone, "DocumentFilters/select_no_color_mode");
    setButtonIcon(ui->rbBgrSolidColor, "DocumentFilters/select_solid_mode");
    setButtonIcon(ui->rbPenSolidColor, "DocumentFilters/select_solid_mode");
    setButtonIcon(ui->rbBgrGradient, "DocumentFilters/select_gradient_mode");

    // All five share one slot, which tells them apart by sender. The signal is clicked and not
    // toggled, so the setChecked calls in setModeButtons cannot start it again.
    for (QToolButton* b :
         {ui->rbBgrNone, ui->rbBgrSolidColor, ui->rbBgrGradient, ui->rbPenNone, ui->rbPenSolidColor})
        connect(b, &QToolButton::clicked, this, &ShapesLayerUI::OnFillModeClicked);
    connect(ui->btnDefaultsBgr, &QPushButton::clicked, this, &ShapesLayerUI::OnBgrDefaults);
    connect(ui->btnDefaultsPen, &QPushButton::clicked, this, &ShapesLayerUI::OnPenDefaults);
    for (ColorPalette* p : {ui->bgrColorPalette, ui->penColorPalette}) {
        // The palette reports in two stages: a selected colour only previews in the swatch, a
        // finished one is stored. The swatches and recent strips below have no preview stage and
        // go straight to the storing slot.
        connect(p, &ColorPalette::colorSelected, this, &ShapesLayerUI::OnSCColorSelected);
        connect(p, &ColorPalette::colorFinished, this, &ShapesLayerUI::OnSCColorFinished);
    }
    for (ColorWidget* c : {ui->bnBgrSolidColor, ui->bnPenSolidColor}) {
        connect(c, &ColorWidget::colorSelected, this, &ShapesLayerUI::OnSCColorFinished);
        c->clickMode = 0;
    }
    for (RecentColors* r : {ui->bgrRecentColors, ui->penRecentColors})
        connect(r, &RecentColors::ColorSelected, this, &ShapesLayerUI::OnSCColorFinished);
    connect(ui->bgrGradientEdit, &GradientEdit::dataChanged, this, &ShapesLayerUI::OnGrEditChanged);

    // Builds a popup of icon buttons, one per table row. Each button carries its row number in the
    // property "type", which senderRow reads back when the shared slot runs.
    auto buildMenu = [this](QToolButton* owner, const IconRow* rows, int count,
                            void (ShapesLayerUI::*slot)()) {
        auto* menu = new QMenu(this);
        auto* container = new QWidget(menu);
        auto* column = new QVBoxLayout(container);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        for (int row = 0; row < count; ++row) {
            auto* button = new QToolButton(container);
            button->setProperty("type", row);
            Zenfa::Style::setShapeIcon(button, rows[row].icon, "ToolType", QSize());
            button->setMinimumSize(26, 26);
            connect(button, &QToolButton::clicked, this, slot);
            // Clicking a widget embedded in a menu does not close the menu, so it is hidden
            // explicitly. Slots run in the order of connection, which means the choice is stored
            // before the menu goes away.
            connect(button, &QToolButton::clicked, menu, &QMenu::hide);
            column->addWidget(button);
        }
        auto* action = new QWidgetAction(owner);
        // The action takes over ownership of the container, and with it the buttons.
        action->setDefaultWidget(container);
        menu->addAction(action);
        menu->setProperty("zenfaShape", QStringLiteral("IconMenu"));
        // Opens the menu on a plain press; the button has no action of its own.
        owner->setPopupMode(QToolButton::InstantPopup);
        owner->setMenu(menu);
        Zenfa::Style::setShape(owner, "ToolButton");
        return menu;
    };
    ui->TypeMenu = buildMenu(ui->btnBgrGradientType, kGradientRows, 5, &ShapesLayerUI::OnGrTypeChanged);

    // Unlike clicked, toggled is emitted by setChecked as well. ParamsToUI therefore has to block
    // these three controls while it sets them.
    connect(ui->btnBgrReverse, &QToolButton::toggled, this, &ShapesLayerUI::OnGrReverseChanged);
    setButtonIcon(ui->btnBgrReverse, "DocumentFilters/Gradient/reverse_gradient");
    connect(ui->chBgrDither, &QCheckBox::toggled, this, &ShapesLayerUI::OnBgrDitherChanged);
    connect(ui->chBgrLayerAlign, &QCheckBox::toggled, this, &ShapesLayerUI::OnBgrLayerAlignChanged);

    connect(ui->vBgrGradientScale, &ZenfaSpinBox::valueChanged, this, &ShapesLayerUI::OnBgrGradientScale);
    connect(ui->vBgrGradientRotate, &ZenfaAngleParam::valueChanged, this,
            &ShapesLayerUI::OnBgrGradientRotate);
    ui->vBgrOpacity->SetRange(0, 100);
    ui->vBgrSmooth->SetRange(0, 100);
    connect(ui->vBgrOpacity, &Param::valueChanged, this, &ShapesLayerUI::OnOpacityChanged);
    connect(ui->vBgrSmooth, &Param::valueChanged, this, &ShapesLayerUI::OnGrSmoothChanged);

    ui->PenStyleMenu = buildMenu(ui->btnPenStyle, kPenStyleRows, 5, &ShapesLayerUI::OnPenStyle);
    ui->CapStyleMenu = buildMenu(ui->btnPenCapStyle, kCapRows, 3, &ShapesLayerUI::OnPenCapStyle);
    ui->JoinStyleMenu = buildMenu(ui->btnPenJoinStyle, kJoinRows, 3, &ShapesLayerUI::OnPenJoinStyle);

    if (Zenfa::Style::isModernStyle()) {
        ui->line->setFrameShadow(QFrame::Plain);
        ui->line_2->setFrameShadow(QFrame::Plain);
    }

    ui->vPenWidth->SetRange(1, 1000);
    connect(ui->vPenWidth, &Param::valueChanged, this, &ShapesLayerUI::OnPenWidthChanged);

    // Set before the connection below, so that choosing the first tab does not run OnTabChanged.
    ui->tbFillMode->setCurrentIndex(0);
    connect(ui->tbFillMode, &QTabWidget::currentChanged, this, &ShapesLayerUI::OnTabChanged);
    ParamsToUI();
}

// Makes the buttons of one page agree with Style, whatever state a click left them in. Any tab
// other than 0 means the stroke page. A stored mode that matches no button leaves them all up.
void ShapesLayerUI::setModeButtons(int tab)
{
    if (tab == 0) {
        const QSignalBlocker a(ui->rbBgrNone), b(ui->rbBgrSolidColor), c(ui->rbBgrGradient);
        ui->rbBgrNone->setChecked(Style.FillMode == ShapeStyle::NoFill);
        ui->rbBgrSolidColor->setChecked(Style.FillMode == ShapeStyle::SolidFill);
        ui->rbBgrGradient->setChecked(Style.FillMode == ShapeStyle::GradientFillMode);
    } else {
        const QSignalBlocker a(ui->rbPenNone), b(ui->rbPenSolidColor);
        ui->rbPenNone->setChecked(Style.PenEnabled == 0);
        ui->rbPenSolidColor->setChecked(Style.PenEnabled == 1);
    }
}

// Shows Style in the widgets of both pages without changing it. The blockers are essential:
// controls show rounded numbers, and their slots would store those back. A scale of 0.834 is shown
// as 83 and would come back as 0.83.
void ShapesLayerUI::ParamsToUI()
{
    if (!ui)
        return;
    Form& f = *ui;
    setModeButtons(0);
    {
        const QSignalBlocker b(f.bnBgrSolidColor);
        f.bnBgrSolidColor->setColor(Style.FillColor);
    }
    {
        const QSignalBlocker b(f.bgrGradientEdit);
        f.bgrGradientEdit->SetGradient(Style.Gradient);
    }
    // A type no row shows keeps the button's icon, as the pen buttons do.
    if (Style.GradientFill.Type < 5)
        setButtonIcon(f.btnBgrGradientType, GradientIcons[Style.GradientFill.Type]);
    {
        const QSignalBlocker a(f.btnBgrReverse), b(f.chBgrDither), c(f.chBgrLayerAlign);
        f.btnBgrReverse->setChecked(Style.GradientFill.Reverse != 0);
        f.chBgrDither->setChecked(Style.GradientFill.Dither != 0);
        f.chBgrLayerAlign->setChecked(Style.AlignWithLayer != 0);
    }
    {
        const QSignalBlocker b(f.vBgrGradientScale);
        // Rounds to the nearest percent, so that a product such as 114.99999999999999 is shown as
        // 115 and does not lose one in the cast.
        f.vBgrGradientScale->setValue(shownInt(std::round(Style.GradientFill.Scale * 100.0)));
    }
    {
        const QSignalBlocker b(f.vBgrGradientRotate);
        // Drops the fraction toward zero: 45.9 is shown as 45 and -45.9 as -45. The stored angle
        // keeps its fraction until the control is moved.
        f.vBgrGradientRotate->setValue(shownInt(std::trunc(Style.GradientFill.Angle)));
    }
    {
        const QSignalBlocker a(f.vBgrOpacity), b(f.vBgrSmooth);
        // The stored opacity is unsigned, and a value above the range of int could turn negative
        // in the cast. The cap keeps it positive: 4294967295 becomes 1000000 before the row, with
        // its range of 0 to 100, gets it.
        f.vBgrOpacity->SetValue(int(std::min<std::uint32_t>(Style.GradientFill.Opacity, 1000000)));
        f.vBgrSmooth->SetValue(Style.Gradient.Smooth);
    }
    setModeButtons(1);
    {
        const QSignalBlocker b(f.bnPenSolidColor);
        f.bnPenSolidColor->setColor(Style.PenColor);
    }
    if (const IconRow* row = rowOfValue(kCapRows, Style.PenCapStyle))
        setButtonIcon(f.btnPenCapStyle, row->icon);
    if (const IconRow* row = rowOfValue(kJoinRows, Style.PenJoinStyle))
        setButtonIcon(f.btnPenJoinStyle, row->icon);
    if (const IconRow* row = rowOfValue(kPenStyleRows, Style.PenStyle))
        setButtonIcon(f.btnPenStyle, row->icon);
    {
        const QSignalBlocker b(f.vPenWidth);
        f.vPenWidth->SetValue(Style.PenWidth);
    }
    // Comes last because the values say nothing about which controls apply; that follows from the
    // fill mode and the pen switch.
    UpdateEnabledState();
}

// Enables the controls that have an effect in the current mode, on the front page only. The hidden
// page may be out of date until OnTabChanged calls this again.
void ShapesLayerUI::UpdateEnabledState()
{
    if (!ui)
        return;
    Form& f = *ui;
    if (currentTab() == 0) {
        const bool solid = Style.FillMode == ShapeStyle::SolidFill;
        // Any mode that is neither empty nor solid counts as a gradient here, even one that no
        // mode button stands for.
        const bool gradient = Style.FillMode != ShapeStyle::NoFill && Style.FillMode != ShapeStyle::SolidFill;
        // The list type is spelled out because the pointers have different widget types, from
        // which no common element type could be deduced.
        for (QWidget* w :
             std::initializer_list<QWidget*>{f.bgrColorPalette, f.bnBgrSolidColor, f.bgrRecentColors})
            w->setEnabled(solid);
        for (QWidget* w : std::initializer_list<QWidget*>{
                 f.bgrGradientEdit, f.btnBgrGradientType, f.btnBgrReverse, f.chBgrDither, f.chBgrLayerAlign,
                 f.sBgrGradientScale, f.vBgrGradientScale, f.vBgrGradientRotate, f.vBgrSmooth})
            w->setEnabled(gradient);
        // Opacity lives among the gradient settings but stays available for a solid fill as well.
        f.vBgrOpacity->setEnabled(solid || gradient);
    } else {
        const bool pen = Style.PenEnabled != 0;
        for (QWidget* w :
             std::initializer_list<QWidget*>{f.penColorPalette, f.bnPenSolidColor, f.penRecentColors,
                                             f.vPenWidth, f.btnPenCapStyle, f.btnPenJoinStyle, f.btnPenStyle})
            w->setEnabled(pen);
    }
}

// Turns a click on a mode button into a fill mode or pen switch. The page in front decides which
// buttons are looked for, and an unknown sender leaves Style alone.
void ShapesLayerUI::OnFillModeClicked()
{
    if (!ui)
        return;
    QObject* s = sender();
    const int tab = currentTab();
    if (tab == 0) {
        if (s == ui->rbBgrNone)
            Style.FillMode = ShapeStyle::NoFill;
        else if (s == ui->rbBgrSolidColor)
            Style.FillMode = ShapeStyle::SolidFill;
        else if (s == ui->rbBgrGradient)
            Style.FillMode = ShapeStyle::GradientFillMode;
    } else {
        if (s == ui->rbPenNone)
            Style.PenEnabled = 0;
        else if (s == ui->rbPenSolidColor)
            Style.PenEnabled = 1;
    }
    // Clicking the button that is already down makes Qt release it. Setting the page's buttons
    // from Style again presses it back, so the active mode stays visible.
    setModeButtons(tab);
    UpdateEnabledState();
    // Sent even if the mode is the same as before; OnLayerInvalidate returns early when Style
    // equals the edited data.
    emit DefferedUpdate();
}

// Preview while the user is still choosing: the swatch of the front page follows, but Style and
// the layer wait for OnSCColorFinished.
void ShapesLayerUI::OnSCColorSelected(ColorExchange color)
{
    if (!ui)
        return;
    (currentTab() == 0 ? ui->bnBgrSolidColor : ui->bnPenSolidColor)->setColor(color);
}

void ShapesLayerUI::OnSCColorFinished(ColorExchange color)
{
    if (!ui)
        return;
    // Marks the strip of this page as unsaved. OnTabChanged or hideEvent writes it to the settings
    // and clears the mark.
    RecentColorsChanged = true;
    // Building a QColor from a QRgb ignores alpha, so Style always gets an opaque colour. The
    // swatch and the recent strip are given the colour as it came.
    const ColorExchange rgb(QColor(color.toQColor().rgb()));
    if (currentTab() == 0) {
        Style.FillColor = rgb;
        ui->bnBgrSolidColor->setColor(color);
        ui->bgrRecentColors->PushColor(color);
    } else {
        Style.PenColor = rgb;
        ui->bnPenSolidColor->setColor(color);
        ui->penRecentColors->PushColor(color);
    }
    emit DefferedUpdate();
}

void ShapesLayerUI::OnGrEditChanged()
{
    if (!ui)
        return;
    const GradientData& edited = ui->bgrGradientEdit->Gradient();
    if (sameGradientStops(edited.Points, Style.Gradient.Points) && edited.Smooth == Style.Gradient.Smooth)
        return;
    Style.Gradient.Points = edited.Points;
    Style.Gradient.Smooth = edited.Smooth;
    emit DefferedUpdate();
}

// Stores the clicked row's number as the type, unlike the pen menus, which store the value from
// their table. The test for a negative row comes before the cast to unsigned.
void ShapesLayerUI::OnGrTypeChanged()
{
    const int row = senderRow(sender(), kGradientRows);
    if (!ui || row < 0 || Style.GradientFill.Type == std::uint32_t(row))
        return;
    Style.GradientFill.Type = std::uint32_t(row);
    setButtonIcon(ui->btnBgrGradientType, GradientIcons[row]);
    emit DefferedUpdate();
}

// Writes one field of Style and asks for a redraw, but only on a real change. T is deduced from
// both arguments, which have to agree exactly; that is why the callers cast to the field's type.
template <class T> void ShapesLayerUI::storeValue(T& field, T value)
{
    if (field == value)
        return;
    field = value;
    emit DefferedUpdate();
}

void ShapesLayerUI::OnGrReverseChanged(bool on)
{
    storeValue(Style.GradientFill.Reverse, std::uint8_t(on ? 1 : 0));
}

void ShapesLayerUI::OnBgrDitherChanged(bool on)
{
    storeValue(Style.GradientFill.Dither, std::uint8_t(on ? 1 : 0));
}

void ShapesLayerUI::OnBgrLayerAlignChanged(bool on)
{
    storeValue(Style.AlignWithLayer, std::uint8_t(on ? 1 : 0));
}

void ShapesLayerUI::OnBgrGradientScale(int value)
{
    // Turns percent back into a factor, 125 into 1.25, within the same limits as the spin box.
    const double scale = double(std::clamp(value, 10, 150)) / 100.0;
    if (!(std::fabs(scale - Style.GradientFill.Scale) > kEpsilon))
        return;
    Style.GradientFill.Scale = scale;
    emit DefferedUpdate();
}

void ShapesLayerUI::OnBgrGradientRotate(int value)
{
    const double angle = double(value);
    // If the stored angle is not a number, the difference is not one either and the first test
    // alone would take it for equal. The finite check lets the new angle replace it. Normally 45
    // against a stored 45.9 differs by 0.9 and is stored.
    if (!(std::fabs(angle - Style.GradientFill.Angle) > kEpsilon) && std::isfinite(Style.GradientFill.Angle))
        return;
    Style.GradientFill.Angle = angle;
    emit DefferedUpdate();
}

void ShapesLayerUI::OnGrSmoothChanged(int value)
{
    storeValue(Style.Gradient.Smooth, std::int32_t(value));
}

void ShapesLayerUI::OnOpacityChanged(int value)
{
    // The floor at 0 is applied before the cast, where -1 would otherwise become 4294967295.
    storeValue(Style.GradientFill.Opacity, std::uint32_t(std::max(0, value)));
}

void ShapesLayerUI::OnPenWidthChanged(int value)
{
    storeValue(Style.PenWidth, std::int32_t(value));
}

// Common part of the three pen menus: finds the clicked row, stores its Qt value and puts its icon
// on the owning button. The table is passed by reference so that its length is known to the range
// check in senderRow.
template <std::size_t N>
void ShapesLayerUI::storeMenuValue(std::int32_t& field, const IconRow (&rows)[N], QToolButton* button)
{
    // sender() still names the clicked button here, because this runs within the slot that the
    // click called.
    const int row = senderRow(sender(), rows);
    if (row < 0 || field == rows[row].value)
        return;
    field = rows[row].value;
    setButtonIcon(button, rows[row].icon);
    emit DefferedUpdate();
}

void ShapesLayerUI::OnPenStyle()
{
    if (ui)
        storeMenuValue(Style.PenStyle, kPenStyleRows, ui->btnPenStyle);
}

void ShapesLayerUI::OnPenCapStyle()
{
    if (ui)
        storeMenuValue(Style.PenCapStyle, kCapRows, ui->btnPenCapStyle);
}

void ShapesLayerUI::OnPenJoinStyle()
{
    if (ui)
        storeMenuValue(Style.PenJoinStyle, kJoinRows, ui->btnPenJoinStyle);
}

// Resets the colour, gradient and alignment of the fill from a fresh ShapeStyle. FillMode is left
// alone, so a solid fill stays solid. ParamsToUI blocks the widgets, and the whole reset therefore
// causes a single redraw.
void ShapesLayerUI::OnBgrDefaults()
{
    if (currentTab() != 0)
        return;
    const ShapeStyle defaults;
    Style.Gradient = defaults.Gradient;
    Style.GradientFill = defaults.GradientFill;
    Style.AlignWithLayer = defaults.AlignWithLayer;
    Style.FillColor = defaults.FillColor;
    ParamsToUI();
    emit DefferedUpdate();
}

// The counterpart for the stroke: all pen settings go back to their defaults except PenEnabled, so
// a stroke that is switched off remains off.
void ShapesLayerUI::OnPenDefaults()
{
    if (currentTab() != 1)
        return;
    const ShapeStyle defaults;
    Style.PenStyle = defaults.PenStyle;
    Style.PenCapStyle = defaults.PenCapStyle;
    Style.PenJoinStyle = defaults.PenJoinStyle;
    Style.PenWidth = defaults.PenWidth;
    Style.PenColor = defaults.PenColor;
    Style.PenOpacity = defaults.PenOpacity;
    ParamsToUI();
    emit DefferedUpdate();
}

void ShapesLayerUI::OnTabChanged(int index)
{
    if (!ui)
        return;
    if (RecentColorsChanged) {
        RecentColorsChanged = false;
        // The index is that of the page just opened, so the strip to save is the other one. On a
        // change to 1 the fill strip is saved and the stroke strip loaded.
        RecentColors* saving = index != 0 ? ui->bgrRecentColors : ui->penRecentColors;
        RecentColors* loading = index != 0 ? ui->penRecentColors : ui->bgrRecentColors;
        withSettingsRoot([&](const Zenfa::SettingsGroupRO& root) {
            // Saving goes first, so that the strip being opened is loaded from settings that
            // already hold the colours just used.
            saving->Save(root);
            loading->Load(root);
        });
    }
    // Brings the newly opened page up to date, as changes of mode enable controls on the front
    // page only.
    UpdateEnabledState();
}

// Applies Style to the edited layer and redraws what changed. It does nothing without an editable
// layer or when both styles are equal, which makes superfluous DefferedUpdate signals cheap.
void ShapesLayerUI::OnLayerInvalidate()
{
    if (!EditData || !EditLayer || !EditWorkSpace || Style == EditData->Style)
        return;
    RectList region;
    // The area covered before the change has to be redrawn too, or a stroke that gets thinner
    // would leave its old edge on screen. It is taken now, ahead of the new style, and shifted by
    // the layer's position.
    region.unite(EditLayer->Bounds());
    if (EditLayer->Position() != IPoint())
        region.offset(EditLayer->Position());

    // Margin and geometry are read while the data still has the old style; after the assignment
    // below they could no longer be obtained.
    const std::int32_t oldMargin = EditData->StrokeMargin();
    const LayerGeometry geometry = EditLayer->Geometry(&RenderCache, true);
    EditData->Style = Style;
    // A different stroke margin changes the room needed around the shape, so the layer is
    // realigned, starting from the geometry saved above. Changes of colour or gradient that keep
    // the margin skip this.
    if (EditData->StrokeMargin() != oldMargin)
        EditData->AlignToLayer(*EditLayer, geometry, RenderCache);

    const DocumentData::ptr_t& document = EditWorkSpace->Document();
    const ISize documentSize = document ? document->Size() : ISize();
    // The layer's own position: a realignment may just have moved it, and a gradient laid out
    // on the document is placed by it.
    RectList rendered;
    ShapesLayer::RenderToPlane(*EditData, documentSize, EditLayer->Position(), RenderCache, &rendered);
    if (!rendered.isEmpty()) {
        // The rendered area is relative to the layer, so it gets the same shift as the old one,
        // but by the position as it is after a possible realignment.
        if (EditLayer->Position() != IPoint())
            rendered.offset(EditLayer->Position());
        // Joins the old and new areas. When the layer had no area before, the new one is simply
        // taken over.
        if (region.isEmpty())
            region.swap(rendered);
        else
            region.unite(rendered);
    }
    // Alpha is added to the working channels because a new style can change where the layer is
    // transparent, for instance when the fill is switched off.
    EditWorkSpace->InvalidateLayerRect(
        SourceLayer->Id(),
        EditWorkSpace->WorkingChannels() | DataStorage::channelBit(DataStorage::ChannelAlpha), region, true);
    EditWorkSpace->ApplyChanges(kLayerPixelsChanged);
}

// The language can change before start has built the widgets, and then there is nothing to
// translate.
void ShapesLayerUI::Retranslate()
{
    if (ui)
        ui->retranslateUi();
}

void ShapesLayerUI::showEvent(QShowEvent* event)
{
    BaseAutomationUI::showEvent(event);
    if (!ui)
        return;
    // Both strips are about to be read from the settings, so neither holds an unsaved colour.
    RecentColorsChanged = false;
    withSettingsRoot([this](const Zenfa::SettingsGroupRO& root) {
        ui->bgrRecentColors->Load(root);
        ui->penRecentColors->Load(root);
    });
}

void ShapesLayerUI::hideEvent(QHideEvent* event)
{
    BaseAutomationUI::hideEvent(event);
    if (!ui || !RecentColorsChanged)
        return;
    RecentColorsChanged = false;
    // Saving the front strip is enough: a changed strip on the other page was saved by
    // OnTabChanged when that page was left.
    RecentColors* strip = currentTab() == 0 ? ui->bgrRecentColors : ui->penRecentColors;
    withSettingsRoot([strip](const Zenfa::SettingsGroupRO& root) { strip->Save(root); });
}

} // namespace Zenfa::Document
