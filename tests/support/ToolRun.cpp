/*
 * Passes bytes through a command-line program by way of files, with gtest expectations recording
 * failures on the way.
 */
#include "support/ToolRun.h"

#include "support/ChildProcess.h"

#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vftest {

QByteArray throughTool(const char* tool, const QByteArray& input, const char* inputName,
                       std::vector<std::string> options)
{
    // Declared before both QFile objects, so the folder is removed only after they are destroyed.
    QTemporaryDir dir;
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    // EXPECT lets the function go on to its return; ASSERT cannot be used where a value is
    // returned.
    EXPECT_FALSE(program.isEmpty()) << tool << " missing: run scripts/install-deps.sh";
    QFile in(dir.filePath(QString::fromLatin1(inputName)));
    EXPECT_TRUE(in.open(QIODevice::WriteOnly));
    in.write(input);
    // Flushes buffered bytes to disk before the child reads them.
    in.close();
    const std::string out = dir.filePath("out").toStdString();
    options.push_back(in.fileName().toStdString());
    options.push_back("-o");
    options.push_back(out);
    const ChildResult r = runChild(program.toStdString(), options);
    EXPECT_EQ(r.shellStatus(), 0) << tool << ": " << r.err;
    QFile result(QString::fromStdString(out));
    return result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
}

} // namespace vftest
