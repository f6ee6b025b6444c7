#include "mainuiloader.h"
#include "mainwindow.h"
#include "pptinfoparser.h"
#include "vorpaneflags.h"
#include "vorpaneunits.h"
#include "zoapplication.h"
#include "zolog.h"
#include "zomessagebox.h"
#include "zopref.h"
#include "zoprivatefolder.h"
#include "zoproductinfo.h"
#include "zosp1tipmessagebox.h"
#include "zouninstallpptmsg.h"

#include <QPoint>
#include <QStringList>

#include <cstdio>

namespace {

// The form is checked before any window exists, so a broken installation
// ends with one message instead of a half-built window.
bool formUsable()
{
    const QString path = ZoPref::appDir() + QStringLiteral("/ui/x_vorpane.ui");
    const QStringList problems = MainUiLoader::checkForm(path);
    if (problems.isEmpty())
        return true;
    ZoMessageBox::alert(QCoreApplication::translate("main", "The main window form %1 is incomplete:\n%2")
                            .arg(path, problems.join(QLatin1Char('\n'))),
                        ZoPref::product_name(), nullptr);
    return false;
}

// The Office build that the renderer reports, refreshed when the cached one
// is stale.
QString refreshedBuild()
{
    QString build;
    const bool ok = PPTInfoParser::needRefreshVersion() ? PPTInfoParser::getPowerpointVersion(build)
                                                        : PPTInfoParser::getPPTVersionVarRegister(build);
    if (!ok) {
        ZO_LOG_POS("main");
        writeLog("%s", "");
    }
    return build;
}

QString officeName(const QString &version)
{
    if (version < QLatin1String("11.0"))
        return QStringLiteral("XP");
    if (version == QLatin1String("11.0"))
        return QStringLiteral("2003");
    if (version == QLatin1String("12.0"))
        return QStringLiteral("2007");
    if (version > QLatin1String("12.0"))
        return QStringLiteral("2010");
    return QString();
}

// False when the shared component that the detected version needs is
// missing; the user has then been told.
bool sharedFeaturesPresent()
{
    const QStringList versions = PPTInfoParser::getPowerpointVersionList();
    const QStringList vbe = PPTInfoParser::getVBEVersions();
    if (versions.isEmpty())
        return true;
    const QString v = versions.first();
    if (v >= QLatin1String("14.0"))
        g_office2010OrLater = true;
    const bool missing = (v <= QLatin1String("12.0") && !vbe.contains(QStringLiteral("6")))
        || (v >= QLatin1String("14.0") && !vbe.contains(QStringLiteral("7")));
    if (!missing)
        return true;
    ZoMessageBox::alert(QCoreApplication::translate("main",
                                                    "As Microsoft PowerPoint %1 isn't installed with Office Shared "
                                                    "Features, %2 can't work properly. Please install Office "
                                                    "Shared Features firstly.")
                            .arg(officeName(v), ZoPref::product_name()),
                        ZoPref::product_name(), nullptr);
    return false;
}

// --help and --version print text only; they are answered without a display
// too, e.g. on a console or over ssh.
bool asksOnlyForText(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "--version") == 0)
            return true;
    }
    return false;
}

void showServicePackNotice(MainWindow *window)
{
    ZoSP1TipMessageBox box(window, {});
    const QWidget *frame = window->widgetFrame();
    const QSize free = frame->frameGeometry().size() - box.frameGeometry().size();
    box.move(frame->frameGeometry().topLeft() + QPoint(free.width() / 2, free.height() / 2));
    box.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    g_pptUsable = PPTInfoParser::isPPTAutomationUsable();

    if (asksOnlyForText(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ZoApplication app(QString(), argc, argv);
    app.setZofcVersion(1030);
    ZoPref::setTanslucentWhenSkin(false);
    app.installTranslators();
    app.initCfg(nullptr, true);
    if (app.processCmdLine(argc, argv))
        return 0;
    // Like a refused socket folder: nothing of ours goes where another user can reach it.
    QString refusal;
    if (ZoPrivateFolder::ensure(&refusal).isEmpty()) {
        ZoMessageBox::alert(refusal, ZoPref::product_name(), nullptr);
        return 1;
    }
    Vorpaneunits::MoveOldDefaultTempFolder();
    if (app.isRunning(ZoProductInfo::productInfo(QStringLiteral("SINGLETON_APP_ID"))))
        return app.handOverFailed() ? 1 : 0;
    if (!formUsable())
        return 0;

    // Later starts hand over their arguments; the log keeps what arrived.
    QObject::connect(&app, &ZoApplication::messageReceived, [](const QString &line) {
        writeLog("instance message: %s", qPrintable(line));
    });
    MainWindow *window = new MainWindow;
    // Queued: the bring-to-front message that follows a later start's
    // arguments is handled first, so its tasks arrive in a window in view.
    QObject::connect(
        &app, &ZoApplication::argumentsReceived, window,
        [window](const QStringList &presentations) { window->addPresentations(presentations); },
        Qt::QueuedConnection);
    app.setMainWindow(window);
    app.setActivationWindow(window->widgetFrame(), true);
    window->show(true);
    std::fputs("command:close splash screen", stdout);
    std::fflush(stdout);
    QMetaObject::invokeMethod(
        window, [window, presentations = app.absoluteArguments()] { window->addPresentations(presentations); },
        Qt::QueuedConnection);

    const QString build = refreshedBuild();
    if (g_pptUsable && PPTInfoParser::PowerpointVersionMatching()) {
        g_pptUsable = true;
        setPowerPointAvailable(true);
        ZoPref::setValue(QStringLiteral("update_enable"), true);
        if (!sharedFeaturesPresent()) {
            delete window;
            return 0;
        }
        if (build == QLatin1String("6211")
            && ZoPref::value(QStringLiteral("show_warning_for_sp1"), QStringLiteral("true")).toString()
                != QLatin1String("false"))
            showServicePackNotice(window);
    } else {
        g_pptUsable = false;
        setPowerPointAvailable(false);
        if (!ZoPref::value(QStringLiteral("show_warning_for_pptinstall"), false).toBool()) {
            ZoUninstallPPTMsg notice(window, {});
            notice.exec();
        }
    }

    app.exec();
    delete window;
    return 0;
}
