/*
 * Exercises the section tree of a document's metadata: path lookup, creation and removal, keys
 * that ignore case, key search over the tree, and copies that stay apart after a write. The
 * fixture swaps in a Qt message handler for the length of a test, and that handler gathers
 * critical lib.doc messages in g_messages. Tests can thus compare the logged text as well as the
 * result, or demand silence. The vector is shared between the tests, so SetUp empties it before
 * installing the handler.
 */
#include "document/MetaData.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zenfa::Document;

namespace {

std::vector<std::string> g_messages;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Messages of other types or categories are dropped, as nothing is passed on to the previous
    // handler. The category pointer is tested first because building a std::string from null is
    // undefined.
    if (type == QtCriticalMsg && context.category && std::string(context.category) == "lib.doc")
        g_messages.push_back(text.toStdString());
}

class MetaDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_messages.clear();
        m_previous = qInstallMessageHandler(capture);
    }
    // Without this, later tests in the same program would still log into g_messages.
    void TearDown() override { qInstallMessageHandler(m_previous); }

    QtMessageHandler m_previous = nullptr;
};

} // namespace

TEST_F(MetaDataTest, RootPaths)
{
    MetaData md;
    // Blanks, tabs and slashes with no name between them lead to the root, which can be found but
    // not removed.
    for (const char* p : {"", "   ", "/", " // \t/ "}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(md.FindSection(p).get(), md.Root().get());
        EXPECT_TRUE(md.HasSection(p));
        EXPECT_FALSE(md.RemoveSection(p));
    }
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(MetaDataTest, CreateFindRemove)
{
    MetaData md;
    MetaDataSection::ptr_t& std = md.GetSection("/STD");
    ASSERT_TRUE(std);
    EXPECT_EQ(std->Path(), "/STD");
    EXPECT_EQ(std->Name(), "STD");
    // Lookup trims blanks, ignores case and accepts a missing leading or an extra trailing slash.
    EXPECT_EQ(md.FindSection(" std/ ").get(), std.get());
    EXPECT_TRUE(md.HasSection("Std"));

    MetaDataSection::ptr_t& ifd = md.GetSection("/TMP/IFD0");
    ASSERT_TRUE(ifd);
    EXPECT_EQ(ifd->Path(), "/TMP/IFD0");
    EXPECT_EQ(ifd->Name(), "IFD0");
    // /TMP was not requested by itself: it came into being on the way to /TMP/IFD0.
    ASSERT_TRUE(md.FindSection("/TMP"));
    EXPECT_EQ(md.FindSection("/TMP")->Path(), "/TMP");
    EXPECT_EQ(md.GetSection("tmp/ifd0").get(), md.FindSection("/TMP/IFD0").get());

    // Removal takes the subtree along. A second removal returns false and, like the failed lookup,
    // logs nothing.
    EXPECT_TRUE(md.RemoveSection("/TMP"));
    EXPECT_FALSE(md.HasSection("/TMP"));
    EXPECT_FALSE(md.HasSection("/TMP/IFD0"));
    EXPECT_TRUE(md.HasSection("/STD"));
    EXPECT_FALSE(md.RemoveSection("/TMP"));
    EXPECT_FALSE(md.FindSection("/nothing"));
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(MetaDataTest, InvalidPaths)
{
    struct Case {
        const char* op;
        QByteArray path;
        std::vector<std::string> messages;
    };
    // The length limit lies between these two: a name of 4096 characters is refused, one of 4095
    // accepted.
    const QByteArray longPath = "/" + QByteArray(4096, 'a');
    const QByteArray longestPath = QByteArray(4095, 'a');
    // A lookup logs the rest of the path at which it stopped: /STD//X leaves /X. GetSection then
    // adds a message with the whole path as given, blanks included.
    const Case cases[] = {
        {"find", "/STD//X", {"Invalid section path /X"}},
        {"has", "A//B", {"Invalid section path /B"}},
        {"get", "/STD//X", {"Invalid section path /X", "Invalid subsection path: /STD//X"}},
        {"get", " / ", {"Invalid subsection path:  / "}},
        {"remove", "", {"Invalid subsection path: "}},
        {"remove", "/STD//X", {"Invalid section path /X"}},
        {"find", longPath, {"Invalid section path " + longPath.mid(1).toStdString()}},
        {"get",
         longPath,
         {"Invalid section path " + longPath.mid(1).toStdString(),
          "Invalid subsection path: " + longPath.toStdString()}},
        {"get-ok", longestPath, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.path.left(20).toStdString());
        MetaData md;
        // Get and remove run on the root section itself, through a non-const handle. There an
        // empty path is logged as an error, whereas MetaData::RemoveSection refuses it silently in
        // RootPaths.
        MetaDataSection::ptr_t& root = const_cast<MetaDataSection::ptr_t&>(md.Root());
        md.GetSection("/STD")->SetValue("k", 1);
        // Taken after SetValue, so that a difference found later comes from the tested call.
        const int tagBefore = md.FindSection("/STD")->tag();
        g_messages.clear();
        const std::string op = c.op;
        if (op == "find")
            EXPECT_FALSE(md.FindSection(c.path));
        else if (op == "has")
            EXPECT_FALSE(md.HasSection(c.path));
        else if (op == "get")
            EXPECT_FALSE(root->GetSection(c.path));
        else if (op == "get-ok")
            EXPECT_TRUE(root->GetSection(c.path));
        else
            EXPECT_FALSE(root->RemoveSection(c.path));
        EXPECT_EQ(g_messages, c.messages);
        if (op != "get-ok") {
            // A refused path changes nothing, not even by detaching.
            ASSERT_EQ(md.Root()->Subsections().size(), 1u);
            EXPECT_EQ(md.FindSection("/STD")->tag(), tagBefore);
        }
    }
}

TEST_F(MetaDataTest, Keys)
{
    MetaDataSection s("/STD");
    EXPECT_FALSE(s.SetValue("XResolution", 72));
    EXPECT_FALSE(s.SetValue("Author", "me"));
    EXPECT_FALSE(s.SetValue("Title", "t"));
    // A key differing in case overwrites the value. True says that the key was there, and the
    // entry keeps its place and its first spelling.
    EXPECT_TRUE(s.SetValue("xresolution", 300));
    ASSERT_EQ(s.Entries().size(), 3u);
    EXPECT_EQ(s.Entries()[0].key, "XResolution");
    EXPECT_EQ(s.GetValue("XRESOLUTION").toInt(), 300);
    EXPECT_FALSE(s.GetValue("missing").isValid());
    EXPECT_FALSE(s.RemoveKey("missing"));
    EXPECT_TRUE(s.RemoveKey("author"));
    ASSERT_EQ(s.Entries().size(), 2u);
    EXPECT_EQ(s.Entries()[0].key, "XResolution");
    EXPECT_EQ(s.Entries()[1].key, "Title");
    EXPECT_FALSE(s.HasKey("Author"));
}

TEST_F(MetaDataTest, FindSectionsWithKeyDepthFirst)
{
    MetaData md;
    md.GetSection("/A/Deep")->SetValue("Author", "x");
    md.GetSection("/STD")->SetValue("Author", "y");
    md.GetSection("/EXIF")->SetValue("author", "z");
    // The stale entry shows that the list is emptied first. With false the search ends at the
    // first hit, and /A/Deep comes before /STD because a branch is searched to its end before the
    // next sibling.
    QStringList out{"stale"};
    md.Root()->FindSectionsWithKey("Author", out, false);
    EXPECT_EQ(out, QStringList{"/A/Deep"});
    md.Root()->FindSectionsWithKey("Author", out, true);
    EXPECT_EQ(out, (QStringList{"/A/Deep", "/STD", "/EXIF"}));
    md.Root()->FindSectionsWithKey("", out, true);
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(MetaDataTest, SnapshotKeepsOldSections)
{
    MetaData::ptr_t doc(new MetaData);
    doc->GetSection("/STD")->SetValue("Title", "old");
    doc->GetSection("/EXIF")->SetValue("Make", "cam");
    MetaData::ptr_t snapshot = doc;

    // Both handles share one object until here. The detach gives doc its own copy, so the writes
    // below leave the snapshot's sections alone.
    Scriptable::DetachForWrite(doc);
    doc->GetSection("/STD")->SetValue("Title", "new");
    EXPECT_TRUE(doc->RemoveSection("/EXIF"));

    EXPECT_EQ(snapshot->FindSection("/STD")->GetValue("Title").toString(), "old");
    EXPECT_TRUE(snapshot->HasSection("/EXIF"));
    EXPECT_EQ(doc->FindSection("/STD")->GetValue("Title").toString(), "new");
    EXPECT_NE(doc->Root().get(), snapshot->Root().get());
    EXPECT_EQ(doc->objectName(), "MetaData");
    EXPECT_EQ(doc->Root()->objectName(), "MetaDataSection");
}
