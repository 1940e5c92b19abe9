#pragma once
// Answering a modal dialog or pop-up menu that the code under test runs with exec: a zero-delay
// single shot finds the active modal widget (or the active pop-up) once the nested event loop
// runs, and hands it to the test's answer. Nothing ever waits on a box: when no such widget shows
// up within a second, the test fails and every visible dialog and pop-up is closed, so exec
// returns.

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vftest {

inline void closeStrayModals()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
            dialog->reject();
    }
}

// answer receives the modal widget (popup: the active pop-up) of the next exec.
inline void answerNextModal(std::function<void(QWidget*)> answer, bool popup = false)
{
    auto tries = std::make_shared<int>(0);
    auto step = std::make_shared<std::function<void()>>();
    *step = [answer = std::move(answer), popup, tries, step] {
        QWidget* target = popup ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
        if (target) {
            answer(target);
            *step = nullptr;
            return;
        }
        if (++*tries > 100) {
            ADD_FAILURE() << "no " << (popup ? "pop-up" : "modal dialog") << " appeared";
            closeStrayModals();
            *step = nullptr;
            return;
        }
        QTimer::singleShot(10, *step);
    };
    QTimer::singleShot(0, *step);
}

} // namespace vftest
