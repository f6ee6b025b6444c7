/*
 * Gives tests run as root a second identity: a number that no user or group holds, used as both
 * uid and gid, and a temporary home owned by it with its own XDG and tmp folders. Process switches
 * the child to that identity before the program starts. The child's environment is built
 * separately by environment(), so each caller must set it on the Process, as canRun does. Only a
 * short list of our variables is passed on, with HOME, USER, XDG and TMPDIR pointing into that
 * home.
 */
#include "zootheruser.h"
#include "zotestwait.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// Starts at 54321 and steps past any number that names an existing user or group, since the same
// number serves as both uid and gid.
uid_t unusedUid()
{
    uid_t uid = 54321;
    while (::getpwuid(uid) || ::getgrgid(gid_t(uid)))
        ++uid;
    return uid;
}

} // namespace

ZoOtherUser::ZoOtherUser()
    : m_uid(unusedUid())
    , m_home(QStringLiteral("/tmp/vorpane-otheruser-XXXXXX"))
{
    for (const char *sub : {".config", ".local/share", ".cache", "tmp"})
        QDir().mkpath(m_home.path() + QLatin1Char('/') + QLatin1String(sub));
    // mkpath made .local along with .local/share, so .local is handed over on its own. The empty
    // string hands over the home folder itself. Failures from give are not checked.
    for (const QString &path : {QStringLiteral(".config"), QStringLiteral(".local"), QStringLiteral(".local/share"),
                                QStringLiteral(".cache"), QStringLiteral("tmp"), QString()})
        give(m_home.path() + QLatin1Char('/') + path);
}

QString ZoOtherUser::unavailable()
{
    if (::geteuid() != 0)
        return QStringLiteral("only root can run a process as a second user; run the tests as root to see it");
    return {};
}

bool ZoOtherUser::give(const QString &path) const
{
    return ::chown(QFile::encodeName(path).constData(), m_uid, gid_t(m_uid)) == 0;
}

QProcessEnvironment ZoOtherUser::environment(const QString &tmpDir) const
{
    const QProcessEnvironment ours = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment env;
    // Starts from an empty environment and copies only what passes the filters below, so a
    // variable such as XDG_RUNTIME_DIR never reaches the child.
    for (const QString &name : ours.keys()) {
        // The build's render cache is ours; the user keeps its own.
        if (name == QLatin1String("VORPANE_RENDER_CACHE"))
            continue;
        if (name.startsWith(QLatin1String("VORPANE_")) || name.startsWith(QLatin1String("QT_"))
            || name.startsWith(QLatin1String("QTEST_")) || name == QLatin1String("PATH")
            || name == QLatin1String("LANG"))
            env.insert(name, ours.value(name));
        // The sanitizer build's options go along (its suppressions too). The
        // reports folder is not the other user's to write: its reports go to
        // the output the test shows.
        if (name.endsWith(QLatin1String("SAN_OPTIONS"))) {
            // Drops each colon-separated option that begins with log_ and keeps the rest in order:
            // a:log_path=/x:b becomes a:b.
            QStringList options = ours.value(name).split(QLatin1Char(':'));
            options.erase(std::remove_if(options.begin(), options.end(),
                                         [](const QString &o) { return o.startsWith(QLatin1String("log_")); }),
                          options.end());
            env.insert(name, options.join(QLatin1Char(':')));
        }
    }
    const QString home = m_home.path();
    env.insert(QStringLiteral("HOME"), home);
    // No account has this uid, so the name is made from it: uid 54321 gives u54321.
    env.insert(QStringLiteral("USER"), QStringLiteral("u%1").arg(m_uid));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("TMPDIR"), tmpDir.isEmpty() ? home + QStringLiteral("/tmp") : tmpDir);
    return env;
}

bool ZoOtherUser::canRun(const QString &program) const
{
    // The probe itself runs as the other user, so it measures that user's access and not root's.
    Process probe(*this);
    probe.setProcessEnvironment(environment());
    // The program path reaches the script as $0 and is not spliced into it, so spaces or quotes in
    // the path need no escaping.
    probe.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("test -x \"$0\" && test -r \"$0\""), program});
    return probe.waitForFinished(kZoWaitMs) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

ZoOtherUser::Process::Process(const ZoOtherUser &user)
    : m_uid(user.uid())
{
}

void ZoOtherUser::Process::setupChildProcess()
{
    const gid_t gid = gid_t(m_uid);
    // Qt runs this in the child after fork and before exec. Groups and gid must be changed while
    // still root, because once the uid changes they can no longer be set. Any failure exits with
    // 126, so the program never starts with root's ids.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(m_uid, m_uid, m_uid) != 0)
        ::_exit(126);
}
