#pragma once
// One LUT as the user sees it and as its file describes it; copies share the tables.

#include "document/lut/LUT_1D3_3D.h"

#include <QString>
#include <QStringList>

namespace Zenfa::Document {

struct LUTParams {
    // The file name with its extension; built-in LUTs carry a leading ".".
    QString Name;
    QString Title;
    QString Copyright;
    QString Author;
    QStringList Comments;
    // Raised by an editor that changed the tables; 0 while they equal the file.
    int Modified = 0;
    // Null until loaded.
    cLUT_1D3_3D::shared_ptr_t Lut;
};

} // namespace Zenfa::Document
