// The dock manager with test docks: the order by kind, the docks it skips, the first target
// wins and is highlighted, and dropping hands the floating dock over and always clears.

#include "widgets/DockList.h"

#include "support/QtApplication.h"
#include "widgets/DockPanelGroup.h"
#include "widgets/FloatingDock.h"
#include "widgets/LineDock.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <vector>

using namespace Zenfa::GUI;

namespace {

// Called first in each test, because no QWidget may be created before the application exists.
QApplication& app()
{
    return vftest::offscreenApplication<QApplication>();
}

// Records the questions it is asked into a shared journal and answers as configured.
template <class Base> class TestDock : public Base {
public:
    // The journal is kept by reference and shared by the docks of a test, so it must be declared
    // before them and outlive them.
    TestDock(const char* nameArg, std::vector<std::string>& journalArg, bool offers,
             QWidget* parent = nullptr)
        : Base(parent), name(nameArg), journal(journalArg), offersTarget(offers)
    {
    }

    // The type is tested as a bit against the accepted mask, so a dock set to DockTypeToolBar
    // alone refuses a DockTypePanel drag.
    bool acceptsDockType(fDockType type) const override { return type & accepted; }
    DockAreas dockAreas() const override { return areas; }
    std::optional<PDockOptions> dropTarget(const QPoint&, fDockType, FloatingDock* dock) override
    {
        // The name is noted before the answer is chosen, so a dock that declines still appears in
        // the journal, while one that the manager skips leaves no trace.
        journal.push_back(name);
        askedWith = dock;
        if (!offersTarget)
            return std::nullopt;
        // The tests look for these values again: the rectangle as the geometry of the zone widget,
        // and the index 3 in the options passed to takeDock.
        return PDockOptions{QRect(5, 6, 70, 20), DockAreaLeft, 3};
    }
    // Only records the call. The floating dock is not reparented or deleted, so it can stay a
    // local variable of the test.
    void takeDock(FloatingDock* dock, const PDockOptions& options) override
    {
        taken = dock;
        takenOptions = options;
        ++takes;
    }

    std::string name;
    std::vector<std::string>& journal;
    bool offersTarget;
    int accepted = DockTypePanel;
    DockAreas areas = DockAreaLeft | DockAreaRight;
    FloatingDock* askedWith = nullptr;
    FloatingDock* taken = nullptr;
    PDockOptions takenOptions;
    int takes = 0;
};

// With sender and receiver in one thread these connections are direct: an emit returns after the
// manager's slot has run, so the tests can check the result on the next line.
struct Drag : public QObject {
    // Emits the floating dock's signals into the manager, as a dragged dock does.
    static void connectTo(FloatingDock& floating, DockList& list)
    {
        QObject::connect(&floating, &FloatingDock::showDockZone, &list, &DockList::updateDockZone);
        QObject::connect(&floating, &FloatingDock::takeMe, &list, &DockList::comeToMe);
    }
};

TEST(DockList, ProcessWideManagerStartsEmpty)
{
    app();
    EXPECT_TRUE(DockList::instance()->docks().isEmpty());
    // Repeated calls must give the same manager. The other tests build a DockList of their own and
    // register their docks with that.
    EXPECT_EQ(DockList::instance(), DockList::instance());
}

TEST(DockList, AsksLineDocksFirstThenGroupsThenOthersAndTakesTheFirstTarget)
{
    app();
    std::vector<std::string> journal;
    // The host is declared before its child docks so that they are destroyed first and detach
    // themselves; in the other order the host would delete objects that live on the stack.
    QWidget host;
    TestDock<BaseDock> other("other", journal, true, &host);
    TestDock<DockPanelGroup> group("group", journal, false, &host);
    TestDock<LineDock> line("line", journal, false, &host);
    TestDock<DockPanelGroup> group2("group2", journal, true, &host);
    TestDock<LineDock> skippedType("wrong type", journal, true, &host);
    skippedType.accepted = DockTypeToolBar;
    TestDock<LineDock> skippedArea("wrong area", journal, true, &host);
    skippedArea.areas = DockAreaTop;

    DockList list;
    // The registration order differs from the expected one on purpose: "other" comes first and
    // "line" fourth, so only sorting by kind can give the journal below. Within a kind the
    // registration order holds, group before group2.
    for (BaseDock* d :
         std::initializer_list<BaseDock*>{&other, &group, &skippedType, &line, &skippedArea, &group2})
        list.registerDock(d);
    FloatingDock floating;
    Drag::connectTo(floating, list);

    emit floating.showDockZone(QPoint(10, 10), DockTypePanel, DockAreaLeft);
    // "other" also offers a target but is missing here, because the search stops at group2. The
    // docks with the wrong type or area would have offered one too, and were not even asked.
    EXPECT_EQ(journal, (std::vector<std::string>{"line", "group", "group2"}));
    ASSERT_TRUE(list.currentTarget());
    EXPECT_EQ(list.currentTarget()->first, &group2);
    EXPECT_EQ(group2.askedWith, &floating);
    EXPECT_EQ(group2.zoneWidget()->geometry(), QRect(5, 6, 70, 20));
    EXPECT_FALSE(group2.zoneWidget()->isHidden());
    EXPECT_TRUE(other.zoneWidget()->isHidden());

    // The next report clears the old highlight before looking again.
    group2.offersTarget = false;
    journal.clear();
    // The right area is also among the default areas, so the same docks qualify. With group2 now
    // declining, the search goes on to "other".
    emit floating.showDockZone(QPoint(10, 10), DockTypePanel, DockAreaRight);
    EXPECT_EQ(journal, (std::vector<std::string>{"line", "group", "group2", "other"}));
    EXPECT_TRUE(group2.zoneWidget()->isHidden());
    EXPECT_EQ(group2.zoneWidget()->geometry(), QRect());
    ASSERT_TRUE(list.currentTarget());
    EXPECT_EQ(list.currentTarget()->first, &other);
}

TEST(DockList, SkipsDocksInsideTheDraggedDockAndInMinimisedWindows)
{
    app();
    std::vector<std::string> journal;
    // Declared before its child dock for the same reason as a host. A dock inside the dragged one
    // must not become a target, or the floating dock would be dropped into itself.
    FloatingDock floating;
    TestDock<LineDock> inside("inside", journal, true, &floating);
    QWidget minimisedWindow;
    TestDock<LineDock> minimised("minimised", journal, true, &minimisedWindow);
    minimisedWindow.showMinimized();
    QWidget host;
    TestDock<BaseDock> last("last", journal, true, &host);

    DockList list;
    list.registerDock(&inside);
    list.registerDock(&minimised);
    list.registerDock(&last);
    Drag::connectTo(floating, list);
    emit floating.showDockZone(QPoint(), DockTypePanel, DockAreaLeft);
    // Both skipped docks are line docks that offer a target, so either of them would have been
    // asked before "last" and ended the search there.
    EXPECT_EQ(journal, std::vector<std::string>{"last"});
}

TEST(DockList, DropHandsTheFloatingDockOverAndAlwaysClears)
{
    app();
    std::vector<std::string> journal;
    QWidget host;
    TestDock<LineDock> line("line", journal, true, &host);
    DockList list;
    list.registerDock(&line);
    FloatingDock floating;
    Drag::connectTo(floating, list);

    // Dropped before any zone was reported, so there is no current target and the slot must do
    // nothing.
    emit floating.takeMe();
    EXPECT_EQ(line.takes, 0) << "no target: nothing to take";

    emit floating.showDockZone(QPoint(), DockTypePanel, DockAreaLeft);
    ASSERT_TRUE(list.currentTarget());
    emit floating.takeMe();
    EXPECT_EQ(line.takes, 1);
    EXPECT_EQ(line.taken, &floating);
    EXPECT_EQ(line.takenOptions.index, 3);
    EXPECT_TRUE(line.zoneWidget()->isHidden());
    EXPECT_FALSE(list.currentTarget());
    // The first drop cleared the target, so a repeated signal must not hand the same dock over
    // twice; the count stays at 1.
    emit floating.takeMe();
    EXPECT_EQ(line.takes, 1);
}

} // namespace
