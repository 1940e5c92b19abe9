#pragma once
// The panels of this library reach the objects they edit through makers that the document model
// and the file formats look up: the blending, shapes layer, adjustment and layer effect property
// panels, and the options panels of BMP, JPEG, PNG, TIFF, WebP and PDF saves. Whoever shows
// panels registers them once.

namespace Zenfa::Document {

// Registers every panel maker of this library; later calls do nothing. Any thread.
void RegisterPanels();

} // namespace Zenfa::Document
