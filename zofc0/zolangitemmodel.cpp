/*
 * Lists the interface languages as rows whose text is the native name and whose Qt::UserRole data
 * is the code. The first model constructed becomes the shared instance; instance() creates one
 * owned by the application when none exists. The stored choice lives under one ZoPref key, and
 * setCurrentLang reinstalls the application's translators.
 */
#include "zolangitemmodel.h"
#include "zoapplication.h"
#include "zolang.h"
#include "zopref.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

ZoLangItemModel *g_instance = nullptr;

const QString kLangKey = QStringLiteral("zofc_language");
const QString kPrefix = QStringLiteral("vorpane_");

bool hasTranslation(const QString &code)
{
    // A regional code also counts when only its language has a file: "de_AT" finds
    // vorpane_de_AT.qm or vorpane_de.qm.
    const QString base = ZoLangItemModel::translationDir() + QLatin1Char('/') + kPrefix;
    return QFileInfo::exists(base + code + QStringLiteral(".qm"))
        || QFileInfo::exists(base + code.left(2) + QStringLiteral(".qm"));
}

} // namespace

ZoLangItemModel::ZoLangItemModel(QObject *parent)
    : QStandardItemModel(parent)
{
    if (!g_instance)
        g_instance = this;
    reload();
}

ZoLangItemModel::~ZoLangItemModel()
{
    if (g_instance == this)
        g_instance = nullptr;
}

ZoLangItemModel *ZoLangItemModel::instance()
{
    if (!g_instance)
        new ZoLangItemModel(QCoreApplication::instance());
    return g_instance;
}

QString ZoLangItemModel::translationDir()
{
    return ZoPref::appDir() + QStringLiteral("/lang");
}

QString ZoLangItemModel::currentLangName()
{
    const QString stored = ZoPref::value(kLangKey, QString()).toString();
    if (!stored.isEmpty())
        return stored;
    const QString system = QLocale::system().name();
    return hasTranslation(system) ? system : QStringLiteral("en");
}

void ZoLangItemModel::reload()
{
    clear();
    // English comes first and has no file; a vorpane_en.qm found later is not listed twice.
    QStringList codes{QStringLiteral("en")};
    const QStringList files = QDir(translationDir()).entryList({kPrefix + QStringLiteral("*.qm")}, QDir::Files,
                                                               QDir::Name);
    for (const QString &file : files) {
        // Strips the prefix and the three letters of ".qm": vorpane_de.qm gives de.
        const QString code = file.mid(kPrefix.size()).chopped(3);
        if (!codes.contains(code))
            codes << code;
    }
    for (const QString &code : codes) {
        auto *item = new QStandardItem(ZoLang(code).nativeName());
        item->setData(code, Qt::UserRole);
        item->setEditable(false);
        appendRow(item);
    }
}

void ZoLangItemModel::setCurrentLang(const QString &code)
{
    ZoPref::setValue(kLangKey, code);
    if (ZoApplication *app = ZoApplication::instance())
        app->installTranslators();
}
