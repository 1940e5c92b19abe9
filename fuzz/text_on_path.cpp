// Drives the text-on-path layer with fuzzed content: texts of any code units (lone surrogates
// included), font sizes, weights and flags, the layout integers, resolutions with zero and
// not-a-number values, polylines with coincident and not-a-number points, and the fill and
// outline. Each holder is laid out, positioned, rendered, measured and transformed. Any crash,
// hang or sanitizer report is a finding, and so is a plane whose side is not a multiple of 64 or a
// changed rectangle outside the plane.

#include "document/DocumentData.h"
#include "document/NameMapTriple.h"
#include "document/TextOnPathLayer.h"
#include "frame/RectList.h"
#include "fuzz/FuzzReader.h"
#include "fuzz/TileSweep.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"

#include <QFont>
#include <QGuiApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document;

namespace {

using fuzz::Reader;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void application()
{
    static int argc = 3;
    static char name[] = "fuzz", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

double coordinate(Reader& r)
{
    static const double special[] = {
        0.0, 1.0, -3.5, 700.25, -1e6, 1e300, kNaN, std::numeric_limits<double>::infinity(), 1e-300};
    const uint8_t how = r.take<uint8_t>();
    if (how < 200)
        return double(int16_t(r.take<uint16_t>())) / 16.0;
    return special[how % (sizeof special / sizeof special[0])];
}

double resolution(Reader& r)
{
    const uint8_t how = r.take<uint8_t>();
    if (how < 200)
        return 72.0;
    if (how < 250)
        return double(r.take<uint16_t>() % 1200);
    return how & 1 ? kNaN : -72.0;
}

TextOnPathLayer::DataHandle holder(Reader& r)
{
    TextOnPathLayer::DataHandle data(new TextOnPathLayer::sDataHolder);
    const int length = r.take<uint8_t>() % 48;
    for (int i = 0; i < length; ++i)
        data->Text.append(QChar(r.take<uint16_t>()));
    data->FontFamily = r.take<uint8_t>() & 1 ? QStringLiteral("DejaVu Sans") : QStringLiteral("Arial");
    data->FontPointSize = int32_t(int8_t(r.take<uint8_t>()));
    data->FontWeight = int32_t(r.take<uint8_t>());
    const uint8_t flags = r.take<uint8_t>();
    data->FontItalic = flags & 1;
    data->FontCapitalization = int32_t(flags >> 1) % 7 - 1;
    data->VerticalAlignment = int32_t(r.take<uint8_t>() % 9) - 1;
    data->PathFlags = r.take<uint8_t>();
    data->Antialiasing = r.take<uint8_t>() & 1;
    data->Alignment = int32_t(int8_t(r.take<uint8_t>())) % 5;
    data->StartOffset = int32_t(int16_t(r.take<uint16_t>()));
    data->BaselineOffset = int32_t(int8_t(r.take<uint8_t>()));
    data->LetterSpacing = int32_t(int8_t(r.take<uint8_t>()));
    data->DpiX = resolution(r);
    data->DpiY = resolution(r);
    ShapeStyle& s = data->Style;
    s.FillMode = int32_t(r.take<uint8_t>() % 4);
    s.FillColor = ColorExchange(QColor(r.take<uint8_t>(), r.take<uint8_t>(), r.take<uint8_t>()));
    s.GradientFill.Opacity = r.take<uint8_t>() % 101;
    s.PenEnabled = r.take<uint8_t>() & 1;
    s.PenWidth = int32_t(int8_t(r.take<uint8_t>()));
    s.PenJoinStyle = int32_t(r.take<uint8_t>() % 6) * 64;
    s.PenStyle = int32_t(r.take<uint8_t>() % 8);
    s.PenColor = ColorExchange(QColor(r.take<uint8_t>(), 0, 0));
    data->Plane = PixelPlane(0x201C, TypeU8, ISize(0, 0), PixelPlane::ProfilePtr());
    return data;
}

void checkPlane(const PixelPlane& plane, const RectList* changed)
{
    if (plane.width() % 64 != 0 || plane.height() % 64 != 0)
        std::abort();
    if (!changed)
        return;
    const IRect whole(IPoint(), plane.size());
    for (const IRect& rect : *changed)
        if (!whole.contains(rect))
            std::abort();
}

void run(const uint8_t* data, size_t size)
{
    Reader r{data, size};
    const TextOnPathLayer::DataHandle content = holder(r);
    std::vector<QPointF> path;
    const int points = r.take<uint8_t>() % 12;
    for (int i = 0; i < points; ++i) {
        const double x = coordinate(r), y = coordinate(r);
        path.emplace_back(x, y);
    }

    NameMapTriple context;
    Zenfa::IntrusivePtr<TextOnPathLayer> layer(new TextOnPathLayer);
    layer->SetData(content);
    content->SetPath(0, path, context);
    content->SyncLayerPosition(*layer, context);
    RectList changed;
    content->RenderToPlane(ISize(400, 300), layer->Position(), context, &changed);
    checkPlane(content->Plane, &changed);
    const IRect inner = content->TextRect(context, false);
    const IRect outer = content->TextRect(context, true);
    (void)inner;
    (void)outer;
    (void)content->PathLength(context);
    layer->UpdateBounds(nullptr);

    LayerGeometry target = layer->Geometry(&context, true);
    target.scale = DPoint(1.0, double(int8_t(r.take<uint8_t>())) / 16.0);
    if (r.take<uint8_t>() & 1)
        *static_cast<double*>(context.GetValueBuffer(QStringLiteral("DPI"), 1, true)) = resolution(r);
    Zenfa::IntrusivePtr<TextOnPathLayer> copy(layer->Clone());
    copy->Transform(*layer, target, ISize(400, 300), &context, 0, nullptr);
    checkPlane(copy->PixelPlane(), nullptr);
}

} // namespace

// The application and the font database are made before the first input, the database's entries
// for both families and their fallbacks too: texts of code units from the whole basic plane, laid
// out in each family, upright and italic. An input's run then leaves nothing behind that a later
// one would not find already made.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    application();
    constexpr int kUnits = 47;
    for (int family = 0; family < 2; ++family)
        for (int italic = 0; italic < 2; ++italic)
            for (int first = 0; first < 0x10000; first += kUnits * 64) {
                std::vector<uint8_t> warm;
                warm.push_back(uint8_t(kUnits));
                for (int i = 0; i < kUnits; ++i) {
                    const int unit = std::min(first + i * 64 + 32, 0xFFFF);
                    warm.push_back(uint8_t(unit));
                    warm.push_back(uint8_t(unit >> 8));
                }
                warm.push_back(uint8_t(family));
                warm.push_back(12); // point size
                warm.push_back(50); // weight
                warm.push_back(uint8_t(italic));
                warm.resize(warm.size() + 48, 0);
                run(warm.data(), warm.size());
                QFont::cleanup();
            }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::TileSweep sweep;
    application();
    run(data, size);
    // The toolkit keeps a font engine for every size an input asks for. Dropped once the input's
    // layers are gone, the input leaves nothing behind, and libFuzzer has no reason to run it a
    // second time in search of a leak.
    QFont::cleanup();
    return 0;
}
