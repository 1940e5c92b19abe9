// A camera RAW file as the texture of a whole filter run: the test host gives the worker a DNG
// named .dng, the worker develops it through the format registry and re-textures the selection.
// A copy whose samples LibRaw cannot decode is refused: the worker logs LibRaw's failure, tells the
// user that no texture is selected and cancels the run, and exits normally.

#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/TestHostSupport.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace {

struct TextureRun {
    QImage document;
    std::string output; // what the host and the worker printed
    std::string log;
};

TextureRun retexture(const vftest::RpcTempDir& dir, const std::string& texture, const std::string& name,
                     const char* startResult)
{
    const std::string out = dir.file(name + ".out.png");
    const vftest::ChildResult r = vftest::runTextureFilter(dir, texture, name, out);
    EXPECT_EQ(r.exitCode, 0) << name << "\n" << r.out << r.err;
    EXPECT_NE(r.out.find(std::string("start: result ") + startResult + "\n"), std::string::npos) << name << "\n"
                                                                                                  << r.out;
    EXPECT_NE(r.out.find("worker exit status 0\n"), std::string::npos) << name << "\n" << r.out;
    return {QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB888), r.out + r.err,
            vftest::readTextFile(dir.file(name + ".log"))};
}

} // namespace

TEST(RawTextures, DngTexturesTheDocumentAndAnUndecodableCopyIsRefused)
{
    vftest::RpcTempDir dir;
    const vftest::ChildResult made =
        vftest::runChild("/usr/bin/python3", {vftest::sourceDir() + "/tests/support/make_dng.py", dir.path()});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    const TextureRun developed = retexture(dir, dir.file("flat-bayer.dng"), "dng", "0");
    ASSERT_FALSE(developed.document.isNull());
    EXPECT_EQ(developed.log.find("LoadPlane: rawProcessor"), std::string::npos) << developed.log;
    EXPECT_EQ(developed.output.find("Texture image is not selected"), std::string::npos) << developed.output;

    const TextureRun undecodable = retexture(dir, dir.file("not-deflate.dng"), "undecodable", "-128");
    EXPECT_NE(undecodable.log.find("LoadPlane: rawProcessor->unpack: "), std::string::npos)
        << undecodable.log;
    EXPECT_NE(undecodable.output.find("Texture image is not selected..."), std::string::npos)
        << undecodable.output;
}
