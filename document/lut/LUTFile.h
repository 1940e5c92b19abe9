#pragma once
// ".cube" and ".3dl" files: the reader fills fresh tables and the descriptive fields of a LUT,
// the writer turns both back into a file.

#include "document/adjustments/Adjustment_LUT3D.h"

#include <QString>

namespace Zenfa::Document {

// Largest node count per cube axis and largest curve length a file may declare.
inline constexpr int kMaxLUT3DSize = 129;
inline constexpr int kMaxLUT1DSize = 65536;

// Gives params fresh tables (replacing the old ones) and fills them from the file; the kind
// comes from the suffix ("cube" or "3dl", any case), any other suffix reads nothing. Title,
// copyright and author are filled only while empty (a TITLE keyword replaces the title);
// comments are appended. A failure leaves its text in the tables' ErrorText.
void readLUTFile(const QString& path, Adjustment_LUT3D::sParams& params);

// Writes params and its tables through a save file; false (and the old file kept) when the file
// cannot be written or the tables cannot be expressed in the path's kind.
bool writeLUTFile(const Adjustment_LUT3D::sParams& params, const QString& path);

} // namespace Zenfa::Document
