#pragma once
// The picture of a viewport's caption: the text in the caption colour with a soft black shadow,
// the text's alpha blurred under it.

#include <QImage>
#include <QString>

namespace Zenfa::GPU {

struct CaptionStyle;

// The caption of the text, 32-bit ARGB of (text width + 4) x (text height + 4); a null image when
// the text measures nothing.
QImage RenderCaptionImage(const QString& text, const CaptionStyle& style);

// The shadow blur.
constexpr float CaptionShadowSigma = 1.5f;

} // namespace Zenfa::GPU
