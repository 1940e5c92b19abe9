// More of the window at work as a user sees it, played by the scripted worker as in WindowRun: the
// "Original" tab after a run, a selection changed after the run, the window at interface scale
// 2.0, and the window and its texture library in German, Russian and Japanese. The program's own
// X server has a screen large enough for a window at scale 2.0 (1300 x 1000 pixels; the scale is
// offered only up to a 900 x 500 share of the screen), and wide enough that the pointer, which
// the server puts in the middle of the screen, is beside that window: a pointer over a row would
// put the row's hint into the pictures.

#include "support/GLDisplay.h"
#include "support/StyleGallery.h"
#include "support/TestHostSupport.h"

#include "SampleSceneFiles.h"

#include "tools/testhost/HostDocument.h"
#include "tools/testhost/Session.h"

#include <QImage>
#include <QSettings>
#include <QString>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Settings {
    const char* style = "ModernGray";
    double scale = 1.0;
    const char* language = "en";
};

class WindowAtWork : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!vftest::useXDisplay("2700x1200x24"))
            GTEST_SKIP() << vftest::noDisplayMessage();
        scene = dir.file("scene.png");
        mask = dir.file("mask.png");
        ASSERT_TRUE(vftest::writeSampleScene(scene, mask));
    }

    void add(const std::string& line) { script += line + "\n"; }
    // A picture of the widget (PluginUIClass: the whole window) at this point of the script, to be
    // compared with "<style>-<scale>-<golden>.png".
    void grab(const char* widget, const std::string& golden)
    {
        const std::string file = dir.file(golden + ".png");
        add(std::string("grab ") + widget + " " + file);
        shots.emplace_back(golden, file);
    }

    // Plays the script in a window with the host's selection over the sample scene and compares
    // every grab with its golden. The selection is shown under a light fill (the marching ants'
    // phase follows the clock); no value is typed, so that no caret blinks in the pictures.
    void play(const Settings& s)
    {
        const std::string home = dir.file("home");
        {
            QSettings settings(QString::fromStdString(home + "/.config/ZENFA/Vestiform.conf"),
                               QSettings::IniFormat);
            settings.setValue(QStringLiteral("NoInternet"), true);
            settings.setValue(QStringLiteral("Style"), QString::fromLatin1(s.style));
            settings.setValue(QStringLiteral("UIScale"), QString::number(s.scale));
            settings.setValue(QStringLiteral("LangNo"), QString::fromLatin1(s.language));
            settings.setValue(QStringLiteral("InitAnts"), false);
            settings.setValue(QStringLiteral("FillOpacity"), 0.2);
        }
        const std::string fonts = dir.file("fonts.conf");
        ASSERT_TRUE(vftest::writeGoldenFontConfig(QString::fromStdString(fonts), true));
        const std::string scriptFile = dir.file("looks.script");
        std::ofstream(scriptFile) << "timeout 120\nwait loaded\n" << script;

        TestHost::DocumentOptions d;
        d.imageFile = scene;
        d.maskFile = mask;
        d.selectionMask = true;
        TestHost::SessionOptions o;
        o.workerPath = vftest::workerPath();
        o.workerPath = o.workerPath.substr(0, o.workerPath.rfind('/') + 1) + "vestiform-session";
        o.pad.padPath = dir.padPath() + "-looks";
        o.tracePath = dir.file("looks.trace");
        o.logPath = dir.file("looks.log");
        o.workerStderr = dir.file("looks.err");
        o.workerEnv = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config", "QT_QPA_PLATFORM=xcb",
                       "FONTCONFIG_FILE=" + fonts, "VESTIFORM_UI_SCRIPT=" + scriptFile};
        o.commands = {M2S_Parameters, M2S_Prepare, M2S_Start, M2S_Continue, M2S_Finish};
        o.timeoutMs = 300000;
        o.document = std::make_shared<TestHost::HostDocument>(d);
        TestHost::runSession(o);
        const std::string errors = vftest::readTextFile(o.workerStderr);
        EXPECT_NE(errors.find("vestiform-session: the script has ended"), std::string::npos) << errors;
        for (const auto& [golden, file] : shots) {
            SCOPED_TRACE(golden);
            const QImage shown(QString::fromStdString(file));
            ASSERT_FALSE(shown.isNull()) << "no grab: " << errors;
            // Text may differ by a few levels where the glyphs are antialiased.
            EXPECT_TRUE(vftest::matchesGolden(
                shown,
                vftest::goldenPath(QStringLiteral("tools"),
                                   vftest::goldenName(QString::fromLatin1(s.style), s.scale,
                                                      QString::fromStdString(golden))),
                8));
        }
    }

    vftest::RpcTempDir dir;
    std::string scene, mask, script;
    std::vector<std::pair<std::string, std::string>> shots;
};

const char kRun[] = "texture Fabrics/Linen.png\nwait idle\nclick btnRun\nwait idle";
const char kDiscard[] = "close\nanswer \"&Don't apply\"";

} // namespace

// After the run the "Original" tab shows the loaded picture (the navigator too, in the tabbed
// split); back on "Processing", the selection eraser takes a band of the curtain out of the
// selection, and the view and the navigator follow: the band is shown without the fill.
TEST_F(WindowAtWork, TheOriginalTabAndASelectionChangedAfterTheRun)
{
    add(kRun);
    add("press mainView Original");
    add("wait idle");
    grab("PluginUIClass", "window-original");
    add("press mainView Processing");
    add("click btnSelEraseTool");
    add("drag mainView 30 230 200 230");
    add("wait idle");
    grab("PluginUIClass", "window-selection");
    add(kDiscard);
    play({});
}

// At interface scale 2.0 every widget, text and icon is twice as large and the navigator's zoom
// box shows its whole text.
TEST_F(WindowAtWork, AtInterfaceScaleTwo)
{
    add("wait idle");
    grab("PluginUIClass", "window-loaded");
    add(kRun);
    grab("PluginUIClass", "window-run");
    add(kDiscard);
    play({"ModernGray", 2.0, "en"});
}

class TranslatedWindow : public WindowAtWork, public ::testing::WithParamInterface<const char*> {};

// The window with the sample scene loaded and its texture library opened from the preview, in
// the language: every label, button, tab and folder shows its translated text whole.
TEST_P(TranslatedWindow, AndItsTextureLibrary)
{
    const std::string language = GetParam();
    add("wait idle");
    grab("PluginUIClass", "window-loaded-" + language);
    add("dblclick textureImage");
    add("wait idle");
    grab("PluginUIClass", "window-library-" + language);
    add("close");
    play({"ModernGray", 1.0, GetParam()});
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedWindow, ::testing::Values("de", "ru", "jp"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });
