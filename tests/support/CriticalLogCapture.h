#pragma once
// The critical lines written to one logging category ("default" for qCritical()) while the
// capture lives. One capture at a time.

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

namespace vftest {

class CriticalLogCapture {
public:
    explicit CriticalLogCapture(const char* category = "lib.ff") : m_category(category)
    {
        s_self = this;
        m_previous = qInstallMessageHandler(&CriticalLogCapture::handler);
    }
    ~CriticalLogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_self = nullptr;
    }
    CriticalLogCapture(const CriticalLogCapture&) = delete;
    CriticalLogCapture& operator=(const CriticalLogCapture&) = delete;
    const QStringList& lines() const { return m_lines; }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (s_self && context.category && s_self->m_category == context.category && type == QtCriticalMsg)
            s_self->m_lines.push_back(text);
    }
    static inline CriticalLogCapture* s_self = nullptr;
    QByteArray m_category;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace vftest
