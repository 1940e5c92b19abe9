/*
 * Uses the id as an index into a constant table of translation keys and puts the translated texts
 * on the button. The position in the table is the id, so entries cannot be moved or removed
 * without changing what callers get. Texts are translated at the moment of the call; after a
 * change of language it must be made again.
 */
#include "widgets/CommonText.h"

#include "config/ProductInfo.h"

#include <QAbstractButton>
#include <QCoreApplication>

#include <iterator>

namespace {

// Both members are keys: QT_TRANSLATE_NOOP only marks them for extraction, and commonText does the
// lookup.
struct Entry {
    const char* label;
    const char* hint;
};

// Id 12 is filled in from the "MacMenu" context instead.
constexpr Entry entries[] = {
    {"", ""},
    {QT_TRANSLATE_NOOP("CommonText", "Load image from file"),
     QT_TRANSLATE_NOOP("CommonText", "LoadImage_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Save result image into file"),
     QT_TRANSLATE_NOOP("CommonText", "SaveImage_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Print result image on printer"),
     QT_TRANSLATE_NOOP("CommonText", "Print_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Help"), QT_TRANSLATE_NOOP("CommonText", "Help_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "About the program"), QT_TRANSLATE_NOOP("CommonText", "Info_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Apply the result to the image"),
     QT_TRANSLATE_NOOP("CommonText", "Apply_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Preferences"), QT_TRANSLATE_NOOP("CommonText", "BTN_OPTION_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Run"), QT_TRANSLATE_NOOP("CommonText", "Run_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Cancel the result"), QT_TRANSLATE_NOOP("CommonText", "Cancel_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Undo"), QT_TRANSLATE_NOOP("CommonText", "BTN_UNDO_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Redo"), QT_TRANSLATE_NOOP("CommonText", "BTN_REDO_HINT")},
    {nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CommonText", "Batch processing"), QT_TRANSLATE_NOOP("CommonText", "BTN_BATCH_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Share"), QT_TRANSLATE_NOOP("CommonText", "BTN_SHARE_HINT")},
};

QString commonText(const char* source)
{
    // Reads the first character, so source must not be null; the empty strings of entry 0 give
    // empty texts without a lookup.
    return *source ? QCoreApplication::translate("CommonText", source) : QString();
}

} // namespace

void CommonText(QAbstractButton* button, int id)
{
    if (!button)
        return;
    QString label;
    QString hint;
    // Has to come before the table branch: entry 12 holds null pointers, which commonText would
    // dereference.
    if (id == 12) {
        label = QCoreApplication::translate("MacMenu", "%1 home page...").arg(productName());
    } else if (id >= 0 && id < int(std::size(entries))) {
        label = commonText(entries[id].label);
        hint = commonText(entries[id].hint);
    }
    button->setText(QString());
    button->setToolTip(label);
    button->setStatusTip(hint);
}
