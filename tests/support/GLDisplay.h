#pragma once
// The X display of the OpenGL test programs. The suite runs with QT_QPA_PLATFORM=offscreen,
// which has no OpenGL windows; a GL test program switches its own process to the xcb platform
// with Mesa's software renderer before the toolkit starts, whatever platform the caller set.

#include <QMessageLogContext>
#include <QString>

#include <mutex>
#include <vector>

class QApplication;

namespace vftest {

// Selects the xcb platform and the software renderer for this process; false when there is no X
// display to use. Call before the application object exists. The program's own display has the
// screen of the first call ("WIDTHxHEIGHTxDEPTH"); the default is the screen of the whole run's.
bool useXDisplay(const char* screen = "1280x1024x24");

// The application object of a GL test program, created on the first call; null when there is no
// X display (the caller skips with noDisplayMessage()).
QApplication* glApplication();
const char* noDisplayMessage();

// Collects the toolkit's log messages (category, kind and text) while it lives; any thread may
// log into it.
class MessageCapture {
public:
    struct Message {
        QString category;
        QtMsgType kind;
        QString text;
    };

    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    std::vector<Message> messages() const;
    // The texts logged in one category (and of one kind, unless kind is -1), in order.
    std::vector<QString> texts(const QString& category, int kind = -1) const;
    void clear();

private:
    static void handler(QtMsgType kind, const QMessageLogContext& context, const QString& text);

    mutable std::mutex lock;
    std::vector<Message> collected;
    QtMessageHandler previous = nullptr;
};

} // namespace vftest
