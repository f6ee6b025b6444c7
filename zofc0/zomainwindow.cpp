/*
 * A main window that lives inside a ZoWidgetFrame. The constructor creates the frame and hands
 * this window to it as content, and sizing, showing, closing and the window icon all go through
 * that frame. initialize creates four framework actions (Exit, Help Topics, About, Check for
 * Updates) and places them in the form's File and Help menus. retranslateFrameworkActions sets
 * their texts again on each language change. A 200 ms timer, switched by enableUpdateUi, calls the
 * virtual updateUiState, and the auto-check settings are kept in ZoPref.
 */
#include "zomainwindow.h"
#include "zo.h"
#include "zolog.h"
#include "zomessagebox.h"
#include "zoopen.h"
#include "zopref.h"
#include "zoproductinfo.h"
#include "zoskin.h"
#include "zowidgetframe.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <QUrl>

namespace {

// These are the preference keys for the update check. An absent flag reads as off, and an absent
// interval reads as 7 days.
const QString kAutoCheckKey = QStringLiteral("zofc_auto_check_update");
const QString kAutoCheckIntervalKey = QStringLiteral("zofc_auto_check_update_interval");
// This is how often the running timer calls updateUiState: five times a second.
constexpr int kUpdateUiIntervalMs = 200;

QIcon applicationIcon()
{
    // An appicon.png in the current skin folder wins over the built-in resource icon. With no skin
    // chosen, it is looked for under skins/default in the app folder.
    const QString skinned = ZoPref::skinDir() + QStringLiteral("/appicon.png");
    return QIcon(QFileInfo::exists(skinned) ? skinned : QStringLiteral(":/zofc0/appicon.png"));
}

} // namespace

// QMainWindow itself gets no parent. The given parent and flags go to the frame, which is the real
// top-level window and holds this window as its content.
ZoMainWindow::ZoMainWindow(QWidget *parent, Qt::WindowFlags flags)
    : QMainWindow(nullptr), ZoWidgetHelper(this), m_frame(new ZoWidgetFrame(parent, flags)),
      m_updateTimer(new QTimer(this))
{
    m_frame->setContent(this);
    m_frame->setWindowIcon(applicationIcon());
    // The frame is this window's native parent from the start, so code that
    // runs in a derived constructor can already resize or hide it.
    m_frame->winId();
    m_updateTimer->setInterval(kUpdateUiIntervalMs);
    connect(m_updateTimer, &QTimer::timeout, this, &ZoMainWindow::updateUiState);
}

ZoMainWindow::~ZoMainWindow()
{
    // The frame holds this window as its child; when the window goes first,
    // it takes the frame with it.
    if (!m_frame->isBeingDestroyed()) {
        ZoWidgetFrame *frame = m_frame;
        // Clearing the parent first keeps the frame's destructor from deleting this window a
        // second time. When the frame is already going, it deletes this window itself, and it is
        // not deleted again here.
        setParent(nullptr);
        delete frame;
    }
}

void ZoMainWindow::initialize()
{
    // Only the first call does anything, because a second call finds the Exit action and returns.
    // A form without menuFile or menuHelp leaves those actions unplaced, but they can still be
    // reached through frameworkAction.
    if (m_actions[Exit])
        return;
    m_actions[Exit] = new QAction(this);
    m_actions[Help] = new QAction(this);
    m_actions[About] = new QAction(this);
    m_actions[CheckUpdate] = new QAction(this);
    m_actions[Exit]->setObjectName(QStringLiteral("zofc_exit"));
    m_actions[Help]->setObjectName(QStringLiteral("zofc_help_topics"));
    m_actions[About]->setObjectName(QStringLiteral("zofc_about"));
    m_actions[CheckUpdate]->setObjectName(QStringLiteral("zofc_check_update"));
    retranslateFrameworkActions();

    connect(m_actions[Exit], &QAction::triggered, this, &ZoMainWindow::on_fileExit);
    m_frame->setCloseAction(m_actions[Exit]);
    connect(m_actions[Help], &QAction::triggered, this, &ZoMainWindow::slotHelpTopics);
    connect(m_actions[About], &QAction::triggered, this, &ZoMainWindow::slotAbout);

    if (QMenu *file = findChild<QMenu *>(QStringLiteral("menuFile"))) {
        // A separator goes in only when File already holds items, so Exit never sits under a
        // leading line.
        if (!file->actions().isEmpty())
            file->addSeparator();
        file->addAction(m_actions[Exit]);
    }
    if (QMenu *help = findChild<QMenu *>(QStringLiteral("menuHelp")))
        help->addActions({m_actions[Help], m_actions[About], m_actions[CheckUpdate]});
}

void ZoMainWindow::retranslateFrameworkActions()
{
    // Before initialize the actions do not exist, so a language change at that point has nothing
    // to set.
    if (!m_actions[Exit])
        return;
    m_actions[Exit]->setText(tr("E&xit"));
    m_actions[Help]->setText(tr("&Help Topics"));
    m_actions[About]->setText(tr("&About"));
    m_actions[CheckUpdate]->setText(tr("Check for &Updates"));
}

QWidget *ZoMainWindow::widgetFrame() const
{
    return m_frame;
}

void ZoMainWindow::setFirstFrameSize(const QSize &outer)
{
    m_frame->setFirstOuterSize(outer);
}

void ZoMainWindow::setMinimumSizeOnScreen(const QSize &size)
{
    m_frame->setContentMinimumSize(size);
}

void ZoMainWindow::show(bool restoreGeometry)
{
    // Either way, the geometry question is settled before the first show. This window is made
    // visible before the frame, so the frame appears with its content.
    if (restoreGeometry)
        restoreFrameGeometryOnce();
    else
        skipFrameGeometryRestore();
    setVisible(true);
    m_frame->show();
}

void ZoMainWindow::enableUpdateUi(bool on)
{
    if (on)
        m_updateTimer->start();
    else
        m_updateTimer->stop();
}

void ZoMainWindow::updateUiNow()
{
    updateUiState();
}

bool ZoMainWindow::autoCheckUpdate() const
{
    return ZoPref::value(kAutoCheckKey, false).toBool();
}

void ZoMainWindow::setAutoCheckUpdate(bool on)
{
    ZoPref::setValue(kAutoCheckKey, on);
}

int ZoMainWindow::autoCheckUpdateInterval() const
{
    return ZoPref::value(kAutoCheckIntervalKey, 7).toInt();
}

void ZoMainWindow::setAutoCheckUpdateInterval(int days)
{
    ZoPref::setValue(kAutoCheckIntervalKey, days);
}

QAction *ZoMainWindow::frameworkAction(FrameworkAction action) const
{
    return m_actions[action];
}

// The base class handles no message.
bool ZoMainWindow::platformMessage(uint, quintptr, qintptr)
{
    return false;
}

void ZoMainWindow::retranslate()
{
    retranslateFrameworkActions();
}

// This runs every 200 ms while enableUpdateUi(true) holds, and once per updateUiNow call. An
// override that skips this body leaves the Check for Updates action as it was.
void ZoMainWindow::updateUiState()
{
    // There is no update server to ask.
    if (m_actions[CheckUpdate])
        m_actions[CheckUpdate]->setVisible(false);
}

void ZoMainWindow::skinChanged(ZoSkin *)
{
    m_frame->setWindowIcon(applicationIcon());
}

void ZoMainWindow::on_fileExit()
{
    // The program quits only if the frame actually closed. An ignored close event keeps it
    // running.
    if (m_frame->close())
        QCoreApplication::quit();
}

void ZoMainWindow::slotHelpTopics()
{
    ZoOpen::openOrTell(ZoPref::appDir() + QStringLiteral("/help/tips.html"), this);
}

void ZoMainWindow::slotAbout()
{
    // The About box shows the brand title on one line and the application version on the next.
    const QString brand = ZoProductInfo::productInfo(QStringLiteral("BRAND_TITLE"));
    ZoMessageBox::info(tr("%1\nVersion %2").arg(brand, QCoreApplication::applicationVersion()),
                       tr("About %1").arg(brand), this);
}

void ZoMainWindow::closeEvent(QCloseEvent *event)
{
    // This window never refuses to close. The frame geometry is saved first, with flags whose
    // meaning belongs to saveFrameGeometry.
    saveFrameGeometry(true, true, true, false);
    event->accept();
}

void ZoMainWindow::changeEvent(QEvent *event)
{
    // Retranslating before the base handler lets derived retranslate overrides run on every
    // language change.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QMainWindow::changeEvent(event);
}
