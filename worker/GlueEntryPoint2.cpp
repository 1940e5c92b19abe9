#include "worker/GlueEntryPoint2.h"

#include "application/ZenfaApplication.h"
#include "config/ProductInfo.h"
#include "engine/FilterParams.h"
#include "engine/doProcess.h"
#include "formats/FileFormatManager.h"
#include "frame/Locations.h"
#include "frame/SettingsGroup.h"
#include "frame/ThreadWait.h"
#include "hostbridge/GlueExchange.h"
#include "hostbridge/HostCalls.h"
#include "hostbridge/HostColorModes.h"
#include "pixels/ColorExchange.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "platform/Alert.h"
#include "platform/HostFilter.h"
#include "product/PluginUI.h"
#include "product/ZipLibrary.h"
#include "styles/StyleRegistry.h"
#include "widgets/ZenfaProgressWindow.h"
#include "workimages/DataUtils.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QStringList>
#include <QStyle>
#include <QTimer>

#include <boost/property_tree/exceptions.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

using Zenfa::IRect;
using Zenfa::GUI::ZenfaProgressWindow;
using namespace Zenfa::DataStorage;

namespace {

constexpr std::int16_t kNoErr = 0;
constexpr std::int16_t kUserCanceledErr = -128;
constexpr std::int16_t kFilterBadParameters = -30100;

constexpr std::int32_t kRecordSize = static_cast<std::int32_t>(sizeof(FilterParamRecord));

ProgressWindowShownHook s_progressShownHook = nullptr;
ProductWindowShownHook s_windowShownHook = nullptr;

QString titleText()
{
    return QStringLiteral("%1 %2 v.%3").arg(Zenfa::makerName(), productName(), productVersion());
}

void criticalBox(const QString& title, const QString& text)
{
    Zenfa::Platform::showAlert(Zenfa::Platform::AlertIcon::Critical, title, text);
}

// The parameters handle may come from an older host or a broken master: only a handle that holds
// the whole record is locked and written.
FilterParamRecord* lockWholeRecord(Handle handle)
{
    if (!handle)
        return nullptr;
    const std::int32_t size = Zenfa::Glue::hostGetHandleSize(handle);
    if (size < kRecordSize) {
        qWarning("parameters handle holds %d bytes, %d needed\n", static_cast<int>(size),
                 static_cast<int>(kRecordSize));
        return nullptr;
    }
    return reinterpret_cast<FilterParamRecord*>(Zenfa::Glue::hostLockHandle(handle, false));
}

void installStyle(const QString& name)
{
    Zenfa::Style::loadUIScale(Zenfa::Style::createStyle(name));
}

// A host that gives no parameters handle (a first run) gets a new, zeroed record with the dialog
// flag set, so that the start call opens the window.
void createParametersHandle(FilterRecord* fr)
{
    fr->parameters = Zenfa::Glue::hostNewHandle(kRecordSize);
    if (!fr->parameters) {
        qWarning("PUI: myNewPIHandle() failed\n");
        return;
    }
    FilterParamRecord* rec = lockWholeRecord(fr->parameters);
    if (!rec) {
        qWarning("PUI: myLockPIHandle() failed\n");
        return;
    }
    std::memset(rec, 0, sizeof *rec);
    rec->showDialog = 1;
    Zenfa::Glue::hostUnlockHandle(fr->parameters);
}

void parametersSelector(FilterRecord* fr)
{
    FilterParamRecord* rec = fr ? lockWholeRecord(fr->parameters) : nullptr;
    if (!rec) {
        qWarning("EP PM: myLockPIHandle() failed\n");
        return;
    }
    rec->showDialog = 1;
    Zenfa::Glue::hostUnlockHandle(fr->parameters);
}

// Loads the texture of a no-window run into plane. A failure leaves the plane as it is: the
// parameter check then reports the missing texture with its own message.
void loadTexture(const QString& path, PixelPlane& plane)
{
    const QStringList parts = path.split(QStringLiteral("://"), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return;
    const QString name = parts.last();
    if (path.startsWith(QLatin1String("zipframe://"))) {
        qWarning("UI.13a+\n");
        const QString archive =
            Zenfa::Locations::path(Zenfa::Locations::InstalledData, QStringLiteral("TextureLibrary.zip"));
        const QByteArray archiveText = archive.toUtf8();
        ZipLibrary zlib;
        if (!zlib.open(archive))
            qWarning("zlib_.open('%s') failed\n", archiveText.constData());
        else if (!zlib.readDir())
            qWarning("zlib_['%s'].readDir() failed\n", archiveText.constData());
        else if (!zlib.loadImage(name, plane))
            qWarning("zlib_['%s'].loadImage('%s') failed\n", archiveText.constData(), qUtf8Printable(name));
        zlib.close();
        qWarning("UI.13a-\n");
    } else {
        qWarning("UI.13b+\n");
        Zenfa::Document::FileFormat::FileFormatManager mgr(nullptr);
        if (!mgr.LoadImage(name, &plane))
            qWarning("mgr.LoadPlane('%s') failed\n", qUtf8Printable(name));
        qWarning("UI.13b-\n");
    }
    if (Zenfa::hasTransparency(plane))
        Zenfa::flattenOntoColor(plane, ColorExchange(QColor(Qt::white)));
}

// Back to the constructed state before a run. A cancel already asked for (the user closed the
// progress window while the image was loading) is kept, so that it still stops the run.
void resetProgress(ProgressData& p)
{
    if (p.simple.load())
        return;
    std::lock_guard<std::recursive_mutex> lock(p.mutex);
    p.total = 0;
    p.count = 0;
    p.cancelSpare = false;
    p.progress = 0.0;
    p.base = 0.0;
    p.subStart = 0.0;
    p.subScale = 1.0;
    p.weight = 1.0;
    p.stages.clear();
    p.stageFlag = 0;
    p.displayMinimum = 0;
    p.displayMaximum = 100;
}

// Runs the processing behind the progress window, without the product window. Throws the text
// "getFromHost" when the host's image cannot be fetched (the box has been shown and the result is
// -128 then).
void noWindowRoad(const FilterParamRecord& rec, const QString& title, std::int16_t* result)
{
    qWarning("UI9\n");
    if (ZenfaApplication* app = zenfaApp()) {
        const QString style = app->settings(QString()).value(QStringLiteral("Style")).toString();
        if (!style.isEmpty() && (!QApplication::style() || style != QApplication::style()->objectName()))
            installStyle(style);
    }

    // Destroyed in reverse: the window, then the thread (which waits for its body), then the
    // working images it writes into.
    auto utils = std::make_unique<Zenfa::DataUtils>(nullptr, nullptr);
    auto thread = std::make_unique<doProcess>(utils.get());
    setParamsFromUi(rec, thread->params);

    auto window = std::make_unique<ZenfaProgressWindow>(nullptr);
    window->setWindowTitle(title);
    window->setText(QCoreApplication::translate("QObject", "Please wait..."));
    window->setWindowFlags(window->windowFlags() | Qt::WindowTitleHint);
    window->setRange(0, 10000);
    window->setValue(0);
    QObject::connect(window.get(), &ZenfaProgressWindow::finished, thread.get(), &doProcess::setCancel);
    window->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    qWarning("UI.10\n");
    if (s_progressShownHook)
        s_progressShownHook(window.get());

    if (!Zenfa::Glue::hostHasSelection()) {
        criticalBox(title, QCoreApplication::translate("Tessellor", "Select mask is not presented..."));
        *result = kUserCanceledErr;
        throw "getFromHost";
    }
    const IRect whole = Zenfa::Glue::hostDocumentRect();
    if (!getImageFromHost(thread->source, whole, true)) {
        criticalBox(title,
                    QCoreApplication::translate("QObject", "Error loading image data from host application"));
        *result = kUserCanceledErr;
        throw "getFromHost";
    }
    thread->target = thread->source;

    thread->mask = DataChannel(thread->source.size(), TypeU8);
    qWarning("UI11.m1\n");
    IRect bounds;
    if (!Zenfa::Glue::loadMask(thread->mask, whole, bounds, false)) {
        criticalBox(title,
                    QCoreApplication::translate("QObject", "Error loading selection from host application"));
        *result = kUserCanceledErr;
        throw "getFromHost";
    }

    if (!thread->params.monoColorUse)
        loadTexture(thread->params.texturePath, utils->planeB());
    utils->planeC() = utils->planeB();
    thread->texture = utils->planeC();

    thread->errorText.clear();
    if (!thread->checkParamData()) {
        criticalBox(title, thread->errorText);
        *result = kUserCanceledErr;
        throw "getFromHost";
    }

    thread->steps = doProcess::StepMapping;
    if (!thread->params.monoColorUse && thread->params.useColor != 0)
        thread->steps |= doProcess::StepColorize;

    resetProgress(thread->progress);
    thread->progress.displayMinimum = 0;
    thread->progress.displayMaximum = 10000;

    // The wait ends on the thread's finished signal; the timer only moves the progress bar.
    Zenfa::ThreadWait run(*thread);
    QTimer progressTimer;
    QObject::connect(&progressTimer, &QTimer::timeout, window.get(), [&window, &thread] {
        window->setValue(static_cast<int>(thread->progress.displayValue()));
    });
    run.start(QThread::InheritPriority);
    progressTimer.start(50);
    run.wait(QEventLoop::AllEvents);
    progressTimer.stop();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    const char* status = "canceled";
    if (!thread->errorText.isEmpty()) {
        criticalBox(title, thread->errorText);
        *result = kUserCanceledErr;
    } else if (thread->progress.cancel.load()) {
        *result = kUserCanceledErr;
    } else {
        bool written = false;
        try {
            written = putImageToHost(utils->planeA(), whole);
        } catch (...) {
            written = false;
        }
        if (written) {
            status = "ok";
            *result = kNoErr;
        } else {
            criticalBox(title, QCoreApplication::translate(
                                   "QObject", "Error saving image data back to host application"));
            *result = kUserCanceledErr;
        }
    }
    qWarning("UI.18 - %s\n", status);
    window->hide();
    window.reset();
    thread.reset();
    utils.reset();
}

// Opens the product window and runs the toolkit's event loop until the window closes; on OK the
// parameters go back to the host so that it can repeat the run without a dialog. Throws the text
// "getFromHost" when the window could not load the host's image (the box has been shown and the
// result is -128 then).
void windowRoad(FilterParamRecord& rec, std::int16_t* result)
{
    qWarning("UI8.1\n");
    auto ui = std::make_unique<PluginUI>(nullptr, result);
    if (rec.hostParams)
        ui->applyHostParams(rec);
    ui->show();
    if (s_windowShownHook)
        s_windowShownHook(ui.get());
    QCoreApplication::exec();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The window cannot raise the failure inside the loop's dispatch; it ends the loop instead.
    if (ui->hostLoadFailed())
        throw "getFromHost";
    if (*result == kNoErr) {
        ui->storeHostParams(rec);
        qWarning("WSP.1\n");
        Zenfa::ParamTree tree;
        qWarning("WSP.2\n");
        writeFilterParams(rec, tree);
        qWarning("WSP.3\n");
        try {
            Zenfa::Glue::write_parameters_to_host(tree);
        } catch (const boost::property_tree::ptree_error& e) {
            qCritical("ptree_error caught in write_parameters_to_host, %s\n", e.what());
        } catch (const std::exception& e) {
            qCritical("std::exception caught in write_parameters_to_host, %s\n", e.what());
        }
        qWarning("WSP.+\n");
        rec.showDialog = 0;
    }
}

// The start call on a locked record: reads the host's parameter tree, decides between the window
// and the no-window run, and runs it.
void runStart(FilterRecord* fr, FilterParamRecord& rec, const QString& title, std::int16_t* result)
{
    qWarning("RSP.1\n");
    rec.hostParams = 0;
    Zenfa::ParamTree tree;
    if (Zenfa::Glue::read_parameters_from_host(tree)) {
        qWarning("RSP.2\n");
        // The reader resets the record before it reads: an empty tree would wipe the parameters
        // of the last run, which a repeated start call must use.
        if (!tree.empty())
            readFilterParams(rec, tree);
        qWarning("RSP.3\n");
        if (const PIDescriptorParameters* dp = fr->descriptorParameters)
            rec.showDialog = dp->playInfo == 1 ? 1 : 0;
        rec.hostParams = (rec.showDialog && !tree.empty()) ? 1 : 0;
    }
    if (rec.showDialog)
        windowRoad(rec, result);
    else
        noWindowRoad(rec, title, result);
}

void startSelector(FilterRecord* fr, std::int16_t* result)
{
    QString title;
    try {
        Zenfa::Glue::createApplication();
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            throw std::runtime_error("no application object");
        installStyle(Zenfa::Style::defaultStyleName());
        qWarning("UI1\n");
        title = titleText();
        *result = kUserCanceledErr;
        qWarning("UI2\n");
    } catch (...) {
        qWarning("UI16\n");
        *result = kFilterBadParameters;
        // The next about or start call builds a new application object and expects none.
        Zenfa::Glue::destroyApplication();
        if (fr)
            Zenfa::Glue::clearRecordRects(*fr);
        qWarning("UI17\n");
        return;
    }

    qWarning("UI8\n");
    Handle handle = fr ? fr->parameters : nullptr;
    FilterParamRecord* rec = lockWholeRecord(handle);
    if (!rec) {
        qWarning("UI8: parameters handle missing, too small or not locked\n");
        *result = kFilterBadParameters;
    } else {
        // The bytes come from the host and may be from another version or damaged.
        clampFilterParamRecord(*rec);
        rec->showDialog = rec->showDialog ? 1 : 0;
        bool ended = false;
        try {
            runStart(fr, *rec, title, result);
            rec->showDialog = 0;
            ended = true;
        } catch (const char* text) {
            qWarning("Exception: %s\n", text);
        } catch (const std::string& text) {
            qWarning("Exception: %s\n", text.c_str());
        } catch (...) {
            qWarning("UI12, Exception: Unknown\n");
        }
        if (!ended) {
            *result = kUserCanceledErr;
            qWarning("UI13\n");
        }
        try {
            Zenfa::Glue::hostUnlockHandle(handle);
        } catch (...) {
            qWarning("UI12, Exception: Unknown\n");
            *result = kUserCanceledErr;
        }
        if (ended) {
            qWarning("UI9\n");
            qWarning("UI10\n");
            qWarning("UI13\n");
        }
    }

    qWarning("UI14\n");
    try {
        Zenfa::Glue::destroyApplication();
    } catch (...) {
        qWarning("UI16\n");
        *result = kFilterBadParameters;
    }
    qWarning("UI15\n");
    if (fr)
        Zenfa::Glue::clearRecordRects(*fr);
    qWarning("UI17\n");
}

} // namespace

void setProgressWindowShownHookForTests(ProgressWindowShownHook hook)
{
    s_progressShownHook = hook;
}

void setProductWindowShownHookForTests(ProductWindowShownHook hook)
{
    s_windowShownHook = hook;
}

void _slave_ENTRYPOINT(std::int16_t selector, void* record, std::intptr_t* /*data*/, std::int16_t* result)
{
    qDebug("EP.1\n");
    // The glue has made this record the current one; the host-call wrappers reach it there.
    auto* fr = selector != filterSelectorAbout ? static_cast<FilterRecord*>(record) : nullptr;
    if (fr && !fr->parameters)
        createParametersHandle(fr);
    qWarning("selector = %d\n", static_cast<int>(selector));

    switch (selector) {
    case filterSelectorAbout:
        qWarning("EP A\n");
        Zenfa::Glue::createApplication();
        Zenfa::Glue::destroyApplication();
        *result = kNoErr;
        break;
    case filterSelectorParameters:
        qWarning("EP PM\n");
        parametersSelector(fr);
        *result = kNoErr;
        break;
    case filterSelectorPrepare:
        qWarning("EP PR\n");
        if (fr) {
            fr->maxSpace = 20971520;
            fr->bufferSpace = 0;
        }
        *result = kNoErr;
        break;
    case filterSelectorStart:
        qWarning("EP S\n");
        startSelector(fr, result);
        break;
    case filterSelectorContinue:
        qWarning("EP C\n");
        if (fr)
            Zenfa::Glue::clearRecordRects(*fr);
        break;
    case filterSelectorFinish:
        qWarning("EP F\n");
        break;
    default:
        qWarning("EP: selector = %d\n", static_cast<int>(selector));
        *result = kFilterBadParameters;
        break;
    }
    qWarning("EP+\n");
}
