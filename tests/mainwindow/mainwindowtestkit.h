#pragma once

#include "mainwindow.h"
#include "zoapplication.h"
#include "zotestenv.h"

#include <QAction>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class ZomTaskItem;
class ZomTaskItemModel;
class ZomTaskItemView;

// Shared steps of the main window tests: a clean preference store, a window
// built like the program builds it, and the window's parts by name.
namespace MainWindowTestKit {

// Empties the preference store; GPU detection is off unless asked for.
void resetPrefs(bool gpu = false);
std::unique_ptr<MainWindow> makeWindow();

QAction *action(MainWindow *w, const char *name);
ZomTaskItemModel *taskModel(MainWindow *w);
ZomTaskItemView *listView(MainWindow *w);
ZomTaskItemView *iconView(MainWindow *w);
ZomTaskItemView *currentView(MainWindow *w);
QWidget *child(MainWindow *w, const char *name);
// The task in a row of the window's task list, and its state.
ZomTaskItem *taskAt(MainWindow *w, int row);
int taskState(MainWindow *w, int row);
// Stops what the window may still be converting, then closes it.
void closeWindow(std::unique_ptr<MainWindow> &w);

// Calls a protected slot of the window by name.
void invoke(MainWindow *w, const char *slot);

// Clicks an enabled button of the window as a user does, once the action
// state is up to date; a split button is clicked on its left part.
void clickButton(MainWindow *w, const char *name);
// Answers every dialog with OK from now on, writing each into *seen as
// "kind: text"; ZoDialog::setAnswerer({}) brings the real dialogs back.
void answerDialogsWithOk(QStringList *seen);
// Adds presentations through the Add button, the file chooser answering
// with them.
void addThroughChooser(MainWindow *w, const QStringList &paths);
// Waits for the list to hold that many tasks, each with its slides exported.
void waitImported(MainWindow *w, int count);
// Small files named <name>.pptx in folder, for a window whose engine is a
// fake: the tasks take their names. Their paths; empty if one cannot be made.
QStringList writeDeckFiles(const QString &folder, const QStringList &names);

// Saves a picture of the widget (a top-level window: its frame) for people
// to look at, under the build's test-artifacts/gui folder.
QString saveShot(QWidget *widget, const QString &name);

// The texts of every label and button under the widget, shown or not.
QStringList texts(QWidget *widget);

// main() of a window test: the isolated environment, then the program's own
// application object with its configuration and translations.
template <class Test>
int runWindowTest(int argc, char *argv[])
{
    ZoTestEnv env(ZoTestEnv::BuildAppDir);
    ZoApplication app(QString(), argc, argv);
    app.installTranslators();
    app.initCfg(nullptr, true);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    Test tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

} // namespace MainWindowTestKit
