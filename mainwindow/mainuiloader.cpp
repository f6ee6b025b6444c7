/*
 * Builds the main form's own widget classes by class name and checks the loaded form against
 * MainFormNames::required. QUiLoader::load calls createWidget for each widget in the form.
 * verifyChildren then runs on the result and reports each required child that is absent or of
 * another class.
 */
#include "mainuiloader.h"

#include "mainformnames.h"
#include "zocommandbar.h"
#include "zolog.h"
#include "zomtaskitemview.h"
#include "zopptcombobox.h"
#include "zoprofilecombobox.h"
#include "zoprogressstatusbar.h"

#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>

MainUiLoader::MainUiLoader(QObject *parent)
    : QUiLoader(parent)
{
}

// Five class names are built here, ZomTaskItemView with false as its second argument. Any other
// name goes to the base loader unchanged.
QWidget *MainUiLoader::createWidget(const QString &className, QWidget *parent, const QString &name)
{
    QWidget *widget = nullptr;
    if (className == QLatin1String("ZoPPTComboBox"))
        widget = new ZoPPTComboBox(parent);
    else if (className == QLatin1String("ZomTaskItemView"))
        widget = new ZomTaskItemView(parent, false);
    else if (className == QLatin1String("ZoProfileComboBox"))
        widget = new ZoProfileComboBox(parent);
    else if (className == QLatin1String("ZoCommandBar"))
        widget = new ZoCommandBar(parent);
    else if (className == QLatin1String("ZoProgressStatusBar"))
        widget = new ZoProgressStatusBar(parent);
    else
        return QUiLoader::createWidget(className, parent, name);
    // The name from the form is set here so that findChild lookups by name reach these widgets.
    widget->setObjectName(name);
    return widget;
}

namespace {

template<typename T>
bool isA(QWidget *widget)
{
    return qobject_cast<T *>(widget) != nullptr;
}

bool hasClass(QWidget *widget, const QString &className)
{
    if (className == QLatin1String("ZoCommandBar"))
        return isA<ZoCommandBar>(widget);
    if (className == QLatin1String("ZoPPTComboBox"))
        return isA<ZoPPTComboBox>(widget);
    if (className == QLatin1String("ZoProfileComboBox"))
        return isA<ZoProfileComboBox>(widget);
    if (className == QLatin1String("ZoProgressStatusBar"))
        return isA<ZoProgressStatusBar>(widget);
    if (className == QLatin1String("QToolButton"))
        return isA<QToolButton>(widget);
    if (className == QLatin1String("QPushButton"))
        return isA<QPushButton>(widget);
    if (className == QLatin1String("QSplitter"))
        return isA<QSplitter>(widget);
    if (className == QLatin1String("QFrame"))
        return isA<QFrame>(widget);
    // Other class names are matched through QObject::inherits on the meta-object, so a subclass
    // also passes.
    return widget->inherits(className.toLatin1().constData());
}

} // namespace

QStringList MainUiLoader::verifyChildren(QWidget *root)
{
    QStringList problems;
    for (const MainFormNames::Child &child : MainFormNames::required()) {
        // A null root reports every required child as missing.
        QWidget *widget = root ? root->findChild<QWidget *>(child.name) : nullptr;
        if (!widget) {
            problems << QStringLiteral("\"%1\" is missing").arg(child.name);
        } else if (!hasClass(widget, child.className)) {
            // For example, a required child built as a plain QWidget yields a line naming QWidget
            // and the expected class.
            problems << QStringLiteral("\"%1\" was built as %2 instead of %3")
                            .arg(child.name, QLatin1String(widget->metaObject()->className()), child.className);
        }
    }
    for (const QString &problem : problems) {
        ZO_LOG_POS("MainUiLoader::verifyChildren");
        writeLog("%s", qPrintable(problem));
    }
    return problems;
}
