// The product window's filter parameters on the X display: what the "Vestiform" settings give
// the widgets and what the window writes back, stored values that no control can show, the
// host's parameter record in both directions, the tint that follows its widgets at once, the
// mono-colour mode and the Reset button.

#include "application/ZenfaApplication.h"
#include "engine/FilterParams.h"
#include "frame/SettingsGroup.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "product/ColorPanels.h"
#include "product/LightDir.h"
#include "product/PluginUI.h"
#include "product/TexturePrew.h"
#include "widgets/ZenfaParam.h"
#include "widgets/ZenfaStyledPushBTab.h"
#include "widgets/colorButton.h"

#include "PluginUIFixture.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

using namespace vftest;

namespace {

const QString kGroup = QStringLiteral("Vestiform");

// The bytes of a plane in 8-bit blue, green, red, alpha.
QByteArray planeBytes(const Zenfa::DataStorage::PixelPlane& plane)
{
    QByteArray bytes(plane.width() * plane.height() * 4, '\0');
    if (!bytes.isEmpty())
        Zenfa::DataStorage::tGetData(plane, Zenfa::IRect(0, 0, plane.width(), plane.height()), bytes.data(),
                                     unsigned(plane.width() * 4), Zenfa::DataStorage::PixelFormat::bgra8());
    return bytes;
}

QByteArray imageBytes(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    return QByteArray(reinterpret_cast<const char*>(argb.constBits()), int(argb.sizeInBytes()));
}

// A value typed into a row's box, reported as when the person's editing ends.
void typeInto(ZenfaParam* row, int value)
{
    row->spinBox()->setValue(value);
    row->ParamBoxEndEditing();
}

class PluginUIParamsTest : public PluginUIFixture {
protected:
    Zenfa::SettingsGroupRW params() { return Zenfa::SettingsGroupRW(root(), kGroup); }
    ProcessParams widgets() const
    {
        ProcessParams p;
        window->getParams(p);
        return p;
    }
};

TEST_F(PluginUIParamsTest, WithoutTheGroupTheWindowStartsWithTheDefaults)
{
    build();
    const ProcessParams p = widgets();
    const ProcessParams d;
    EXPECT_EQ(p.monoColorUse, d.monoColorUse);
    EXPECT_EQ(p.monoColor, d.monoColor);
    EXPECT_EQ(p.TMode, 0);
    EXPECT_EQ(p.TScale, 1.0f);
    EXPECT_EQ(p.TRotate, 0);
    EXPECT_EQ(p.useColor, 0);
    EXPECT_EQ(p.TMColor, QColor(0x80, 0x80, 0x00));
    EXPECT_EQ(p.Sv_x, 0.0);
    EXPECT_EQ(p.Sv_y, 0.0);
    EXPECT_EQ(p.ru, 0.99f);
    EXPECT_EQ(p.kIn, 1.0f);
    EXPECT_EQ(p.colorPow, 1.0f);
    EXPECT_FALSE(window->btnAllReset->isEnabled());
    EXPECT_EQ(window->textureImage->textureUrl(), QStringLiteral("zipframe://Animals/1.jpg"));
}

// Values a control can show exactly, so that what comes back is what was stored.
TEST_F(PluginUIParamsTest, TheTwelveKeysRoundTripAndColoursAreLowerCaseNames)
{
    {
        Zenfa::SettingsGroupRW g = params();
        g.setValue(QStringLiteral("monoColorUse"), false);
        g.setValue(QStringLiteral("monoColor"), QStringLiteral("#1A2B3C"));
        g.setValue(QStringLiteral("p3_TMode"), 2);
        g.setValue(QStringLiteral("p3_TRotate"), -45);
        g.setValue(QStringLiteral("p3_TScale"), 0.5);
        g.setValue(QStringLiteral("p3_useColor"), 30);
        g.setValue(QStringLiteral("p3_TMColor"), QStringLiteral("#ABCDEF"));
        g.setValue(QStringLiteral("p3_Sv_x"), 0.25);
        g.setValue(QStringLiteral("p3_Sv_y"), -0.5);
        g.setValue(QStringLiteral("p3_ru"), 1.5);
        g.setValue(QStringLiteral("p2_kIn"), 1.2);
        g.setValue(QStringLiteral("p2_colorPow"), 4.0);
    }
    build();
    const ProcessParams p = widgets();
    EXPECT_EQ(p.monoColor, QColor(0x1a, 0x2b, 0x3c));
    EXPECT_EQ(p.TMode, 2);
    EXPECT_TRUE(window->btnTMirror->isEnabled());
    EXPECT_EQ(p.TRotate, -45);
    EXPECT_FLOAT_EQ(p.TScale, 0.5f);
    EXPECT_EQ(window->textureScaleParam->value(), 50);
    EXPECT_EQ(p.useColor, 30);
    EXPECT_EQ(p.TMColor, QColor(0xab, 0xcd, 0xef));
    EXPECT_EQ(p.Sv_x, 0.25);
    EXPECT_EQ(p.Sv_y, -0.5);
    EXPECT_FLOAT_EQ(p.ru, 1.5f);
    EXPECT_FLOAT_EQ(p.kIn, 1.2f);
    EXPECT_FLOAT_EQ(p.colorPow, 4.0f);
    EXPECT_TRUE(window->btnAllReset->isEnabled());
    // The stored tint is applied to the texture at once and remembered.
    EXPECT_EQ(window->processing().params.useColor, 30);
    EXPECT_NE(planeBytes(window->workingData().planeC()), planeBytes(window->workingData().planeB()));

    params().remove(QString());
    window.reset();
    const Zenfa::SettingsGroupRO g(root(), kGroup);
    EXPECT_EQ(g.childKeys().size(), 12);
    EXPECT_EQ(g.value(QStringLiteral("monoColorUse")).toBool(), false);
    EXPECT_EQ(g.value(QStringLiteral("monoColor")).toString(), QStringLiteral("#1a2b3c"));
    EXPECT_EQ(g.value(QStringLiteral("p3_TMColor")).toString(), QStringLiteral("#abcdef"));
    EXPECT_EQ(g.value(QStringLiteral("p3_TMode")).toInt(), 2);
    EXPECT_EQ(g.value(QStringLiteral("p3_TRotate")).toInt(), -45);
    EXPECT_EQ(g.value(QStringLiteral("p3_useColor")).toInt(), 30);
    EXPECT_FLOAT_EQ(float(g.value(QStringLiteral("p3_TScale")).toDouble()), 0.5f);
    EXPECT_EQ(g.value(QStringLiteral("p3_Sv_x")).toDouble(), 0.25);
    EXPECT_EQ(g.value(QStringLiteral("p3_Sv_y")).toDouble(), -0.5);
    EXPECT_FLOAT_EQ(float(g.value(QStringLiteral("p3_ru")).toDouble()), 1.5f);
    EXPECT_FLOAT_EQ(float(g.value(QStringLiteral("p2_kIn")).toDouble()), 1.2f);
    EXPECT_FLOAT_EQ(float(g.value(QStringLiteral("p2_colorPow")).toDouble()), 4.0f);

    // A second window reads what the first one wrote.
    build();
    EXPECT_EQ(widgets(), p);
}

TEST_F(PluginUIParamsTest, ScaleShownAsOneIsStoredAsOneAndThePreviewGetsOneHundred)
{
    params().setValue(QStringLiteral("p3_TScale"), 0.3);
    build();
    window->textureScaleParam->setIntValue(100);
    EXPECT_EQ(window->textureScaleParam->doubleValue(), 1.0);
    window.reset();
    EXPECT_EQ(Zenfa::SettingsGroupRO(root(), kGroup).value(QStringLiteral("p3_TScale")).toDouble(), 1.0);

    params().setValue(QStringLiteral("p3_TScale"), 1.0);
    build();
    ProcessParams p = widgets();
    p.TScale = 0.37f;
    window->setParams(p);
    EXPECT_EQ(window->textureScaleParam->value(), 37);
}

// Stored text is outside input: whatever it holds, every row gets a value it can show, NaN its
// default and anything else the nearest end of its range.
TEST_F(PluginUIParamsTest, StoredValuesNoControlCanShowAreHeldToTheControlRanges)
{
    const struct {
        const char* key;
        const char* stored;
        double (*field)(const ProcessParams&);
        double expected;
    } cases[] = {
        {"p2_kIn", "nan", [](const ProcessParams& p) { return double(p.kIn); }, 1.0},
        {"p2_kIn", "1e300", [](const ProcessParams& p) { return double(p.kIn); }, 2.0},
        {"p2_kIn", "-inf", [](const ProcessParams& p) { return double(p.kIn); }, 0.1},
        {"p2_colorPow", "NaN", [](const ProcessParams& p) { return double(p.colorPow); }, 1.0},
        {"p2_colorPow", "55", [](const ProcessParams& p) { return double(p.colorPow); }, 10.0},
        {"p3_TScale", "nan", [](const ProcessParams& p) { return double(p.TScale); }, 1.0},
        {"p3_TScale", "-3", [](const ProcessParams& p) { return double(p.TScale); }, 0.1},
        {"p3_TScale", "inf", [](const ProcessParams& p) { return double(p.TScale); }, 2.0},
        {"p3_ru", "nan", [](const ProcessParams& p) { return double(p.ru); }, 0.99},
        {"p3_ru", "1e40", [](const ProcessParams& p) { return double(p.ru); }, 3.0},
        {"p3_Sv_x", "nan", [](const ProcessParams& p) { return p.Sv_x; }, 0.0},
        {"p3_Sv_y", "-inf", [](const ProcessParams& p) { return p.Sv_y; }, -1.0},
        {"p3_TRotate", "99999", [](const ProcessParams& p) { return double(p.TRotate); }, 180.0},
        {"p3_TRotate", "words", [](const ProcessParams& p) { return double(p.TRotate); }, 0.0},
        {"p3_useColor", "-7", [](const ProcessParams& p) { return double(p.useColor); }, 0.0},
        {"p3_TMode", "9", [](const ProcessParams& p) { return double(p.TMode); }, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        params().remove(QString());
        params().setValue(QString::fromLatin1(c.key), QString::fromLatin1(c.stored));
        build();
        const double got = c.field(widgets());
        EXPECT_NEAR(got, c.expected, 1e-6);
        window.reset();
    }
}

TEST_F(PluginUIParamsTest, HostRecordRoundTripsThroughTheWindows)
{
    build();
    ProcessParams p = widgets();
    p.monoColorUse = false;
    p.monoColor = QColor(10, 20, 30);
    p.kIn = 1.5f;
    p.colorPow = 2.5f;
    p.TScale = 0.4f;
    p.TRotate = 120;
    p.useColor = 55;
    p.TMColor = QColor(200, 100, 50);
    p.Sv_x = 0.5;
    p.Sv_y = -0.25;
    p.ru = 1.5f;
    window->setParams(p);
    p = widgets();

    FilterParamRecord record;
    std::memset(&record, 0xA5, sizeof record);
    window->storeHostParams(record);
    EXPECT_EQ(record.showDialog, 0xA5) << "the flag bytes are the entry's";
    EXPECT_EQ(record.hostParams, 0xA5);
    ProcessParams fromRecord;
    setParamsFromUi(record, fromRecord);
    EXPECT_EQ(fromRecord.texturePath, QStringLiteral("zipframe://Animals/1.jpg"))
        << "fresh settings name the texture the window used";
    window.reset();

    // A second run whose settings point elsewhere takes the host's texture and values.
    root().setValue(QStringLiteral("lastSelected"), QStringLiteral("Stone/Slate.png"));
    build();
    EXPECT_EQ(window->textureImage->textureUrl(), QStringLiteral("zipframe://Stone/Slate.png"));
    window->applyHostParams(record);
    const ProcessParams q = widgets();
    p.texturePath.clear();
    EXPECT_EQ(q, p);
    EXPECT_EQ(q.monoColor, p.monoColor);
    EXPECT_EQ(window->textureImage->textureUrl(), QStringLiteral("zipframe://Animals/1.jpg"));
    EXPECT_EQ(root().value(QStringLiteral("lastSelected")).toString(), QStringLiteral("Animals/1.jpg"));
    // The host's tint is on the texture the run will use.
    EXPECT_EQ(window->processing().params.useColor, 55);
    EXPECT_EQ(window->processing().params.TMColor, QColor(200, 100, 50));

    FilterParamRecord again;
    std::memset(&again, 0, sizeof again);
    window->storeHostParams(again);
    EXPECT_EQ(std::memcmp(&again, &record, offsetof(FilterParamRecord, showDialog)), 0);
}

TEST_F(PluginUIParamsTest, TheTintFollowsItsWidgetsAtOnce)
{
    build();
    const QByteArray plain = imageBytes(window->textureImage->textureImage());
    ASSERT_FALSE(plain.isEmpty());

    typeInto(window->textureMColorUse, 30);
    EXPECT_EQ(window->processing().params.useColor, 30);
    const QByteArray tinted = imageBytes(window->textureImage->textureImage());
    EXPECT_NE(tinted, plain);
    EXPECT_TRUE(window->btnAllReset->isEnabled());

    typeInto(window->textureMColorUse, 0);
    EXPECT_EQ(imageBytes(window->textureImage->textureImage()), plain);

    // With no tint, only the colour changing still recomputes the untinted copy.
    window->workingData().planeC() = Zenfa::DataStorage::PixelPlane();
    window->textureMColorButton->setColor(QColor(Qt::red).rgba());
    EXPECT_EQ(window->processing().params.TMColor, QColor(Qt::red));
    EXPECT_EQ(planeBytes(window->workingData().planeC()), planeBytes(window->workingData().planeB()));
    // The preview keeps its URL through the tint.
    EXPECT_EQ(window->textureImage->textureUrl(), QStringLiteral("zipframe://Animals/1.jpg"));
}

TEST_F(PluginUIParamsTest, MonoModeHidesTheTextureControlsAndResetKeepsTheColours)
{
    build();
    window->show();
    ProcessParams p = widgets();
    p.monoColor = QColor(1, 2, 3);
    p.TMColor = QColor(4, 5, 6);
    p.TScale = 0.5f;
    p.useColor = 20;
    p.Sv_x = 0.5;
    p.kIn = 1.5f;
    p.colorPow = 3.0f;
    window->setParams(p);

    window->btnColorSelect->click();
    EXPECT_EQ(window->stackedTextureColor->currentIndex(), 1);
    EXPECT_FALSE(window->textureCurve->isVisible());
    EXPECT_FALSE(window->lightShade->isVisible());
    EXPECT_EQ(window->btnColorSelect->font().weight(), 75);
    EXPECT_EQ(window->btnTextureSelect->font().weight(), 50);
    EXPECT_TRUE(window->btnAllReset->isEnabled());

    window->btnAllReset->click();
    ProcessParams q = widgets();
    EXPECT_TRUE(q.monoColorUse);
    EXPECT_EQ(q.kIn, 1.0f);
    EXPECT_EQ(q.colorPow, 1.0f);
    EXPECT_FLOAT_EQ(q.TScale, 0.5f) << "texture values stay in mono mode";
    EXPECT_EQ(q.useColor, 20);
    EXPECT_EQ(q.monoColor, QColor(1, 2, 3));
    EXPECT_FALSE(window->btnAllReset->isEnabled());

    window->btnTextureSelect->click();
    EXPECT_TRUE(window->textureCurve->isVisible());
    EXPECT_TRUE(window->btnAllReset->isEnabled()) << "texture mode counts the texture values";
    window->btnAllReset->click();
    q = widgets();
    EXPECT_EQ(q.TScale, 1.0f);
    EXPECT_EQ(q.useColor, 0);
    EXPECT_EQ(q.Sv_x, 0.0);
    EXPECT_EQ(q.ru, 0.99f);
    EXPECT_EQ(q.monoColor, QColor(1, 2, 3));
    EXPECT_EQ(q.TMColor, QColor(4, 5, 6));
    EXPECT_EQ(window->processing().params.useColor, 0);
    EXPECT_EQ(planeBytes(window->workingData().planeC()), planeBytes(window->workingData().planeB()));
    EXPECT_FALSE(window->btnAllReset->isEnabled());
}

TEST_F(PluginUIParamsTest, TheMonoColourDialogAnswersOnlyTheLeftButton)
{
    build();
    int asked = 0;
    QColor answer = QColor(9, 8, 7);
    PluginUI::setMonoColorDialog([&](const QColor& initial, QWidget*) {
        ++asked;
        EXPECT_EQ(initial, window->viewColor->curColor());
        return answer;
    });
    const QPointF at(2, 2);
    QMouseEvent right(QEvent::MouseButtonDblClick, at, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    window->selectMonoColor(&right);
    EXPECT_EQ(asked, 0);
    QMouseEvent left(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    window->selectMonoColor(&left);
    EXPECT_EQ(window->viewColor->curColor(), QColor(9, 8, 7));
    answer = QColor(); // cancelled
    window->selectMonoColor(&left);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(window->viewColor->curColor(), QColor(9, 8, 7));
    PluginUI::setMonoColorDialog({});
}

} // namespace
