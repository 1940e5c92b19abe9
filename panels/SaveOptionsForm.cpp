/*
 * Small factories that give the save panels their widgets and layouts, with the object name set at
 * creation. The names matter beyond looks, since the panels connect slots to their children by
 * object name. Widgets are made as children of the panel and are deleted with it; a layout made
 * without an owner has to be added to another layout by the caller, as ValueRow does.
 */
#include "panels/SaveOptionsForm.h"

#include "widgets/Param.h"

#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QSize>
#include <QVBoxLayout>
#include <QWidget>

namespace Zenfa::Document::FileFormat::Form {

namespace {

// Passing a widget to the constructor installs the layout on that widget, which can hold just one,
// so a panel passes itself for its outermost layout alone. Without an owner the layout has no
// parent until addLayout takes it over.
template <class Layout>
Layout* namedLayout(const char* name, int spacing, const QMargins& margins, QWidget* owner)
{
    auto* layout = owner ? new Layout(owner) : new Layout();
    layout->setObjectName(QString::fromLatin1(name));
    layout->setSpacing(spacing);
    layout->setContentsMargins(margins);
    return layout;
}

} // namespace

void SetUpPanel(QWidget& panel, const char* name, const QSize& size, QSizePolicy::Policy horizontal,
                QSizePolicy::Policy vertical)
{
    panel.setObjectName(QString::fromLatin1(name));
    panel.resize(size);
    QSizePolicy policy(horizontal, vertical);
    // Carries over the panel's height-for-width flag, which a new QSizePolicy starts without.
    policy.setHeightForWidth(panel.sizePolicy().hasHeightForWidth());
    panel.setSizePolicy(policy);
}

QHBoxLayout* Row(const char* name, int spacing, const QMargins& margins, QWidget* owner)
{
    return namedLayout<QHBoxLayout>(name, spacing, margins, owner);
}

QVBoxLayout* Column(const char* name, int spacing, const QMargins& margins, QWidget* owner)
{
    return namedLayout<QVBoxLayout>(name, spacing, margins, owner);
}

QLabel* Title(QWidget& panel, const char* name)
{
    auto* label = new QLabel(&panel);
    label->setObjectName(QString::fromLatin1(name));
    QFont bold;
    bold.setBold(true);
    bold.setWeight(75);
    label->setFont(bold);
    return label;
}

QCheckBox* Box(QWidget& panel, const char* name)
{
    auto* box = new QCheckBox(&panel);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QCheckBox* Box(QWidget& panel, const char* name, const QSizePolicy& policy)
{
    QCheckBox* box = Box(panel, name);
    box->setSizePolicy(policy);
    return box;
}

Zenfa::GUI::Param* Value(QWidget& panel, const char* name)
{
    auto* value = new Zenfa::GUI::Param(&panel);
    value->setObjectName(QString::fromLatin1(name));
    return value;
}

Zenfa::GUI::Param* ValueRow(QWidget& panel, QBoxLayout& column, const char* name, int spacing,
                            QHBoxLayout** row)
{
    // The layout's name is fixed; `name` goes to the value widget, which is the one that slots are
    // matched to.
    QHBoxLayout* layout = Row("hboxLayout1", spacing, QMargins(0, 3, 0, 0));
    Zenfa::GUI::Param* value = Value(panel, name);
    layout->addWidget(value);
    column.addLayout(layout);
    if (row)
        *row = layout;
    return value;
}

} // namespace Zenfa::Document::FileFormat::Form
