#pragma once
// Selection files (".vesti"): the coverage of a selection as an 8-bit grey PNG image, one byte
// per pixel from 0 (outside) to 255 (fully inside). Written as an indexed image with a grey colour
// table; read from any PNG the toolkit decodes to 8-bit indexed or grey, taking the stored bytes
// and ignoring a colour table. The format is PNG whatever the file's extension.

#include <QString>

class QIODevice;

namespace Zenfa::DataStorage {
class DataChannel;
}

enum class SelectionFileStatus {
    Ok,
    // Unreadable, not a PNG, damaged, empty, or claiming more pixels than any decoder accepts.
    ReadError,
    // A PNG whose decoded image is not 8-bit indexed or grey.
    NotGray,
};

// The file's pixels into an 8-bit channel of the image's size; mask is left alone on failure.
// The size the header claims is checked before anything is decoded.
SelectionFileStatus readSelectionFile(QIODevice* device, Zenfa::DataStorage::DataChannel& mask);
SelectionFileStatus readSelectionFile(const QString& path, Zenfa::DataStorage::DataChannel& mask);

// An 8-bit mask as a selection file at exactly that path. False when the mask is not 8-bit or
// the file cannot be written.
bool writeSelectionFile(const QString& path, const Zenfa::DataStorage::DataChannel& mask);
