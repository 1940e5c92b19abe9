#pragma once
// What the Levels and Curves panels share over their per-channel maps (key 0 the composite,
// records with isIdentity and a default-made identity): the normalisation before a map goes into
// the adjustment, the colour-model check of a preset, the settings of the automatic correction
// and the "Options..." dialog run.

#include "document/adjustments/AutoColorCorrection.h"
#include "panels/adjustments/ACCOptionsDlg.h"
#include "pixels/DataTypes.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>

namespace Zenfa::Document {

template <class Record> void RemoveIdentityRecords(std::map<int, Record>& map)
{
    for (auto i = map.begin(); i != map.end();)
        i = i->second.isIdentity() ? map.erase(i) : std::next(i);
}

// A composite that changes something needs a record for every channel of the set, since the
// adjustment applies it only to channels that have one; otherwise the composite and every
// identity record go. An empty set changes nothing.
template <class Record> void NormalizeChannelMap(DataStorage::ChannelSet set, std::map<int, Record>& map)
{
    if (!set)
        return;
    const auto composite = map.find(0);
    if (composite != map.end() && !composite->second.isIdentity()) {
        for (int id = 0; id < 32; ++id)
            if (set & DataStorage::channelBit(std::uint32_t(id)))
                map.try_emplace(id);
        return;
    }
    map.erase(0);
    RemoveIdentityRecords(map);
}

// Whether a preset made in the colour model presetModel fits the masked set; when it does not
// and silence is false, the user is told "Incompatible Color Space".
bool PresetColorSpaceFits(bool silence, int presetModel, DataStorage::ChannelSet masked);

// The automatic correction's record from the settings group path ("Filters/Parameters/Levels");
// without an application the record keeps its values. The same for writing.
void LoadAutoParams(ACCParams& params, const QString& path);
void SaveAutoParams(const ACCParams& params, const QString& path);

// The "Options..." run: the dialog previews through the panel's slot OnGetAutoLevelsParams while
// it is open. Not accepted: the map gets its copy from before back and restored() runs. Accepted
// with "Save as defaults": the dialog's values become params and are saved under path; accepted
// without: params stay and the previewed map stays.
template <class Panel, class Map>
void RunAutoOptions(Panel* panel, ACCParams& params, Map& working, const QString& path,
                    const std::function<void()>& restored)
{
    const Map backup = working;
    ACCOptionsDlg dialog(params, panel, true);
    QObject::connect(&dialog, &ACCOptionsDlg::parametersChanged, panel, &Panel::OnGetAutoLevelsParams);
    if (dialog.exec() != QDialog::Accepted) {
        working = backup;
        restored();
        return;
    }
    if (dialog.saveAsDefaults) {
        params = dialog.params;
        SaveAutoParams(params, path);
    }
}

} // namespace Zenfa::Document
