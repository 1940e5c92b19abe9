/*
 * Keeps its state as dynamic properties on the widgets themselves, so no table has to follow
 * widgets being destroyed. setFakeDisabled writes the mark and then sends a palette down the tree;
 * applyFakePalette leaves a second mark where it set one, and restoreFakePalette resets just
 * those. isFakeDisabled reads the first mark only, walking up the parents.
 */
#include "styles/FakeDisabled.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace Zenfa::Style {

namespace {

const char* const fakeDisabledKey = "FakeDisabled";
const char* const fakePaletteKey = "FakePalette";

// Presence is the whole test: the stored value is not looked at, and setting an invalid QVariant
// removes a dynamic property.
bool carries(const QWidget* w, const char* key)
{
    return w->property(key).isValid();
}

// Widget children only: a child may be any QObject.
template <typename F> void forEachChildWidget(QWidget* w, F f)
{
    for (QObject* child : w->children()) {
        if (auto* cw = qobject_cast<QWidget*>(child))
            f(cw);
    }
}

} // namespace

bool isFakeDisabled(const QWidget* w, bool inherited)
{
    if (!w)
        return false;
    bool r = inherited;
    for (; w; w = w->parentWidget()) {
        const bool marked = carries(w, fakeDisabledKey);
        // This outranks a mark found lower down: a marked label inside an explicitly disabled,
        // unmarked group box gives false.
        if (w->testAttribute(Qt::WA_ForceDisabled) && !marked)
            return false;
        r = r || marked;
        if (w->isWindow())
            return r;
    }
    return r;
}

void setFakeDisabled(QWidget* w, int mode, bool recursive)
{
    if (!w || (mode != 1 && mode != -1))
        return;
    const int current = carries(w, fakeDisabledKey) ? 1 : -1;
    if (mode == current)
        return;
    if (mode == -1) {
        w->setProperty(fakeDisabledKey, QVariant());
        restoreFakePalette(w, recursive);
        return;
    }
    // The mark must be in place before applyFakePalette runs, since that gives the palette to
    // marked widgets only.
    w->setProperty(fakeDisabledKey, 1);
    QPalette palette = QApplication::style()->standardPalette();
    for (int role = 0; role < 20; ++role) {
        const auto r = QPalette::ColorRole(role);
        // Only the colour is copied, so a textured Active brush becomes a solid Disabled one.
        palette.setBrush(QPalette::Disabled, r, QBrush(palette.color(QPalette::Active, r)));
    }
    applyFakePalette(w, palette, recursive);
}

void applyFakePalette(QWidget* w, const QPalette& palette, bool recursive)
{
    if (!w || w->testAttribute(Qt::WA_SetPalette))
        return;
    if (carries(w, fakeDisabledKey)) {
        w->setPalette(palette);
        w->setProperty(fakePaletteKey, 1);
    } else if (w->testAttribute(Qt::WA_ForceDisabled)) {
        w->setPalette(QApplication::style()->standardPalette());
        w->setProperty(fakePaletteKey, 1);
        // Descendants are not visited: isFakeDisabled is false for them too, because its walk up
        // meets this widget.
        return;
    }
    if (recursive)
        forEachChildWidget(w, [&palette](QWidget* child) { applyFakePalette(child, palette, true); });
}

void restoreFakePalette(QWidget* w, bool recursive)
{
    if (!w)
        return;
    if (carries(w, fakePaletteKey)) {
        // A palette that resolves nothing clears WA_SetPalette: the widget inherits again.
        w->setPalette(QPalette());
        w->setProperty(fakePaletteKey, QVariant());
    }
    if (recursive)
        forEachChildWidget(w, [](QWidget* child) { restoreFakePalette(child, true); });
}

} // namespace Zenfa::Style
