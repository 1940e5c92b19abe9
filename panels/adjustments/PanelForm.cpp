/*
 * Builds the common top of a panel's form and returns the layout, so that the caller can append
 * its own rows below the preset bar.
 */
#include "panels/adjustments/PanelForm.h"

#include "panels/adjustments/PresetsUI.h"

#include <QVBoxLayout>
#include <QWidget>

namespace Zenfa::Document {

QVBoxLayout* beginAdjustmentForm(QWidget* panel, const char* objectName, const QSize& size, int spacing,
                                 const QMargins& margins, PresetsUI*& bar)
{
    // A name the panel already has wins over the one passed in.
    if (panel->objectName().isEmpty())
        panel->setObjectName(QString::fromLatin1(objectName));
    panel->resize(size);
    auto* layout = new QVBoxLayout(panel);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(spacing);
    layout->setContentsMargins(margins);
    bar = new PresetsUI(panel);
    bar->setObjectName(QStringLiteral("Presets"));
    layout->addWidget(bar);
    return layout;
}

} // namespace Zenfa::Document
