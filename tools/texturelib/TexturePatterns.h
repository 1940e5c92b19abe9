#pragma once
// The built-in textures, made from periodic noise, cells and weaves so that every picture tiles
// without a seam. Everything is computed from integer hashes: the same build gives the same
// pixels on every machine.

#include <QImage>

#include <vector>

struct TextureSpec {
    const char* folder;
    const char* name;
    // "png", "jpg" or "bmp".
    const char* format;
    // Deflate the entry in the archive (worth it for BMP; PNG and JPEG are compressed already).
    bool deflate;
    QImage (*make)(int size);
};

// Every texture of the archive, folder by folder.
const std::vector<TextureSpec>& textureCatalogue();
