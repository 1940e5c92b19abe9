// The LUT registry over temporary user and built-in folders.

#include "document/lut/LUTLibrary.h"

#include "document/lut/LutTestSupport.h"
#include "frame/Locations.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using Zenfa::Locations;
using Zenfa::Document::cLUTLibrary;
using Params = Zenfa::Document::Adjustment_LUT3D::sParams;

// Checks the registry against real files: which names a scan yields, when a file is read, and
// which names may be stored, inserted or removed. Most cases write small cubes, build their own
// registry object over the two folders and then watch three things: return values, the revision
// number and the files on disk. The order inside a case matters, because the constructor scans the
// folders and later file changes are not picked up until a name is added.
const auto* const g_home = ::testing::AddGlobalTestEnvironment(new luttest::LutHome);

// The folders are read once per process, so every case shares one temporary home and starts
// with empty "LUTs" folders.
class LUTLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home = luttest::LutHome::homeFolder();
        m_user = Locations::path(Locations::UserPresets, QStringLiteral("LUTs"));
        m_builtIn = Locations::path(Locations::ZenfaPresets, QStringLiteral("LUTs"));
        // The next loop deletes both folders recursively, so a path outside the temporary home has
        // to end the set-up first.
        ASSERT_TRUE(m_user.startsWith(m_home)) << m_user.toStdString();
        ASSERT_TRUE(m_builtIn.startsWith(m_home)) << m_builtIn.toStdString();
        for (const QString& d : {m_user, m_builtIn}) {
            QDir(d).removeRecursively();
            QDir().mkpath(d);
        }
        // It lies beside the two folders, not in them, so clearing those would leave it for the
        // next case.
        QFile::remove(m_home + "/outside.cube");
    }

    // Writes a 2-node cube: 2 x 2 x 2 = 8 lines with the value as red and zeros for green and
    // blue, so values[0] of the loaded tables tells which file was read.
    static void writeCube(const QString& file, float value)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("LUT_3D_SIZE 2\n");
        for (int i = 0; i < 8; ++i)
            f.write(QByteArray::number(value) + " 0 0\n");
    }

    QString m_home, m_user, m_builtIn;
};

TEST_F(LUTLibrary, ScansBothFoldersAsSeparateNames)
{
    writeCube(m_user + "/Same.cube", 0.25f);
    writeCube(m_builtIn + "/Same.cube", 0.75f);
    writeCube(m_builtIn + "/Other.3DL", 0.5f);
    // Opening for writing creates an empty file whose extension the scan has to pass over.
    QFile(m_user + "/notes.txt").open(QIODevice::WriteOnly);
    cLUTLibrary lib;
    EXPECT_EQ(lib.Revision(), 1);
    QStringList names;
    for (const auto& e : lib.Entries())
        names << e.first;
    // A leading dot marks the built-in folder, which keeps the two Same.cube files apart; the dot
    // also sorts before letters, so built-in names come first.
    EXPECT_EQ(names, (QStringList{".Other.3DL", ".Same.cube", "Same.cube"}));
    EXPECT_EQ(cLUTLibrary::PathOf(".Same.cube"), m_builtIn + "/Same.cube");
    EXPECT_EQ(cLUTLibrary::PathOf("Same.cube"), m_user + "/Same.cube");

    Params user, builtIn;
    user.Name = "Same.cube";
    builtIn.Name = ".Same.cube";
    ASSERT_TRUE(lib.Load(user));
    ASSERT_TRUE(lib.Load(builtIn));
    // Exact comparison is possible because 0.25 and 0.75 have exact binary values.
    EXPECT_EQ(user.Lut->Cube.values[0], 0.25f);
    EXPECT_EQ(builtIn.Lut->Cube.values[0], 0.75f);
}

TEST_F(LUTLibrary, LoadReadsOnceUntilAddReplacesTheEntry)
{
    writeCube(m_user + "/A.cube", 0.25f);
    cLUTLibrary lib;
    Params first, second;
    first.Name = second.Name = "A.cube";
    ASSERT_TRUE(lib.Load(first));
    // The file now differs from the tables already read, so a second read would show as a
    // different pointer and a different value.
    writeCube(m_user + "/A.cube", 0.5f);
    ASSERT_TRUE(lib.Load(second));
    EXPECT_EQ(second.Lut, first.Lut) << "the second load shares the first read";
    EXPECT_TRUE(lib.Add("A.cube"));
    EXPECT_EQ(lib.Revision(), 2);
    Params third;
    third.Name = "A.cube";
    ASSERT_TRUE(lib.Load(third));
    EXPECT_EQ(third.Lut->Cube.values[0], 0.5f);
    EXPECT_EQ(first.Lut->Cube.values[0], 0.25f) << "holders keep their tables";

    // Held tables answer without a lookup, even for an unknown name.
    third.Name = "unknown.cube";
    EXPECT_TRUE(lib.Load(third));
    Params unknown;
    unknown.Name = "unknown.cube";
    EXPECT_FALSE(lib.Load(unknown));
}

TEST_F(LUTLibrary, MissingFileIsTriedOnce)
{
    cLUTLibrary lib;
    // Adding needs no file to exist; its absence shows only when the tables are loaded.
    ASSERT_TRUE(lib.Add("gone.cube"));
    Params p;
    p.Name = "gone.cube";
    EXPECT_FALSE(lib.Load(p));
    // A failed load still hands out a table object, which carries the error text.
    ASSERT_TRUE(p.Lut);
    EXPECT_EQ(p.Lut->ErrorText, QStringLiteral("Error parsing file"));
    writeCube(m_user + "/gone.cube", 0.5f);
    Params again;
    again.Name = "gone.cube";
    // The file exists by now and the parameters are new, so this failure can only come from the
    // result kept in the entry.
    EXPECT_FALSE(lib.Load(again));
}

TEST_F(LUTLibrary, StoreInsertRemoveAndRevision)
{
    writeCube(m_builtIn + "/Look.cube", 0.5f);
    writeCube(m_user + "/Mine.cube", 0.5f);
    cLUTLibrary lib;
    Params p;
    p.Name = "Look.cube";
    p.Lut = std::make_shared<Zenfa::Document::cLUT_1D3_3D>();
    p.Lut->Resize3D(2);
    EXPECT_FALSE(lib.Store(p, true)) << "a built-in's name";
    EXPECT_FALSE(QFile::exists(m_user + "/Look.cube"));
    p.Name = "New.cube";
    // With false the name must already be registered; with true a new name is accepted. The same
    // call with false succeeds further down, once Insert has registered it.
    EXPECT_FALSE(lib.Store(p, false)) << "not registered";
    EXPECT_TRUE(lib.Store(p, true));
    EXPECT_TRUE(QFile::exists(m_user + "/New.cube"));
    EXPECT_EQ(lib.Revision(), 1) << "Store registers nothing";
    EXPECT_TRUE(lib.Insert(p));
    EXPECT_FALSE(lib.Insert(p));
    // The refused second insert leaves the number alone: 1 from construction plus one accepted
    // insert gives 2.
    EXPECT_EQ(lib.Revision(), 2);
    EXPECT_TRUE(lib.Store(p, false));

    EXPECT_FALSE(lib.Remove(".Look.cube"));
    EXPECT_TRUE(QFile::exists(m_builtIn + "/Look.cube"));
    EXPECT_FALSE(lib.Remove("absent.cube"));
    EXPECT_TRUE(lib.Remove("Mine.cube"));
    EXPECT_FALSE(QFile::exists(m_user + "/Mine.cube"));
    // Two refused removals changed nothing, so the one accepted removal takes 2 to 3.
    EXPECT_EQ(lib.Revision(), 3);
    QFile::remove(m_user + "/New.cube");
    EXPECT_TRUE(lib.Remove("New.cube")) << "a file already gone";
}

TEST_F(LUTLibrary, NamesOutsideTheFoldersAreRefused)
{
    writeCube(m_home + "/outside.cube", 0.5f);
    cLUTLibrary lib;
    Params p;
    p.Lut = std::make_shared<Zenfa::Document::cLUT_1D3_3D>();
    p.Lut->Resize3D(2);
    // Separators of both kinds, bare dots and the empty name are covered. With the first dot taken
    // as the built-in mark, "..." leaves ".." and "./x.cube" leaves "/x.cube", so the rest of the
    // name has to be checked as well.
    for (const char* name : {"../outside.cube", "a/b.cube", "a\\b.cube", ".", "..", "...", "./x.cube", ""}) {
        SCOPED_TRACE(name);
        p.Name = QString::fromLatin1(name);
        EXPECT_TRUE(cLUTLibrary::PathOf(p.Name).isEmpty());
        EXPECT_FALSE(lib.Insert(p));
        EXPECT_FALSE(lib.Add(p.Name));
        EXPECT_FALSE(lib.Store(p, true));
        EXPECT_FALSE(lib.Remove(p.Name));
    }
    // Every call in the loop was refused, so the number from construction stands.
    EXPECT_EQ(lib.Revision(), 1);
    EXPECT_TRUE(QFile::exists(m_home + "/outside.cube"));
    EXPECT_TRUE(lib.Entries().empty());
}

TEST_F(LUTLibrary, InstanceIsOneObject)
{
    EXPECT_EQ(cLUTLibrary::Instance(), cLUTLibrary::Instance());
    EXPECT_NE(cLUTLibrary::Instance(), nullptr);
}

} // namespace
