/*
 * Runs BuildImageList over hand-made trees of directories and checks the order, path, kind, size
 * and offset of the entries it returns. The helpers build the trees, and the fixture supplies an
 * in-memory stream with one real JPEG at offset 1000, from which entries without a stated size are
 * measured. ImageListSizes and ImageListPaths get the same stream and tree plus a number that
 * selects the kinds wanted.
 */
#include "formats/BaseReadWrite.h"
#include "formats/DataTree.h"
#include "formats/ImageList.h"

#include "support/JpegFixtures.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <vector>

using namespace Zenfa::Document::FileFormat;

namespace {

struct Tag {
    const char* name;
    uint32_t value;
};

// The offset goes into the "IFD" attribute, not into a data node; the first test gets it back as
// the entry's Offset (9 for IFD1). Each tag becomes a data node holding a 32-bit value.
ContainerNodePtr directory(const QByteArray& name, uint32_t offset, std::initializer_list<Tag> tags)
{
    auto node = std::make_shared<ContainerNode>(name);
    node->SetAttribute("IFD", offset);
    for (const Tag& t : tags)
        node->AddData(MakeDataNode(t.name, t.value));
    return node;
}

// The directories hang under a "TMP" container below an unnamed root, which is why the expected
// paths start with "/TMP/".
ContainerNodePtr treeOf(std::initializer_list<ContainerNodePtr> directories)
{
    auto root = std::make_shared<ContainerNode>();
    auto tmp = std::make_shared<ContainerNode>("TMP");
    for (const ContainerNodePtr& d : directories)
        tmp->AddContainer(d);
    root->AddContainer(tmp);
    return root;
}

class ImageListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A file of 1000 filler bytes, a 160 x 120 JPEG, and more filler.
        file = QByteArray(1000, 'x') + vftest::flatGrayJpeg(160, 120, 120) + QByteArray(100, 'y');
        // QBuffer ignores setData while it is open, so the bytes have to go in before open.
        buffer.setData(file);
        buffer.open(QIODevice::ReadOnly);
    }

    QByteArray file;
    QBuffer buffer;
    // Constructed along with the fixture, before SetUp fills and opens the buffer. It takes the
    // buffer's address, so it must stay declared after buffer.
    BaseReadWrite stream{&buffer, BaseReadWrite::LittleEndian};
};

} // namespace

TEST_F(ImageListTest, PagesInPageOrderAndKindsByFirstSize)
{
    // File order has pages 2, 0, 1, so sorting by page gives IFD1, IFD2, IFD0. The first of these
    // is 100 x 80 and sets the reference size: IFD0 matches it and gets kind 2 as well, while the
    // 50 x 40 of IFD2 gets kind 1.
    const auto root = treeOf({directory("IFD0", 8, {{"PageNumber", 2}, {"ImageWidth", 100}, {"ImageLength", 80}}),
                              directory("IFD1", 9, {{"PageNumber", 0}, {"ImageWidth", 100}, {"ImageLength", 80}}),
                              directory("IFD2", 10, {{"PageNumber", 1}, {"ImageWidth", 50}, {"ImageLength", 40}})});
    const ImageList list = BuildImageList(stream, root);
    std::vector<QByteArray> paths;
    std::vector<uint32_t> kinds;
    for (const auto& e : list) {
        paths.push_back(e.Path);
        kinds.push_back(e.Kind);
    }
    EXPECT_EQ(paths, (std::vector<QByteArray>{"/TMP/IFD1", "/TMP/IFD2", "/TMP/IFD0"}));
    EXPECT_EQ(kinds, (std::vector<uint32_t>{2, 1, 2}));
    EXPECT_EQ(list.front().Offset, 9u);
}

TEST_F(ImageListTest, EmbeddedJpegIsMeasured)
{
    // IFD1 states no width or height, so its 160 x 120 can only come from the JPEG itself. The
    // length tag is the file size less 1000 filler bytes before and 100 after. Its expected Offset
    // is the JPEG's 1000, not the directory's 300.
    const auto root = treeOf({directory("IFD0", 8, {{"ImageWidth", 3000}, {"ImageLength", 2000}}),
                              directory("IFD1", 300,
                                        {{"JPEGInterchangeFormat", 1000},
                                         {"JPEGInterchangeFormatLength", uint32_t(file.size() - 1100)}})});
    const ImageList list = BuildImageList(stream, root);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front().Path, "/TMP/IFD0");
    EXPECT_EQ(list.back().Width, 160u);
    EXPECT_EQ(list.back().Height, 120u);
    EXPECT_EQ(list.back().Compression, 6u);
    EXPECT_EQ(list.back().Kind, 1u);
    EXPECT_EQ(list.back().Offset, 1000u);
    // The last argument works as a mask of kinds: 3 is 1 | 2 and takes in both entries, 4 matches
    // neither.
    EXPECT_EQ(ImageListSizes(stream, root, 3), (QList<QSize>{QSize(3000, 2000), QSize(160, 120)}));
    EXPECT_TRUE(ImageListPaths(stream, root, 4).isEmpty());
}

TEST_F(ImageListTest, KindsAndOrderOfTheOtherEntries)
{
    // NewSubfileType 1 makes this kind 1 despite its 9000 x 9000, so the 10 x 10 SubIFD0, a full
    // image, still sorts ahead of it.
    auto ifd0 = directory("IFD0", 8, {{"NewSubfileType", 1}, {"ImageWidth", 9000}, {"ImageLength", 9000}});
    ifd0->AddContainer(directory("SubIFD0", 50, {{"ImageWidth", 10}, {"ImageLength", 10}}));
    const auto root = treeOf({ifd0,
                              directory("IFD1", 60, {{"Compression", 7}}),
                              directory("IFD2", 70, {{"NewSubfileType", 4}, {"ImageWidth", 20}, {"ImageLength", 20}}),
                              directory("IFD3", 80, {{"JPEGInterchangeFormat", 10}, {"JPEGInterchangeFormatLength", 5}})});
    // IFD1 has a compression but no size and ends up last, as kind 8 with width 0. The JPEG offset
    // 10 of IFD3 points into the leading filler.
    const ImageList list = BuildImageList(stream, root);
    std::vector<std::pair<QByteArray, uint32_t>> got;
    for (const auto& e : list)
        got.emplace_back(e.Path, e.Kind);
    // The mask directory counts as a full image for sorting (no order among it and the other full
    // image of page 0 but file order); the bad JPEG offset drops IFD3.
    const std::vector<std::pair<QByteArray, uint32_t>> want = {
        {"/TMP/IFD0/SubIFD0", 2}, {"/TMP/IFD2", 4}, {"/TMP/IFD0", 1}, {"/TMP/IFD1", 8}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(ImageListPaths(stream, root, 4), QList<QByteArray>{"/TMP/IFD2"});
    EXPECT_EQ(list.back().Width, 0u);
}

TEST_F(ImageListTest, HugeAreasSortAsSixtyFourBitProducts)
{
    // 65536 x 65536 is 2^32, which wraps to 0 in 32 bits; the 100 x 100 image with its area of
    // 10000 would then come first.
    const auto root = treeOf({directory("IFD0", 8, {{"ImageWidth", 100}, {"ImageLength", 100}}),
                              directory("IFD1", 9, {{"ImageWidth", 65536}, {"ImageLength", 65536}})});
    const ImageList list = BuildImageList(stream, root);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front().Path, "/TMP/IFD1");
    EXPECT_EQ(list.back().Kind, 1u);
}

TEST_F(ImageListTest, MakerNotePreviewUsesTheOffsetAttribute)
{
    auto root = std::make_shared<ContainerNode>();
    auto tmp = std::make_shared<ContainerNode>("TMP");
    auto maker = std::make_shared<ContainerNode>("MakerNote");
    auto preview = std::make_shared<ContainerNode>("PreviewImage");
    // The value 77 points into filler, while the "Offset" attribute gives the true start of the
    // JPEG. A width of 160 therefore shows that the attribute was used.
    auto start = MakeDataNode("JPEGInterchangeFormat", 77u);
    start->SetAttribute("Offset", 1000u);
    preview->AddData(start);
    preview->AddData(MakeDataNode("JPEGInterchangeFormatLength", 500u));
    maker->AddContainer(preview);
    tmp->AddContainer(maker);
    root->AddContainer(tmp);
    const ImageList list = BuildImageList(stream, root);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().Path, "/TMP/MakerNote/PreviewImage");
    EXPECT_EQ(list.front().Width, 160u);
    EXPECT_EQ(list.front().Kind, 1u);
    // A root without any containers gives an empty list.
    EXPECT_TRUE(BuildImageList(stream, std::make_shared<ContainerNode>()).empty());
}
