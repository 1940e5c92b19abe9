/*
 * Exercises trees of ContainerNode and DataNode, held through shared pointers, and their
 * conversion to and from MetaData sections. Adding a node drops the first sibling of the same name
 * and appends the new one, with containers and data in separate lists. Lookups by name, index,
 * path or attribute that match nothing hand back an empty node, neither null nor a new child of
 * the tree. The last three tests write trees into a document with SetDocumentMetaData, and two of
 * them read the result back with MetaDataSectionToContainer. Each test builds its own tree, so
 * they share no state and can run in any order.
 */
#include "document/MetaData.h"
#include "formats/DataTree.h"

#include <QVariantList>

#include <gtest/gtest.h>

using namespace Zenfa::Document::FileFormat;
using Zenfa::Document::MetaData;
using Zenfa::Document::MetaDataSection;

namespace {

// QByteArray copies the characters up to the first zero byte, so callers may pass the constData()
// of a name that lives only until the end of the statement.
ContainerNodePtr container(const char* name)
{
    return std::make_shared<ContainerNode>(QByteArray(name));
}

// Names come in list order, so comparing the result checks positions as well as membership.
std::vector<QByteArray> childNames(const ContainerNode& node)
{
    std::vector<QByteArray> names;
    for (const ContainerNodePtr& c : node.Children())
        names.push_back(c->Name());
    return names;
}

// root / TMP / IFD0 (holding one data node), plus a child with an empty name below TMP holding
// nothing, so that a doubled separator has something to miss.
ContainerNodePtr sampleTree()
{
    auto root = container("");
    auto tmp = container("TMP");
    auto ifd0 = container("IFD0");
    ifd0->AddData(MakeDataNode("Orientation", 6));
    tmp->AddContainer(ifd0);
    root->AddContainer(tmp);
    return root;
}

} // namespace

TEST(DataTree, AddReplacesOnlyTheFirstOfTheSameNameAndAppends)
{
    ContainerNode root;
    auto oldA = container("A");
    root.AddContainer(oldA);
    root.AddContainer(container("B"));
    auto newA = container("A");
    root.AddContainer(newA);
    // The old A stood before B; its replacement does not take over that place but goes to the end.
    EXPECT_EQ(childNames(root), (std::vector<QByteArray>{"B", "A"}));
    EXPECT_EQ(root.GetContainer("A"), newA);

    root.AddData(MakeDataNode("x", 1));
    root.AddData(MakeDataNode("y", 2));
    root.AddData(MakeDataNode("x", 3));
    ASSERT_EQ(root.Data().size(), 2u);
    // Adding x=1, y=2, x=3 leaves y, x=3: the value of the older x is not merged into the newer
    // node.
    EXPECT_EQ(root.GetDataAt(0)->Name(), QByteArray("y"));
    EXPECT_EQ(root.GetData("x")->GetInt(0), 3);
}

// Long lists keep the same rule as short ones: a sequence of adds of new names, repeated names
// and nodes renamed while in the list, checked after every step against a plain model of the
// rule (drop the first entry of the name, append).
TEST(DataTree, LongListsReplaceTheFirstOfTheSameNameAsShortOnes)
{
    ContainerNode root;
    std::vector<ContainerNodePtr> children;
    std::vector<DataNodePtr> data;
    // The model holds the same node pointers as the tree, so a rename through either is seen by
    // both, and the comparisons below are by node identity, not by name.
    const auto add = [](auto& model, const auto& node) {
        for (auto it = model.begin(); it != model.end(); ++it)
            if ((*it)->Name() == node->Name()) {
                model.erase(it);
                break;
            }
        model.push_back(node);
    };
    for (int step = 0; step < 400; ++step) {
        // New names mostly; every seventh step a name seen before, early or late in the list.
        const int n = step % 7 == 3 ? (step * 13) % (step / 2 + 1) : step;
        // At step 10, 10 % 7 is 3, so n is 130 % 6 = 4: the node named "[4]" must leave the list
        // and the new one go to the end. At step 11 the name is simply "[11]".
        const QByteArray name = "[" + QByteArray::number(n) + "]";
        const auto child = container(name.constData());
        root.AddContainer(child);
        add(children, child);
        const auto value = MakeDataNode(name, step);
        root.AddData(value);
        add(data, value);
        // Any index from names to positions would go stale here, since SetName acts on the node
        // and not on the list. At step 49 child 16 becomes a second "[49]" ahead of the last one,
        // and data node 12 becomes "[50]", which the add of step 50 must then find and drop.
        if (step % 50 == 49) {
            // Renamed in the list: to a name the list holds further on, and to one it will meet.
            children[size_t(step) / 3]->SetName(children.back()->Name());
            data[size_t(step) / 4]->SetName("[" + QByteArray::number(step + 1) + "]");
        }
        ASSERT_EQ(root.Children(), children) << "step " << step;
        ASSERT_EQ(root.Data(), data) << "step " << step;
    }
    // Of the 400 steps 57 repeat an earlier number, and each of those drops at most one child, so
    // at least 343 remain. This guards against a list too short to test the rule at length.
    EXPECT_GT(root.Children().size(), 300u);

    // A copy follows the rule on its own lists, and leaves the original's alone.
    ContainerNode copy(root);
    const auto again = container(children.front()->Name().constData());
    copy.AddContainer(again);
    add(children, again);
    EXPECT_EQ(copy.Children(), children);
    // The front child's name is in the list, so the add drops one node and appends one. The size
    // alone therefore can't show that the original was left alone; the check of its last node
    // does.
    EXPECT_EQ(root.Children().size(), children.size());
    EXPECT_NE(root.Children().back(), again);
}

TEST(DataTree, LookupsOfMissingNodesAddNothing)
{
    ContainerNode root;
    root.AddContainer(container("A"));
    const ContainerNodePtr missing = root.GetContainer("Z");
    EXPECT_TRUE(missing->IsEmpty());
    EXPECT_EQ(root.Children().size(), 1u);
    // Index 1 is one past the only child, and -1 lies before the first; both give an empty node.
    EXPECT_TRUE(root.GetContainerAt(1)->IsEmpty());
    EXPECT_TRUE(root.GetContainerAt(-1)->IsEmpty());
    EXPECT_TRUE(root.GetData("none")->IsEmpty());
    EXPECT_TRUE(root.GetDataAt(0)->IsEmpty());
    // A exists but B does not, so the walk fails halfway. Neither the root nor A may gain a node
    // from it, which the next two checks confirm.
    EXPECT_TRUE(root.GetContainerByPath("/A/B/C")->IsEmpty());
    EXPECT_EQ(root.Children().size(), 1u);
    EXPECT_TRUE(root.GetContainer("A")->Children().empty());

    // The node handed out attaches when added.
    missing->SetName("Z");
    root.AddContainer(missing);
    EXPECT_EQ(root.GetContainer("Z"), missing);
}

TEST(DataTree, PathsWithExtraAndDoubledSeparators)
{
    const ContainerNodePtr root = sampleTree();
    const ContainerNodePtr ifd0 = root->GetContainer("TMP")->GetContainer("IFD0");
    struct Case {
        const char* path;
        bool found;
    };
    // Leading separators are skipped, however many. A doubled one further in, or one at the end,
    // asks for a child with an empty name, so "TMP//IFD0" stops below TMP and "/TMP/IFD0/" below
    // IFD0. "" and "/" ask the same of the root and do not mean the root itself.
    const Case cases[] = {
        {"TMP/IFD0", true},    {"/TMP/IFD0", true}, {"//TMP/IFD0", true}, {"TMP//IFD0", false},
        {"/TMP/IFD0/", false}, {"", false},         {"/", false},         {"TMP/IFD1", false},
    };
    for (const Case& c : cases) {
        const ContainerNodePtr found = root->GetContainerByPath(c.path);
        EXPECT_EQ(found == ifd0, c.found) << c.path;
        if (!c.found) {
            EXPECT_TRUE(found->IsEmpty()) << c.path;
            EXPECT_NE(found, root) << c.path;
        }
    }
    // An empty path names a child with an empty name when there is one.
    auto unnamed = container("");
    unnamed->SetAttribute("k", 1);
    root->AddContainer(unnamed);
    EXPECT_EQ(root->GetContainerByPath("/"), unnamed);
    EXPECT_EQ(root->GetContainerByPath(""), unnamed);
}

TEST(DataTree, DataNodeValuesAndAttributes)
{
    DataNode node("Tag");
    node.AddValue(1);
    node.AddValue(2u);
    node.AddValue(QStringLiteral("three"));
    EXPECT_EQ(node.GetInt(0), 1);
    EXPECT_EQ(node.GetUInt(1), 2u);
    EXPECT_EQ(node.GetString(2), QStringLiteral("three"));
    // Three values fill indexes 0 to 2. Reading past them gives an invalid variant, which the
    // typed getters turn into 0 or an empty string.
    EXPECT_FALSE(node.GetValue(3).isValid());
    EXPECT_EQ(node.GetInt(3), 0);
    EXPECT_TRUE(node.GetString(7).isEmpty());
    // SetValue replaces the whole list of three values, not just the first.
    node.SetValue(9);
    EXPECT_EQ(node.ValueCount(), 1u);
    EXPECT_EQ(node.GetInt(0), 9);

    EXPECT_FALSE(node.GetAttribute("Id").isValid());
    node.SetAttribute("Id", 274);
    node.SetAttribute("Id", 275);
    EXPECT_EQ(node.GetAttribute("Id").toInt(), 275);

    ContainerNode dir;
    auto a = MakeDataNode("A", 1);
    a->SetAttribute("Id", 10);
    auto b = MakeDataNode("B", 2);
    b->SetAttribute("Id", 11);
    dir.AddData(a);
    dir.AddData(b);
    EXPECT_EQ(dir.FindDataByAttribute("Id", 11), b);
    EXPECT_TRUE(dir.FindDataByAttribute("Id", 12)->IsEmpty());
    // A missing attribute is the invalid variant.
    EXPECT_EQ(dir.FindDataByAttribute("Type", QVariant()), a);
}

TEST(DataTree, ValuesToASectionAndBack)
{
    // The key field is what the section must hold after writing: the bare value for one, a
    // QVariantList for several. backCount is the number of values after reading back.
    struct Case {
        const char* label;
        std::vector<QVariant> values;
        QVariant key;
        size_t backCount;
    };
    const Case cases[] = {
        {"zero", {}, QVariant(), 1},
        {"one", {QVariant(5)}, QVariant(5), 1},
        {"two", {QVariant(5), QVariant(QStringLiteral("x"))}, QVariantList{5, QStringLiteral("x")}, 2},
    };
    for (const Case& c : cases) {
        ContainerNode root;
        auto std = container("STD");
        auto node = std::make_shared<DataNode>("Key");
        for (const QVariant& v : c.values)
            node->AddValue(v);
        std->AddData(node);
        root.AddContainer(std);

        // No MetaData is created here, so SetDocumentMetaData itself has to put one into the
        // handle.
        MetaData::ptr_t metadata;
        SetDocumentMetaData(metadata, root);
        ASSERT_TRUE(metadata) << c.label;
        const MetaDataSection::ptr_t& section = metadata->FindSection("/STD");
        ASSERT_TRUE(section) << c.label;
        ASSERT_TRUE(section->HasKey("Key")) << c.label;
        EXPECT_EQ(section->GetValue("Key"), c.key) << c.label;

        ContainerNode back;
        MetaDataSectionToContainer(back, metadata->Root());
        const DataNodePtr data = back.GetContainer("STD")->GetData("Key");
        ASSERT_EQ(data->ValueCount(), c.backCount) << c.label;
        // A node without values becomes a key with an invalid variant and returns with one value.
        // That case is left out here, as c.values has no element 0 to compare with.
        if (c.values.size() == c.backCount) {
            for (size_t i = 0; i < c.backCount; ++i)
                EXPECT_EQ(data->GetValue(uint32_t(i)), c.values[i]) << c.label;
        }
    }
}

TEST(DataTree, AttributesAreNotCopiedAndEmptyContainersAreSkipped)
{
    ContainerNode root;
    auto onlyAttributes = container("ATTR");
    // An attribute alone does not count as content: no section is made for this container, just as
    // for the one with nothing in it.
    onlyAttributes->SetAttribute("Offset", 8);
    root.AddContainer(onlyAttributes);
    root.AddContainer(container("EMPTY"));
    auto tagged = MakeDataNode("T", 1);
    tagged->SetAttribute("Id", 3);
    root.AddData(tagged);

    MetaData::ptr_t metadata(new MetaData());
    SetDocumentMetaData(metadata, root);
    EXPECT_FALSE(metadata->HasSection("/ATTR"));
    EXPECT_FALSE(metadata->HasSection("/EMPTY"));
    // Data nodes directly under the tree's root become keys of the document's root section.
    EXPECT_EQ(metadata->Root()->GetValue("T"), QVariant(1));

    ContainerNode back;
    MetaDataSectionToContainer(back, metadata->Root());
    EXPECT_FALSE(back.GetData("T")->GetAttribute("Id").isValid());
}

TEST(DataTree, KeysOverwriteWithoutRegardToCaseAndOthersStay)
{
    MetaData::ptr_t metadata(new MetaData());
    MetaDataSection::ptr_t& std = metadata->GetSection("/STD");
    std->SetValue("author", QStringLiteral("old"));
    std->SetValue("Copyright", QStringLiteral("kept"));
    metadata->GetSection("/ZENFA")->SetValue("Guidelines", QStringLiteral("g"));
    // A second holder taken before the write, so that writing in place would show up through it.
    MetaData::ptr_t shared = metadata;

    ContainerNode root;
    auto stdNode = container("std");
    stdNode->AddData(MakeDataNode("Author", QStringLiteral("new")));
    root.AddContainer(stdNode);
    SetDocumentMetaData(metadata, root);

    // Looked up anew through metadata, because the earlier std reference belongs to the document
    // that shared still holds.
    const MetaDataSection::ptr_t& after = metadata->FindSection("/STD");
    ASSERT_TRUE(after);
    ASSERT_EQ(after->Entries().size(), 2u);
    // "std" and "Author" matched "/STD" and "author": the entry keeps its position and its old
    // spelling, and only the value changes.
    EXPECT_EQ(after->Entries()[0].key, QByteArray("author"));
    EXPECT_EQ(after->Entries()[0].value.toString(), QStringLiteral("new"));
    EXPECT_EQ(after->GetValue("Copyright").toString(), QStringLiteral("kept"));
    EXPECT_EQ(metadata->FindSection("/ZENFA")->GetValue("Guidelines").toString(), QStringLiteral("g"));
    // The handle was detached before writing: the other holder still sees the old value.
    EXPECT_NE(shared, metadata);
    EXPECT_EQ(shared->FindSection("/STD")->GetValue("author").toString(), QStringLiteral("old"));
}
