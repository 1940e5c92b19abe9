// Bytes as a ".presets" file of one of the adjustment panels' stores (the first byte picks the
// store) through every reader of the store: listing the names, loading, importing with each clash
// rule and with delete-all, and exporting what was kept. Whatever the bytes, nothing crashes and
// no entry of the store ever equals the adjustment's defaults.

#include "frame/SettingsMap.h"
#include "frame/SettingsXML.h"
#include "panels/adjustments/Adj_HueSaturationUI.h"
#include "panels/adjustments/Adj_LevelsUI.h"
#include "panels/adjustments/AdjustmentPreset.h"
#include "panels/adjustments/ColorBalanceUI.h"
#include "panels/adjustments/GradientMapNoiseUI.h"
#include "panels/adjustments/GradientMapSolidUI.h"
#include "panels/adjustments/PanelRecords.h"
#include "panels/adjustments/PhotoFilterUI.h"
#include "panels/adjustments/SelectiveColorUI.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using namespace Zenfa;
using namespace Zenfa::Document;

std::unique_ptr<Presets> makeStore(std::uint8_t selector)
{
    // The two high bits are the load and import flags; the rest picks the store.
    switch ((selector & 0x3F) % 12) {
    case 0:
        return std::make_unique<PresetsStore<BlackAndWhiteRecord>>();
    case 1:
        return std::make_unique<PresetsStore<BrightnessContrastRecord>>();
    case 2:
        return std::make_unique<PresetsStore<PosterizeRecord>>();
    case 3:
        return std::make_unique<PresetsStore<ThresholdRecord>>();
    case 4:
        return std::make_unique<PresetsStore<VibranceSaturationRecord>>();
    case 5:
        return std::make_unique<PresetsStore<HueSaturationRecord>>();
    case 6:
        return std::make_unique<PresetsStore<SelectiveColorRecord>>();
    case 7:
        return std::make_unique<PresetsStore<PhotoFilterRecord>>();
    case 8:
        return std::make_unique<PresetsStore<ColorBalanceRecord>>();
    case 9:
        return std::make_unique<PresetsStore<GradientMapNoiseRecord>>();
    case 10:
        return std::make_unique<PresetsStore<GradientMapSolidRecord>>();
    default:
        return std::make_unique<PresetsStore<LevelsRecord>>();
    }
}

void checkNoDefaults(const Presets& store)
{
    for (const QString& key : store.Keys())
        if (store.Find(key)->IsDefault())
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    // A store that changed writes the user's presets file when it goes: into the temporary home.
    static const bool home = [] {
        const QByteArray root = QFile::encodeName(folder.path());
        for (const char* name :
             {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_DIRS"})
            setenv(name, root.constData(), 1);
        return true;
    }();
    if (size < 1 || !folder.isValid() || !home)
        return 0;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("input.presets"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    std::unique_ptr<Presets> store = makeStore(data[0]);
    SettingsXML input(path, true);
    QStringList names;
    store->ReadNames(&input, names);
    store->LoadFrom(&input, data[0] & 0x80);
    checkNoDefaults(*store);
    store->Import(&input, names, false, false);
    checkNoDefaults(*store);
    store->Import(&input, names, true, false);
    checkNoDefaults(*store);
    SettingsMap exported;
    store->Export(&exported, store->Keys());
    store->Import(&input, names, (data[0] & 0x40) != 0, true);
    checkNoDefaults(*store);
    // What was exported reads back into a fresh store without a default entry either.
    std::unique_ptr<Presets> again = makeStore(data[0]);
    again->Import(&exported, store->Keys(), false, false);
    checkNoDefaults(*again);
    return 0;
}
