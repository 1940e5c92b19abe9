#pragma once
// A proxy style that notes which primitive and control elements a widget asks it to draw, with
// the widget and the option's type and rectangle, and draws them through its base style.

#include <QProxyStyle>
#include <QStyleOption>

#include <vector>

namespace vftest {

class ElementLog : public QProxyStyle {
public:
    struct Entry {
        bool primitive;
        int element;
        const QWidget* widget;
        int optionType;
        QRect rect;
    };

    explicit ElementLog(QStyle* base = nullptr) : QProxyStyle(base) {}

    mutable std::vector<Entry> entries;

    std::vector<Entry> of(bool primitive, int element) const
    {
        std::vector<Entry> found;
        for (const Entry& e : entries)
            if (e.primitive == primitive && e.element == element)
                found.push_back(e);
        return found;
    }

    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w) const override
    {
        entries.push_back({true, int(pe), w, opt ? opt->type : -1, opt ? opt->rect : QRect()});
        QProxyStyle::drawPrimitive(pe, opt, p, w);
    }
    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const override
    {
        entries.push_back({false, int(ce), w, opt ? opt->type : -1, opt ? opt->rect : QRect()});
        QProxyStyle::drawControl(ce, opt, p, w);
    }
};

} // namespace vftest
