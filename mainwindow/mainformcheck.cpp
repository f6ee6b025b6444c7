/*
 * Checks a Qt Designer form file for the main window and returns readable problem messages; an
 * empty list means the form passes. required lists each child name the window looks up together
 * with its expected class, and reserved lists names the form must not use; both lists are built
 * once on first call. checkForm reads the XML in one pass with a stack of open elements, recording
 * each widget's class, the splitter's children, layouts under frames and the declared custom
 * classes. It then compares what it collected against the two lists and the loader's known widget
 * classes.
 */
#include "mainformnames.h"
#include "mainuiloader.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

namespace MainFormNames {

const QVector<Child> &required()
{
    // Built once by the lambda on first call; the order here is the order in which missing
    // children are reported.
    static const QVector<Child> children = [] {
        QVector<Child> list{{QStringLiteral("toolBar"), QStringLiteral("ZoCommandBar")}};
        for (const char *name : {"addBtn", "removeBtn", "waterMarkBtn", "shootBtn", "quickConvertBtn", "startBtn",
                                 "pauseBtn", "stopBtn"})
            list.append({QLatin1String(name), QStringLiteral("QToolButton")});
        list.append({QStringLiteral("listButton"), QStringLiteral("QPushButton")});
        list.append({QStringLiteral("iconButton"), QStringLiteral("QPushButton")});
        list.append({QStringLiteral("splitter"), QStringLiteral("QSplitter")});
        list.append({QStringLiteral("taskListFrame"), QStringLiteral("QFrame")});
        list.append({QStringLiteral("rightFrame"), QStringLiteral("QFrame")});
        list.append({QStringLiteral("propFrame"), QStringLiteral("QFrame")});
        list.append({QStringLiteral("profileComboBox"), QStringLiteral("ZoProfileComboBox")});
        list.append({QStringLiteral("saveProfileButton"), QStringLiteral("QToolButton")});
        list.append({QStringLiteral("bottomFrame"), QStringLiteral("QFrame")});
        list.append({QStringLiteral("outputFrame"), QStringLiteral("QFrame")});
        list.append({QStringLiteral("comboBoxDestOutput"), QStringLiteral("ZoPPTComboBox")});
        for (const char *name : {"browseButton", "openButton", "logButton"})
            list.append({QLatin1String(name), QStringLiteral("QPushButton")});
        list.append({QStringLiteral("statusFrame"), QStringLiteral("QFrame")});
        list.append({QStringLiteral("statusBar"), QStringLiteral("ZoProgressStatusBar")});
        return list;
    }();
    return children;
}

const QStringList &reserved()
{
    static const QStringList names{
        QStringLiteral("listItemView"),        QStringLiteral("iconItemView"),
        QStringLiteral("headerCheck"),         QStringLiteral("progressStatusBar"),
        QStringLiteral("progressLabel"),       QStringLiteral("progressBarStatus"),
        QStringLiteral("ProfilePropertyWidget"), QStringLiteral("vc_profile_groupview"),
        QStringLiteral("vc_profile_listview"), QStringLiteral("adFrame")};
    return names;
}

} // namespace MainFormNames

namespace {

// What the reader keeps of one open element.
struct Open
{
    QString tag;
    QString name;     // widgets and layouts
};

// The widget an element belongs to: the nearest enclosing <widget>.
QString enclosingWidget(const QVector<Open> &stack)
{
    // Walks from the innermost open element outward; returns an empty string when no <widget> is
    // open.
    for (int i = stack.size() - 1; i >= 0; --i) {
        if (stack.at(i).tag == QLatin1String("widget"))
            return stack.at(i).name;
    }
    return QString();
}

bool isDirectLayoutItemOf(const QVector<Open> &stack, const QString &owner)
{
    const int n = stack.size();
    // True only when the three innermost open elements are <widget owner>, <layout>, <item>. It is
    // called before the new widget is pushed, so a widget nested deeper inside that layout does
    // not count.
    return n >= 3 && stack.at(n - 1).tag == QLatin1String("item") && stack.at(n - 2).tag == QLatin1String("layout")
        && stack.at(n - 3).tag == QLatin1String("widget") && stack.at(n - 3).name == owner;
}

} // namespace

QStringList MainUiLoader::checkForm(const QString &path)
{
    QFile file(path);
    // An unreadable file yields a single problem and no further checks.
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("%1 cannot be read").arg(path)};

    // classOf maps each widget name to the class of its first occurrence, usedClasses gathers
    // every class seen, and declared holds the classes listed under <customwidget>.
    QHash<QString, QString> classOf;
    QSet<QString> usedClasses;
    QSet<QString> declared;
    QStringList problems;
    int splitterWidgets = 0;
    bool propFrameInRightLayout = false;
    QVector<Open> stack;
    // text collects the character data of the innermost element and is cleared at each start tag.
    QString text;

    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString tag = xml.name().toString();
            const QString name = xml.attributes().value(QStringLiteral("name")).toString();
            if (tag == QLatin1String("widget")) {
                const QString cls = xml.attributes().value(QStringLiteral("class")).toString();
                usedClasses.insert(cls);
                if (classOf.contains(name))
                    problems << QStringLiteral("\"%1\" is used twice").arg(name);
                else
                    classOf.insert(name, cls);
                if (MainFormNames::reserved().contains(name))
                    problems << QStringLiteral("\"%1\" is a reserved name").arg(name);
                // Counts only widgets whose immediate parent element is the splitter, so widgets
                // inside the splitter's children are not counted.
                if (!stack.isEmpty() && stack.last().tag == QLatin1String("widget")
                    && stack.last().name == QLatin1String("splitter"))
                    ++splitterWidgets;
                if (name == QLatin1String("propFrame") && isDirectLayoutItemOf(stack, QStringLiteral("rightFrame")))
                    propFrameInRightLayout = true;
            } else if (tag == QLatin1String("layout")) {
                // A layout directly under taskListFrame or propFrame is refused; initProfilePanel
                // installs its own layout on propFrame, and a widget holds only one layout.
                if (!stack.isEmpty() && stack.last().tag == QLatin1String("widget")
                    && (stack.last().name == QLatin1String("taskListFrame")
                        || stack.last().name == QLatin1String("propFrame")))
                    problems << QStringLiteral("\"%1\" must not have a layout").arg(stack.last().name);
            }
            stack.append({tag, name});
            text.clear();
        } else if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isEndElement()) {
            // At the end of <class> the stack still holds that element, so the entry one below it
            // is its parent; only a <class> inside <customwidget> records a declared class.
            if (xml.name() == QLatin1String("class") && stack.size() >= 2
                && stack.at(stack.size() - 2).tag == QLatin1String("customwidget"))
                declared.insert(text.trimmed());
            stack.removeLast();
        }
    }
    // A parse error is reported, and the checks below still run on whatever was read before it.
    if (xml.hasError())
        problems << QStringLiteral("%1 is not a readable form: %2").arg(path, xml.errorString());

    for (const MainFormNames::Child &child : MainFormNames::required()) {
        const auto found = classOf.constFind(child.name);
        if (found == classOf.constEnd())
            problems << QStringLiteral("\"%1\" (%2) is missing").arg(child.name, child.className);
        else if (found.value() != child.className)
            problems << QStringLiteral("\"%1\" is a %2, not a %3").arg(child.name, found.value(), child.className);
    }
    // Placement of propFrame and the size of the splitter are checked only when those widgets
    // exist, since their absence is already reported above.
    if (classOf.contains(QStringLiteral("propFrame")) && !propFrameInRightLayout)
        problems << QStringLiteral("\"propFrame\" is not a direct item of the layout of \"rightFrame\"");
    if (classOf.contains(QStringLiteral("splitter")) && splitterWidgets < 2)
        problems << QStringLiteral("\"splitter\" holds fewer than two widgets");

    // A class counts as custom when it is in ours or unknown to the loader, and each custom class
    // must be declared. For example, ZoCommandBar needs a declaration even if the loader knows it.
    // The classes are sorted because QSet order is unspecified, so the messages come out
    // alphabetically.
    const QStringList builtIn = MainUiLoader().availableWidgets();
    static const QStringList ours{QStringLiteral("ZoPPTComboBox"), QStringLiteral("ZomTaskItemView"),
                                  QStringLiteral("ZoProfileComboBox"), QStringLiteral("ZoCommandBar"),
                                  QStringLiteral("ZoProgressStatusBar")};
    QStringList used = usedClasses.values();
    used.sort();
    for (const QString &cls : used) {
        const bool custom = ours.contains(cls) || !builtIn.contains(cls);
        if (custom && !declared.contains(cls))
            problems << QStringLiteral("the class %1 is not declared under <customwidgets>").arg(cls);
    }
    return problems;
}
