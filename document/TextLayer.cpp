/*
 * Keeps a rich-text document together with a pixel plane that shows it, and paints the one into
 * the other under rotation, scale, shear and perspective. The content sits in a reference-counted
 * holder that copied layers share, so a method that rewrites it marks the change and calls
 * detachData first. The painter works in layer-local coordinates: the layer's position moves the
 * finished plane and takes no part in rendering. RenderToPlane goes tile by tile through a pair of
 * scratch images, from the toolkit's premultiplied pixels to straight ones and on to the plane's
 * channels. Image resources named in the text are limited to what data: URIs carry.
 */
#include "document/TextLayer.h"

#include "document/DocumentData.h"
#include "document/NameMapTriple.h"
#include "document/RenderPlaneSize.h"
#include "document/ScratchImages.h"
#include "document/TextResolution.h"
#include "frame/JpegScanCounter.h"
#include "frame/RoundHalfAwayExact.h"
#include "linalg/MatrixRoutines.h"
#include "pixels/ColorConversion.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane_data.h"
#include "pixels/PixelPlane_ops.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextObjectInterface>
#include <QTextOption>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace Zenfa::Document {

using DataStorage::ChannelSet;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;

namespace {

constexpr double kEpsilon = double(1e-6f);
constexpr ChannelSet kPlaneChannels = PixelPlane::AllChannels;
constexpr ChannelSet kDocumentChannels = 0x1FFFE;
// Caps both the size of a text without a fixed box and the size at which an inline image is laid
// out.
constexpr double kTextSideLimit = 16000.0;
// A transform that blows the text box up beyond these is not rendered: the plane it asks for
// would exceed any memory.
constexpr int64_t kTargetSideLimit = int64_t(1) << 18;
// The area needs its own limit: two sides of 2^18 each would pass the side check and still ask for
// 2^36 pixels.
constexpr int64_t kTargetAreaLimit = int64_t(1) << 28;

DAffineTransform translation(double tx, double ty)
{
    // The offsets sit in the third row, the layout QTransform uses too, which is why toQTransform
    // can hand the nine entries over in order.
    return DAffineTransform(1, 0, 0, 0, 1, 0, tx, ty, 1);
}

QTransform toQTransform(const DAffineTransform& m)
{
    return QTransform(m.m11, m.m12, m.m13, m.m21, m.m22, m.m23, m.m31, m.m32, m.m33);
}

void toArray(const DAffineTransform& m, double out[9])
{
    const double v[9] = {m.m11, m.m12, m.m13, m.m21, m.m22, m.m23, m.m31, m.m32, m.m33};
    std::memcpy(out, v, sizeof(v));
}

// True when the four parameters amount to the identity within the tolerance. A NaN fails its
// comparison, so such a text counts as transformed and goes through the range checks of the mapped
// path.
bool neutralParameters(float angle, const DPoint& scale, const DPoint& shear, const DPoint& perspective)
{
    return std::fabs(double(angle)) <= kEpsilon && std::fabs(scale.x - 1.0) <= kEpsilon &&
           std::fabs(scale.y - 1.0) <= kEpsilon && std::fabs(shear.x) <= kEpsilon &&
           std::fabs(shear.y) <= kEpsilon && std::fabs(perspective.x) <= kEpsilon &&
           std::fabs(perspective.y) <= kEpsilon;
}

LayerGeometry textGeometry(const TextLayer::sDataHolder& data, const IPoint& position, const ISize& size)
{
    LayerGeometry g;
    g.angle = data.Angle;
    g.scale = data.Scale;
    g.shear = data.Shear;
    g.projective = data.Perspective;
    g.SetRect(position, size);
    return g;
}

// A text comes from files: its document must not read what the text names (a local file, which
// could be any path, a FIFO or a device that never ends). It takes only data: URIs, whose bytes
// the text carries itself, and declines every other resource.
class TextOnlyDocument : public QTextDocument {
public:
    TextOnlyDocument();
    // A blank document of these settings, given before it has a layout: each would otherwise lay
    // the document out again. The default font and the text width are set when given.
    TextOnlyDocument(const QTextOption& option, qreal indentWidth, qreal margin, const QFont* font = nullptr,
                     qreal textWidth = 0.0);

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0)
            return QVariant();
        // Without the scheme the text reads like "image/png;base64,QUJD": the comma at index 16
        // parts the media type from the payload, which decodes to the three bytes "ABC".
        const QByteArray uri =
            name.toString(QUrl::FormattingOptions(QUrl::FullyEncoded) | QUrl::RemoveScheme).toLatin1();
        const int comma = uri.indexOf(',');
        if (comma < 0)
            return QVariant();
        // Percent escapes are undone before the base64 step, because a '+' or '/' of the base64
        // text may itself arrive escaped.
        QByteArray payload = QByteArray::fromPercentEncoding(uri.mid(comma + 1));
        if (uri.left(comma).toLower().endsWith(";base64"))
            payload = QByteArray::fromBase64(payload);
        if (type != QTextDocument::ImageResource)
            return payload;
        // An image, decoded here as a QImage (the toolkit would make a pixmap, which only the
        // GUI thread may), and only of a size a text can hold. The toolkit's JPEG reader decodes
        // every scan of a stream in full, so a JPEG of more scans than an encoder writes is
        // refused before it reads.
        if (CountJpegScans(payload.constData(), uint64_t(payload.size())) > MaxJpegScans)
            return QVariant();
        QBuffer buffer(&payload);
        QImageReader reader(&buffer);
        // The size is asked for before any pixels are decoded, and a picture whose reader cannot
        // tell it is declined, so the limits hold before memory is taken for the image.
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > kImageSideLimit || size.height() > kImageSideLimit ||
            int64_t(size.width()) * size.height() > kImagePixelLimit)
            return QVariant();
        const QImage image = reader.read();
        return image.isNull() ? QVariant() : QVariant(image);
    }

private:
    static constexpr int kImageSideLimit = 16000;
    // 16777216 pixels: a picture of 16000 by 1000 passes, one of 5000 by 4000 is declined although
    // both its sides are within the side limit.
    static constexpr int64_t kImagePixelLimit = int64_t(4096) * 4096;
};

// The toolkit's own image handler falls back to reading an image's name as a local file when the
// document gives it none; this one draws only what the document's resources give, nothing else.
class ResourceImageHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    // The parent is the document's layout, which thereby owns the handler and deletes it along
    // with itself.
    explicit ResourceImageHandler(QObject* parent) : QObject(parent) {}

    // A width or height given in the format wins over the picture's own, side by side: a format
    // with just a width keeps the picture's height unscaled by that width. A missing picture
    // counts as 0 by 0, so then just the given sides take up room.
    QSizeF intrinsicSize(QTextDocument* document, int, const QTextFormat& format) override
    {
        const QTextImageFormat image = format.toImageFormat();
        const QImage picture = imageOf(document, image);
        QSizeF size(image.hasProperty(QTextFormat::ImageWidth) ? image.width() : picture.width(),
                    image.hasProperty(QTextFormat::ImageHeight) ? image.height() : picture.height());
        // As the toolkit does: a picture follows the resolution of the paint device.
        const QPaintDevice* device = document->documentLayout()->paintDevice();
        // A picture 100 wide on a device of 144 dpi takes 150 units. The factor applies to sides
        // given in the format as well, but not when there is no picture.
        if (device && !picture.isNull())
            size *= qreal(device->logicalDpiY()) / 96.0;
        // Sizes come from the text and can be anything: non-finite ones become an empty size,
        // negative ones 0, and large ones stop at the text limit, so one image cannot break the
        // layout's arithmetic.
        if (!std::isfinite(size.width()) || !std::isfinite(size.height()))
            return QSizeF();
        return size.expandedTo(QSizeF(0, 0)).boundedTo(QSizeF(kTextSideLimit, kTextSideLimit));
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int,
                    const QTextFormat& format) override
    {
        const QImage picture = imageOf(document, format.toImageFormat());
        if (!picture.isNull())
            painter->drawImage(rect, picture, picture.rect());
    }

private:
    static QImage imageOf(QTextDocument* document, const QTextImageFormat& format)
    {
        const QVariant data = document->resource(QTextDocument::ImageResource, QUrl(format.name()));
        // loadResource above hands images out as QImage; a resource of another type yields a null
        // image, which is measured as empty and not drawn.
        return data.userType() == QMetaType::QImage ? data.value<QImage>() : QImage();
    }
};

TextOnlyDocument::TextOnlyDocument()
{
    documentLayout()->registerHandler(QTextFormat::ImageObject, new ResourceImageHandler(documentLayout()));
}

TextOnlyDocument::TextOnlyDocument(const QTextOption& option, qreal indentWidth, qreal margin,
                                   const QFont* font, qreal textWidth)
{
    setDefaultTextOption(option);
    setIndentWidth(indentWidth);
    setDocumentMargin(margin);
    if (font)
        setDefaultFont(*font);
    if (textWidth > 0.0)
        setTextWidth(textWidth);
    // Asking for documentLayout() creates the layout, so this stays after the settings above.
    documentLayout()->registerHandler(QTextFormat::ImageObject, new ResourceImageHandler(documentLayout()));
}

// A copy of the document as the toolkit's clone makes it, but of the class above and without
// the resources the original has loaded.
QTextDocument* copyDocument(const QTextDocument& from)
{
    // The caller owns the result; the holder's copy constructor stores it in TextDocument and the
    // destructor deletes it.
    QTextDocument* to = new TextOnlyDocument;
    QTextDocument& source = const_cast<QTextDocument&>(from);
    // An empty document gives a fragment without content, which would lose the formats of its
    // single block. They are copied by hand, so that text typed later starts with the same look.
    if (from.isEmpty()) {
        const QTextCursor cursor(&source);
        const QTextBlockFormat block = cursor.blockFormat();
        if (block.isValid() && !block.isEmpty())
            QTextCursor(to).setBlockFormat(block);
        const QTextCharFormat chars = cursor.blockCharFormat();
        if (chars.isValid() && !chars.isEmpty())
            QTextCursor(to).setBlockCharFormat(chars);
    } else {
        QTextCursor(to).insertFragment(QTextDocumentFragment(&from));
    }
    // The fragment does not bring the root frame's format along, so margins and the like are set
    // separately.
    to->rootFrame()->setFrameFormat(from.rootFrame()->frameFormat());
    for (QTextDocument::MetaInformation info : {QTextDocument::DocumentTitle, QTextDocument::DocumentUrl})
        to->setMetaInformation(info, from.metaInformation(info));
    // The page size carries the text width with it, since setTextWidth stores the width there;
    // without this line the copy would wrap differently.
    to->setPageSize(from.pageSize());
    to->setIndentWidth(from.indentWidth());
    to->setDefaultTextOption(from.defaultTextOption());
    to->setDefaultFont(from.defaultFont());
    to->setDefaultStyleSheet(from.defaultStyleSheet());
    return to;
}

// The height of the first line of the first block, 0 without one.
int firstLineHeight(const QTextDocument& document)
{
    const QTextBlock block = document.begin();
    if (!block.isValid() || !block.layout() || block.layout()->lineCount() <= 0)
        return 0;
    const QTextLine line = block.layout()->lineAt(0);
    if (!line.isValid() || !std::isfinite(line.height()) || line.height() <= 0.0)
        return 0;
    // Cut to whole pixels, 17.6 giving 17, and capped first because converting a huge double to
    // int is undefined.
    return int(std::min(line.height(), 1.0e6));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Holder

namespace {

QTextOption blankOption()
{
    QTextOption option;
    option.setAlignment(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    return option;
}

} // namespace

// The one-pixel image is never painted on here: it serves as the device from which the layout
// reads its resolution.
TextLayer::sDataHolder::sDataHolder()
    : PaintDevice(1, 1, QImage::Format_Mono), TextDocument(new TextOnlyDocument(blankOption(), 40.0, 0.0))
{
    TextDocument->documentLayout()->setPaintDevice(&PaintDevice);
    // The one layout of the blank document, on its device.
    TextDocument->setDefaultTextOption(TextDocument->defaultTextOption());
}

TextLayer::sDataHolder::sDataHolder(const QFont& defaultFont, qreal textWidth, double dpiX, double dpiY)
    : PaintDevice(1, 1, QImage::Format_Mono),
      TextDocument(new TextOnlyDocument(blankOption(), 40.0, 0.0, &defaultFont, textWidth))
{
    // The resolution goes into the device before the layout receives it, so the layout never sees
    // this document with the device's initial values.
    setResolution(dpiX, dpiY);
    TextDocument->documentLayout()->setPaintDevice(&PaintDevice);
}

// The text is copied in full and the device image gets pixels and a resolution of its own, so a
// later SetDPI on one holder leaves the other's layout alone.
TextLayer::sDataHolder::sDataHolder(const sDataHolder& other)
    : base_data_holder_t(other), SpareFlag(other.SpareFlag), Antialiasing(other.Antialiasing),
      BoxWidth(other.BoxWidth), BoxHeight(other.BoxHeight), Angle(other.Angle), Scale(other.Scale),
      Shear(other.Shear), Perspective(other.Perspective), DpiX(other.DpiX), DpiY(other.DpiY),
      PaintDevice(other.PaintDevice.copy()), TextDocument(copyDocument(*other.TextDocument)),
      Plane(other.Plane)
{
    TextDocument->setUndoRedoEnabled(false);
    // A new document's layout does not know the holder's device. It is set before the option below
    // triggers the layout, or the lines would be measured at another resolution.
    TextDocument->documentLayout()->setPaintDevice(&PaintDevice);
    if (!TextDocument->isEmpty())
        TextDocument->setDefaultTextOption(TextDocument->defaultTextOption());
    TextDocument->setUndoRedoEnabled(other.TextDocument->isUndoRedoEnabled());
}

TextLayer::sDataHolder::~sDataHolder()
{
    // Deleted in the body, while PaintDevice still exists: the layout keeps a pointer to that
    // member and must go first.
    delete TextDocument;
}

void TextLayer::sDataHolder::relayout()
{
    // Switching undo off empties the toolkit's undo stack, so a relayout leaves no steps to undo;
    // just the on or off setting is put back.
    const bool undo = TextDocument->isUndoRedoEnabled();
    TextDocument->setUndoRedoEnabled(false);
    TextDocument->documentLayout()->setPaintDevice(&PaintDevice);
    // Giving the document its own option again changes nothing in the text but makes the toolkit
    // lay it all out anew, which setting a paint device does not do.
    TextDocument->setDefaultTextOption(TextDocument->defaultTextOption());
    TextDocument->setUndoRedoEnabled(undo);
}

// Stores the resolution without laying anything out and tells whether it changed; laying out is up
// to the caller. DpiX and DpiY keep the exact values, while the image takes whole dots per metre.
bool TextLayer::sDataHolder::setResolution(double x, double y)
{
    if (x == DpiX && y == DpiY)
        return false;
    DpiX = x;
    DpiY = y;
    PaintDevice.setDotsPerMeterX(dotsPerMetre(x));
    PaintDevice.setDotsPerMeterY(dotsPerMetre(y));
    return true;
}

void TextLayer::sDataHolder::SetDPI(double x, double y)
{
    if (setResolution(x, y) && !TextDocument->isEmpty())
        relayout();
}

// A fixed box gives the size whatever the text needs. Otherwise the laid-out size is cut to whole
// pixels, 120.7 by 33.2 giving 120 by 33, and a text without area gives 0 by 0, which
// RenderToPlane answers by clearing the plane.
ISize TextLayer::sDataHolder::TextSize() const
{
    if (BoxCounts())
        return ISize(BoxWidth, BoxHeight);
    const QSizeF size = TextDocument->size();
    const double w = std::trunc(size.width());
    const double h = std::trunc(size.height());
    // Written as a negation so that a NaN size ends here too, before the conversion to int.
    if (!(w > 0.0) || !(h > 0.0))
        return ISize(0, 0);
    return ISize(int(std::min(w, kTextSideLimit)), int(std::min(h, kTextSideLimit)));
}

// ---------------------------------------------------------------------------------------------
// Layer

TextLayer::TextLayer()
{
    setObjectName(QStringLiteral("TextLayer"));
}

// The copy shares the holder, text and plane included, until one of the two layers calls
// detachData.
TextLayer::TextLayer(const TextLayer& other) : Layer(other), m_data(other.m_data) {}

TextLayer::~TextLayer() = default;

TextLayer* TextLayer::Clone() const
{
    return new TextLayer(*this);
}

BaseAutomationUI* TextLayer::CreateUI(Scriptable*) const
{
    return nullptr;
}

void TextLayer::SetData(const DataHandle& data)
{
    m_data = data;
    MarkContentChanged();
}

void TextLayer::detachData()
{
    // A count of 2 or more means somebody else holds this content, so the layer goes on with a
    // copy. References into m_data taken earlier still point at the old holder and must be fetched
    // again.
    if (m_data && m_data->refCount() >= 2)
        m_data = DataHandle(new sDataHolder(*m_data));
}

void TextLayer::Move(const IPoint& offset, const ISize&, const void*, std::uint32_t)
{
    // The flags are put back after the move: the plane is in layer-local coordinates, so a new
    // position calls for no new render.
    const std::uint32_t flags = Flags();
    SetPosition(Position() + offset);
    SetFlags(flags);
}

LayerGeometry TextLayer::Geometry(const void*, bool withPosition)
{
    if (!m_data)
        return LayerGeometry();
    return textGeometry(*m_data, withPosition ? Position() : IPoint(), m_data->TextSize());
}

// Works out where the source's text box lands under target, folds target into the text parameters
// or the resolution, and renders the text anew instead of resampling pixels. An empty target, a
// missing holder on either side or a source that is not a text layer changes nothing.
void TextLayer::Transform(Layer& source, const LayerGeometry& target, const ISize&, const void* context,
                          std::uint32_t, DataStorage::ProgressData*)
{
    auto* from = dynamic_cast<TextLayer*>(&source);
    if (target.rect.isEmpty() || !m_data || !from || !from->m_data)
        return;
    const LayerGeometry old = from->Geometry(context, true);
    // Takes source-local points through the source's matrix, then relative to the corner of
    // target's rectangle, then through target's matrix.
    const DAffineTransform mc = multiplyTransforms(
        multiplyTransforms(old.matrix, translation(-double(target.rect.left), -double(target.rect.top))),
        target.matrix);
    const DRect moved =
        Zenfa::GPU::MapBoundingRect(mc, DRect(0.0, 0.0, double(old.rect.width()), double(old.rect.height())));
    // The new corner is rounded down, -3.2 to -4. If it is not finite or does not fit an int, the
    // layer stays where it is.
    IPoint position = Position();
    if (std::isfinite(moved.x1) && std::isfinite(moved.y1) && std::fabs(moved.x1) < 2147483647.0 &&
        std::fabs(moved.y1) < 2147483647.0)
        position = IPoint(int32_t(std::floor(moved.x1)), int32_t(std::floor(moved.y1)));

    // The source's parameters are taken before the holder is made private: the source may be
    // this layer itself.
    const DataHandle sourceData = from->m_data;
    const float sourceAngle = sourceData->Angle;
    const DPoint sourceScale = sourceData->Scale;
    const DPoint sourceShear = sourceData->Shear;
    const DPoint sourcePerspective = sourceData->Perspective;

    MarkContentChanged();
    detachData();
    sDataHolder& hd = *m_data;

    const double* dpi = nullptr;
    if (context)
        dpi = static_cast<const double*>(static_cast<NameMapTriple*>(const_cast<void*>(context))
                                             ->GetValueBuffer(QStringLiteral("DPI"), 1, false));
    // Scale is left out of this test on purpose of the next branch: a target that merely scales
    // and moves still counts as rigid.
    const bool rigid = std::fabs(double(target.angle)) <= kEpsilon && std::fabs(target.shear.x) <= kEpsilon &&
                       std::fabs(target.shear.y) <= kEpsilon && std::fabs(target.projective.x) <= kEpsilon &&
                       std::fabs(target.projective.y) <= kEpsilon;
    // When the render's resolution differs, the text is laid out at the new one and target's scale
    // is not stored. Going from 72 to 144 dpi, for instance, the layout itself grows, and storing
    // a scale of 2 as well would enlarge the text twice.
    if (dpi && std::fabs(*dpi - hd.DpiY) > kEpsilon && rigid) {
        hd.SetDPI(*dpi, *dpi);
    } else if (std::fabs(target.scale.x - 1.0) <= kEpsilon && std::fabs(target.scale.y - 1.0) <= kEpsilon &&
               std::fabs(target.shear.x) <= kEpsilon && std::fabs(target.shear.y) <= kEpsilon &&
               std::fabs(target.projective.x) <= kEpsilon && std::fabs(target.projective.y) <= kEpsilon) {
        // With no scale, shear or perspective in target, the angles simply add, 30 and 15 giving
        // 45, and the source's perspective carries over without the rounding of a decomposition.
        hd.Angle = sourceAngle + target.angle;
        hd.Scale = DPoint(target.scale.x * sourceScale.x, target.scale.y * sourceScale.y);
        hd.Shear = DPoint(sourceShear.x + target.shear.x, sourceShear.y + target.shear.y);
        hd.Perspective = sourcePerspective;
    } else {
        // The leading shift puts the origin at the centre of the source's box before decomposing:
        // for a box of 200 by 100, the matrix sends (0, 0) to where mc sends (100, 50).
        const DAffineTransform m = multiplyTransforms(translation(old.halfSize.x, old.halfSize.y), mc);
        double entries[9];
        toArray(m, entries);
        TransformParams params;
        LayerGeometry::Decompose(params, entries);
        hd.Angle = float(params.angle);
        hd.Scale = DPoint(params.sx, params.sy);
        hd.Shear = DPoint(params.kx, params.ky);
        hd.Perspective = DPoint(params.px, params.py);
    }
    SetPosition(position);
    QAbstractTextDocumentLayout::PaintContext paint;
    // An empty dirty list stands for the whole text.
    RenderToPlane(hd, RectList(), paint, nullptr);
}

void TextLayer::UpdateBounds(const IRect* changed)
{
    if (m_data && m_data->Plane.width() > 0 && m_data->Plane.height() > 0)
        UpdateBoundsFrom(m_data->Plane.channel(DataStorage::ChannelAlpha), changed);
    else
        UpdateBoundsFrom(nullptr, nullptr);
}

const PixelPlane& TextLayer::PixelPlane() const
{
    return m_data ? m_data->Plane : Layer::PixelPlane();
}

void TextLayer::Validate(const DocumentData& document, bool maskOnly)
{
    Layer::Validate(document, maskOnly);
    if (maskOnly || !m_data)
        return;
    const DataStorage::PixelPlane& plane = m_data->Plane;
    const ChannelSet present = plane.channels(kDocumentChannels);
    if (present == document.Channels() && plane.channelType(0) == document.DataType() &&
        plane.profile().get() == document.Profile().get())
        return;
    DataStorage::PixelPlane converted(document.Channels(), document.DataType(), plane.size(),
                                      document.Profile());
    // Existing pixels are converted just when the channel set is unchanged; with other channels
    // the plane is left for the render below to fill from the text.
    if (plane.width() > 0 && plane.height() > 0 && present == document.Channels())
        DataStorage::copyRectConverted(converted, plane, IRect(IPoint(), plane.size()), IPoint());
    MarkContentChanged();
    // Comes after the copy, which read the old plane, and before the swap, so other holders of the
    // same content keep the plane they had.
    detachData();
    m_data->Plane.swap(converted);
    if (present != document.Channels()) {
        QAbstractTextDocumentLayout::PaintContext paint;
        RenderToPlane(*m_data, RectList(), paint, nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// Rendering

void unpremultiplyBlock(const QImage& from, QImage& to, int row, int width, int height)
{
    // A block that does not fit both images is skipped as a whole, not cut to size. Rows are read
    // as 32-bit pixels with alpha in the top byte.
    if (row < 0 || width <= 0 || height <= 0 || width > from.width() || width > to.width() ||
        row + height > from.height() || row + height > to.height())
        return;
    for (int y = row; y < row + height; ++y) {
        const uint32_t* s = reinterpret_cast<const uint32_t*>(from.constScanLine(y));
        uint32_t* d = reinterpret_cast<uint32_t*>(to.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const uint32_t p = s[x];
            const uint32_t a = p >> 24;
            if (a == 255) {
                d[x] = p;
            } else if (a == 0) {
                d[x] = 0;
            } else {
                // 16711935 is 255 * 65537, so inv is 255 / a in 16.16 fixed point. For a = 128 and
                // a colour of 64, inv is 130561 and the result (64 * 130561 + 32768) >> 16 = 128.
                // A premultiplied colour is at most a, which keeps the result within 255 without a
                // clamp.
                const uint32_t inv = 16711935u / a;
                const uint32_t r = (((p >> 16) & 0xFF) * inv + 32768u) >> 16;
                const uint32_t g = (((p >> 8) & 0xFF) * inv + 32768u) >> 16;
                const uint32_t b = ((p & 0xFF) * inv + 32768u) >> 16;
                d[x] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        }
    }
}

// Paints the part of the text that dirty covers, in text coordinates, into the holder's plane. The
// caller must own the holder alone, as plane and context are written. When changed is given, it
// receives the painted and cleared rectangles; the early returns for an unusable or empty target
// leave it untouched.
void TextLayer::RenderToPlane(sDataHolder& data, const RectList& dirty,
                              QAbstractTextDocumentLayout::PaintContext& context, RectList* changed)
{
    DataStorage::PixelPlane& plane = data.Plane;
    const ISize textSize = data.TextSize();
    const int W = textSize.width, H = textSize.height;
    // No text area: the plane keeps its size and loses its alpha everywhere, so nothing of an
    // earlier text stays visible.
    if (W <= 0 || H <= 0) {
        if (plane.width() > 0 && plane.height() > 0) {
            const IRect whole(IPoint(), plane.size());
            RectList all;
            all.unite(whole);
            clearPlaneAlpha(plane, all);
            if (changed) {
                RectList result;
                result.unite(whole);
                changed->swap(result);
            }
        }
        return;
    }

    const LayerGeometry g = textGeometry(data, IPoint(), textSize);
    const bool transformed = !neutralParameters(data.Angle, data.Scale, data.Shear, data.Perspective);
    auto mapped = [&](const IRect& r, IRect& out) {
        if (!transformed) {
            out = r;
            return true;
        }
        DRect m;
        g.MapRect(m, DRect(double(r.left), double(r.top), double(r.right), double(r.bottom)));
        // Half away from zero; false when a corner is not finite or leaves the range a plane can
        // have.
        const double c[4] = {roundHalfAwayExactReal(m.x1), roundHalfAwayExactReal(m.y1),
                             roundHalfAwayExactReal(m.x2), roundHalfAwayExactReal(m.y2)};
        for (double v : c) {
            // Negated so that a NaN corner is refused as well as one that is too far out.
            if (!(std::fabs(v) <= double(kTargetSideLimit)))
                return false;
        }
        out = IRect(int32_t(c[0]), int32_t(c[1]), int32_t(c[2]), int32_t(c[3]));
        return true;
    };

    IRect bounds;
    if (!mapped(IRect(0, 0, W, H), bounds))
        return;
    const int64_t bw = int64_t(bounds.right) - bounds.left;
    const int64_t bh = int64_t(bounds.bottom) - bounds.top;
    // Checked on top of the corners: -2^18 and 2^18 both pass as corners but lie 2^19 apart. The
    // 64-bit sides keep the product from overflowing.
    if (bw <= 0 || bh <= 0 || bw > kTargetSideLimit || bh > kTargetSideLimit || bw * bh > kTargetAreaLimit)
        return;

    RectList clear;
    // Starts as the whole old plane and loses the new bounds below; tiles without text are added
    // later. With an old plane of 256 by 128 and bounds of 200 by 100 from the origin, the strips
    // to the right and below remain to be cleared.
    if (plane.width() > 0 && plane.height() > 0)
        clear.unite(IRect(IPoint(), plane.size()));

    IRect render = bounds;
    if (!dirty.isEmpty()) {
        if (!mapped(dirty.boundingRect(), render))
            return;
        if (!render.isEmpty())
            render = render.intersected(bounds);
    }

    int reserve = 0;
    // Rows kept free above the tile in the scratch image: the text is drawn that much lower and
    // read back from row reserve on. With a reserve of 20 and a tile top of 300, layer row 300
    // lands on scratch row 20.
    if (data.Antialiasing && render.top > 0)
        reserve = firstLineHeight(*data.TextDocument);

    if (render.right <= render.left || render.bottom <= render.top)
        return;
    clear.subtract(bounds);

    // The plane's size.
    const ISize old = plane.size();
    {
        const ISize size = renderPlaneSize(old, bw, bh, !data.BoxCounts());
        if (size != old) {
            DataStorage::PixelPlane fresh(plane.channels(kPlaneChannels), plane.channelType(0), size,
                                          plane.profile());
            if (old.width > 0 && old.height > 0) {
                RectList kept;
                kept.unite(IRect(IPoint(), old));
                // Of the old pixels, just those that will be neither painted nor cleared are
                // carried into the new plane.
                kept.subtract(render);
                for (const IRect& r : clear)
                    kept.subtract(r);
                if (!kept.isEmpty())
                    DataStorage::copyRegionConverted(fresh, plane, kept, IPoint());
            }
            plane.swap(fresh);
        }
    }
    if (plane.channels(kPlaneChannels) == 0)
        return;

    DataStorage::ProcessingPtr convert;
    if (plane.channels(kDocumentChannels) != 0) {
        Zenfa::CMM::cProfile::ptr_t sourceProfile;
        Zenfa::CMM::cProfile::ptr_t planeProfile = plane.profile();
        convert = DataStorage::makeCMMProcessing(PixelFormat::bgra8(), sourceProfile,
                                                 plane.pixelFormat(kDocumentChannels), planeProfile);
    }

    const int rw = render.width(), rh = render.height();
    // A first line as tall as a whole scratch image would leave no row for the tile: such a
    // render goes without the reserve.
    const ISize request(rw, int(std::min<int64_t>(int64_t(rh) + reserve, 2048)));
    QImage& painted = threadScratchImage(request, true);
    QImage& straight = threadScratchImage(request, false);
    if (painted.height() - reserve <= 0)
        reserve = 0;
    // The painter's device must have the resolution the text was laid out at, or fonts given in
    // points would be drawn at a size that does not match their lines.
    painted.setDotsPerMeterX(data.PaintDevice.dotsPerMeterX());
    painted.setDotsPerMeterY(data.PaintDevice.dotsPerMeterY());
    uchar* bits = painted.bits();
    const int bytesPerLine = painted.bytesPerLine();
    const uchar* straightBits = straight.constBits();
    const int straightBytesPerLine = straight.bytesPerLine();

    // Tile sizes follow the scratch images as they really are, less the reserve, and the counts
    // round up: 3000 columns in tiles of 2048 make 2, the second cut to 952 by the intersection
    // with render.
    const int tw = std::min(painted.width(), rw);
    const int th = std::min(painted.height() - reserve, rh);
    const int nx = (rw + tw - 1) / tw;
    const int ny = (rh + th - 1) / th;
    // False when a single tile holds an untransformed render, which then needs a shift at most.
    const bool perTile = !(nx <= 1 && ny <= 1 && !transformed);
    const QSizeF laidOut = data.TextDocument->size();
    // The laid-out text is larger than its fixed box, so drawing must be clipped to the box. A
    // single untransformed tile needs no clip, because the tile itself ends at the box's edge.
    const bool overflow = perTile && data.BoxCounts() &&
                          (double(data.BoxWidth) < std::trunc(laidOut.width()) ||
                           double(data.BoxHeight) < std::trunc(laidOut.height()));

    // Text without a colour of its own takes the palette's, which would otherwise follow the
    // caller's or the desktop's setting.
    context.palette.setBrush(QPalette::All, QPalette::Text, QBrush(Qt::black));

    QPainter painter(&painted);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::TextAntialiasing, data.Antialiasing != 0);

    double forward[9], back[9];
    toArray(g.matrix, forward);
    toArray(g.inverse, back);
    const double source[4] = {0.0, 0.0, double(W), double(H)};

    RectList done;
    for (int ty = 0; ty < ny; ++ty) {
        for (int tx = 0; tx < nx; ++tx) {
            const IRect tile =
                IRect(IPoint(render.left + tx * tw, render.top + ty * th), ISize(tw, th)).intersected(render);
            if (tile.isEmpty())
                continue;
            if (perTile) {
                double e[4] = {double(tile.left), double(tile.top), double(tile.right), double(tile.bottom)};
                if (transformed) {
                    const double clip[4] = {e[0], e[1], e[2], e[3]};
                    // Takes the tile back into text coordinates, limited to the text box, so that
                    // e tells which part of the text this tile can show.
                    clipProjectedRect(back, forward, clip, source, e);
                }
                if (e[0] < e[2] && e[1] < e[3]) {
                    e[0] = std::max(e[0], 0.0);
                    e[1] = std::max(e[1], 0.0);
                    e[2] = std::min(e[2], double(W));
                    e[3] = std::min(e[3], double(H));
                }
                if (!(e[0] < e[2] && e[1] < e[3])) {
                    // No text falls into this tile: it is not painted, but its alpha must go,
                    // since an earlier render may have left pixels there.
                    clear.unite(tile);
                    continue;
                }
                // Rounded outwards so that no partly covered pixel is lost: 10.3 to 20.1 becomes a
                // clip from 10 with a width of 11.
                const int left = int(std::floor(e[0])), top = int(std::floor(e[1]));
                context.clip = QRectF(left, top, int(std::ceil(e[2])) - left, int(std::ceil(e[3])) - top);
                // The text goes through the layer's matrix first and is then shifted to the tile's
                // place in the scratch image. setTransform replaces the previous tile's matrix, so
                // shifts do not add up.
                painter.setTransform(
                    toQTransform(g.matrix) *
                    QTransform::fromTranslate(-double(tile.left), double(reserve - tile.top)));
                if (overflow)
                    painter.setClipRect(context.clip, Qt::ReplaceClip);
            } else if (tile.left != 0 || tile.top != 0 || reserve != 0) {
                painter.setTransform(
                    QTransform::fromTranslate(-double(tile.left), double(reserve - tile.top)));
            }
            // Rows above the reserve are not cleared; they may hold ink of earlier tiles, but
            // nothing reads them.
            clearImageBlock(bits, 0, reserve, tile.width(), tile.height(), bytesPerLine);
            data.TextDocument->documentLayout()->draw(&painter, context);
            unpremultiplyBlock(painted, straight, reserve, tile.width(), tile.height());
            // Skips the reserve, so the first row handed to the plane is the tile's own top row.
            const uchar* block = straightBits + std::ptrdiff_t(reserve) * straightBytesPerLine;
            if (convert)
                DataStorage::setDataConverted(plane, tile, block, unsigned(straightBytesPerLine), *convert);
            else
                DataStorage::tSetData<DataStorage::PixelPlane>(
                    plane, tile, block, unsigned(straightBytesPerLine), PixelFormat::bgra8());
            done.unite(tile);
        }
    }
    painter.end();

    if (changed) {
        // Built before the painted tiles are taken out of clear, so it covers both kinds of
        // change.
        RectList result = done;
        result.unite(clear);
        changed->swap(result);
    }
    // A painted tile must not stay in clear, or the last step would wipe the alpha just written.
    for (const IRect& r : done)
        clear.subtract(r);
    clearPlaneAlpha(plane, clear);
}

} // namespace Zenfa::Document

#include "TextLayer.moc"
