// The accept-or-cancel filter of a floating panel: the key table, one signal per showing, hiding,
// deactivation with and without a pop-up of the panel, status tips passed to the parent, the
// frame drawn first, and moving by dragging.

#include "widgets/ContextUiEvent.h"

#include "support/ElementLog.h"
#include "support/QtApplication.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

#include <gtest/gtest.h>

using Zenfa::GUI::ContextUiEvent;

namespace {

QApplication& app()
{
    return vftest::offscreenApplication<QApplication>();
}

class StatusSink : public QWidget {
public:
    QStringList tips;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::StatusTip)
            tips << static_cast<QStatusTipEvent*>(e)->tip();
        return QWidget::event(e);
    }
};

struct Panel {
    StatusSink owner;
    QWidget panel;
    ContextUiEvent* filter;
    std::unique_ptr<QSignalSpy> spy;

    Panel() : filter(new ContextUiEvent(&owner))
    {
        panel.resize(120, 80);
        panel.installEventFilter(filter);
        spy = std::make_unique<QSignalSpy>(filter, &ContextUiEvent::accept);
        panel.show();
    }
    QList<bool> signalled() const
    {
        QList<bool> values;
        for (const QList<QVariant>& call : *spy)
            values << call.at(0).toBool();
        return values;
    }
};

TEST(ContextUiEvent, KeyTable)
{
    app();
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QList<bool> signalled;
        bool consumed;
    };
    const Case cases[] = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier, {false}, true},
        {"Return", Qt::Key_Return, Qt::NoModifier, {true}, true},
        {"Enter", Qt::Key_Enter, Qt::NoModifier, {true}, true},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, {true}, true},
        {"Control-period", Qt::Key_Period, Qt::ControlModifier, {false}, true},
        {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, {}, false},
        {"Control-Shift-period", Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier, {}, false},
        {"period", Qt::Key_Period, Qt::NoModifier, {}, false},
        {"A", Qt::Key_A, Qt::NoModifier, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel p;
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(p.filter->eventFilter(&p.panel, &press), c.consumed);
        EXPECT_EQ(p.signalled(), c.signalled);
        EXPECT_EQ(p.filter->isFinished(), !c.signalled.isEmpty());
    }
}

TEST(ContextUiEvent, OneSignalPerShowingAndHidingAccepts)
{
    app();
    Panel p;
    QTest::keyClick(&p.panel, Qt::Key_Escape);
    p.panel.hide();
    EXPECT_EQ(p.signalled(), QList<bool>{false});

    // The owner clears the mark before showing the panel again; hiding then accepts.
    p.filter->setFinished(false);
    p.panel.show();
    p.panel.hide();
    EXPECT_EQ(p.signalled(), (QList<bool>{false, true}));
}

TEST(ContextUiEvent, DeactivationAcceptsUnlessAPopupOfThePanelIsActive)
{
    app();
    {
        Panel p;
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(&p.panel, &deactivate);
        EXPECT_EQ(p.signalled(), QList<bool>{true});
    }
    {
        Panel p;
        p.panel.hide();
        p.spy->clear();
        p.filter->setFinished(false);
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(&p.panel, &deactivate);
        EXPECT_TRUE(p.signalled().isEmpty()) << "a hidden panel";
    }
    {
        Panel p;
        QMenu menu(&p.panel);
        menu.addAction(QStringLiteral("item"));
        menu.popup(p.panel.mapToGlobal(QPoint(10, 10)));
        ASSERT_EQ(QApplication::activePopupWidget(), &menu);
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(&p.panel, &deactivate);
        EXPECT_TRUE(p.signalled().isEmpty());
        menu.close();
    }
}

TEST(ContextUiEvent, StatusTipsReachTheParent)
{
    app();
    Panel p;
    QStatusTipEvent tip(QStringLiteral("Brush size"));
    QApplication::sendEvent(&p.panel, &tip);
    EXPECT_EQ(p.owner.tips, QStringList{QStringLiteral("Brush size")});
}

TEST(ContextUiEvent, FrameIsDrawnAsAMenuFrame)
{
    app();
    auto* style = new vftest::ElementLog(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setStyle(style);
    Panel p;
    style->entries.clear();
    p.panel.grab();
    const auto frames = style->of(true, QStyle::PE_FrameMenu);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().widget, &p.panel);
    EXPECT_EQ(frames.front().optionType, int(QStyleOption::SO_Frame));
    EXPECT_EQ(frames.front().rect, p.panel.rect());
}

TEST(ContextUiEvent, MovableDragMovesThePanel)
{
    app();
    for (bool movable : {false, true}) {
        Panel p;
        p.filter->setMovable(movable);
        p.panel.move(100, 100);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(110, 110), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&p.panel, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(30, 15), QPointF(130, 115), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&p.panel, &move);
        EXPECT_EQ(p.panel.pos(), movable ? QPoint(120, 105) : QPoint(100, 100));
    }
}

} // namespace
