// vestiform-scene: the sample scene of the demonstration and the before/after pictures; see
// SceneTool.h for the command line.

#include "tools/scene/SceneTool.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    // The image readers and writers are plug-ins; the application object sets up their path.
    QCoreApplication app(argc, argv);
    return sceneToolMain(app.arguments().mid(1));
}
