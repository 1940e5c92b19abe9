#pragma once
// The feature boxes of the save-options panels: a box is enabled only for a feature the image
// carries, and shows the warning icon while its content will be lost. Features and lost bits are
// the record's (formats/FileSaveOptionsBase.h).

#include <cstdint>

class QCheckBox;
class QIcon;

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsBase;

// The start of one feature box: enabled and checked as used when the image carries the feature,
// disabled and unchecked otherwise; the record's used bits are left as they are, so a choice for
// a feature this image lacks is kept and written back.
void StartFeatureBox(const FileSaveOptionsBase& record, QCheckBox* box, uint32_t feature);
// The warning icon on the box when the record's lost bit is set.
void ShowLostWarning(const FileSaveOptionsBase& record, QCheckBox* box, uint32_t lostBit);
// A click on a feature box: the used bit, the lost bit and the icon follow `used`; returns the
// record's whole lost word for the panel's Attention signal.
uint32_t ClickFeatureBox(FileSaveOptionsBase& record, QCheckBox* box, uint32_t feature, uint32_t lostBit,
                         bool used);
// ":/png/Warning.png".
QIcon WarningIcon();

} // namespace Zenfa::Document::FileFormat
