/*
 * One language code with its native name from QLocale; localeName cuts the current one, "de_AT" to
 * "de".
 */
#include "zolang.h"
#include "zolangitemmodel.h"

#include <QLocale>

ZoLang::ZoLang(const QString &code)
    : m_code(code)
{
}

QString ZoLang::code() const
{
    return m_code;
}

QString ZoLang::nativeName() const
{
    return QLocale(m_code).nativeLanguageName();
}

QString ZoLang::localeName()
{
    return ZoLangItemModel::currentLangName().left(2);
}
