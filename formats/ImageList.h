#pragma once
// The images a read TIFF file's metadata tree knows (pages, reduced-resolution copies,
// sub-directories, embedded JPEG previews, the maker-note preview), in one agreed order: full
// images by page and then largest first, then reduced-resolution images, then directories whose
// size is not stated.

#include "formats/DataTree.h"

#include <QByteArray>
#include <QList>
#include <QSize>

#include <cstdint>
#include <list>

namespace Zenfa::Document::FileFormat {

class BaseReadWrite;

struct ImageListEntry {
    // Kind flags.
    static constexpr uint32_t Reduced = 1;
    static constexpr uint32_t Full = 2;
    static constexpr uint32_t Mask = 4;
    static constexpr uint32_t Unsized = 8;

    uint32_t Page = 0;
    QByteArray Path;
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t Compression = 0;
    uint32_t Kind = 0;
    uint32_t Offset = 0;
};

using ImageList = std::list<ImageListEntry>;

// The sorted list of the tree's images. The stream is the file's, used (and sought) only to
// measure embedded JPEG data; a JPEG that cannot be measured drops its entry.
ImageList BuildImageList(BaseReadWrite& stream, const ContainerNodePtr& root);
// The paths or sizes of the entries whose kind shares a flag with the mask, in list order.
QList<QByteArray> ImageListPaths(BaseReadWrite& stream, const ContainerNodePtr& root, uint32_t mask);
QList<QSize> ImageListSizes(BaseReadWrite& stream, const ContainerNodePtr& root, uint32_t mask);

} // namespace Zenfa::Document::FileFormat
