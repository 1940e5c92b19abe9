// ".gradlib" bytes through the gradient library's import, into a settings store in a temporary
// home: whatever the bytes, the import must end without a crash; every entry it keeps has two or
// more stops sorted by position, in range; and a file that does not read leaves the store as it
// was.

#include "application/ZenfaApplication.h"
#include "frame/SettingsGroup.h"
#include "fuzz/PrivateHome.h"
#include "widgets/GradientLibrary.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using Zenfa::GUI::GradientLibrary;

struct World {
    QTemporaryDir home;
    ZenfaApplication* app = nullptr;
    GradientLibrary* library = nullptr;
    QString file;

    World()
    {
        app = fuzz::applicationInPrivateHome(home);
        library = new GradientLibrary;
        file = QDir(home.path()).filePath(QStringLiteral("input.gradlib"));
        GradientLibrary::openFileHook = [this](QWidget*, const QString&, const QString&, const QString&) {
            return file;
        };
        // A user gradient that a failed import must keep.
        library->Update();
        library->OnNewClicked();
    }
};

QStringList storeDump(ZenfaApplication& app)
{
    const Zenfa::SettingsGroupRW group = app.settings(QStringLiteral("Gradient/GradientLibrary"));
    QStringList out;
    for (const QString& key : group.allKeys())
        out << key + QLatin1Char('=') + group.value(key).toString();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    {
        QFile out(world.file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        out.write(bytes);
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    std::vector<GradientLibrary::FileGradient> parsed;
    QString error;
    const bool reads = GradientLibrary::ParseLibrary(buffer, parsed, error);

    const QStringList before = storeDump(*world.app);
    world.library->OnImportClicked();
    if (!reads && storeDump(*world.app) != before)
        abort();

    for (const auto& [id, entry] : world.library->Entries()) {
        const auto& points = entry.gradient.Points;
        if (points.size() < 2)
            abort();
        for (size_t i = 0; i < points.size(); ++i) {
            const auto& p = points[i];
            if (!(p.Position >= 0.0f && p.Position <= 1.0f) || p.Opacity < 0 || p.Opacity > 100)
                abort();
            if (i > 0 && points[i - 1].Position > p.Position)
                abort();
        }
        if (entry.gradient.Smooth < 0 || entry.gradient.Smooth > 100)
            abort();
    }
    // Start the next input with one user gradient again.
    if (world.library->Entries().empty())
        world.library->OnNewClicked();
    return 0;
}
