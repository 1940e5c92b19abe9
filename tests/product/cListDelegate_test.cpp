// The archive's entry list as a view paints it: the delegate's margins at the interface scale, the
// thumbnail at its size or scaled into the cell, the frame in the palette's colours; and the
// folder tree's style with its folder pixmaps.

#include "product/ZipLibrary.h"
#include "product/cListDelegate.h"
#include "product/cListModel.h"
#include "product/cTreeStyle.h"
#include "styles/ZenfaStyle.h"

#include "support/QtApplication.h"
#include "support/ZipBuilder.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOption>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vftest;
using Zenfa::ZipViewer::cListDelegate;
using Zenfa::ZipViewer::cTreeStyle;

namespace {

QApplication& app()
{
    return offscreenApplication<QApplication>();
}

// Installs the program's style at the scale; the application owns it afterwards.
void useScale(double scale)
{
    auto* style = new Zenfa::Style::ZenfaStyle();
    style->setScaleFactor(scale);
    QApplication::setStyle(style);
}

class ListViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        useScale(1.0);
        const QString path = dir.filePath(QStringLiteral("TextureLibrary.zip"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(buildZip({folderItem("Stone/"), fileItem("Stone/small.png", encodeImage(small, "png")),
                             fileItem("Stone/wide.png", encodeImage(wide, "png"), 8)}));
        file.close();
        ASSERT_TRUE(library.open(path));
        ASSERT_TRUE(library.readDir());
        ASSERT_NE(library.listModel, nullptr);
        ASSERT_NE(library.listDelegate, nullptr);
        ASSERT_NE(library.treeStyle, nullptr);
        tester = std::make_unique<QAbstractItemModelTester>(
            library.listModel, QAbstractItemModelTester::FailureReportingMode::Warning);
        ASSERT_TRUE(library.listModel->setFolder(library.findFolder("Stone")));
    }

    // Paints the cell of row into a 112 x 112 canvas filled with black.
    QImage paintCell(int row, QSize decoration, bool selected)
    {
        QImage canvas(112, 112, QImage::Format_ARGB32);
        canvas.fill(Qt::black);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 112, 112);
        option.decorationSize = decoration;
        option.decorationPosition = QStyleOptionViewItem::Top;
        option.state = QStyle::State_Enabled | QStyle::State_Active;
        if (selected)
            option.state |= QStyle::State_Selected;
        option.palette.setColor(QPalette::Active, QPalette::Highlight, Qt::red);
        option.palette.setColor(QPalette::Active, QPalette::Base, Qt::green);
        QPainter painter(&canvas);
        library.listDelegate->paint(&painter, option, library.listModel->index(row));
        return canvas;
    }

    QTemporaryDir dir;
    const QImage small = patternImage(40, 30, 1);
    const QImage wide = patternImage(300, 150, 2);
    ZipLibrary library;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

TEST(cListDelegate, MarginsFollowTheInterfaceScale)
{
    app();
    struct Case {
        double scale;
        int margin;
        int frame;
    };
    for (const Case& c : {Case{1.0, 6, 4}, Case{1.5, 9, 6}, Case{1.25, 8, 5}}) {
        useScale(c.scale);
        const cListDelegate delegate;
        EXPECT_EQ(delegate.margin, c.margin) << c.scale;
        EXPECT_EQ(delegate.frameWidth, c.frame) << c.scale;
        QStyleOptionViewItem option;
        option.decorationSize = QSize(112, 112);
        EXPECT_EQ(delegate.sizeHint(option, QModelIndex()), QSize(112 + c.margin, 112 + c.margin));
        EXPECT_TRUE(delegate.usePalette);
        EXPECT_EQ(delegate.selectedRole, QPalette::Highlight);
        EXPECT_EQ(delegate.normalRole, QPalette::Base);
    }
    useScale(1.0);
}

TEST_F(ListViewsTest, ThumbnailsAtTheirSizeOrScaledInTheirFrame)
{
    // The small picture at its own size, centred in the 100 x 100 image area at (6, 6).
    QImage cell = paintCell(0, QSize(112, 112), true);
    EXPECT_EQ(cell.pixel(6 + 30, 6 + 35), small.pixel(0, 0));
    EXPECT_EQ(cell.pixel(6 + 30 + 39, 6 + 35 + 29), small.pixel(39, 29));
    EXPECT_EQ(cell.pixel(6 + 29, 6 + 35), qRgb(0, 0, 0));
    // The frame: the cell shrunk by 2, 4 pixels wide, in the highlight colour when selected.
    EXPECT_EQ(cell.pixel(1, 56), qRgb(255, 0, 0));
    EXPECT_EQ(cell.pixel(56, 3), qRgb(255, 0, 0));
    cell = paintCell(0, QSize(112, 112), false);
    EXPECT_EQ(cell.pixel(1, 56), qRgb(0, 255, 0));

    // The wide picture's 100 x 50 thumbnail fills the area's width; in an 80 x 80 cell (area
    // 68 x 68) it is scaled down to 68 x 34, centred horizontally in the 112-pixel row.
    cell = paintCell(1, QSize(112, 112), false);
    EXPECT_NE(cell.pixel(6, 6 + 25), qRgb(0, 0, 0));
    EXPECT_EQ(cell.pixel(6, 6 + 24), qRgb(0, 0, 0));
    cell = paintCell(1, QSize(80, 80), false);
    const int left = (112 - 80) / 2 + 6;
    EXPECT_EQ(cell.pixel(left - 1, 6 + 17 + 10), qRgb(0, 0, 0));
    EXPECT_NE(cell.pixel(left, 6 + 17 + 10), qRgb(0, 0, 0));
    EXPECT_NE(cell.pixel(left + 67, 6 + 17 + 10), qRgb(0, 0, 0));
    EXPECT_EQ(cell.pixel(left + 68, 6 + 17 + 10), qRgb(0, 0, 0));
    EXPECT_EQ(cell.pixel(left + 30, 6 + 16), qRgb(0, 0, 0));
    EXPECT_NE(cell.pixel(left + 30, 6 + 17), qRgb(0, 0, 0));

    // Without the palette, the delegate's own colours.
    library.listDelegate->usePalette = false;
    cell = paintCell(0, QSize(112, 112), true);
    EXPECT_EQ(QColor(cell.pixel(1, 56)), QColor(Qt::darkBlue));
}

TEST_F(ListViewsTest, FolderPixmapsByItemState)
{
    cTreeStyle& style = *library.treeStyle;
    ASSERT_FALSE(style.closedPixmap.isNull());
    ASSERT_FALSE(style.openPixmap.isNull());
    EXPECT_NE(style.closedPixmap.toImage(), style.openPixmap.toImage());

    struct Case {
        QStyle::State state;
        bool open;
    };
    const Case cases[] = {
        {QStyle::State_Item, false},
        {QStyle::State_Item | QStyle::State_Children, false},
        {QStyle::State_Item | QStyle::State_Open | QStyle::State_Children, true},
        {QStyle::State_Item | QStyle::State_Open, false},
        {QStyle::State_Item | QStyle::State_Selected, true},
        {QStyle::State_Item | QStyle::State_Selected | QStyle::State_Children, false},
    };
    for (const Case& c : cases) {
        QImage canvas(40, 30, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QStyleOption option;
        option.rect = QRect(0, 0, 40, 30);
        option.state = c.state;
        {
            QPainter painter(&canvas);
            style.drawPrimitive(QStyle::PE_IndicatorBranch, &option, &painter);
        }
        const QImage expected = (c.open ? style.openPixmap : style.closedPixmap).toImage();
        const QImage drawn = canvas.copy((40 - expected.width()) / 2, (30 - expected.height()) / 2,
                                         expected.width(), expected.height());
        EXPECT_EQ(drawn.convertToFormat(QImage::Format_ARGB32),
                  expected.convertToFormat(QImage::Format_ARGB32))
            << std::hex << int(c.state);
    }

    // An ancestor level's branch line is left to the application's style: no folder drawn.
    QImage canvas(40, 30, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QStyleOption option;
    option.rect = QRect(0, 0, 40, 30);
    option.state = QStyle::State_Sibling;
    {
        QPainter painter(&canvas);
        style.drawPrimitive(QStyle::PE_IndicatorBranch, &option, &painter);
    }
    EXPECT_NE(canvas.copy(12, 7, 16, 16).convertToFormat(QImage::Format_ARGB32),
              style.closedPixmap.toImage().convertToFormat(QImage::Format_ARGB32));
}
