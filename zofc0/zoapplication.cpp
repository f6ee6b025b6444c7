#include "zoapplication.h"
#include "zolangitemmodel.h"
#include "zolockfile.h"
#include "zolog.h"
#include "zomainwindow.h"
#include "zomessagebox.h"
#include "zopower.h"
#include "zopref.h"
#include "zoprivatefolder.h"
#include "zoskinitemmodel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTranslator>
#include <QUrl>

#include <algorithm>
#include <iterator>
#include <cstdio>

static void initZofcResources()
{
    Q_INIT_RESOURCE(zofc0);
}

namespace {

// A second start waits this long for the running instance to listen.
constexpr int kHandOverTimeoutMs = 3000;
// And then this long for it to acknowledge the hand-over: a window that
// does not answer in this time is frozen or hung.
constexpr int kAnswerTimeoutMs = 5000;
constexpr int kRetryDelayMs = 50;
// Lines come from our own program; anything longer is not one of ours.
constexpr int kMaxPendingBytes = 1 << 20;

const QString kBringToFront = QStringLiteral("msg\t34002\t12345\t54321");

// A hand-over: the first line announces it, the instance keeps the lines
// that follow, answers "ask" with "ok" and acts on them only at "take",
// which the later start sends once it has the answer. A start that gave up
// waiting never sends "take", so a window that was frozen meanwhile does
// not receive what that start said it did not hand over.
const QByteArray kHandOverLine = "hand-over";
const QByteArray kAskLine = "ask";
const QByteArray kAnswerLine = "ok";
const QByteArray kTakeLine = "take";

// The first ten lines, then "and N more" (as every list of names in a message).
QString listedNames(const QStringList &names)
{
    const int shown = 10;
    QStringList listed;
    for (const QString &name : names.mid(0, shown))
        listed << QDir::toNativeSeparators(name);
    if (names.size() > shown)
        listed << QCoreApplication::translate("ZoTexts", "and %n more", nullptr, int(names.size() - shown));
    return listed.join(QLatin1Char('\n'));
}

} // namespace

ZoApplication::ZoApplication(const QString &id, int &argc, char **argv)
    : QApplication(argc, argv), m_id(id)
{
    initZofcResources();
    setApplicationVersion(QStringLiteral(VORPANE_VERSION));
    // Like the window's own exit: a window that refuses to close stays.
    ZoPower::setExitAction([this] {
        if (!m_mainWindow || m_mainWindow->widgetFrame()->close())
            quit();
    });
}

ZoApplication::~ZoApplication()
{
    ZoPower::setExitAction({});
    delete m_server;
    m_server = nullptr;
}

ZoApplication *ZoApplication::instance()
{
    return qobject_cast<ZoApplication *>(QCoreApplication::instance());
}

void ZoApplication::setZofcVersion(int version)
{
    m_zofcVersion = version;
}

int ZoApplication::zofcVersion() const
{
    return m_zofcVersion;
}

void ZoApplication::installTranslators()
{
    for (QTranslator *translator : qAsConst(m_translators)) {
        removeTranslator(translator);
        delete translator;
    }
    m_translators.clear();

    const QString lang = ZoLangItemModel::currentLangName();
    const auto load = [this](const QString &file, const QString &dir) {
        auto *translator = new QTranslator(this);
        if (translator->load(file, dir)) {
            installTranslator(translator);
            m_translators << translator;
        } else {
            delete translator;
        }
    };
    load(QStringLiteral("qtbase_") + lang, QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    load(QStringLiteral("vorpane_") + lang, ZoLangItemModel::translationDir());
}

void ZoApplication::initCfg(void *, bool createMissing)
{
    if (createMissing)
        QDir().mkpath(QFileInfo(ZoPref::filePath()).path());
    setOrganizationName(ZoPref::company_title());
    setApplicationName(ZoPref::product_name());

    m_skinModel = ZoSkinItemModel::instance();
    m_langModel = ZoLangItemModel::instance();
    const QString skin = ZoPref::value(QStringLiteral("zofc_skin"), QStringLiteral("default")).toString();
    if (!m_skinModel->setCurrentSkin(skin))
        m_skinModel->setCurrentSkin(QStringLiteral("default"));

    // The program quits explicitly: a message box closed while the window
    // waits hidden in the tray must not end it.
    setQuitOnLastWindowClosed(false);
}

bool ZoApplication::processCmdLine(int argc, char **argv)
{
    const QString product = ZoPref::product_name();
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--help") {
            const QString help = tr("Usage: %1 [presentation...]\n"
                                    "Turns presentations into videos.\n\n"
                                    "  --help     show this help and exit\n"
                                    "  --version  show the version and exit\n")
                                     .arg(product);
            std::fputs(help.toLocal8Bit().constData(), stdout);
            std::fflush(stdout);
            return true;
        }
        if (arg == "--version") {
            std::printf("%s %s\n", qPrintable(product), qPrintable(applicationVersion()));
            std::fflush(stdout);
            return true;
        }
    }

    const QString dir = ZoPref::appDir();
    const QString form = dir + QStringLiteral("/ui/x_vorpane.ui");
    QStringList missing;
    if (!QFileInfo(form).isFile())
        missing << form;
    for (const QString &folder : {dir + QStringLiteral("/profiles"), dir + QStringLiteral("/skins")}) {
        if (!QFileInfo(folder).isDir())
            missing << folder;
    }
    if (missing.isEmpty())
        return false;
    ZoMessageBox::alert(tr("The installation is incomplete: %1 is missing.").arg(missing.first()), product,
                        nullptr);
    return true;
}

QString ZoApplication::runtimeDir()
{
    return ZoPrivateFolder::runtimeFolder();
}

bool ZoApplication::isRunning(const QString &id)
{
    if (m_server && id == m_id)
        return false;
    m_id = id;
    QString why;
    const QString dir = ZoPrivateFolder::runtimeFolder(&why);
    if (dir.isEmpty()) {
        // Nowhere safe for the lock: nobody can be asked; this start runs.
        ZO_LOG_POS("ZoApplication::isRunning");
        writeLog("single instance: %s", qPrintable(why));
        return false;
    }
    // A full path: a bare name would put the socket in the shared /tmp.
    m_socketPath = dir + QLatin1Char('/') + id + QStringLiteral(".socket");
    const QString lockPath = dir + QLatin1Char('/') + id + QStringLiteral(".lock");
    m_lock.reset(new QLockFile(lockPath));
    // Only a dead owner makes a lock stale, never its age; a lock file
    // without an owner (a power loss) is taken over after a grace time.
    QString takenOver;
    bool locked = ZoLockFile::tryLock(m_lock.get(), lockPath, 0, &takenOver);
    // A lock file without an owner yet is a start making it right now or
    // one that stopped there; neither listens, so only the grace time tells
    // them apart: a living holder writes its owner meanwhile.
    QElapsedTimer waited;
    waited.start();
    qint64 left = 0;
    bool told = false;
    while (!locked && m_lock->error() == QLockFile::LockFailedError && waited.elapsed() < 2 * ZoLockFile::GraceMs
           // A little past the grace time, so that the last try finds it over.
           && (left = ZoLockFile::graceLeftMs(lockPath, ZoLockFile::GraceMs + kRetryDelayMs)) > 0) {
        if (!told) {
            told = true;
            ZO_LOG_POS("ZoApplication::isRunning");
            writeLog("single instance: the lock file %s has no owner yet; waiting %lld ms for one",
                     qPrintable(lockPath), left);
        }
        QThread::msleep(ulong(qMin<qint64>(left, kRetryDelayMs)));
        locked = ZoLockFile::tryLock(m_lock.get(), lockPath, 0, &takenOver);
    }
    if (locked) {
        if (!takenOver.isEmpty()) {
            ZO_LOG_POS("ZoApplication::isRunning");
            writeLog("single instance: %s", qPrintable(takenOver));
        }
        QLocalServer::removeServer(m_socketPath);
        delete m_server;
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &ZoApplication::slotNewConnection);
        if (!m_server->listen(m_socketPath)) {
            ZO_LOG_POS("ZoApplication::isRunning");
            writeLog("single instance: cannot listen on %s: %s", qPrintable(m_socketPath),
                     qPrintable(m_server->errorString()));
        }
        return false;
    }
    const QLockFile::LockError error = m_lock->error();
    m_lock.reset();
    if (error != QLockFile::LockFailedError) {
        // Without a usable lock nobody can be asked; this start runs.
        ZO_LOG_POS("ZoApplication::isRunning");
        writeLog("single instance: cannot use the lock in %s", qPrintable(dir));
        return false;
    }

    QString argsLine = QStringLiteral("args");
    const QStringList args = absoluteArguments();
    for (const QString &arg : args)
        argsLine += QLatin1Char('\t') + QString::fromLatin1(QUrl::toPercentEncoding(arg));
    m_handOverFailed = !handOver({argsLine, kBringToFront});
    if (m_handOverFailed) {
        QStringList presentations;
        std::copy_if(args.cbegin(), args.cend(), std::back_inserter(presentations),
                     [](const QString &arg) { return !arg.startsWith(QLatin1Char('-')); });
        ZO_LOG_POS("ZoApplication::isRunning");
        writeLog("single instance: the running instance did not answer; not handed over: %s",
                 qPrintable(presentations.join(QStringLiteral(", "))));
        const QString product = ZoPref::product_name();
        const QString text = presentations.isEmpty()
            ? tr("%1 is already running but does not answer. Close it and start %1 again.").arg(product)
            : tr("%1 is already running but does not answer, so it did not receive these presentations:\n%2\n\n"
                 "Close it and start %1 again.")
                  .arg(product, listedNames(presentations));
        // Also for the terminal the start came from, as the exit code tells it failed.
        std::fprintf(stderr, "%s: %s\n", qPrintable(product), text.toLocal8Bit().constData());
        std::fflush(stderr);
        ZoMessageBox::alert(text, product, nullptr);
    }
    return true;
}

bool ZoApplication::handOverFailed() const
{
    return m_handOverFailed;
}

bool ZoApplication::sendMessage(const QString &message, int timeoutMs)
{
    return sendLines({message}, timeoutMs);
}

QStringList ZoApplication::absoluteArguments() const
{
    const QDir here = QDir::current();
    QStringList result;
    for (const QString &arg : arguments().mid(1))
        result << (arg.startsWith(QLatin1Char('-')) ? arg : QDir::cleanPath(here.absoluteFilePath(arg)));
    return result;
}

bool ZoApplication::connectToInstance(QLocalSocket *socket, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The instance holding the lock may not be listening yet.
    for (;;) {
        socket->connectToServer(m_socketPath);
        if (socket->waitForConnected(int(qMax<qint64>(1, timeoutMs - timer.elapsed()))))
            return true;
        socket->abort();
        if (timer.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(kRetryDelayMs);
    }
}

namespace {

// Writes all of data within the time left; false when it could not.
bool writeAll(QLocalSocket *socket, const QByteArray &data, const QElapsedTimer &timer, int timeoutMs)
{
    socket->write(data);
    while (socket->bytesToWrite() > 0 && timer.elapsed() < timeoutMs
           && socket->state() == QLocalSocket::ConnectedState)
        socket->waitForBytesWritten(int(qMax<qint64>(1, timeoutMs - timer.elapsed())));
    return socket->bytesToWrite() == 0;
}

void closeSocket(QLocalSocket *socket, int timeoutMs)
{
    socket->disconnectFromServer();
    if (socket->state() != QLocalSocket::UnconnectedState)
        socket->waitForDisconnected(timeoutMs);
}

} // namespace

bool ZoApplication::sendLines(const QStringList &lines, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QLocalSocket socket;
    if (!connectToInstance(&socket, timeoutMs))
        return false;
    QByteArray data;
    for (const QString &line : lines)
        data += line.toUtf8() + '\n';
    const bool written = writeAll(&socket, data, timer, timeoutMs);
    closeSocket(&socket, int(qMax<qint64>(1, timeoutMs - timer.elapsed())));
    return written;
}

bool ZoApplication::handOver(const QStringList &lines)
{
    QLocalSocket socket;
    if (!connectToInstance(&socket, kHandOverTimeoutMs))
        return false;
    QElapsedTimer timer;
    timer.start();
    QByteArray data = kHandOverLine + '\n';
    for (const QString &line : lines)
        data += line.toUtf8() + '\n';
    data += kAskLine + '\n';
    bool answered = false;
    if (writeAll(&socket, data, timer, kAnswerTimeoutMs)) {
        QByteArray answer;
        while (!answered && timer.elapsed() < kAnswerTimeoutMs && socket.state() == QLocalSocket::ConnectedState) {
            socket.waitForReadyRead(int(qMax<qint64>(1, kAnswerTimeoutMs - timer.elapsed())));
            answer += socket.read(64);
            answered = answer.split('\n').contains(kAnswerLine);
        }
    }
    // Without the word to take them, the instance drops the lines it kept.
    const bool taken = answered && writeAll(&socket, kTakeLine + '\n', timer, kAnswerTimeoutMs + kHandOverTimeoutMs);
    if (taken)
        closeSocket(&socket, kHandOverTimeoutMs);
    else
        socket.abort();
    return taken;
}

void ZoApplication::slotNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readLines(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            readLines(socket);
            const Connection left = m_pending.take(socket);
            if (left.handOver && !left.kept.isEmpty()) {
                // The later start gave up waiting and told its user so.
                ZO_LOG_POS("ZoApplication::slotNewConnection");
                writeLog("single instance: a later start gave up before its hand-over was taken; dropped: %s",
                         qPrintable(left.kept.join(QStringLiteral(" | "))));
            }
            socket->deleteLater();
        });
        readLines(socket);
    }
}

void ZoApplication::readLines(QLocalSocket *socket)
{
    if (!m_pending.contains(socket) && socket->state() != QLocalSocket::ConnectedState && !socket->bytesAvailable())
        return;
    Connection &connection = m_pending[socket];
    connection.buffer += socket->readAll();
    if (connection.buffer.size() > kMaxPendingBytes) {
        m_pending.remove(socket);
        socket->abort();
        return;
    }
    QList<QByteArray> lines;
    int end;
    while ((end = connection.buffer.indexOf('\n')) >= 0) {
        lines << connection.buffer.left(end);
        connection.buffer.remove(0, end + 1);
    }
    for (const QByteArray &line : qAsConst(lines)) {
        // The connection may be gone meanwhile (a line's handler ran an event loop).
        auto it = m_pending.find(socket);
        if (it == m_pending.end())
            return;
        Connection &c = it.value();
        if (c.fresh && line == kHandOverLine) {
            c.fresh = false;
            c.handOver = true;
            continue;
        }
        c.fresh = false;
        if (!c.handOver) {
            handleLine(QString::fromUtf8(line));
        } else if (line == kAskLine) {
            socket->write(kAnswerLine + '\n');
            socket->flush();
        } else if (line == kTakeLine) {
            const QStringList kept = c.kept;
            c.kept.clear();
            for (const QString &k : kept)
                handleLine(k);
        } else {
            c.kept << QString::fromUtf8(line);
        }
    }
}

void ZoApplication::handleLine(const QString &line)
{
    emit messageReceived(line);
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (fields.first() == QLatin1String("args")) {
        QStringList args;
        for (const QString &field : fields.mid(1))
            args << QUrl::fromPercentEncoding(field.toLatin1());
        emit argumentsReceived(args);
        return;
    }
    if (fields.size() != 4 || fields.first() != QLatin1String("msg"))
        return;
    bool okMessage = false, okW = false, okL = false;
    const uint message = fields.at(1).toUInt(&okMessage);
    const quintptr wParam = quintptr(fields.at(2).toULongLong(&okW));
    const qintptr lParam = qintptr(fields.at(3).toLongLong(&okL));
    if (!okMessage || !okW || !okL)
        return;
    if (m_mainWindow)
        m_mainWindow->platformMessage(message, wParam, lParam);
    else if (m_activateOnMessage)
        activateWindow();
}

void ZoApplication::setActivationWindow(QWidget *window, bool activateOnMessage)
{
    m_activationWindow = window;
    m_activateOnMessage = activateOnMessage;
}

QWidget *ZoApplication::activationWindow() const
{
    return m_activationWindow;
}

void ZoApplication::activateWindow()
{
    QWidget *window = m_activationWindow;
    if (!window)
        return;
    if (window->isHidden())
        window->show();
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

void ZoApplication::setMainWindow(ZoMainWindow *window)
{
    m_mainWindow = window;
}

ZoMainWindow *ZoApplication::mainWindow() const
{
    return m_mainWindow;
}

ZoSkin *ZoApplication::currentSkin() const
{
    return m_skinModel ? m_skinModel->currentSkin() : nullptr;
}

ZoSkinItemModel *ZoApplication::skinModel() const
{
    return m_skinModel;
}

ZoLangItemModel *ZoApplication::langModel() const
{
    return m_langModel;
}
