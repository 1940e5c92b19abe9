/*
 * Builds the preferences form: setupUi creates the widgets, nests their layouts and gives them
 * object names, then has retranslateUi write the texts and finally connects the dialog's slots by
 * name. Small helpers create the repeated pieces, and the combo boxes are a subclass that asks for
 * enough width for its longest choice. The boxes are left empty here and are filled by the dialog
 * that uses the form. retranslateUi works on the widgets setupUi made, so it cannot run before
 * them.
 */
#include "product/OptionsUIClass.h"

#include "widgets/ZenfaParam.h"
#include "widgets/colorButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

#include <algorithm>

namespace Ui {

namespace {

// A choice box as wide as its widest choice needs where the style draws it. The toolkit sizes a box
// from the ink of its texts, with the room of an unscaled arrow beside them, while the style writes
// the chosen text by its advance into the field beside an arrow that grows with the interface
// scale: at the larger scales the longer choices were elided. The box asks for the widest advance,
// a space's room on either side and what the style keeps around the field.
class ChoiceBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    QSize sizeHint() const override { return fitted(QComboBox::sizeHint()); }
    QSize minimumSizeHint() const override { return fitted(QComboBox::minimumSizeHint()); }

private:
    // Widens a size hint where needed and never narrows it; the height stays. The items are
    // measured anew on each call, so choices added later count.
    QSize fitted(QSize hint) const
    {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // The style is asked about a box of the hinted size; initStyleOption has filled in the
        // widget's present geometry, which says nothing about the size being worked out.
        option.rect = QRect(QPoint(0, 0), hint);
        const QRect field =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        const QFontMetrics metrics(font());
        int widest = 0;
        for (int i = 0; i < count(); ++i)
            widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
        const int air = 2 * metrics.horizontalAdvance(QLatin1Char(' '));
        // The hint less the field is what the frame and arrow take. With a hint of 130, a field of
        // 100, a widest text of 120 and spaces of 4, the width is 120 + 8 + 30 = 158; with a
        // widest text of 50 the sum is 88 and the hint of 130 stands.
        hint.setWidth(std::max(hint.width(), widest + air + hint.width() - field.width()));
        return hint;
    }
};

// Returns the object itself, so that creating, naming and assigning fit in one expression. The
// names are more than labels: the slot connection at the end of setupUi looks widgets up by them.
template <typename T> T* named(T* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// Passing parent to the constructor installs the layout as that widget's own, and a widget can
// have just one. Layouts nested in another are therefore created without a parent and handed over
// with addLayout, which takes ownership.
template <typename Layout>
Layout* layout(QWidget* parent, const char* name, int spacing, int l, int t, int r, int b)
{
    auto* box = named(new Layout(parent), name);
    box->setSpacing(spacing);
    box->setContentsMargins(l, t, r, b);
    return box;
}

// A label that takes the free width and a combo box beside it, as one row of the dialog.
QHBoxLayout* comboRow(QWidget* parent, QBoxLayout* into, const char* name, QLabel*& label,
                      const char* labelName, QComboBox*& combo, const char* comboName)
{
    // No parent here: addLayout below gives the row its owner. The label and combo pointers are
    // references, so the caller's members are set directly.
    auto* row = named(new QHBoxLayout(), name);
    row->setSpacing(6);
    label = named(new QLabel(parent), labelName);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(label);
    combo = named(new ChoiceBox(parent), comboName);
    // A floor for boxes with short choices; longer ones get their extra width through sizeHint.
    combo->setMinimumWidth(130);
    combo->setIconSize(QSize(0, 0));
    row->addWidget(combo);
    into->addLayout(row);
    return row;
}

QPushButton* dialogButton(QWidget* parent, QBoxLayout* row, const char* name)
{
    auto* button = named(new QPushButton(parent), name);
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    row->addWidget(button);
    return button;
}

} // namespace

void OptionsUIClass::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("OptionsUIClass"));
    dialog->resize(420, 300);
    dialog->setMinimumWidth(420);

    // The outer layout has no margins, so the separator line runs from edge to edge; the form and
    // the button row bring their own margins.
    verticalLayout_2 = layout<QVBoxLayout>(dialog, "verticalLayout_2", 0, 0, 0, 0, 0);
    verticalLayout = named(new QVBoxLayout(), "verticalLayout");
    verticalLayout->setSpacing(4);
    verticalLayout->setContentsMargins(9, 9, 9, 4);
    verticalLayout_2->addLayout(verticalLayout);

    // The rows appear in the order of these calls, whatever the numbers in their names.
    hboxLayout_2 =
        comboRow(dialog, verticalLayout, "hboxLayout_2", langLabel, "langLabel", langCombo, "langCombo");
    hboxLayout_4 =
        comboRow(dialog, verticalLayout, "hboxLayout_4", scaleLabel, "scaleLabel", scaleCombo, "scaleCombo");
    hboxLayout_3 =
        comboRow(dialog, verticalLayout, "hboxLayout_3", themeLabel, "themeLabel", styleCombo, "styleCombo");

    // Radio buttons exclude each other among those with the same parent widget. The zoom pair
    // lives in widgetZoom and the selection pair in grpSelect, so a choice in one pair leaves the
    // other alone.
    widgetZoom = named(new QWidget(dialog), "widgetZoom");
    horizontalLayout = layout<QHBoxLayout>(widgetZoom, "horizontalLayout", 6, 0, 0, 0, 0);
    labelZoom = named(new QLabel(widgetZoom), "labelZoom");
    horizontalLayout->addWidget(labelZoom);
    // Takes the free width, which pushes the two zoom buttons to the right edge.
    horizontalSpacer_2 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer_2);
    btnZoomFit = named(new QRadioButton(widgetZoom), "btnZoomFit");
    btnZoomFit->setChecked(true);
    horizontalLayout->addWidget(btnZoomFit);
    btnZoom100 = named(new QRadioButton(widgetZoom), "btnZoom100");
    horizontalLayout->addWidget(btnZoom100);
    verticalLayout->addWidget(widgetZoom);

    widgetSelection = named(new QWidget(dialog), "widgetSelection");
    horizontalLayout_5 = layout<QHBoxLayout>(widgetSelection, "horizontalLayout_5", 6, 0, 0, 0, 0);
    verticalLayout->addWidget(widgetSelection);

    widgetRecent = named(new QWidget(dialog), "widgetRecent");
    horizontalLayout_2 = layout<QHBoxLayout>(widgetRecent, "horizontalLayout_2", 4, 0, 0, 0, 0);
    recentParam = named(new ZenfaParam(widgetRecent), "recentParam");
    recentParam->setFocusPolicy(Qt::TabFocus);
    horizontalLayout_2->addWidget(recentParam);
    verticalLayout->addWidget(widgetRecent);

    grpSelect = named(new QGroupBox(dialog), "grpSelect");
    verticalLayout_3 = layout<QVBoxLayout>(grpSelect, "verticalLayout_3", 2, 9, 0, 4, 4);
    btnMarchAnts = named(new QRadioButton(grpSelect), "btnMarchAnts");
    // A starting choice only; checking btnFilledRed later clears it through the group's
    // exclusivity.
    btnMarchAnts->setChecked(true);
    verticalLayout_3->addWidget(btnMarchAnts);
    gridLayout = named(new QGridLayout(), "gridLayout");
    // Sets both directions, so it must come before the two calls that refine them; placed last it
    // would undo the 4 and the 0.
    gridLayout->setSpacing(6);
    gridLayout->setHorizontalSpacing(4);
    gridLayout->setVerticalSpacing(0);
    // Its parent is grpSelect although it sits in the nested grid: that is what makes it exclusive
    // with btnMarchAnts.
    btnFilledRed = named(new QRadioButton(grpSelect), "btnFilledRed");
    // Maximum keeps the button from growing beyond its hint, leaving the spare width to the colour
    // and opacity controls in the next column.
    btnFilledRed->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    btnFilledRed->setMinimumWidth(100);
    gridLayout->addWidget(btnFilledRed, 0, 0);
    // One frame around the colour button and the opacity slider, so enabling or disabling it acts
    // on both.
    colorFrame = named(new QFrame(grpSelect), "colorFrame");
    horizontalLayout_4 = layout<QHBoxLayout>(colorFrame, "horizontalLayout_4", 6, 0, 0, 0, 0);
    strokeColor = named(new Zenfa::GUI::colorButton(colorFrame), "strokeColor");
    strokeColor->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    strokeColor->setMinimumSize(QSize(40, 28));
    horizontalLayout_4->addWidget(strokeColor);
    sliderOpacity = named(new ZenfaParam(colorFrame), "sliderOpacity");
    horizontalLayout_4->addWidget(sliderOpacity);
    // The frame spans rows 0 and 1. The spacer in row 1 of the first column takes up the height
    // the frame needs beyond the radio button, which so stays level with the frame's top.
    gridLayout->addWidget(colorFrame, 0, 1, 2, 1);
    verticalSpacer_2 = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout->addItem(verticalSpacer_2, 1, 0);
    verticalLayout_3->addLayout(gridLayout);
    verticalLayout->addWidget(grpSelect);

    hboxLayout_5 = comboRow(dialog, verticalLayout, "hboxLayout_5", themeLabel_2, "themeLabel_2", hintsCombo,
                            "hintsCombo");
    chkLockTopPanel = named(new QCheckBox(dialog), "chkLockTopPanel");
    verticalLayout->addWidget(chkLockTopPanel);

    // Absorbs extra height when the dialog is taller than its content, keeping the line and the
    // buttons at the bottom.
    verticalSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout_2->addItem(verticalSpacer);
    line = named(new QFrame(dialog), "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    verticalLayout_2->addWidget(line);

    hboxLayout = named(new QHBoxLayout(), "hboxLayout");
    hboxLayout->setSpacing(4);
    hboxLayout->setContentsMargins(9, 6, 9, 9);
    btnOk = dialogButton(dialog, hboxLayout, "btnOk");
    btnOk->setDefault(true);
    btnCancel = dialogButton(dialog, hboxLayout, "btnCancel");
    // Separates OK and Cancel on the left from Default on the right.
    spacerItem = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    hboxLayout->addItem(spacerItem);
    btnReset = dialogButton(dialog, hboxLayout, "btnReset");
    verticalLayout_2->addLayout(hboxLayout);

    retranslateUi(dialog);
    // Must come last: it searches the children existing now and matches object names with slots of
    // the form on_btnOk_clicked. Renaming a button without its slot leaves it without effect, and
    // the compiler does not notice.
    QMetaObject::connectSlotsByName(dialog);
}

// Can be called again after a language change, as tr looks the texts up on each call. It does not
// touch the entries of the combo boxes, which keep the wording they were added with.
void OptionsUIClass::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(tr("Preferences"));
    langLabel->setText(tr("Language"));
    scaleLabel->setText(tr("Interface Scale"));
    themeLabel->setText(tr("Interface Theme"));
    labelZoom->setText(tr("Initial Scale"));
    btnZoomFit->setText(tr("Fit to view"));
    btnZoom100->setText(tr("100%"));
    recentParam->setText(tr("Recent Files"));
    grpSelect->setTitle(tr("Selection Mode"));
    btnMarchAnts->setText(tr("\"Marching ants\""));
    btnFilledRed->setText(tr("Filled with color"));
    sliderOpacity->setText(tr("Opacity"));
    themeLabel_2->setText(tr("Hints Panel"));
    chkLockTopPanel->setText(tr("Lock the Control Panel"));
    btnOk->setText(tr("OK"));
    btnCancel->setText(tr("Cancel"));
    btnReset->setText(tr("Default"));
}

} // namespace Ui
