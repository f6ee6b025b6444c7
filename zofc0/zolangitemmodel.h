#pragma once

#include <QStandardItemModel>

// The interface languages: English, which the program is written in, and
// every translation in the program's "lang" folder.
class ZoLangItemModel : public QStandardItemModel
{
    Q_OBJECT
public:
    explicit ZoLangItemModel(QObject *parent = nullptr);
    ~ZoLangItemModel() override;

    static ZoLangItemModel *instance();
    // The stored choice; without one the system language when a translation
    // for it exists, else "en".
    static QString currentLangName();
    static QString translationDir();

    // Stores the choice and installs its translators; the widgets then
    // receive LanguageChange.
    void setCurrentLang(const QString &code);

private:
    void reload();
};
