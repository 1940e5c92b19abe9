#pragma once
// The types every layer kind's unit names in its header, declared once: the progress record, the
// document and its selection state, the stream, the kind record and the load context.

namespace Zenfa::DataStorage {
class ProgressData;
}

namespace Zenfa::Document {
class DocumentData;
struct LayerSelectionState;
} // namespace Zenfa::Document

namespace Zenfa::Document::FileFormat {
class BaseReadWrite;
struct ZenfaLayerStruct;
struct ZenfaLoadContext;
} // namespace Zenfa::Document::FileFormat
