// The filter with its window, end to end: the test host's library plays the host with a scene as
// its document and starts vestiform-session, the real worker with the scripted player, on the X
// display, in a home of its own. Each session's document is compared with the scene and with the
// document that the road without the dialog gives for the same selection, texture and scale.

#include "support/ChildProcess.h"
#include "support/GLDisplay.h"
#include "support/StyleGallery.h"
#include "support/TestHostSupport.h"

#include "SampleSceneFiles.h"

#include "tools/testhost/HostDocument.h"
#include "tools/testhost/RunParameters.h"
#include "tools/testhost/Session.h"

#include <QByteArray>
#include <QImage>
#include <QSettings>
#include <QString>

#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kScale = 80;
const char kTexture[] = "zipframe://Fabrics/Linen.png";

std::string sessionWorker()
{
    const std::string worker = vftest::workerPath();
    return worker.substr(0, worker.rfind('/') + 1) + "vestiform-session";
}

struct Road {
    TestHost::SessionResult result;
    std::shared_ptr<TestHost::HostDocument> document;
    std::string errors;
};

class WindowRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!vftest::useXDisplay())
            GTEST_SKIP() << vftest::noDisplayMessage();
        scene = dir.file("scene.png");
        mask = dir.file("mask.png");
        ASSERT_TRUE(vftest::writeSampleScene(scene, mask));
        home = dir.file("home");
        settingsFile = home + "/.config/ZENFA/Vestiform.conf";
        QSettings settings(QString::fromStdString(settingsFile), QSettings::IniFormat);
        settings.setValue(QStringLiteral("UIScale"), QStringLiteral("1.0"));
        settings.setValue(QStringLiteral("NoInternet"), true);
    }

    Road run(const std::string& worker, TestHost::DocumentOptions d, const std::string& script,
             const char* name, const std::vector<std::string>& extraEnv = {})
    {
        Road road;
        d.imageFile = scene;
        TestHost::SessionOptions o;
        o.workerPath = worker;
        // The pad's base name names the semaphores: unique per test, so that tests running side by
        // side never share them.
        o.pad.padPath = dir.padPath() + "-" + name;
        o.tracePath = dir.file(std::string(name) + ".trace");
        o.logPath = dir.file(std::string(name) + ".log");
        o.workerStderr = dir.file(std::string(name) + ".err");
        o.workerEnv = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config", "QT_QPA_PLATFORM=xcb"};
        o.workerEnv.insert(o.workerEnv.end(), extraEnv.begin(), extraEnv.end());
        if (!script.empty()) {
            const std::string file = dir.file(std::string(name) + ".script");
            std::ofstream(file) << script;
            o.workerEnv.push_back("VESTIFORM_UI_SCRIPT=" + file);
        }
        o.commands = {M2S_Parameters, M2S_Prepare, M2S_Start, M2S_Continue, M2S_Finish};
        o.timeoutMs = 300000;
        road.document = std::make_shared<TestHost::HostDocument>(d);
        o.document = road.document;
        road.result = TestHost::runSession(o);
        road.errors = vftest::readTextFile(o.workerStderr);
        return road;
    }

    // The road without the dialog with the same texture and scale and the given mask.
    Road noWindow(const std::string& maskFile)
    {
        TestHost::RunParameters p;
        p.texturePath = kTexture;
        p.scale = kScale;
        TestHost::DocumentOptions d;
        d.maskFile = maskFile;
        d.selectionMask = true;
        d.descriptorParameters = true;
        d.playInfo = 0;
        d.parametersText = TestHost::parameterText(p);
        return run(vftest::workerPath(), d, std::string(), "nowindow");
    }

    static std::int32_t startResult(const Road& road)
    {
        return road.result.calls.size() > 2 && road.result.calls[2].answer ? road.result.calls[2].result : 1;
    }

    vftest::RpcTempDir dir;
    std::string scene, mask, home, settingsFile;
};

// The twelve items of a written tree, key to value.
std::map<std::string, std::string> treeValues(const std::string& text)
{
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    boost::property_tree::ptree tree;
    try {
        boost::property_tree::read_info(in, tree);
    } catch (const std::exception&) {
        return values;
    }
    for (const auto& item : tree)
        values[item.second.get<std::string>("n", "")] = item.second.get<std::string>("v", "");
    return values;
}

// The document changed inside the selection file's selection and is byte-identical outside it.
void expectChangedInsideOnly(TestHost::HostDocument& document, const std::string& maskFile)
{
    const QImage selection(QString::fromStdString(maskFile));
    ASSERT_FALSE(selection.isNull()) << maskFile;
    const std::vector<std::uint8_t>& source = document.source();
    const std::vector<std::uint8_t>& result = document.result();
    ASSERT_EQ(source.size(), result.size());
    const int w = selection.width(), h = selection.height();
    ASSERT_EQ(source.size(), std::size_t(w) * h * 3);
    std::size_t changedInside = 0, changedOutside = 0;
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t at = (std::size_t(p) * h + y) * w + x;
                if (source[at] != result[at])
                    (qGray(selection.pixel(x, y)) == 0 ? changedOutside : changedInside) += 1;
            }
    EXPECT_GT(changedInside, std::size_t(w) * h / 20);
    EXPECT_EQ(changedOutside, 0u);
}

const std::string kApplyScript = "timeout 120\n"
                                 "wait loaded\n"
                                 "texture Fabrics/Linen.png\n"
                                 "wait idle\n"
                                 "set textureScaleParam 80\n"
                                 "click btnRun\n"
                                 "wait idle\n"
                                 "click btnOK\n";

} // namespace

// With the host's selection: the window's result is the road without the dialog's, to the byte,
// inside the selection, the scene outside it; the host keeps the tree and the settings the choices.
// The image view shows the result with the selection as the golden picture (the default style at
// scale 1.0). The selection is shown under a light fill: the marching ants' phase follows the
// clock, so a picture with them differs from run to run.
TEST_F(WindowRun, TheWindowsRunIsTheRoadWithoutTheDialogs)
{
    {
        QSettings settings(QString::fromStdString(settingsFile), QSettings::IniFormat);
        settings.setValue(QStringLiteral("InitAnts"), false);
        settings.setValue(QStringLiteral("FillOpacity"), 0.2);
    }
    TestHost::DocumentOptions d;
    d.maskFile = mask;
    d.selectionMask = true;
    const std::string view = dir.file("view.png");
    std::string script = kApplyScript;
    script.insert(script.find("click btnOK"), "grab mainView " + view + "\n");
    const Road window = run(sessionWorker(), d, script, "window");
    ASSERT_EQ(startResult(window), 0) << window.errors;
    EXPECT_NE(window.errors.find("vestiform-session: the script has ended"), std::string::npos)
        << window.errors;
    const QImage shown(QString::fromStdString(view));
    ASSERT_FALSE(shown.isNull()) << "no grab of the view: " << window.errors;
    EXPECT_TRUE(vftest::matchesGolden(
        shown,
        vftest::goldenPath(QStringLiteral("tools"), vftest::goldenName(QStringLiteral("ModernGray"), 1.0,
                                                                       QStringLiteral("WindowRun-view")))));
    const Road plain = noWindow(mask);
    ASSERT_EQ(startResult(plain), 0) << plain.errors;
    EXPECT_TRUE(window.document->result() == plain.document->result()) << "the two roads differ";

    expectChangedInsideOnly(*window.document, mask);

    ASSERT_FALSE(window.document->written.empty()) << "the window wrote no tree";
    const auto values = treeValues(window.document->written.back());
    EXPECT_EQ(values.at("kZIm"), "base64:" + QByteArray(kTexture).toBase64().toStdString());
    EXPECT_EQ(values.at("kZSc"), std::to_string(kScale));

    QSettings settings(QString::fromStdString(settingsFile), QSettings::IniFormat);
    EXPECT_TRUE(settings.contains(QStringLiteral("lastSelected"))) << vftest::readTextFile(settingsFile);
    EXPECT_TRUE(settings.contains(QStringLiteral("lastFromZip")));
    EXPECT_FALSE(settings.childGroups().filter(QStringLiteral("Vestiform")).isEmpty());
}

// Closing without a run, and "&Don't apply" after one, cancel: the document stays as it was and
// the host gets no tree.
TEST_F(WindowRun, ClosingWithoutApplyingLeavesTheDocument)
{
    struct Case {
        const char* name;
        std::string script;
    };
    const Case cases[] = {
        {"close", "timeout 120\nwait loaded\nclose\n"},
        {"discard",
         "timeout 120\nwait loaded\ntexture Fabrics/Linen.png\nwait idle\nclick btnRun\nwait idle\n"
         "close\nanswer \"&Don't apply\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost::DocumentOptions d;
        d.maskFile = mask;
        d.selectionMask = true;
        const Road road = run(sessionWorker(), d, c.script, c.name);
        EXPECT_EQ(startResult(road), -128) << road.errors;
        EXPECT_NE(road.errors.find("vestiform-session: the script has ended"), std::string::npos)
            << road.errors;
        EXPECT_TRUE(road.document->result() == road.document->source());
        EXPECT_TRUE(road.document->written.empty());
    }
}

// Without the host's selection the script switches the rectangle selection tool on with its
// button, draws a rectangle and keeps it with "Save selection"; the road without the dialog with
// that file gives the same document.
TEST_F(WindowRun, ARectangleDrawnInTheViewIsTheSavedSelection)
{
    const std::string saved = dir.file("drawn.vesti");
    const std::string script = "timeout 120\n"
                               "wait loaded\n"
                               "click btnSelectMenu\n"
                               "drag mainView 80 120 240 220\n"
                               "wait idle\n"
                               "click btnStrokeSave\n"
                               "answer-file " +
                               saved +
                               "\n"
                               "wait idle\n" +
                               kApplyScript.substr(kApplyScript.find("texture"));
    const Road window = run(sessionWorker(), TestHost::DocumentOptions{}, script, "drawn");
    ASSERT_EQ(startResult(window), 0) << window.errors;
    expectChangedInsideOnly(*window.document, saved);
    const Road plain = noWindow(saved);
    ASSERT_EQ(startResult(plain), 0) << plain.errors;
    EXPECT_TRUE(window.document->result() == plain.document->result()) << "the two roads differ";
}

namespace {

// What a user sees of the window at work, grabbed by the player (the window's own pixels on the
// display, the OpenGL views included) in the golden font.
struct Look {
    const char* style;
    double scale;
    bool allShots; // loaded, after the run and after a brush stroke
};

class WindowLooks : public WindowRun, public ::testing::WithParamInterface<Look> {};

} // namespace

// The sample scene loaded; after the run, the "Processing" tab and the navigator showing the
// result; a stroke of the restore brush taking part of the result back, in both views. The
// selection is shown under a light fill, as the marching ants' phase follows the clock; no value
// is typed, so that no caret blinks in the pictures. Scales above 1.5 are beyond what the test
// display (1280 x 1024) allows the window.
TEST_P(WindowLooks, TheWindowAtWorkLooksAsItsGoldens)
{
    const Look& look = GetParam();
    {
        QSettings settings(QString::fromStdString(settingsFile), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Style"), QString::fromLatin1(look.style));
        // The classic styles are offered only with the hidden preference.
        settings.setValue(QStringLiteral("Preferences/ShowOldStyle"), true);
        settings.setValue(QStringLiteral("UIScale"), QString::number(look.scale));
        settings.setValue(QStringLiteral("InitAnts"), false);
        settings.setValue(QStringLiteral("FillOpacity"), 0.2);
    }
    const std::string fonts = dir.file("fonts.conf");
    ASSERT_TRUE(vftest::writeGoldenFontConfig(QString::fromStdString(fonts)));
    const auto shot = [&](const char* name) { return dir.file(std::string(name) + ".png"); };
    std::vector<const char*> shots;
    std::string script = "timeout 120\nwait loaded\n";
    const auto grab = [&](const char* name) {
        script += "grab PluginUIClass " + shot(name) + "\n";
        shots.push_back(name);
    };
    if (look.allShots)
        grab("loaded");
    script += "texture Fabrics/Linen.png\nwait idle\nclick btnRun\nwait idle\n";
    grab("run");
    if (look.allShots) {
        script += "click btnRestoreBrush\ndrag mainView 60 120 200 140\nwait idle\n";
        grab("brush");
    }
    script += "close\nanswer \"&Don't apply\"\n";
    TestHost::DocumentOptions d;
    d.maskFile = mask;
    d.selectionMask = true;
    const Road road = run(sessionWorker(), d, script, "looks", {"FONTCONFIG_FILE=" + fonts});
    EXPECT_NE(road.errors.find("vestiform-session: the script has ended"), std::string::npos) << road.errors;
    for (const char* name : shots) {
        SCOPED_TRACE(name);
        const QImage shown(QString::fromStdString(shot(name)));
        ASSERT_FALSE(shown.isNull()) << "no grab: " << road.errors;
        EXPECT_TRUE(vftest::matchesGolden(
            shown,
            vftest::goldenPath(QStringLiteral("tools"),
                               vftest::goldenName(QString::fromLatin1(look.style), look.scale,
                                                  QStringLiteral("window-") + QLatin1String(name))),
            8));
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, WindowLooks,
                         ::testing::Values(Look{"ModernGray", 1.0, true}, Look{"ModernGray", 1.5, false},
                                           Look{"ModernStyle", 1.0, false}, Look{"ZenfaStyle", 1.0, false},
                                           Look{"DarkStyle", 1.0, false}, Look{"MidStyle", 1.0, false}),
                         [](const ::testing::TestParamInfo<Look>& info) {
                             return std::string(info.param.style) + "_" +
                                    std::to_string(int(info.param.scale * 100));
                         });
