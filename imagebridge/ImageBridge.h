#pragma once
// Pixel planes and single channels as toolkit images of bounded size (thumbnails, previews,
// icons), and the tool cursors compiled into the program's resources.
//
// Large sources are never rendered at full size: the channel scaler first brings them to twice
// the target, and a 2 x 2 averaging downscale does the remaining factor of up to two.

class QColor;
class QCursor;
class QImage;

namespace Zenfa::DataStorage {

class DataChannel;
class PixelPlane;

// A plane with one channel among ids 1-30 becomes a black-to-white ramp of it; any other plane is
// rendered in colour. The larger side of the result is maxSize at most (sources that fit are not
// scaled). False when the rendering fails; out is then left as it was.
bool planeToQImage(QImage& out, const PixelPlane& plane, int maxSize);

// The channel as a ramp from black to colour, its larger side maxSize at most. Always true.
bool channelToQImage(QImage& out, const DataChannel& channel, const QColor& colour, int maxSize);

// A 32-bit RGB image of the whole channel: each element picks one of 256 opaque colours running
// from `from` to `to`. Integer elements use their full scale; float and double elements are taken
// as 0..1, with values below 0 and NaN giving the first colour and values above 1 the last.
// A channel without pixels gives a null image.
void channelRampImage(QImage& out, const DataChannel& channel, const QColor& from, const QColor& to);

// The image scaled so that its larger side is maxSize (by fastDownscale); a copy when it already
// is. A null image stays null.
QImage scaleImageToFit(const QImage& image, int maxSize);

// Point-sampled 2 x 2 averaging to width x height (each at least 1), in 32-bit RGB, or 32-bit
// ARGB when the source has alpha. Exact block averages for a factor of two; a null image stays
// null.
QImage fastDownscale(const QImage& image, int width, int height);

// The cursor image ":/cursors/<name>" or else ":/cursors/Resources/<name>" with the hot spot; the
// arrow cursor, with a logged message, when neither exists.
QCursor loadCursor(const char* name, int hotX, int hotY);

} // namespace Zenfa::DataStorage
