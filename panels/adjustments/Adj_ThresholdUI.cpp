#include "panels/adjustments/Adj_ThresholdUI.h"

#include "frame/SignalsBlocker.h"
#include "panels/adjustments/PanelForm.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "widgets/HistogramImage.h"
#include "widgets/Param.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace Zenfa::Document {

using namespace Zenfa::DataStorage;
using Zenfa::GUI::Param;

namespace {

constexpr ChannelSet kColourIds = 0x1FFEu;
// Alpha, mask, selection and extra.
constexpr ChannelSet kOtherIds = 0x1E000u;

int lowestId(ChannelSet set)
{
    for (int id = 0; id < 32; ++id)
        if (set & (1u << id))
            return id;
    return 0;
}

QImage blankHistogram()
{
    QImage image(256, 128, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

Adj_ThresholdUI::Adj_ThresholdUI(AdjustLayer* layer) : m_edit(layer) {}

Adj_ThresholdUI::~Adj_ThresholdUI()
{
    m_edit.Flush();
}

void Adj_ThresholdUI::InitUI(bool withDefaults)
{
    QVBoxLayout* layout = beginAdjustmentForm(this, "Adj_ThresholdUIClass", QSize(266, 153), 4,
                                              QMargins(4, 2, 4, 2), m_edit.bar);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("vImage"));
    m_image->setMinimumSize(258, 130);
    m_image->setFrameShape(QFrame::Panel);
    m_image->setScaledContents(true);
    layout->addWidget(m_image);
    m_threshold = new Param(this);
    m_threshold->setObjectName(QStringLiteral("vThreshold"));
    m_threshold->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(m_threshold);
    retranslate();
    m_edit.Frame(*this, ThresholdRecord::Adjustment::kTypeId, withDefaults);
    m_threshold->SetRange(0, 100);
    connect(m_threshold, &Param::valueChanged, this, &Adj_ThresholdUI::OnThresholdChanged);
    if (m_image->pixmap(Qt::ReturnByValue).isNull())
        m_image->setPixmap(QPixmap::fromImage(blankHistogram()));
}

void Adj_ThresholdUI::ParamsToUI()
{
    if (!m_threshold)
        return;
    const Zenfa::SignalsBlocker blocker(m_threshold);
    m_threshold->SetValue(m_edit.params.Threshold);
}

void Adj_ThresholdUI::retranslate()
{
    if (m_threshold)
        m_threshold->SetText(QCoreApplication::translate("Adj_ThresholdUIClass", "Threshold"));
}

QImage Adj_ThresholdUI::HistogramPicture(const PixelPlane& image, std::vector<Histogram>& statistics)
{
    statistics.clear();
    const ChannelSet colour = image.channels(kColourIds);
    ChannelSet computed = colour;
    int drawn = 0;
    const ChannelSet composite = 1u << HistogramData::LumaChannel;
    if (colour == GraySet) {
        drawn = 1;
    } else if (colour == RgbSet || colour == CmykSet) {
        computed |= composite;
        drawn = HistogramData::LumaChannel;
    } else if (colour == LabSet) {
        drawn = 9;
    } else if (colour) {
        drawn = lowestId(colour);
    } else {
        computed = image.channels(kOtherIds);
        drawn = lowestId(computed);
    }
    if (!computed)
        return QImage();
    HistogramData data;
    data.setChannels(computed);
    data.compute(image, nullptr);
    for (int i = 0; i < data.count(); ++i)
        statistics.push_back(data.histogram(i));
    QImage picture = blankHistogram();
    Zenfa::GUI::drawHistogramImage(picture, statistics, drawn, false, Qt::white, Qt::black);
    return picture;
}

void Adj_ThresholdUI::start(WorkSpace* WS)
{
    m_edit.Start(*this, WS);
    if (!WS)
        return;
    const QImage picture = HistogramPicture(WS->GetMergedImage(2), m_statistics);
    m_image->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

void Adj_ThresholdUI::accept(bool ok)
{
    m_edit.Accept(ok, this);
}

void Adj_ThresholdUI::OnRestoreDefaults()
{
    m_edit.Defaults(*this);
}

void Adj_ThresholdUI::OnLayerInvalidate()
{
    m_edit.Invalidate();
}

void Adj_ThresholdUI::OnThresholdChanged(int value)
{
    if (m_edit.params.Threshold == value)
        return;
    m_edit.params.Threshold = value;
    m_edit.Changed(*this);
}

void Adj_ThresholdUI::SetCustomPreset()
{
    if (m_edit.bar)
        m_edit.bar->ActivatePreset(QStringLiteral("Custom"));
}

void Adj_ThresholdUI::Preset_Activated(const QString& name)
{
    m_edit.Activated(*this, name);
}

void Adj_ThresholdUI::Preset_GetParams(Presets::Preset::ptr_t& handle)
{
    m_edit.GetParams(handle);
}

} // namespace Zenfa::Document
