#pragma once
// The metadata tree of a document or of the document list: a container record per non-empty
// section, a data node per entry whose value has a stored code.

#include <cstdint>

#include "document/MetaData.h"

namespace Zenfa::Document::FileFormat {

class BaseReadWrite;
class ZenfaFileStruct;
struct ZenfaLoadContext;

namespace Native {

// The tree keeps every non-empty section of the root but "TMP", and "EXIF", "IPTC", "GPS" and
// "XMP" only with the sections flag. Returns 0 and writes nothing when there is nothing to keep.
uint64_t WriteMetaTree(ZenfaFileStruct& stream, const Zenfa::Document::MetaData::ptr_t& metadata,
                       bool sections);
uint64_t WriteMetaSection(ZenfaFileStruct& stream, const Zenfa::Document::MetaDataSection& section);
uint64_t WriteMetaEntry(ZenfaFileStruct& stream, const Zenfa::Document::MetaDataSection::Entry& entry);
// Containers nest at most MaxMetaDepth deep; a deeper one is "Damaged file!".
bool ReadMetaBlock(BaseReadWrite& window, ZenfaLoadContext& tiles,
                   Zenfa::Document::MetaData::ptr_t& metadata);
void MergeMetaSection(Zenfa::Document::MetaDataSection::ptr_t& destination,
                      const Zenfa::Document::MetaDataSection& source);

} // namespace Native
} // namespace Zenfa::Document::FileFormat
