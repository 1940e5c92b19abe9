#pragma once
// One image entry of the texture archive, as the catalogue keeps it. Names are not kept: they are
// read again from the entry's local header whenever needed.

#include <cstdint>
#include <memory>
#include <vector>

struct ZipEntry {
    // 1 PNG, 2 BMP, 3 JPEG, 4 TIFF.
    int32_t kind = 0;
    // Absolute file position of the entry's local header.
    int64_t offset = 0;
};

// The image entries of one folder, in archive order.
using ZipFolderRecord = std::vector<std::unique_ptr<ZipEntry>>;
// One folder record per folder entry, in archive order; a folder item's user role holds its index.
using ZipCatalogue = std::vector<ZipFolderRecord>;
