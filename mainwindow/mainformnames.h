#pragma once

#include <QString>
#include <QVector>

// The children of the central form that the main window looks up.
namespace MainFormNames {

struct Child
{
    QString name;
    QString className;
};

// The window cannot work without these.
const QVector<Child> &required();
// Names of widgets that the window creates itself, and "adFrame", whose
// presence would switch the getting-started web panel on.
const QStringList &reserved();

} // namespace MainFormNames
