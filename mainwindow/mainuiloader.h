#pragma once

#include <QStringList>
#include <QUiLoader>

// Loads the central form of the main window and builds the program's own
// widget classes that the form names.
class MainUiLoader : public QUiLoader
{
    Q_OBJECT
public:
    explicit MainUiLoader(QObject *parent = nullptr);

    QWidget *createWidget(const QString &className, QWidget *parent = nullptr,
                          const QString &name = QString()) override;

    // One line per problem of the form file, read without building widgets;
    // empty when the main window can be built from it.
    static QStringList checkForm(const QString &path);
    // One line per required child of the loaded form that is missing or was
    // built as another class.
    static QStringList verifyChildren(QWidget *root);
};
