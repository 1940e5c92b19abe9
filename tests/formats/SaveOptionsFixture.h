#pragma once
// The common ground of the save-options tests: a settings store of the test's own, the application
// object the records read it through, the look-up of a panel's widgets by object name and the list
// of a panel's own methods.

#include "application/ZenfaApplication.h"
#include "formats/FileFormatBase.h"
#include "formats/FileSaveOptionsBase.h"
#include "frame/SettingsGroup.h"

#include "support/AppEnvironment.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace vftest {

class SaveOptionsFixture : public ::testing::Test {
protected:
    SaveOptionsFixture()
    {
        env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
        app = std::make_unique<ZenfaApplication>();
    }

    void store(const char* group, const char* key, const QVariant& value)
    {
        app->settings(QString::fromLatin1(group)).setValue(QString::fromLatin1(key), value);
    }
    QVariant stored(const char* group, const char* key)
    {
        return app->settings(QString::fromLatin1(group)).value(QString::fromLatin1(key));
    }
    void forget(const char* group) { app->settings(QString::fromLatin1(group)).remove(QString()); }

    AppEnvironment env;
    std::unique_ptr<ZenfaApplication> app;
};

// The panel's widget of that name; a missing one fails the test where it is asked for.
template <class T>
T* child(const Zenfa::Document::FileFormat::FileSaveOptionsPtr& options, const char* name)
{
    T* found = options->widget->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// The signatures of the methods a panel's class declares itself, in declaration order.
inline QStringList methodsOf(const QWidget* widget)
{
    const QMetaObject* meta = widget->metaObject();
    QStringList methods;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        methods << QString::fromLatin1(meta->method(i).methodSignature());
    return methods;
}

} // namespace vftest
