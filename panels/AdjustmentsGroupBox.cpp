/*
 * Wraps the contents of an adjustment panel in a titled group box and can add a left-aligned
 * button, which the caller gets back, or null when none was asked for.
 */
#include "panels/AdjustmentsGroupBox.h"

#include "document/adjustments/AdjustmentTable.h"
#include "styles/StyleRegistry.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace Zenfa::Document {

QAbstractButton* frameAdjustmentsGroupBox(QWidget* panel, int typeId, bool withDefaults)
{
    auto* box = new QGroupBox;
    const AdjustmentTableRow* row = adjustmentTableRow(typeId);
    box->setTitle(row ? QCoreApplication::translate("Adjustments", row->name) : QString());
    // The panel's layout and its widgets move into the group box.
    if (QLayout* own = panel->layout())
        box->setLayout(own);
    else
        box->setLayout(new QVBoxLayout);
    QPushButton* button = nullptr;
    if (withDefaults) {
        button = new QPushButton(QCoreApplication::translate("Brushes", "Defaults"));
        box->layout()->setSpacing(4);
        box->layout()->addWidget(button);
        box->layout()->setAlignment(button, Qt::AlignLeft);
    }
    // Handing an existing layout to box took it away from panel, which leaves panel free for a new
    // one; Qt refuses a second layout on the same widget.
    auto* outer = new QVBoxLayout;
    outer->addWidget(box);
    panel->setLayout(outer);
    if (Zenfa::Style::isModernStyle())
        outer->setContentsMargins(0, 4, 1, 4);
    else
        outer->setContentsMargins(4, 4, 4, 4);
    return button;
}

} // namespace Zenfa::Document
