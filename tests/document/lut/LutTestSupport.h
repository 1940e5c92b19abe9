#pragma once
// What the LUT tests share: a 2-node complement cube, in memory and as a file of the user folder,
// and the folders. The LUT library reads its folders once per process: a test program that goes
// through it installs the environment below, which points the data folders at one temporary home for the
// whole run, with empty "LUTs" folders, and restores the variables at the end.

#include "document/lut/LUTLibrary.h"
#include "frame/Locations.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace luttest {

class LutHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        save("XDG_DATA_HOME", m_savedHome, m_hadHome);
        save("XDG_DATA_DIRS", m_savedDirs, m_hadDirs);
        setenv("XDG_DATA_HOME", qPrintable(m_dir.filePath("user")), 1);
        setenv("XDG_DATA_DIRS", qPrintable(m_dir.filePath("shared")), 1);
        // The installed folder comes first among the built-in candidates: the temporary one is
        // found once it holds the "LUTs" folder.
        for (const QString& d : Zenfa::Locations::dirs(Zenfa::Locations::ZenfaPresets))
            if (d.startsWith(m_dir.path()))
                QDir().mkpath(d + "/LUTs");
        homeFolder() = m_dir.path();
        userFolder() = Zenfa::Locations::path(Zenfa::Locations::UserPresets, QStringLiteral("LUTs"));
        QDir().mkpath(userFolder());
    }
    void TearDown() override
    {
        restore("XDG_DATA_HOME", m_savedHome, m_hadHome);
        restore("XDG_DATA_DIRS", m_savedDirs, m_hadDirs);
    }
    static QString& homeFolder()
    {
        static QString folder;
        return folder;
    }
    static QString& userFolder()
    {
        static QString folder;
        return folder;
    }

private:
    static void save(const char* name, std::string& value, bool& had)
    {
        const char* v = std::getenv(name);
        had = v != nullptr;
        value = v ? v : "";
    }
    static void restore(const char* name, const std::string& value, bool had)
    {
        if (had)
            setenv(name, value.c_str(), 1);
        else
            unsetenv(name);
    }
    QTemporaryDir m_dir;
    std::string m_savedHome, m_savedDirs;
    bool m_hadHome = false, m_hadDirs = false;
};

// A 2-node cube that maps every colour to its complement: exact under trilinear blending.
inline Zenfa::Document::cLUT_1D3_3D::shared_ptr_t complementLut()
{
    auto lut = std::make_shared<Zenfa::Document::cLUT_1D3_3D>();
    lut->Resize3D(2);
    for (int r = 0; r < 2; ++r)
        for (int g = 0; g < 2; ++g)
            for (int b = 0; b < 2; ++b) {
                float* node = &lut->Cube.values[std::size_t(((r * 2 + g) * 2 + b) * 3)];
                node[0] = float(1 - r);
                node[1] = float(1 - g);
                node[2] = float(1 - b);
            }
    return lut;
}

// The same complement cube as a ".cube" file in the user folder, registered under its name.
inline void writeComplementFile(const QString& name)
{
    QFile f(LutHome::userFolder() + QLatin1Char('/') + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("LUT_3D_SIZE 2\n");
    for (int b = 0; b < 2; ++b)
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < 2; ++r)
                f.write(QByteArray::number(1 - r) + ' ' + QByteArray::number(1 - g) + ' ' +
                        QByteArray::number(1 - b) + '\n');
    f.close();
    ASSERT_TRUE(Zenfa::Document::lutLibraryAdd(name));
}

} // namespace luttest
