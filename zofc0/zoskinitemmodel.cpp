/*
 * Lists skin folders as rows of a standard item model and switches the current skin. The first
 * model constructed becomes the application-wide instance, which instance() creates on demand
 * under the core application. Destroying that model clears the pointer. setCurrentSkin checks the
 * name, stores it in the preferences and replaces the ZoSkin object. It then applies the folder's
 * skin.css as the application style sheet and tells the main window before emitting skinChanged.
 */
#include "zoskinitemmodel.h"
#include "zoapplication.h"
#include "zomainwindow.h"
#include "zopref.h"
#include "zoskin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

ZoSkinItemModel *g_instance = nullptr;

const QString kSkinKey = QStringLiteral("zofc_skin");

// When skin.css cannot be opened the result is empty, which clears any earlier application style
// sheet. Backslashes are doubled before quotes are escaped, so the backslashes added for quotes
// are not doubled again: a\b"c becomes a\\b\"c.
QString styleSheetOf(const QString &folder)
{
    QFile file(folder + QStringLiteral("/skin.css"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // url() values are written quoted, so the folder goes in as a quoted
    // string's contents.
    QString escaped = QFileInfo(folder).absoluteFilePath();
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QString::fromUtf8(file.readAll()).replace(QStringLiteral("%SKINDIR%"), escaped);
}

} // namespace

ZoSkinItemModel::ZoSkinItemModel(QObject *parent)
    : QStandardItemModel(parent)
{
    qRegisterMetaType<ZoSkin *>();
    if (!g_instance)
        g_instance = this;
    reload();
}

ZoSkinItemModel::~ZoSkinItemModel()
{
    if (g_instance == this)
        g_instance = nullptr;
}

ZoSkinItemModel *ZoSkinItemModel::instance()
{
    if (!g_instance)
        new ZoSkinItemModel(QCoreApplication::instance());
    return g_instance;
}

QString ZoSkinItemModel::skinRootDir()
{
    return ZoPref::appDir() + QStringLiteral("/skins");
}

QString ZoSkinItemModel::currentAppSkinUrl()
{
    return ZoPref::skinDir() + QStringLiteral("/app_") + ZoPref::appCode();
}

void ZoSkinItemModel::reload()
{
    // Dropping earlier rows lets reload run again without duplicates.
    clear();
    const QDir root(skinRootDir());
    // Rows come sorted by name, and folders without a skin.ini get no row.
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!QFileInfo::exists(root.filePath(name) + QStringLiteral("/skin.ini")))
            continue;
        auto *item = new QStandardItem(name);
        item->setData(name, Qt::UserRole);
        item->setEditable(false);
        appendRow(item);
    }
}

ZoSkin *ZoSkinItemModel::currentSkin() const
{
    return m_current.get();
}

bool ZoSkinItemModel::setCurrentSkin(const QString &name)
{
    const QString folder = skinRootDir() + QLatin1Char('/') + name;
    // An empty name would resolve to the skin root itself, which is a directory, so it is refused
    // explicitly; refusing '/' keeps the name to one folder level.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || !QFileInfo(folder).isDir())
        return false;
    // Choosing the current skin again returns true without reapplying the sheet or signalling.
    if (m_current && m_current->name() == name)
        return true;

    ZoPref::setValue(kSkinKey, name);
    // The old skin lives in this local until the method returns, so it is destroyed only after
    // both notifications.
    std::unique_ptr<ZoSkin> previous = std::move(m_current);
    m_current.reset(new ZoSkin(name));
    // The new sheet re-polishes every widget before anyone hears of the
    // change, so property-driven widgets read the new values.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        app->setStyleSheet(styleSheetOf(folder));
    if (ZoApplication *zoApp = ZoApplication::instance()) {
        if (ZoMainWindow *window = zoApp->mainWindow())
            window->skinChanged(m_current.get());
    }
    emit skinChanged(m_current.get());
    return true;
}
