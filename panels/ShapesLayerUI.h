#pragma once
// The property panel of a shapes layer: its fill (none, a solid colour or a gradient with type,
// angle, scale, reverse, dither and alignment) and its outline (none or a solid colour with pen
// style, cap, join and width), on two tabs. start opens the transaction "Shapes Layer Property";
// every edit is written into the working copy's holder, re-rendered and invalidated at once;
// accept commits one undo step, or cancels when the style ended as it began or the user
// discarded it. One panel serves one opening.

#include "document/NameMapTriple.h"
#include "document/Scriptable.h"
#include "document/ShapesLayer.h"
#include "pixels/ColorExchange.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class QHideEvent;
class QShowEvent;
class QToolButton;

namespace Zenfa::Document {

class WorkSpace;

class ShapesLayerUI : public BaseAutomationUI {
    Q_OBJECT
public:
    // A row of the icon menus: the value it stores and its icon prefix.
    struct IconRow {
        int value;
        const char* icon;
    };

    explicit ShapesLayerUI(ShapesLayer* layer);
    ~ShapesLayerUI() override;

signals:
    void DefferedUpdate();

public slots:
    void start(Zenfa::Document::WorkSpace* WS);
    void accept(bool apply);

private slots:
    void OnLayerInvalidate();
    void OnTabChanged(int index);
    void OnFillModeClicked();
    void OnSCColorSelected(Zenfa::DataStorage::ColorExchange color);
    void OnSCColorFinished(Zenfa::DataStorage::ColorExchange color);
    void OnGrEditChanged();
    void OnGrTypeChanged();
    void OnGrReverseChanged(bool on);
    void OnBgrDitherChanged(bool on);
    void OnBgrLayerAlignChanged(bool on);
    void OnBgrGradientScale(int value);
    void OnBgrGradientRotate(int value);
    void OnGrSmoothChanged(int value);
    void OnBgrDefaults();
    void OnOpacityChanged(int value);
    void OnPenStyle();
    void OnPenCapStyle();
    void OnPenJoinStyle();
    void OnPenWidthChanged(int value);
    void OnPenDefaults();
    void Retranslate();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Form;

    void InitUI();
    void ParamsToUI();
    void UpdateEnabledState();
    void setModeButtons(int tab);
    int currentTab() const;
    // Stores a changed value and announces the edit; an equal value changes nothing.
    template <class T> void storeValue(T& field, T value);
    // The value of the clicked menu row, with the row's icon on the menu's button.
    template <std::size_t N>
    void storeMenuValue(std::int32_t& field, const IconRow (&rows)[N], QToolButton* button);

    std::unique_ptr<Form> ui;
    const char* GradientIcons[5] = {};
    WorkSpace* EditWorkSpace = nullptr;
    ShapesLayer* SourceLayer = nullptr;
    ShapesLayer::sDataHolder* EditData = nullptr;
    ShapesLayer* EditLayer = nullptr;
    ShapeStyle Style;
    NameMapTriple RenderCache;
    bool RecentColorsChanged = false;
    // start ran and accept has not yet.
    bool editing = false;
};

} // namespace Zenfa::Document
