/*
 * Builds the keys that tie a thumbnail to the content it shows, and keeps a list of one master
 * image plus scaled copies. Storing a new master drops the old copies, and lookups add a copy when
 * no stored size fits. The key sequence is atomic, but the lists have no locking here.
 */
#include "document/Thumbnails.h"

#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/Selection.h"
#include "imagebridge/ImageBridge.h"

#include <atomic>
#include <cstdint>

namespace Zenfa::Document {

const char* const ThumbnailTextKey = "Thumbnail";

namespace {

std::atomic<int> s_keySequence{0};

QString signedHex(std::int32_t v)
{
    // Widening to 64 bits before negating keeps the lowest 32-bit value from overflowing; -255
    // gives "-ff".
    return v < 0 ? QStringLiteral("-") + QString::number(-std::int64_t(v), 16) : QString::number(v, 16);
}

QString buildKey(std::int32_t ownerTag, std::int32_t objectTag, std::uint32_t id)
{
    // fetch_add returns the value before the increment, so adding 1 gives this call's own number
    // even when threads build keys at once.
    const int sequence = s_keySequence.fetch_add(1) + 1;
    return QStringLiteral("ShapeCache_%1:%2:%3@%4")
        .arg(signedHex(ownerTag), signedHex(objectTag), QString::number(id), QString::number(sequence));
}

int longerSide(const QImage& image)
{
    return std::max(image.width(), image.height());
}

} // namespace

QString ThumbnailKeyForLayer(const DocumentData& document, const Layer& layer)
{
    return buildKey(document.tag(), layer.tag(), layer.Id());
}

QString ThumbnailKeyForSelection(const DocumentData& document, const Selection& selection)
{
    return buildKey(document.tag(), selection.tag(), selection.Id());
}

int thumbnailKeySequence(const QString& key)
{
    const int at = key.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return 0;
    bool ok = false;
    const int v = key.mid(at + 1).toInt(&ok, 10);
    return ok ? v : 0;
}

void ThumbnailList::setKey(const QString& k)
{
    key = k;
    for (QImage& image : images)
        image.setText(ThumbnailTextKey, k);
}

// Neither image nor key may refer into list, because both members are cleared before the arguments
// are read.
void setThumbnailList(ThumbnailList& list, const QImage& image, const QString& key)
{
    list.images.clear();
    list.key.clear();
    if (image.isNull() && key.isEmpty())
        return;
    list.images.push_back(longerSide(image) > 256 ? DataStorage::scaleImageToFit(image, 256) : image);
    list.setKey(key);
}

bool getThumbnailFromList(ThumbnailList& wholeList, QImage& out, int size)
{
    std::vector<QImage>& list = wholeList.images;
    if (list.empty()) {
        out = QImage();
        return false;
    }
    if (size < 0) {
        out = list.front();
        return true;
    }
    for (const QImage& image : list) {
        // A null master matches every size here, so it is returned as it is and never reaches the
        // scaling below.
        if (image.isNull() || longerSide(image) == size) {
            out = image;
            return true;
        }
    }
    QImage scaled = DataStorage::scaleImageToFit(list.front(), size);
    scaled.setText(ThumbnailTextKey, wholeList.key);
    list.push_back(scaled);
    out = scaled;
    return true;
}

} // namespace Zenfa::Document
