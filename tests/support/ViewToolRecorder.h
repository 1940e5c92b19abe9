/*
 * Turns calls on a view tool into lines of text that a test can compare in order. The first
 * recorder keeps its own list and passes activation, navigator, tab, enter and leave calls on to
 * AbstractTool, so the base class still follows them, while its other overrides only write a line
 * or answer from a settable field. The second recorder appends to a list it is given, with a
 * prefix. Pointed at the first one's list, it yields a single sequence that shows which of the two
 * tools was called first.
 */
#pragma once
// Tools that write down every call the image window makes on them, one line per call
// ("Activate", "UpdateCursor 2", "MousePress 10,20 b1 m0 1 pen", ...), for the tests of the
// window, its routing and the view tools. The viewport mask, the pan-while-dragging answer and
// which pointer and key calls accept are settable. A test that needs the tool through
// qobject_cast declares its own QObject subclass with Q_INTERFACES(Zenfa::DataView::AbstractTool):
// the test programs' meta-object compiler only sees their own sources.

#include "view/AbstractTool.h"
#include "view/PassiveTool.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace vftest {

// Starts with a space because it is appended to a finished pointer line. A null pen adds nothing,
// while a pen with pressure 0 adds " pen 0", so the two cases stay apart. A pressure of 0.5 gives
// " pen 0.5".
inline QString penText(const Zenfa::DataView::PenState* pen)
{
    return pen ? QStringLiteral(" pen %1").arg(double(pen->pressure)) : QString();
}

class ViewToolRecorder : public Zenfa::DataView::AbstractTool {
public:
    // Grows until take() or the test empties it. It is public so that its address can also be
    // handed to PassiveToolRecorder.
    QStringList calls;
    // Returned as it stands by GetViewportMask, so a change takes effect at the next call. The
    // default sets bit 0 alone.
    std::uint32_t mask = 1;
    bool panWhileDragging = false;
    // One answer for press, release, double click, move and wheel. The handlers store it in
    // *accepted each time, so false also overwrites a true that the caller had put there.
    bool acceptPointer = false;
    bool acceptKeys = false;

    // The calls since the last take, and forgets them.
    QStringList take()
    {
        // Copied before the clear. The list object itself stays in place, so a pointer to it held
        // by a passive recorder remains usable.
        QStringList out = calls;
        calls.clear();
        return out;
    }

    void Activate(Zenfa::DataView::ImageWindow* window) override
    {
        // The line is written before the base call, so lines that the base call causes on this
        // recorder come after it. The other overrides that call the base keep the same order.
        calls << QStringLiteral("Activate");
        AbstractTool::Activate(window);
    }
    void Deactivate() override
    {
        calls << QStringLiteral("Deactivate");
        AbstractTool::Deactivate();
    }
    void AttachNavigator(Zenfa::DataView::Navigator* navigator) override
    {
        calls << QStringLiteral("AttachNavigator");
        AbstractTool::AttachNavigator(navigator);
    }
    void DetachNavigator() override
    {
        calls << QStringLiteral("DetachNavigator");
        AbstractTool::DetachNavigator();
    }
    std::uint32_t GetViewportMask() override { return mask; }
    bool CanPanWhileDragging() override { return panWhileDragging; }
    // Recorded without calling the base, so nothing AbstractTool does for a cursor update takes
    // place here.
    void UpdateCursor(int code) override { calls << QStringLiteral("UpdateCursor %1").arg(code); }
    void SplitModeChanged(int mode) override { calls << QStringLiteral("SplitModeChanged %1").arg(mode); }
    void TabChanged(int index) override
    {
        calls << QStringLiteral("TabChanged %1").arg(index);
        AbstractTool::TabChanged(index);
    }
    void ViewChanged() override { calls << QStringLiteral("ViewChanged"); }
    // The number is written with QString's default of six significant digits: 1.0 becomes "1" and
    // 0.123456789 becomes "0.123457". Expected lines must use the same form.
    void ImageZoomed(double zoom) override { calls << QStringLiteral("ImageZoomed %1").arg(zoom); }
    // The point comes by non-const reference, but it is only read, so the caller's value is
    // unchanged afterwards.
    void ViewportMoved(Zenfa::DPoint& p) override
    {
        calls << QStringLiteral("ViewportMoved %1,%2").arg(p.x).arg(p.y);
    }
    void ViewportSized(Zenfa::ISize& s) override
    {
        calls << QStringLiteral("ViewportSized %1x%2").arg(s.width).arg(s.height);
    }
    void NavigatorSized(Zenfa::ISize& s) override
    {
        calls << QStringLiteral("NavigatorSized %1x%2").arg(s.width).arg(s.height);
    }
    void MouseEnter(Zenfa::IPoint& p) override
    {
        calls << QStringLiteral("MouseEnter %1,%2").arg(p.x).arg(p.y);
        AbstractTool::MouseEnter(p);
    }
    void MouseLeave(Zenfa::IPoint& p) override
    {
        calls << QStringLiteral("MouseLeave %1,%2").arg(p.x).arg(p.y);
        AbstractTool::MouseLeave(p);
    }
    // The 64-bit argument is left out of the line. The pen text comes last, after the button
    // number.
    void MousePress(Zenfa::IPoint& p, Qt::MouseButtons b, Qt::KeyboardModifiers m, Qt::MouseButton button,
                    bool* accepted, std::int64_t, Zenfa::DataView::PenState* pen) override
    {
        calls << pointerText(QStringLiteral("MousePress"), p, b, m, button) + penText(pen);
        *accepted = acceptPointer;
    }
    void MouseRelease(Zenfa::IPoint& p, Qt::MouseButtons b, Qt::KeyboardModifiers m, Qt::MouseButton button,
                      bool* accepted, std::int64_t, Zenfa::DataView::PenState* pen) override
    {
        // Held buttons and the button of the event are separate numbers. A release at 10,20 passed
        // with no button held and the left one as its cause reads "MouseRelease 10,20 b0 m0 1".
        calls << pointerText(QStringLiteral("MouseRelease"), p, b, m, button) + penText(pen);
        *accepted = acceptPointer;
    }
    void MouseDoubleClick(Zenfa::IPoint& p, Qt::MouseButtons b, Qt::KeyboardModifiers m,
                          Qt::MouseButton button, bool* accepted, std::int64_t,
                          Zenfa::DataView::PenState* pen) override
    {
        calls << pointerText(QStringLiteral("MouseDoubleClick"), p, b, m, button) + penText(pen);
        *accepted = acceptPointer;
    }
    void MouseMove(Zenfa::IPoint& p, Qt::MouseButtons b, Qt::KeyboardModifiers m, bool* accepted,
                   std::int64_t, Zenfa::DataView::PenState* pen) override
    {
        // A move has no causing button, so NoButton is passed and pointerText leaves out the last
        // number.
        calls << pointerText(QStringLiteral("MouseMove"), p, b, m, Qt::NoButton) + penText(pen);
        *accepted = acceptPointer;
    }
    void MouseWheel(Zenfa::IPoint& p, Qt::MouseButtons b, Qt::KeyboardModifiers m, int delta, int orientation,
                    bool* accepted, std::int64_t) override
    {
        // A wheel call at 5,6 with delta 120 and orientation 1 reads "MouseWheel 5,6 b0 m0 d120
        // o1" when nothing is held.
        calls << pointerText(QStringLiteral("MouseWheel"), p, b, m, Qt::NoButton) +
                     QStringLiteral(" d%1 o%2").arg(delta).arg(orientation);
        *accepted = acceptPointer;
    }
    void KeyPress(int key, Qt::KeyboardModifiers m, bool repeat, bool* accepted, std::int64_t) override
    {
        // The modifiers are the raw Qt flag value in decimal: key 65 with Shift gives "m33554432".
        // Auto-repeat adds " repeat", so a held key differs from a fresh press.
        calls << QStringLiteral("KeyPress %1 m%2%3").arg(key).arg(int(m)).arg(repeat ? " repeat" : "");
        *accepted = acceptKeys;
    }
    void KeyRelease(int key, Qt::KeyboardModifiers m, bool repeat, bool* accepted, std::int64_t) override
    {
        calls << QStringLiteral("KeyRelease %1 m%2%3").arg(key).arg(int(m)).arg(repeat ? " repeat" : "");
        *accepted = acceptKeys;
    }

private:
    // Shared by the five pointer calls so their lines have one layout. The button number appears
    // only when there is a button, which keeps move and wheel lines shorter.
    static QString pointerText(const QString& name, const Zenfa::IPoint& p, Qt::MouseButtons b,
                               Qt::KeyboardModifiers m, Qt::MouseButton button)
    {
        QString text = QStringLiteral("%1 %2,%3 b%4 m%5").arg(name).arg(p.x).arg(p.y).arg(int(b)).arg(int(m));
        if (button != Qt::NoButton)
            text += QStringLiteral(" %1").arg(int(button));
        return text;
    }
};

// The passive tool's calls, written like the tool's with the prefix "passive ".
class PassiveToolRecorder : public Zenfa::DataView::PassiveTool {
public:
    // Not owned and used without a null check, so the list must exist and outlive each call on
    // this recorder.
    QStringList* calls = nullptr;
    explicit PassiveToolRecorder(QStringList* log) : calls(log) {}

    // As in the other overrides of this class, the PassiveTool implementation is not called, so
    // the recorder shows the calls without their effects.
    void Activate(Zenfa::DataView::ImageWindow*) override { *calls << QStringLiteral("passive Activate"); }
    void Deactivate() override { *calls << QStringLiteral("passive Deactivate"); }
    void AttachNavigator(Zenfa::DataView::Navigator*) override
    {
        *calls << QStringLiteral("passive AttachNavigator");
    }
    void DetachNavigator() override { *calls << QStringLiteral("passive DetachNavigator"); }
    void UpdateCursor(int code) override { *calls << QStringLiteral("passive UpdateCursor %1").arg(code); }
    void SplitModeChanged(int mode) override
    {
        *calls << QStringLiteral("passive SplitModeChanged %1").arg(mode);
    }
    void TabChanged(int index) override { *calls << QStringLiteral("passive TabChanged %1").arg(index); }
    void ViewChanged() override { *calls << QStringLiteral("passive ViewChanged"); }
    void ImageZoomed(double zoom) override { *calls << QStringLiteral("passive ImageZoomed %1").arg(zoom); }
};

} // namespace vftest
