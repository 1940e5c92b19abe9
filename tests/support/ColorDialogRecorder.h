#pragma once
// A stand-in for the colour widgets' replaceable dialog hook: it records every call and, when
// asked, answers through the parent's answer, as the real dialog does.

#include "pixels/ColorExchange.h"
#include "widgets/DefaultColorDialog.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace vftest {

struct ColorDialogCall {
    Zenfa::DataStorage::ColorExchange color;
    QWidget* parent;
    QString title;
};

struct ColorDialogRecorder {
    static std::vector<ColorDialogCall>& calls()
    {
        static std::vector<ColorDialogCall> list;
        return list;
    }
    // Whether the hook answers, and with what; it answers nothing unless set.
    static bool& answers()
    {
        static bool on = false;
        return on;
    }
    static Zenfa::DataStorage::ColorExchange& answer()
    {
        static Zenfa::DataStorage::ColorExchange value;
        return value;
    }
    static void reset()
    {
        calls().clear();
        answers() = false;
    }
    static void hook(const Zenfa::DataStorage::ColorExchange& color, QWidget* parent, const QString& title,
                     const Zenfa::GUI::ColorAnswer& reply)
    {
        calls().push_back({color, parent, title});
        if (answers() && reply)
            reply(answer());
    }
};

} // namespace vftest
