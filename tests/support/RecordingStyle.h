/*
 * Each override stores its arguments through record, which has copyOption duplicate the option,
 * and then lets QProxyStyle do the work and passes any result back unchanged. A base style that
 * calls back through proxy() enters these overrides again, so nested requests are logged too,
 * after the request that led to them. A test clears the log, makes the widget paint or measure
 * itself, picks entries with of and reads their options through Call::as.
 */
#pragma once
// A proxy style that keeps a copy of everything a widget hands its style: each drawing call,
// metric, size and hint request with a copy of its option (of the option's own type, the
// program's style options included), and each text drawn through drawItemText with its rectangle,
// flags, colour role and enabled state. The calls go on to the base style, so the widget looks as
// it would without the recorder.

#include "styles/StyleElements.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

#include <memory>
#include <type_traits>
#include <vector>

namespace vftest {

class RecordingStyle : public QProxyStyle {
public:
    // Inside this class the enumerators ComplexControl, SubElement and SubControl hide the QStyle
    // types of the same names, so the overrides below have to spell those types with QStyle:: in
    // front.
    enum Kind { Primitive, Control, ComplexControl, SubElement, SubControl, Metric, Size, Hint, ItemText };

    struct Call {
        Kind kind;
        int element;                                // the element, metric, contents type or hint
        int subControl = 0;                         // for SubControl
        // Shared, so copying a Call duplicates no option. It outlives the option passed in, which
        // often sits on the caller's stack.
        std::shared_ptr<const QStyleOption> option; // a copy, of the option's own type; null when none
        // Not owned: dereference it only while the widget lives.
        const QWidget* widget = nullptr;
        // drawItemText's arguments.
        QRect rect;
        int flags = 0;
        QString text;
        QPalette::ColorRole role = QPalette::NoRole;
        bool enabled = true;

        template <class T> const T* as() const
        {
            if (!option)
                return nullptr;
            // Program types are matched by their exact number. The others go through
            // qstyleoption_cast, which also checks the version and accepts base types, so a
            // recorded spin box can be read as QStyleOptionComplex too.
            if constexpr (int(T::Type) >= int(QStyleOption::SO_CustomBase))
                return option->type == T::Type ? static_cast<const T*>(option.get()) : nullptr;
            else
                return qstyleoption_cast<const T*>(option.get());
        }
    };

    // Takes over base, as QProxyStyle does; without one, the application's style.
    explicit RecordingStyle(QStyle* base = nullptr) : QProxyStyle(base) {}

    // Mutable because the style methods that append to it are const.
    mutable std::vector<Call> calls;

    void clear() { calls.clear(); }
    // The recorded calls of one kind (and one element, when given).
    std::vector<const Call*> of(Kind kind, int element = -1) const
    {
        // The pointers lead into calls, in recording order, and hold only until the next recorded
        // request or clear. A negative element matches every element: of(Metric) gives all metric
        // requests, of(Metric, QStyle::PM_ButtonMargin) just those for that metric.
        std::vector<const Call*> found;
        for (const Call& c : calls)
            if (c.kind == kind && (element < 0 || c.element == element))
                found.push_back(&c);
        return found;
    }

    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w) const override
    {
        record(Primitive, pe, opt, w);
        QProxyStyle::drawPrimitive(pe, opt, p, w);
    }
    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const override
    {
        record(Control, ce, opt, w);
        QProxyStyle::drawControl(ce, opt, p, w);
    }
    void drawComplexControl(QStyle::ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w) const override
    {
        record(ComplexControl, cc, opt, w);
        QProxyStyle::drawComplexControl(cc, opt, p, w);
    }
    QRect subElementRect(QStyle::SubElement se, const QStyleOption* opt, const QWidget* w) const override
    {
        record(SubElement, se, opt, w);
        return QProxyStyle::subElementRect(se, opt, w);
    }
    QRect subControlRect(QStyle::ComplexControl cc, const QStyleOptionComplex* opt, QStyle::SubControl sc,
                         const QWidget* w) const override
    {
        // The element is the complex control, so of(SubControl, QStyle::CC_Slider) finds the
        // requests for every part of a slider, and subControl tells them apart.
        record(SubControl, cc, opt, w).subControl = sc;
        return QProxyStyle::subControlRect(cc, opt, sc, w);
    }
    int pixelMetric(PixelMetric pm, const QStyleOption* opt, const QWidget* w) const override
    {
        record(Metric, pm, opt, w);
        return QProxyStyle::pixelMetric(pm, opt, w);
    }
    QSize sizeFromContents(ContentsType ct, const QStyleOption* opt, const QSize& size,
                           const QWidget* w) const override
    {
        record(Size, ct, opt, w);
        return QProxyStyle::sizeFromContents(ct, opt, size, w);
    }
    int styleHint(StyleHint sh, const QStyleOption* opt, const QWidget* w,
                  QStyleHintReturn* ret) const override
    {
        record(Hint, sh, opt, w);
        return QProxyStyle::styleHint(sh, opt, w, ret);
    }
    void drawItemText(QPainter* p, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override
    {
        // The reference is filled in before the base call, because a nested request there could
        // grow calls and leave it dangling. Text has no option or widget to store, its element is
        // 0, and the palette is not kept.
        Call& c = record(ItemText, 0, nullptr, nullptr);
        c.rect = rect;
        c.flags = flags;
        c.text = text;
        c.role = role;
        c.enabled = enabled;
        QProxyStyle::drawItemText(p, rect, flags, pal, enabled, text, role);
    }

    // A copy of an option as its own type: the program's options by their type number, the
    // toolkit's by qstyleoption_cast from the most derived type down.
    static std::shared_ptr<const QStyleOption> copyOption(const QStyleOption* opt)
    {
        using namespace Zenfa::Style;
        if (!opt)
            return nullptr;
        // The program's types come ahead of the casts below, which know only the toolkit's types
        // and would at best copy a base class, losing the option's own fields.
        switch (opt->type) {
        case SO_ZenfaColorSwatch:
            return copyAs<ZenfaColorSwatchOption>(opt);
        case SO_ZenfaToolPaletteBackground:
            return copyAs<ZenfaToolPaletteBackgroundOption>(opt);
        case SO_ZenfaCustom6:
            return copyAs<ZenfaCustom6Option>(opt);
        case SO_ZenfaFloatingFrame:
            return copyAs<ZenfaFloatingFrameOption>(opt);
        case SO_ZenfaNewsButton:
            return copyAs<ZenfaNewsButtonOption>(opt);
        case SO_ZenfaPolygonTool:
            return copyAs<ZenfaPolygonToolOption>(opt);
        case SO_ZenfaColorButton:
            return copyAs<ZenfaColorButtonOption>(opt);
        case SO_ZenfaTabButton:
            return copyAs<ZenfaTabButtonOption>(opt);
        case SO_ZenfaDockSeparators:
            return copyAs<ZenfaDockSeparatorsOption>(opt);
        case SO_ZenfaDockAreaFrame:
            return copyAs<ZenfaDockAreaFrameOption>(opt);
        case SO_ZenfaCutCornerFrame:
            return copyAs<ZenfaCutCornerFrameOption>(opt);
        case SO_ZenfaTitleStrip:
            return copyAs<ZenfaTitleStripOption>(opt);
        case SO_ZenfaColorSwatches:
            return copyAs<ZenfaColorSwatchesOption>(opt);
        case SO_ZenfaColorSlider:
            return copyAs<ColorSliderStyleOption>(opt);
        case SO_ZenfaDualSlider:
            return copyAs<DualSliderStyleOption>(opt);
        default:
            break;
        }
        // A slider option of version 2 or more is taken as the program's extended one. This has to
        // precede the QStyleOptionSlider cast, which accepts any version from its own up: an
        // option of type SO_Slider and version 2 would pass it and be cut down to the toolkit's
        // fields.
        if (opt->type == QStyleOption::SO_Slider && opt->version >= 2)
            return copyAs<ZenfaSliderStyleOption>(opt);
        if (auto o = copyIf<QStyleOptionSlider>(opt))
            return o;
        if (auto o = copyIf<QStyleOptionSpinBox>(opt))
            return o;
        if (auto o = copyIf<QStyleOptionToolButton>(opt))
            return o;
        if (auto o = copyIf<QStyleOptionComboBox>(opt))
            return o;
        if (auto o = copyIf<QStyleOptionTitleBar>(opt))
            return o;
        if (auto o = copyIf<QStyleOptionGroupBox>(opt))
            return o;
        if (auto o = copyIf<QStyleOptionSizeGrip>(opt))
            return o;
        // This cast accepts every type number above SO_Complex, so it must follow the specific
        // complex options. Tried first, it would match a spin box and drop its frame and step
        // settings.
        if (auto o = copyIf<QStyleOptionComplex>(opt))
            return o;
        // From here on each cast matches a single type number, so the order among them does not
        // matter.
        if (auto o = copyIf<QStyleOptionButton>(opt))
            return o;
        if (auto o = copyIf<QStyleOptionTab>(opt))
            return o;
        if (auto o = copyIf<QStyleOptionTabWidgetFrame>(opt))
            return o;
        if (auto o = copyIf<QStyleOptionTabBarBase>(opt))
            return o;
        if (auto o = copyIf<QStyleOptionToolBar>(opt))
            return o;
        if (auto o = copyIf<QStyleOptionProgressBar>(opt))
            return o;
        if (auto o = copyIf<QStyleOptionMenuItem>(opt))
            return o;
        if (auto o = copyIf<QStyleOptionDockWidget>(opt))
            return o;
        if (auto o = copyIf<QStyleOptionHeader>(opt))
            return o;
        if (auto o = copyIf<QStyleOptionFrame>(opt))
            return o;
        if (auto o = copyIf<QStyleOptionFocusRect>(opt))
            return o;
        if (auto o = copyIf<QStyleOptionViewItem>(opt))
            return o;
        if (auto o = copyIf<QStyleOptionToolBox>(opt))
            return o;
        if (auto o = copyIf<QStyleOptionRubberBand>(opt))
            return o;
        // Whatever matched nothing above keeps only the base fields, such as state, rect and
        // palette.
        return std::make_shared<QStyleOption>(*opt);
    }

private:
    template <class T> static std::shared_ptr<const QStyleOption> copyAs(const QStyleOption* opt)
    {
        // The cast is unchecked: the caller must have settled from the type number that opt really
        // is a T. make_shared<T> also makes the pointer destroy a T later, which matters because
        // QStyleOption has no virtual destructor.
        return std::make_shared<T>(*static_cast<const T*>(opt));
    }
    template <class T> static std::shared_ptr<const QStyleOption> copyIf(const QStyleOption* opt)
    {
        // A mismatch gives null, which lets copyOption go on to its next candidate.
        if (const T* typed = qstyleoption_cast<const T*>(opt))
            return std::make_shared<T>(*typed);
        return nullptr;
    }

    // The returned reference holds only until the next append, so callers finish with it before
    // they forward to the base style.
    Call& record(Kind kind, int element, const QStyleOption* opt, const QWidget* w) const
    {
        Call call{};
        call.kind = kind;
        call.element = element;
        call.option = copyOption(opt);
        call.widget = w;
        calls.push_back(std::move(call));
        return calls.back();
    }
};

} // namespace vftest
