#pragma once
// The save options of SVG files: no settings and no widget; layers are always kept. The export
// step fills the record tree, the document size and the element ids of the outlines that text on
// a path follows; the writer reads them.

#include "formats/FileSaveOptionsBase.h"
#include "formats/svg/SVGLayerStruct.h"
#include "frame/Rect.h"

#include <QByteArray>

#include <map>
#include <set>

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsSVG : public FileSaveOptionsBase {
public:
    // The colour model, element type and size are not used.
    FileSaveOptionsSVG(FileFormatBase* format, int colorModel, int dataType, const ISize& size,
                       uint32_t availableFeatures, uint32_t lostFeatures, const QString& settingsGroup);
    ~FileSaveOptionsSVG() override;

    ISize documentSize;
    SVGLayerPtr rootRecord;
    // Layer id of a shapes layer that text on a path follows, to the element id of its outline.
    std::map<uint32_t, QByteArray> pathNames;
    // The layer ids of pathNames whose element id was generated rather than taken from the name.
    std::set<uint32_t> generatedIds;
};

} // namespace Zenfa::Document::FileFormat
