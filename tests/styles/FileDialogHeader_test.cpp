// The toolkit's own file dialog as a user meets it in the program: in the interface language (the
// toolkit's catalogue, found under the toolkit's locale names where the program's codes differ),
// and with its column headers whole in every product style (no descender cut, no long German
// column title losing its ends).

#include "application/ZenfaApplication.h"
#include "styles/StyleRegistry.h"
#include "support/AppEnvironment.h"
#include "support/EventWait.h"
#include "support/StyleGallery.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Text is antialiased (grey); 2 per channel covers the rasteriser's rounding of glyph edges.
constexpr int textTolerance = 2;

class FileDialogTest : public ::testing::Test {
protected:
    // The application object in the language, the style at scale 1 and the golden font.
    void start(const char* language, const char* style)
    {
        env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
        env.setUserSetting(QStringLiteral("UIScale"), QStringLiteral("1.0"));
        env.setUserSetting(QStringLiteral("LangNo"), QString::fromLatin1(language));
        app = std::make_unique<ZenfaApplication>();
        ASSERT_EQ(app->currentLanguage(), QString::fromLatin1(language));
        QPixmapCache::clear();
        ASSERT_TRUE(vftest::useGalleryStyle(Zenfa::Style::createStyle(QString::fromLatin1(style))));
        cjk = std::make_unique<vftest::GoldenCjkFont>();
        ASSERT_TRUE(folder.isValid());
    }

    // The program's kind of file dialog (the toolkit's own widgets) on an empty folder, in the
    // detail view, shown and laid out.
    // A dialog of the size its own layout asks for, as the toolkit's static dialogs open when no
    // earlier size is stored, with ownSize.
    QFileDialog* openDialog(bool ownSize = false)
    {
        dialog = std::make_unique<QFileDialog>(nullptr, QStringLiteral("Open"), folder.path());
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setViewMode(QFileDialog::Detail);
        if (!ownSize)
            dialog->resize(900, 400);
        dialog->show();
        auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        EXPECT_NE(tree, nullptr);
        EXPECT_TRUE(vftest::processEventsUntil(5000, [&] { return tree && tree->header()->isVisible(); }));
        return dialog.get();
    }

    QHeaderView* header() const
    {
        return dialog->findChild<QTreeView*>(QStringLiteral("treeView"))->header();
    }

    void TearDown() override
    {
        dialog.reset();
        cjk.reset();
        app.reset();
    }

    vftest::AppEnvironment env;
    std::unique_ptr<ZenfaApplication> app;
    std::unique_ptr<vftest::GoldenCjkFont> cjk;
    std::unique_ptr<QFileDialog> dialog;
    QTemporaryDir folder;
};

// The header's picture as the user sees it.
QImage headerPicture(QHeaderView* header)
{
    return header->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The titles of the header's shown sections narrower than their text with the header's margins.
std::string cutTitles(QHeaderView* h)
{
    std::string cut;
    const QFontMetrics metrics(h->font());
    for (int i = 0; i < h->count(); ++i) {
        const QString title = h->model()->headerData(i, Qt::Horizontal).toString();
        const int needs =
            metrics.horizontalAdvance(title) + 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin);
        if (!h->isSectionHidden(i) && h->sectionSize(i) < needs)
            cut += title.toStdString() + " " + std::to_string(h->sectionSize(i)) + " < " +
                   std::to_string(needs) + "\n";
    }
    return cut;
}

class HeaderInEveryStyle : public FileDialogTest, public ::testing::WithParamInterface<const char*> {};

// Every column title of the German dialog fits its section and the header is as tall as its text.
TEST_P(HeaderInEveryStyle, ShowsTheGermanColumnTitlesWhole)
{
    start("de", GetParam());
    openDialog();
    QHeaderView* h = header();
    const QFontMetrics metrics(h->font());
    EXPECT_GE(h->height(), metrics.height() + 2) << "descenders cut";
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i))
            continue;
        const QString title = h->model()->headerData(i, Qt::Horizontal).toString();
        EXPECT_GE(h->sectionSize(i),
                  metrics.horizontalAdvance(title) + 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin))
            << title.toStdString();
    }
    EXPECT_EQ(h->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Änderungsdatum"));
    EXPECT_TRUE(
        vftest::matchesGolden(headerPicture(h),
                              vftest::goldenPath(QStringLiteral("styles"),
                                                 vftest::goldenName(QLatin1String(GetParam()), 1.0,
                                                                    QStringLiteral("filedialog-header-de"))),
                              textTolerance));
}

class HeaderInEveryLanguage : public FileDialogTest, public ::testing::WithParamInterface<const char*> {};

// At the size the dialog opens with, the last column, which fills what the others leave, shows
// its title whole too ("Data de modificação" is wider than the date it was sized for).
TEST_P(HeaderInEveryLanguage, ShowsEveryColumnTitleWholeAtTheDialogsOwnSize)
{
    start(GetParam(), "ModernGray");
    openDialog(true);
    QHeaderView* h = header();
    ASSERT_TRUE(vftest::processEventsUntil(5000, [&] { return h->width() > 0 && h->length() > 0; }));
    vftest::processEventsUntil(50);
    EXPECT_EQ(cutTitles(h), "") << "header " << h->width() << " wide";
    EXPECT_LE(h->length(), h->viewport()->width()) << "the columns fit the list";
}

INSTANTIATE_TEST_SUITE_P(Languages, HeaderInEveryLanguage,
                         ::testing::Values("en", "de", "fr", "es", "ru", "it", "pt", "jp"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

INSTANTIATE_TEST_SUITE_P(Styles, HeaderInEveryStyle,
                         ::testing::Values("ModernGray", "ModernStyle", "ZenfaStyle", "MidStyle",
                                           "DarkStyle"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// The parts of the dialog that hold the toolkit's texts, one under the other: the folder and file
// labels, the file type box, the column header and the buttons. The folder box and the list are
// left out, as they show the temporary folder's path and times.
QImage dialogTexts(QFileDialog& dialog)
{
    std::vector<QImage> parts;
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel", "fileTypeCombo", "buttonBox"}) {
        auto* part = dialog.findChild<QWidget*>(QLatin1String(name));
        EXPECT_NE(part, nullptr) << name;
        if (part)
            parts.push_back(part->grab().toImage().convertToFormat(QImage::Format_ARGB32));
    }
    parts.push_back(headerPicture(dialog.findChild<QTreeView*>(QStringLiteral("treeView"))->header()));
    int width = 0, height = 0;
    for (const QImage& part : parts) {
        width = std::max(width, part.width());
        height += part.height();
    }
    QImage sheet(width, height, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int y = 0;
    for (const QImage& part : parts) {
        painter.drawImage(0, y, part);
        y += part.height();
    }
    return sheet;
}

class DialogInTheLanguage : public FileDialogTest, public ::testing::WithParamInterface<const char*> {};

// Japanese and Portuguese are "jp" and "pt" to the program and "ja" and "pt_BR" to the toolkit:
// the dialog reads in the language all the same.
TEST_P(DialogInTheLanguage, ReadsInTheLanguage)
{
    start(GetParam(), "ModernGray");
    ASSERT_TRUE(cjk->loaded());
    QFileDialog* shown = openDialog();
    const auto* label = shown->findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->text(), QStringLiteral("File &name:"));
    EXPECT_TRUE(vftest::matchesGolden(
        dialogTexts(*shown),
        vftest::goldenPath(QStringLiteral("styles"),
                           vftest::goldenName(QStringLiteral("ModernGray"), 1.0,
                                              QStringLiteral("filedialog-") + QLatin1String(GetParam()))),
        textTolerance));
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogInTheLanguage, ::testing::Values("jp", "pt"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
