#pragma once

#include <QString>

// One interface language, named by its code ("en", "en_US", "de").
class ZoLang
{
public:
    explicit ZoLang(const QString &code);

    QString code() const;
    // The language's own name ("English", "Deutsch").
    QString nativeName() const;

    // The two-letter code of the current interface language.
    static QString localeName();

private:
    QString m_code;
};
