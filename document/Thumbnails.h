#pragma once
// Thumbnail lists of layers and selections, and the keys that say which content a thumbnail was
// made from. A list is empty or starts with a master image (longer side at most 256), followed by
// copies scaled to other sizes on request; every image carries the key as its "Thumbnail" text.

#include <QImage>
#include <QString>

#include <vector>

namespace Zenfa::Document {

class DocumentData;
class Layer;
class Selection;

// The text entry of every thumbnail image.
extern const char* const ThumbnailTextKey;

// "ShapeCache_<document tag>:<object tag>:<object id>@<sequence>": tags signed in hexadecimal, the
// id unsigned decimal, the sequence a process-wide number increased before each use (the first
// key ends in 1). Every call gives a new key.
QString ThumbnailKeyForLayer(const DocumentData& document, const Layer& layer);
QString ThumbnailKeyForSelection(const DocumentData& document, const Selection& selection);
// The number after the last "@" of a key; 0 for an empty key, no "@" or no number after it.
int thumbnailKeySequence(const QString& key);

// A thumbnail list with its key. The key is kept beside the images as well, since a null image
// (content known, no picture) cannot carry text.
struct ThumbnailList {
    std::vector<QImage> images;
    QString key;

    bool empty() const { return images.empty(); }
    std::size_t size() const { return images.size(); }
    // Sets the key and the "Thumbnail" text of every image.
    void setKey(const QString& k);
};

// Clears the list, then stores the image, scaled down to a longer side of 256 when larger, with
// the key; a null image is stored only when the key is not empty.
void setThumbnailList(ThumbnailList& list, const QImage& image, const QString& key);
// Empty list: a null image and false. size < 0: the master. Otherwise the first image that is
// null or has that longer side, or a copy of the master scaled to it, appended for later requests.
bool getThumbnailFromList(ThumbnailList& list, QImage& out, int size);

} // namespace Zenfa::Document
