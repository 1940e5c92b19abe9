// vestiform-session: the worker with a player in its window, for tests and demonstrations. It
// plays the script named by VESTIFORM_UI_SCRIPT in the product window of a start call; a step that
// fails or misses its time ends the worker at once with status 3, naming the step. See README.md.

#include "platform/HostFilter.h"
#include "product/PluginUI.h"
#include "tools/session/SessionPlayer.h"
#include "tools/session/SessionScript.h"
#include "tools/session/SessionStamps.h"
#include "worker/GlueEntryPoint2.h"
#include "worker/GlueMain.h"
#include "worker/SlaveLoop.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

[[noreturn]] void endWorker(const QString& message)
{
    std::fprintf(stderr, "vestiform-session: %s\n", qPrintable(message));
    std::fflush(stderr);
    // The window's threads and the host's channel are in the middle of a call: no clean-up runs.
    ::_exit(3);
}

void playScript(PluginUI* window)
{
    if (Session::stampsEnabled())
        new Session::WindowStamps(window);
    const char* path = std::getenv("VESTIFORM_UI_SCRIPT");
    if (!path || !*path)
        return;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        endWorker(QStringLiteral("cannot read the script %1").arg(QString::fromLocal8Bit(path)));
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<Session::SessionStep> steps;
    std::string error;
    if (!Session::parseSessionScript(text.str(), steps, error))
        endWorker(QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(path), QString::fromStdString(error)));
    auto* player = new Session::SessionPlayer(window, std::move(steps), &endWorker);
    QObject::connect(player, &Session::SessionPlayer::finished,
                     [] { std::fprintf(stderr, "vestiform-session: the script has ended\n"); });
    player->start();
}

// The filter's own entry; the start call's log is set up by now, so its window's construction
// markers can be stamped.
void filterEntry(std::int16_t selector, void* record, std::intptr_t* data, std::int16_t* result)
{
    if (selector == filterSelectorStart)
        Session::stampConstructionMarkers();
    _slave_ENTRYPOINT(selector, record, data, result);
}

} // namespace

int main(int argc, char** argv)
{
    setProductWindowShownHookForTests(&playScript);
    if (Session::stampsEnabled())
        setFilterEntryForTests(&filterEntry);
    return glueMain(argc, argv);
}
