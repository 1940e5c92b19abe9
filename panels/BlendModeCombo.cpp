/*
 * Builds the list of blend modes in a combo box and then moves its selection to the wanted mode.
 * The combo itself remembers which variant of the list it holds, in its dynamic property
 * "typeTag", so a later call can compare the wanted variant with the held one. Equal variants lead
 * straight to the selection, a different one is reached by adding or removing single entries, and
 * an empty or untagged combo is filled from the start. Signals are blocked while the items change
 * but not for the final selection, so connected slots can hear of that one.
 */
#include "panels/BlendModeCombo.h"

#include "compositing/BlendModes.h"

#include <QComboBox>
#include <QIcon>
#include <QSignalBlocker>
#include <QVariant>

namespace Zenfa::Document {

namespace {

// Exact match on the code under Qt::UserRole; separators carry no code.
int findMode(const QComboBox* combo, int mode)
{
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant d = combo->itemData(i, Qt::UserRole);
        // The type test matters: an empty variant converts to 0, so without it a separator would
        // match a mode coded 0.
        if (d.userType() == QMetaType::Int && d.toInt() == mode)
            return i;
    }
    return -1;
}

void appendMode(QComboBox* combo, int code)
{
    combo->addItem(QIcon(), BlendModeDisplayName(code), QVariant(code));
    combo->setItemData(combo->count() - 1, BlendModeHint(code), Qt::UserRole + 1);
}

void insertMode(QComboBox* combo, int index, int code)
{
    combo->insertItem(index, QIcon(), BlendModeDisplayName(code), QVariant(code));
    combo->setItemData(index, BlendModeHint(code), Qt::UserRole + 1);
}

void appendSeparator(QComboBox* combo)
{
    combo->insertSeparator(combo->count());
}

} // namespace

void FillBlendModeCombo(QComboBox* combo, bool withPassThrough, bool withoutDissolve, int mode)
{
    if (!combo)
        return;
    // The leading 1 keeps a tag from being 0, which stands for a combo not filled yet. With Pass
    // Through and Dissolve the tag is 1 + 2 = 3, with neither it is 1 + 4 = 5. The tests on stored
    // below use the same bits, 2 and 4.
    const int tag = 1 + 2 * int(withPassThrough) + 4 * int(withoutDissolve);
    const QVariant storedProperty = combo->property("typeTag");
    const int stored = storedProperty.isValid() ? storedProperty.toInt() : 0;

    // The count is tested too, because the property outlives the items when a combo is cleared
    // elsewhere.
    if (stored == tag && combo->count() > 0) {
        const int current = combo->currentIndex();
        if (current >= 0) {
            const QVariant d = combo->itemData(current, Qt::UserRole);
            if (d.userType() == QMetaType::Int && d.toInt() == mode)
                return;
        }
        const int found = findMode(combo, mode);
        combo->setCurrentIndex(found >= 0 ? found : 0);
        return;
    }

    {
        // Adding, removing and clearing items can move the current index. Unblocked, connected
        // slots would take those passing positions for choices of the user.
        const QSignalBlocker blocker(combo);
        if (stored != 0 && combo->count() > 0) {
            if (withPassThrough && !(stored & 2)) {
                insertMode(combo, 0, BlendPassThrough);
                combo->insertSeparator(1);
            }
            if (!withPassThrough && (stored & 2)) {
                // The first call removes Pass Through; its separator then moves up to index 0 and
                // goes with the second.
                combo->removeItem(0);
                combo->removeItem(0);
            }
            if (withoutDissolve && !(stored & 4)) {
                const int dissolve = findMode(combo, BlendDissolve);
                if (dissolve >= 0)
                    combo->removeItem(dissolve);
            }
            if (!withoutDissolve && (stored & 4)) {
                const int normal = findMode(combo, BlendNormal);
                // Dissolve belongs right after Normal. Should Normal not be found, -1 + 1 gives 0
                // and Dissolve goes to the top.
                insertMode(combo, normal + 1, BlendDissolve);
            }
        } else {
            combo->clear();
            if (withPassThrough) {
                appendMode(combo, BlendPassThrough);
                appendSeparator(combo);
            }
            appendMode(combo, BlendNormal);
            if (!withoutDissolve)
                appendMode(combo, BlendDissolve);
            appendSeparator(combo);
            for (int code : {BlendDarken, BlendMultiply, BlendColorBurn, BlendLinearBurn, BlendDarkerColor})
                appendMode(combo, code);
            appendSeparator(combo);
            for (int code : {BlendLighten, BlendScreen, BlendColorDodge, BlendLinearDodge, BlendLighterColor})
                appendMode(combo, code);
            appendSeparator(combo);
            // Vivid Light stands before Linear Light in the list.
            for (int code : {BlendOverlay, BlendSoftLight, BlendHardLight, BlendVividLight, BlendLinearLight,
                             BlendPinLight, BlendHardMix})
                appendMode(combo, code);
            appendSeparator(combo);
            for (int code : {BlendDifference, BlendExclusion, BlendSubtract, BlendDivide})
                appendMode(combo, code);
            appendSeparator(combo);
            for (int code : {BlendHue, BlendSaturation, BlendColor, BlendLuminosity})
                appendMode(combo, code);
        }
        combo->setProperty("typeTag", tag);
        // Separators count as items, so the limit covers the whole list.
        combo->setMaxVisibleItems(combo->count());
    }
    // Searched anew, since the edits above may have shifted the rows.
    const int found = findMode(combo, mode);
    combo->setCurrentIndex(found >= 0 ? found : 0);
}

void FillBlendModeCombo(QComboBox* combo, bool withPassThrough, int mode)
{
    FillBlendModeCombo(combo, withPassThrough, false, mode);
}

} // namespace Zenfa::Document
