#pragma once
// The DNG fixtures of the RAW format's tests, written once per test program by
// tests/support/make_dng.py into a temporary folder, and a LibRaw processor of the test's own
// that has opened and unpacked one of them.

#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/QtApplication.h"

#include <libraw/libraw.h>

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vftest {

class DngFixtures {
public:
    DngFixtures()
    {
        offscreenApplication<QGuiApplication>();
        const auto result = runChild(
            "/usr/bin/python3", {vftest::sourceDir() + "/tests/support/make_dng.py", m_dir.path().toStdString()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
    }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QByteArray bytes(const char* name) const
    {
        QFile file(path(name));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    std::string dir() const { return m_dir.path().toStdString(); }

private:
    QTemporaryDir m_dir;
};

inline const DngFixtures& dngFixtures()
{
    static const DngFixtures instance;
    return instance;
}

struct DngProcessor {
    QByteArray bytes;
    std::unique_ptr<LibRaw> raw{new LibRaw(0)};
    explicit DngProcessor(const char* name) : bytes(dngFixtures().bytes(name))
    {
        EXPECT_EQ(raw->open_buffer(bytes.data(), size_t(bytes.size())), LIBRAW_SUCCESS) << name;
        EXPECT_EQ(raw->unpack(), LIBRAW_SUCCESS) << name;
    }
};

} // namespace vftest
