// The eyedropper on a shown image window, sampling small generated planes: the alpha-weighted
// mean over the clipped square, the transparent threshold, the signals of a pick and the point
// types.

#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "support/QtPrint.h"
#include "view/EyeDropperTool.h"
#include "view/ToolCalls.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Zenfa::DPoint;
using Zenfa::IPoint;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::ColorExchange;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataView::EyeDropperTool;
namespace DS = Zenfa::DataStorage;

// A plane of the channels and type whose pixels are given as floats in 0..1, row by row.
PixelPlane makePlane(DS::ChannelSet set, int type, ISize size, const std::vector<float>& values)
{
    // The values are described to the plane as floats whatever its own type, so they are converted
    // on the way in: 0.5 in a TypeU8 plane lands on a neighbouring 8-bit step. The vector must
    // hold width x height x channels floats, 36 for a 3 x 3 RGBA plane.
    PixelPlane plane(set, type, size, nullptr);
    const PixelFormat floats(set, DS::TypeFloat);
    tSetData(plane, IRect(IPoint(0, 0), size), values.data(), 0, floats);
    return plane;
}

// Writes down what the tool signals: each handler adds one line to log, and the two that carry a
// colour also overwrite last. Comparing log as a list shows a missing, extra or misplaced signal.
class EyeDropperTest : public vftest::ToolWindowTest<EyeDropperTool> {
protected:
    void SetUp() override
    {
        vftest::ToolWindowTest<EyeDropperTool>::SetUp();
        // A fatal failure in the base SetUp returns from that function alone; without this check
        // the lines below would go on with a window or tool that may not be there.
        if (HasFatalFailure())
            return;
        showWithTool(ISize(3, 3), 10.0);
        // The tool comes off the window before the handlers exist, because this call makes it emit
        // disconnected and log must start empty. It goes back on once the handlers are connected.
        window->SetTool(nullptr);
        QObject::connect(tool.get(), &EyeDropperTool::mousePress, [this](const ColorExchange& c, IPoint p) {
            log << QStringLiteral("press %1,%2").arg(p.x).arg(p.y);
            last = c;
        });
        QObject::connect(tool.get(), &EyeDropperTool::colorSelected,
                         [this](const ColorExchange& c, IPoint p) {
                             log << QStringLiteral("color %1,%2").arg(p.x).arg(p.y);
                             last = c;
                         });
        QObject::connect(tool.get(), &EyeDropperTool::mouseRelease,
                         [this] { log << QStringLiteral("release"); });
        QObject::connect(tool.get(), &EyeDropperTool::disconnected,
                         [this] { log << QStringLiteral("disconnected"); });
        QObject::connect(tool.get(), &EyeDropperTool::pointTypeChanged,
                         [this](int t) { log << QStringLiteral("type %1").arg(t); });
        window->SetTool(tool.get());
    }
    // The viewport position over the centre of an image pixel.
    IPoint over(IPoint pixel) const
    {
        // Half a pixel more gives the centre. At zoom 10 an image pixel is 10 viewport pixels
        // wide, so cutting off the fraction below still lands inside the same pixel.
        const DPoint v = window->GetMasterViewport()->ImageToViewport(DPoint(pixel.x + 0.5, pixel.y + 0.5));
        return IPoint(int(v.x), int(v.y));
    }
    bool press(IPoint pixel) { return vftest::toolPress(*tool, over(pixel)); }
    void moveTo(IPoint pixel) { vftest::toolMove(*tool, over(pixel)); }
    void release(IPoint pixel) { vftest::toolRelease(*tool, over(pixel)); }

    QStringList log;
    ColorExchange last;
};

TEST_F(EyeDropperTest, SamplesAreAlphaWeightedMeansOfTheClippedSquare)
{
    const float o = 1.0f;
    // Around (0, 0) the 3 x 3 square keeps four pixels: opaque black, red, green and blue give 1/4
    // per component, and the white pixel at (2, 2) stays out. Red and blue at half alpha give (0.5
    // x 1) / (0.5 + 0.5) = 0.5 each.
    struct Case {
        const char* name;
        DS::ChannelSet set;
        int type;
        std::vector<float> pixels; // 3 x 3
        IPoint at;
        bool signal;
        // Alpha is 1 in each case that signals, not the mean alpha: three opaque pixels of nine
        // still give 1, and so do two pixels of alpha 0.5. Empty where no colour is expected.
        std::vector<float> expected; // colour components then alpha
    } cases[] = {
        {"8-bit corner averages the 2 x 2 inside",
         DS::RgbAlphaSet,
         DS::TypeU8,
         {0, 0, 0, o, 1, 0, 0, o, 0, 0, 0, o, 0, 1, 0, o, 0, 0,
          1, o, 0, 0, 0, o, 0, 0, 0, o, 0, 0, 0, o, 1, 1, 1, o},
         IPoint(0, 0),
         true,
         {0.25f, 0.25f, 0.25f, 1.0f}},
        {"three opaque reds of nine give opaque red",
         DS::RgbAlphaSet,
         DS::TypeU16,
         {1, 0, 0, o, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0,
          0, o, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, o},
         IPoint(1, 1),
         true,
         {1, 0, 0, 1}},
        {"all below 10/255 give nothing",
         DS::RgbAlphaSet,
         DS::TypeFloat,
         std::vector<float>(36, 9.0f / 255.0f),
         IPoint(1, 1),
         false,
         {}},
        {"float with half alpha",
         DS::RgbAlphaSet,
         DS::TypeFloat,
         {1, 0, 0, 0.5f, 0, 0, 1, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
          0, 0, 0, 0,    0, 0, 0, 0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         IPoint(0, 0),
         true,
         {0.5f, 0, 0.5f, 1}},
        {"gray without alpha is opaque",
         DS::GraySet,
         DS::TypeU16,
         {0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1},
         IPoint(1, 1),
         true,
         {0.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelPlane plane = makePlane(c.set, c.type, ISize(3, 3), c.pixels);
        tool->SetSourcePlane(&plane);
        log.clear();
        // Without this a case could pass on the colour left by the one before it.
        last = ColorExchange();
        // The press is accepted even where the sample is too transparent to give a colour; what is
        // missing then is the signal.
        EXPECT_TRUE(press(c.at));
        release(c.at);
        if (!c.signal) {
            EXPECT_EQ(log, QStringList{QStringLiteral("release")});
            continue;
        }
        // value() gives an empty string for an empty log, so a missing press fails here, and the
        // assertion ends the test before last is compared.
        ASSERT_EQ(log.value(0), QStringLiteral("press %1,%2").arg(c.at.x).arg(c.at.y));
        // The length of expected sets how many components are read: four for RGB with alpha, two
        // for gray, whose alpha is component 1. The tolerance is one 8-bit step.
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(last.component(int(i)), c.expected[i], 1.0 / 255) << i;
        tool->SetSourcePlane(nullptr);
    }
}

TEST_F(EyeDropperTest, PickSignalsInOrderAndDeactivation)
{
    const PixelPlane plane = makePlane(DS::GraySet, DS::TypeU8, ISize(3, 3), std::vector<float>(9, 0.5f));
    tool->SetSourcePlane(&plane);
    press(IPoint(0, 0));
    moveTo(IPoint(1, 0));
    moveTo(IPoint(2, 2));
    release(IPoint(2, 2));
    // The pick is over, so this move must add nothing: the list below ends with the release.
    moveTo(IPoint(1, 1));
    EXPECT_EQ(log, (QStringList{QStringLiteral("press 0,0"), QStringLiteral("color 1,0"),
                                QStringLiteral("color 2,2"), QStringLiteral("release")}));

    QObject* object = tool.get();
    EXPECT_EQ(qobject_cast<Zenfa::DataView::AbstractTool*>(object), tool.get())
        << "found through the interface";

    const PixelPlane empty;
    tool->SetSourcePlane(&empty);
    EXPECT_EQ(tool->GetSourcePlane(), nullptr) << "a plane without channels is no source";
    EXPECT_FALSE(press(IPoint(1, 1)));
    log.clear();
    window->SetTool(nullptr);
    EXPECT_EQ(log, QStringList{QStringLiteral("disconnected")});
}

TEST_F(EyeDropperTest, PointTypesFromShiftAndAlt)
{
    const PixelPlane plane = makePlane(DS::GraySet, DS::TypeU8, ISize(3, 3), std::vector<float>(9, 0.5f));
    tool->SetSourcePlane(&plane);
    tool->SetPointTypes(true, 0);
    bool accepted = false;
    // Both modifiers are passed, so type 1 shows which key has precedence; Alt alone gives 2
    // below. The key changes the type and still stays unaccepted.
    tool->KeyPress(Qt::Key_Shift, Qt::ShiftModifier | Qt::AltModifier, false, &accepted, 0);
    EXPECT_EQ(tool->GetPointType(), 1) << "Shift wins over Alt";
    EXPECT_FALSE(accepted);
    tool->KeyPress(Qt::Key_Alt, Qt::AltModifier, false, &accepted, 0);
    EXPECT_EQ(tool->GetPointType(), 2);
    QList<int> types;
    // Collects the type carried by each pointSelected, so the comparison after the release also
    // shows that one pick emits it once.
    QObject::connect(tool.get(), &EyeDropperTool::pointSelected, [&](IPoint, int t) { types << t; });
    press(IPoint(1, 1));
    log.clear();
    tool->KeyPress(Qt::Key_Shift, Qt::ShiftModifier, false, &accepted, 0);
    EXPECT_EQ(tool->GetPointType(), 2) << "Shift during a pick changes nothing";
    EXPECT_TRUE(log.isEmpty());
    release(IPoint(1, 1));
    EXPECT_EQ(types, QList<int>{2});
    EXPECT_EQ(tool->GetPointType(), 0) << "the release reads its own modifiers";
}

} // namespace
