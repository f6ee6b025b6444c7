/*
 * Helpers for the main window GUI tests. They reset preferences, build and tear down a MainWindow,
 * and reach its actions, views and task rows by object name. They also answer dialogs and file
 * choosers through scripted handlers, wait for imports, save screenshots and write dummy deck
 * files. The task helpers go through the ZomTaskItemModel found in the window, so they assume a
 * window built by makeWindow. Several helpers use QtTest macros, so a failure ends only the
 * helper, not the calling test.
 */
#include "mainwindowtestkit.h"

#include "zodialog.h"
#include "zofiledialogs.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zopref.h"
#include "zoproductinfo.h"
#include "zotestenv.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMetaObject>
#include <QPixmap>
#include <QtTest>
#include <QSettings>

namespace MainWindowTestKit {

void resetPrefs(bool gpu)
{
    // Clears the INI file and syncs it to disk at once, so a new window reads no earlier
    // preferences.
    QSettings store(ZoPref::filePath(), QSettings::IniFormat);
    store.clear();
    store.sync();
    // Overrides the product setting that decides whether GPU detection runs at all.
    ZoProductInfo::setOverride(QStringLiteral("need_support_cuda"), gpu ? QStringLiteral("true") : QStringLiteral("false"));
}

std::unique_ptr<MainWindow> makeWindow()
{
    return std::make_unique<MainWindow>();
}

QAction *action(MainWindow *w, const char *name)
{
    return w->findChild<QAction *>(QLatin1String(name));
}

ZomTaskItemModel *taskModel(MainWindow *w)
{
    return w->findChild<ZomTaskItemModel *>();
}

ZomTaskItem *taskAt(MainWindow *w, int row)
{
    ZomTaskItemModel *model = taskModel(w);
    // Row indexes are not range-checked, so callers must wait for the rows, for example with
    // waitImported.
    return model->getItem(model->index(row, 0));
}

int taskState(MainWindow *w, int row)
{
    return taskAt(w, row)->statusData(ZomTaskItem::StateRole).toInt();
}

void closeWindow(std::unique_ptr<MainWindow> &w)
{
    // Stops the visible view's tp before the window is destroyed.
    if (w)
        currentView(w.get())->stopTp();
    w.reset();
}

ZomTaskItemView *listView(MainWindow *w)
{
    return w->findChild<ZomTaskItemView *>(QStringLiteral("listItemView"));
}

ZomTaskItemView *iconView(MainWindow *w)
{
    return w->findChild<ZomTaskItemView *>(QStringLiteral("iconItemView"));
}

ZomTaskItemView *currentView(MainWindow *w)
{
    ZomTaskItemView *list = listView(w);
    // Exactly one of the two views is shown, and the icon view is used when the list view is
    // hidden.
    return list->isHidden() ? iconView(w) : list;
}

QWidget *child(MainWindow *w, const char *name)
{
    return w->findChild<QWidget *>(QLatin1String(name));
}

void invoke(MainWindow *w, const char *slot)
{
    QMetaObject::invokeMethod(w, slot, Qt::DirectConnection);
}

void clickButton(MainWindow *w, const char *name)
{
    // Refreshes the window first, so the enabled state checked below is up to date.
    w->updateUiNow();
    auto *b = w->findChild<QAbstractButton *>(QLatin1String(name));
    QVERIFY2(b && b->isEnabled(), name);
    // Clicks 4 pixels from the left edge at mid-height, so the click lands inside the button even
    // when it is narrow.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
}

void answerDialogsWithOk(QStringList *seen)
{
    // Every dialog is answered Ok and accepted, and its kind and text are recorded in seen, which
    // the caller must keep alive.
    ZoDialog::setAnswerer([seen](const ZoDialogRequest &request) {
        *seen << request.kind + QStringLiteral(": ") + request.text;
        ZoDialogAnswer answer;
        answer.button = QMessageBox::Ok;
        answer.accepted = true;
        return answer;
    });
}

void addThroughChooser(MainWindow *w, const QStringList &paths)
{
    // Only openFiles requests receive the paths, and any other file dialog gets an empty answer.
    ZoFileDialogs::setScript([paths](const ZoFileDialogRequest &request) {
        ZoFileDialogAnswer answer;
        if (request.kind == QLatin1String("openFiles"))
            answer.paths = paths;
        return answer;
    });
    clickButton(w, "addBtn");
}

void waitImported(MainWindow *w, int count)
{
    // Waits for all rows first, then for each row's slide export, using the longer render timeout.
    QTRY_COMPARE_WITH_TIMEOUT(taskModel(w)->rowCount(), count, kZoWaitMs);
    for (int row = 0; row < count; ++row)
        QTRY_VERIFY_WITH_TIMEOUT(taskAt(w, row)->isSlidesExported(), kZoRenderWaitMs);
}

QStringList texts(QWidget *widget)
{
    QStringList all;
    for (QLabel *label : widget->findChildren<QLabel *>())
        all << label->text();
    for (QAbstractButton *button : widget->findChildren<QAbstractButton *>())
        all << button->text();
    return all;
}

QString saveShot(QWidget *widget, const QString &name)
{
    // The artifact directory comes from VORPANE_TEST_ARTIFACTS, or from test-artifacts in the
    // build directory, with gui appended in both cases.
    QString dir = qEnvironmentVariable("VORPANE_TEST_ARTIFACTS");
    if (dir.isEmpty())
        dir = ZoTestEnv::buildDir() + QStringLiteral("/test-artifacts");
    dir += QStringLiteral("/gui");
    QDir().mkpath(dir);
    QWidget *target = widget->window();
    const QPixmap picture = target->grab();
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    // The test fails on an empty grab, a grab smaller than the window or a failed save, but the
    // path is returned anyway.
    if (picture.isNull() || picture.size() != target->size() || !picture.save(path))
        QTest::qFail(qPrintable(QStringLiteral("no picture of %1").arg(name)), __FILE__, __LINE__);
    return path;
}

QStringList writeDeckFiles(const QString &folder, const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names) {
        QFile deck(folder + QLatin1Char('/') + name + QStringLiteral(".pptx"));
        // Each deck holds the 4 bytes "deck". On the first failure an empty list is returned, and
        // files already written stay on disk.
        if (!deck.open(QIODevice::WriteOnly) || deck.write("deck") != 4)
            return QStringList();
        paths << deck.fileName();
    }
    return paths;
}

} // namespace MainWindowTestKit
