/*
 * Stores a task status as a three-element list and back, turns state and result into the task
 * list's status word, and holds the progress-bar images. The two images live in one function-local
 * static shared by all tasks. The getters load them from the current skin on first use, and
 * reloadProgressPixmaps refreshes them only if they were loaded before.
 */
#include "zomtaskstatus.h"

#include "zoskinitemmodel.h"

#include <QCoreApplication>
#include <QVariantList>

namespace {

struct ProgressPixmaps
{
    bool loaded = false;
    QPixmap fill;
    QPixmap background;
};

ProgressPixmaps &progressPixmaps()
{
    static ProgressPixmaps pixmaps;
    return pixmaps;
}

QString modelText(const char *text)
{
    return QCoreApplication::translate("ZomTaskItemModel", text);
}

} // namespace

QVariant ZomTaskStatus::toVariant() const
{
    // The order state, result, progress is what fromVariant reads back by index.
    return QVariantList{state, result, progress};
}

void ZomTaskStatus::fromVariant(const QVariant &value)
{
    if (value.type() != QVariant::List)
        return;
    const QVariantList list = value.toList();
    if (list.size() != 3)
        return;
    state = list.at(0).toInt();
    result = list.at(1).toInt();
    progress = list.at(2).toDouble();
}

bool ZomTaskStatus::isBusyState(int state)
{
    // Waiting and Info are not busy.
    return state == Zom::TaskWorking || state == Zom::TaskPaused || state == Zom::TaskPending;
}

bool ZomTaskStatus::isSuspendedState(int state)
{
    return state == Zom::TaskPaused || state == Zom::TaskPending;
}

QString ZomTaskStatus::text() const
{
    // For an idle task the last result picks the word. ResultNone falls through to "Idle" below,
    // and an unknown result gives empty text.
    if (state == Zom::TaskIdle) {
        switch (result) {
        case ResultAbort:
            return QStringLiteral("<font color=red>%1</font>").arg(modelText("Abort"));
        case ResultFailed:
            return QStringLiteral("<font color=red>%1</font>").arg(modelText("Failed"));
        case ResultInfoFailed:
            return QStringLiteral("Info failed");
        case ResultInfoDone:
            return QStringLiteral("Info done");
        case ResultDone:
            return modelText("Done");
        case ResultNone:
            break;
        default:
            return QString();
        }
    }
    // TaskDone, TaskFailed and TaskAbort reach the default and read "Unknown".
    switch (state) {
    case Zom::TaskInfo:
        return modelText("Info");
    case Zom::TaskIdle:
        return modelText("Idle");
    case Zom::TaskWorking:
        return modelText("Working");
    case Zom::TaskPaused:
        return modelText("Paused");
    case Zom::TaskWaiting:
        return modelText("Waiting");
    case Zom::TaskPending:
        return modelText("Pending");
    default:
        return modelText("Unknown");
    }
}

QIcon ZomTaskStatus::statusIcon() const
{
    return QIcon();
}

const QPixmap &ZomTaskStatus::progressPixmap()
{
    // loaded is set even when the files are missing, so missing images are not retried until
    // reloadProgressPixmaps.
    if (!progressPixmaps().loaded)
        loadProgressPixmaps();
    return progressPixmaps().fill;
}

const QPixmap &ZomTaskStatus::progressBackgroundPixmap()
{
    if (!progressPixmaps().loaded)
        loadProgressPixmaps();
    return progressPixmaps().background;
}

void ZomTaskStatus::loadProgressPixmaps()
{
    ProgressPixmaps &p = progressPixmaps();
    const QString folder = ZoSkinItemModel::currentAppSkinUrl();
    p.fill = QPixmap(folder + QStringLiteral("/status_progress.png"));
    p.background = QPixmap(folder + QStringLiteral("/status_progress_bg.png"));
    p.loaded = true;
}

void ZomTaskStatus::reloadProgressPixmaps()
{
    // An image pair never used is not loaded merely because the skin changed.
    if (progressPixmaps().loaded)
        loadProgressPixmaps();
}
