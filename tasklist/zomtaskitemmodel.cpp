/*
 * Presents the task list as a flat item model. A hidden root item owns one child per task, and
 * each column is a key in m_columns that carries its index, alignment and header text. Indexes may
 * come from this model or from a proxy over it; getItem maps both back to a task and treats
 * anything else as the root. Added files become checked tasks wired to the model's slots, and
 * itemsAdded starts fetching their summaries. Rows move by drag and drop: the drop inserts the
 * carried tasks again, and the view's following removal detaches the old rows instead of deleting
 * them.
 */
#include "zomtaskitemmodel.h"

#include "pptsummarythread.h"
#include "zolog.h"
#include "zomtaskstatusdelegate.h"
#include "zoprofilemanager.h"
#include "zoskin.h"
#include "zoapplication.h"

#include <QApplication>
#include <QColor>
#include <QDataStream>
#include <QDebug>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>
#include <QThread>
#include <QWidget>

namespace {

// One icon for recorded tasks, shared by every model and replaced by loadSkinIcons.
QIcon &recordedTaskIcon()
{
    static QIcon icon;
    return icon;
}

bool isBusy(const ZomTaskItem *item)
{
    // Busy is judged from the task's state role; it decides which cells may be edited or checked.
    return ZomTaskStatus::isBusyState(item->statusData(ZomTaskItem::StateRole).toInt());
}

} // namespace

QString ZomColumnInfo::headerText() const
{
    static const QHash<QString, const char *> labels{
        {QStringLiteral("name"), QT_TRANSLATE_NOOP("ZomTaskItemModel", "Name")},
        {QStringLiteral("duration"), QT_TRANSLATE_NOOP("ZomTaskItemModel", "Duration")},
        {QStringLiteral("slider_count"), QT_TRANSLATE_NOOP("ZomTaskItemModel", "Slide Count")},
        {QStringLiteral("url"), QT_TRANSLATE_NOOP("ZomTaskItemModel", "URL")},
        {QStringLiteral("target"), QT_TRANSLATE_NOOP("ZomTaskItemModel", "Target Profile")},
        {QStringLiteral("status"), QT_TRANSLATE_NOOP("ZomTaskItemModel", "Status")},
        {QStringLiteral("outsize"), QT_TRANSLATE_NOOP("ZomTaskItemModel", "Output Size")}};
    // The check box column has no header text.
    if (key == QLatin1String("_checkbox"))
        return QString();
    const auto it = labels.constFind(key);
    if (it != labels.constEnd())
        return QCoreApplication::translate("ZomTaskItemModel", it.value());
    // Unknown keys are logged and shown as they are.
    qDebug() << "The key name won't be translated: " << key;
    return key;
}

ZomTaskItemModel::ZomTaskItemModel(QObject *parent)
    : QAbstractItemModel(parent),
      m_parentWidget(qobject_cast<QWidget *>(parent))
{
    // Registered so these types can travel through queued connections.
    qRegisterMetaType<ZomTaskItem *>();
    qRegisterMetaType<Zom::TaskFile>();
    qRegisterMetaType<QProcess::ExitStatus>();
    // The root has no url and no parent; it is the parent of every task row.
    m_rootItem = new ZomTaskItem(QString(), this, nullptr);
    // Every batch added without quiet starts a summary fetch.
    connect(this, &ZomTaskItemModel::itemsAdded, this, &ZomTaskItemModel::slotGetItemsSummary);
    m_balanceThread = new ZoBalanceThread();
    // The balance thread asks, through On_ReStartSummaryThread, for the summary threads to start
    // again.
    connect(m_balanceThread, &ZoBalanceThread::SummaryThreadRebegin, this, &ZomTaskItemModel::On_ReStartSummaryThread);
    m_balanceThread->start(QThread::InheritPriority);
}

ZomTaskItemModel::~ZomTaskItemModel()
{
    // Threads are stopped before the root and its tasks are deleted.
    stopThreads();
    delete m_rootItem;
    // m_moveItems holds tasks only during a drop, so it is normally empty.
    qDeleteAll(m_moveItems);
}

// ---- tree -----------------------------------------------------------------

ZomTaskItem *ZomTaskItemModel::getItem(const QModelIndex &index) const
{
    const QModelIndex source = sourceIndex(index);
    if (!source.isValid())
        return m_rootItem;
    auto *item = static_cast<ZomTaskItem *>(source.internalPointer());
    // Only a task of this list counts; anything else is the root.
    return item && m_rootItem->hasChild(item) ? item : m_rootItem;
}

QModelIndex ZomTaskItemModel::sourceIndex(const QModelIndex &index) const
{
    // An index of this model, or an invalid one, needs no mapping.
    if (!index.isValid() || index.model() == this)
        return index;
    // A proxy index is mapped only when that proxy reads from this model; an index from any other
    // model gives an invalid index, and so the root.
    if (m_proxyModel && index.model() == m_proxyModel && m_proxyModel->sourceModel() == this)
        return m_proxyModel->mapToSource(index);
    return QModelIndex();
}

QModelIndex ZomTaskItemModel::index(int row, int column, const QModelIndex &parent) const
{
    // Only column 0 of an item can be a parent.
    if (parent.isValid() && parent.column() != 0)
        return QModelIndex();
    if (column < 0 || column >= columnCount())
        return QModelIndex();
    // When child(row) yields null, the index is invalid.
    ZomTaskItem *child = getItem(parent)->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex ZomTaskItemModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    ZomTaskItem *parentItem = getItem(index)->parent();
    // Tasks hang directly under the root, so their parent index is invalid.
    if (!parentItem || parentItem == m_rootItem)
        return QModelIndex();
    return createIndex(parentItem->row(), 0, parentItem);
}

int ZomTaskItemModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.model() == this)
        return 0;    // tasks have no children
    return m_rootItem->childCount();
}

int ZomTaskItemModel::columnCount(const QModelIndex &) const
{
    // Only columns whose index is not -1 are counted.
    int n = 0;
    for (const ZomColumnInfo &info : m_columns)
        n += info.column != -1;
    return n;
}

QModelIndex ZomTaskItemModel::indexOfItem(ZomTaskItem *item, const QModelIndex &parent) const
{
    // Scans the rows one by one and compares the pointer, not the key.
    for (int r = 0; r < rowCount(parent); ++r) {
        const QModelIndex i = index(r, 0, parent);
        if (i.internalPointer() == item)
            return i;
    }
    return QModelIndex();
}

// ---- columns --------------------------------------------------------------

int ZomTaskItemModel::columnOfKey(const QString &key) const
{
    const auto it = m_columns.constFind(key);
    return it == m_columns.constEnd() ? -1 : it->column;
}

QString ZomTaskItemModel::keyOfColumn(int column) const
{
    for (auto it = m_columns.constBegin(); it != m_columns.constEnd(); ++it) {
        if (it->column == column)
            return it.key();
    }
    return QString();
}

void ZomTaskItemModel::addColumn(const ZomColumnInfo &info)
{
    m_columns.insert(info.key, info);
    // The new column gets the next index: adding name and then status gives 0 and 1.
    m_columns[info.key].column = m_columns.size() - 1;
    // The last column added is the one LastColumnRole reports, so the grid draws no vertical line
    // after it.
    m_lastColumnKey = info.key;
}

void ZomTaskItemModel::resetColumnLayouts()
{
    m_layouts = {ZomColumnLayout{tr("Simple"),
                                 {QStringLiteral("_checkbox"), QStringLiteral("name"), QStringLiteral("target"),
                                  QStringLiteral("pages"), QStringLiteral("duration"), QStringLiteral("outsize"),
                                  QStringLiteral("status")}}};
}

void ZomTaskItemModel::setHeaderCheckState(int state)
{
    m_headerCheckState = state;
    // Only section 0 is refreshed for the new check state.
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

void ZomTaskItemModel::setCurrentProfile(const QString &url, const QString &group)
{
    m_currentProfileUrl = url;
    m_currentProfileGroup = group;
}

int ZomTaskItemModel::checkedCount() const
{
    int n = 0;
    for (int r = 0; r < m_rootItem->childCount(); ++r)
        n += m_rootItem->child(r)->checkState() == Qt::Checked;
    return n;
}

// ---- cells ----------------------------------------------------------------

QVariant ZomTaskItemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    ZomTaskItem *item = getItem(index);
    const QString key = keyOfColumn(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        if (key == QLatin1String("_checkbox"))
            return QVariant();
        if (key == QLatin1String("target")) {
            // When a profile manager is set, the profile url becomes a display name, and the item
            // keeps that name.
            QString text = item->itemData()->profileData.url;
            if (m_profileManager) {
                text = m_profileManager->targetName(text);
                item->setTargetName(text);
            }
            return text;
        }
        if (key == QLatin1String("task_type"))
            return item->isRecordedTask() ? QVariant() : QVariant(QStringLiteral("-"));
        const QVariant v = item->data(index.column());
        if (key == QLatin1String("slider_count"))
            return v.toInt() == 0 ? QVariant(QStringLiteral("-")) : v;
        if (key == QLatin1String("duration") || key == QLatin1String("outsize")) {
            const QString text = v.toString();
            return text.isEmpty() ? QStringLiteral("-") : text;
        }
        return v;
    }
    case Qt::DecorationRole:
        if (key == QLatin1String("task_type") && item->isRecordedTask())
            return recordedTaskIcon();
        return QVariant();
    case Qt::TextAlignmentRole: {
        const auto it = m_columns.constFind(key);
        return it == m_columns.constEnd() ? QVariant() : QVariant(it->alignment);
    }
    case Qt::ForegroundRole:
        // Tasks that are not available are drawn in black at alpha 90 of 255.
        return item->isAvailable() ? QVariant() : QVariant(QColor(0, 0, 0, 90));
    case Qt::CheckStateRole:
        return key == QLatin1String("_checkbox") ? QVariant(item->checkState()) : QVariant();
    case Qt::AccessibleTextRole:
        return accessibleText(index);
    case ZomTaskItem::StatusRole:
        return item->statusData(ZomTaskItem::StatusRole);
    case LastColumnRole:
        // True only in the last column added; the grid delegate uses it to skip the vertical line
        // there.
        return m_lastColumnKey == key;
    default:
        return QVariant();
    }
}

// A screen reader hears what the cell shows (the status text of the
// status role is not what its delegate paints), and a check box is named
// by its task.
QString ZomTaskItemModel::accessibleText(const QModelIndex &index) const
{
    ZomTaskItem *item = getItem(index);
    const QString key = keyOfColumn(index.column());
    if (key == QLatin1String("_checkbox"))
        return item->data(QStringLiteral("name")).toString();
    if (key == QLatin1String("status")) {
        ZomTaskStatus status;
        // The status column is read as the same text the status delegate builds from the stored
        // status.
        status.fromVariant(item->statusData(ZomTaskItem::StatusRole));
        return ZomTaskStatusDelegate::cellText(status);
    }
    return data(index, Qt::DisplayRole).toString();
}

bool ZomTaskItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    ZomTaskItem *item = getItem(index);
    if (role == Qt::EditRole) {
        // Edits go to the task by column number; a refused edit emits nothing.
        const bool done = item->setData(index.column(), value);
        if (done)
            emit dataChanged(index, index);
        return done;
    }
    if (role != Qt::CheckStateRole)
        return false;
    item->setCheckState(value.toInt());
    // During run phase 2 or 3, checking a task that is not yet in the run list makes it wait, and
    // unchecking a waiting task returns it to idle. m_checkStateOnly turns this off, and a change
    // to the root alone skips it.
    if (!m_checkStateOnly && (m_runPhase == 2 || m_runPhase == 3) && item != m_rootItem) {
        const int state = item->statusData(ZomTaskItem::StateRole).toInt();
        if (value.toInt() == Qt::Checked && !m_runList.contains(item->key()))
            item->setStatusData(Zom::TaskWaiting, ZomTaskItem::StateRole);
        else if (value.toInt() != Qt::Checked && state == Zom::TaskWaiting)
            item->setStatusData(Zom::TaskIdle, ZomTaskItem::StateRole);
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags ZomTaskItemModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the space around the rows, which accepts drops.
    Qt::ItemFlags f = QAbstractItemModel::flags(index) | Qt::ItemIsDropEnabled;
    if (!index.isValid())
        return f;
    f |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // A busy task's name cannot be edited, and its check box cannot be toggled.
    const bool busy = isBusy(getItem(index));
    const QString key = keyOfColumn(index.column());
    if (key == QLatin1String("name")) {
        if (!busy)
            f |= Qt::ItemIsEditable;
    } else if (key == QLatin1String("_checkbox")) {
        // A click or Space checks or unchecks the task; partly checked is a
        // state only the program sets, never a step the user clicks through.
        if (!busy)
            f |= Qt::ItemIsUserCheckable;
    } else if (key == QLatin1String("Summary")) {
        // The Summary column is editable whatever the task's state.
        f |= Qt::ItemIsEditable;
    }
    return f;
}

QVariant ZomTaskItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    const QString key = keyOfColumn(section);
    switch (role) {
    case Qt::DisplayRole:
        // The type column, the check box column and sections without a key show no text.
        if (key.isEmpty() || key == QLatin1String("task_type") || key == QLatin1String("_checkbox"))
            return QVariant();
        return m_columns.value(key).headerText();
    case Qt::ToolTipRole:
        // A known column gets an empty tooltip, and an unknown section gets none.
        return key.isEmpty() ? QVariant() : QVariant(QString());
    case Qt::DecorationRole:
        // Header section 1 shows the recorded-task icon, whatever key that section holds.
        return section == 1 ? QVariant(recordedTaskIcon()) : QVariant();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    case Qt::UserRole:
        return m_columns.contains(key) ? QVariant(m_columns.value(key).userFlag) : QVariant();
    default:
        return QVariant();
    }
}

bool ZomTaskItemModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (role != Qt::EditRole || orientation != Qt::Horizontal)
        return false;
    // Header values are stored on the root item.
    const bool done = m_rootItem->setData(section, value);
    if (done)
        emit headerDataChanged(Qt::Horizontal, section, section);
    return done;
}

void ZomTaskItemModel::emitDataChanged(const QModelIndex &index)
{
    emit dataChanged(index, index);
}

void ZomTaskItemModel::emitChangedSelectItemStatus(ZomTaskItem *item)
{
    emit changedSelectItemStatus(item);
}

void ZomTaskItemModel::loadSkinIcons()
{
    ZoApplication *app = qobject_cast<ZoApplication *>(qApp);
    ZoSkin *skin = app ? app->currentSkin() : nullptr;
    if (!skin)
        return;
    const QFileInfo file = skin->fileInfo(QStringLiteral("media_rehease.png"));
    if (file.exists())
        recordedTaskIcon() = QIcon(file.absoluteFilePath());
}

// ---- rows -----------------------------------------------------------------

bool ZomTaskItemModel::insertRows(int position, int count, const QModelIndex &parent)
{
    // A position equal to the row count appends; a count below 1 is refused.
    if (position < 0 || position > rowCount(parent) || count < 1)
        return false;
    beginInsertRows(parent, position, position + count - 1);
    // m_moveItems is passed along: during a drop it holds the carried tasks, and otherwise it is
    // empty.
    const bool done = getItem(parent)->insertChildren(position, count, m_moveItems);
    endInsertRows();
    return done;
}

bool ZomTaskItemModel::removeRows(int position, int count, const QModelIndex &parent)
{
    ZomTaskItem *parentItem = getItem(parent);
    if (position < 0 || count < 1 || position + count > parentItem->childCount())
        return false;
    // In the normal mode, removed tasks are taken out of the import queue and the run entries,
    // then deleted with their rows.
    if (m_deleteOnRemove) {
        for (int r = position; r < position + count; ++r) {
            ZomTaskItem *item = parentItem->child(r);
            if (m_importThread) {
                m_importThread->dequeueItem(item->key());
            } else {
                ZO_LOG_POS("ZomTaskItemModel::removeRows");
                writeLog("%s", "");
            }
            m_runEntries.remove(item);
        }
        beginRemoveRows(parent, position, position + count - 1);
        const bool done = parentItem->removeChildren(position, count, true);
        endRemoveRows();
        // An emptied list resets the run status to 0.
        if (done && rowCount() == 0)
            m_runStatus = 0;
        return done;
    }
    // After a drop, the view removes the old rows; those tasks live on at their new rows, so they
    // are detached, not deleted.
    beginRemoveRows(parent, position, position + count - 1);
    const bool done = parentItem->removeChildren(position, count, false);
    endRemoveRows();
    // Counts the moved rows down. A drag of 2 rows adds 2 in dropMimeData, this removal of 2
    // brings the count to 0, and deletion on remove comes back.
    m_pendingMoveRemovals -= count;
    if (m_pendingMoveRemovals <= 0) {
        m_pendingMoveRemovals = 0;
        m_deleteOnRemove = true;
    }
    return done;
}

bool ZomTaskItemModel::insertColumns(int position, int count, const QModelIndex &parent)
{
    beginInsertColumns(parent, position, position + count - 1);
    const bool done = m_rootItem->insertColumns(position, count);
    endInsertColumns();
    return done;
}

bool ZomTaskItemModel::removeColumns(int position, int count, const QModelIndex &parent)
{
    beginRemoveColumns(parent, position, position + count - 1);
    const bool done = m_rootItem->removeColumns(position, count);
    endRemoveColumns();
    // When no column is left, every row is removed too.
    if (columnCount() == 0 && rowCount() > 0)
        removeRows(0, rowCount());
    return done;
}

// ---- drag and drop --------------------------------------------------------

Qt::DropActions ZomTaskItemModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions ZomTaskItemModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

QStringList ZomTaskItemModel::mimeTypes() const
{
    return {QLatin1String(dropMimeType())};
}

// Each dragged row is carried as its task's key and its row; a payload is
// only taken when every key names a task of this list.
QMimeData *ZomTaskItemModel::mimeData(const QModelIndexList &indexes) const
{
    auto *mime = new QMimeData;
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    QSet<int> rows;
    for (const QModelIndex &index : indexes) {
        // A selection gives one index per column, so each row is written only once.
        if (!index.isValid() || rows.contains(index.row()))
            continue;
        rows.insert(index.row());
        // Written as key and then row, and read back in that order by dropMimeData.
        stream << getItem(index)->key() << qint32(index.row());
    }
    mime->setData(QLatin1String(dropMimeType()), bytes);
    return mime;
}

bool ZomTaskItemModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                    const QModelIndex &parent)
{
    if (action != Qt::MoveAction)
        return QAbstractItemModel::dropMimeData(data, action, row, column, parent);
    if (!data || !data->hasFormat(QLatin1String(dropMimeType()))) {
        ZO_LOG_POS("ZomTaskItemModel::dropMimeData");
        writeLog("%s", "");
        return false;
    }
    QHash<QString, ZomTaskItem *> tasks;
    // Keys are looked up among the tasks now in the list.
    for (int r = 0; r < m_rootItem->childCount(); ++r)
        tasks.insert(m_rootItem->child(r)->key(), m_rootItem->child(r));
    QByteArray bytes = data->data(QLatin1String(dropMimeType()));
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    QList<ZomTaskItem *> carried;
    int firstRow = -1;
    while (!stream.atEnd()) {
        QString key;
        qint32 from = -1;
        stream >> key >> from;
        ZomTaskItem *item = tasks.value(key);
        // The whole drop is refused on a stream error, an unknown key or a task carried twice.
        if (stream.status() != QDataStream::Ok || !item || carried.contains(item)) {
            ZO_LOG_POS("ZomTaskItemModel::dropMimeData");
            writeLog("drop of unknown tasks refused");
            return false;
        }
        // The row of the first carried task decides on which side of a target task the drop lands.
        if (firstRow < 0)
            firstRow = from;
        carried.append(item);
    }
    if (carried.isEmpty())
        return false;
    int target = row;
    // Dropped onto a task, rows from above land after it and rows from below land before it: from
    // row 1 onto row 4 gives 5, and from row 6 onto row 4 gives 4. Dropped on empty space, they
    // land at the end.
    if (target == -1) {
        if (parent.isValid())
            target = parent.row() + (firstRow < parent.row() ? 1 : 0);
        else
            target = rowCount();
    }
    m_moveItems = carried;
    m_pendingMoveRemovals += carried.size();
    // Rows are always inserted at top level, whatever the parent of the drop.
    insertRows(target, carried.size(), QModelIndex());
    m_moveItems.clear();
    // Returning true lets the view remove the source rows, which removeRows then detaches.
    m_deleteOnRemove = false;
    return true;
}

// ---- adding files ---------------------------------------------------------

void ZomTaskItemModel::addFileItems(const QStringList &files, const QModelIndex &parent, const QString &taskType,
                                    const QVariant &taskData, const QString &mediaType, bool quiet)
{
    int row = rowCount(parent);
    for (const QString &file : files) {
        // A file whose row cannot be inserted is skipped, and the row does not advance.
        if (!insertRow(row, parent))
            continue;
        // Run status 0 or 4 becomes 1 once a task is added.
        if (m_runStatus == 0 || m_runStatus == 4)
            m_runStatus = 1;
        ZomTaskItem *item = getItem(index(row, 0, parent));
        // While the run phase is 2 or 3, the new task waits to join the run, unless some task is
        // paused.
        if (m_runPhase == 2 || m_runPhase == 3) {
            bool anyPaused = false;
            for (int r = 0; r < m_rootItem->childCount(); ++r)
                anyPaused |= m_rootItem->child(r)->statusData(ZomTaskItem::StateRole).toInt() == Zom::TaskPaused;
            if (!anyPaused)
                item->setStatusData(Zom::TaskWaiting, ZomTaskItem::StateRole);
        }
        // A task created in another thread is moved to the application's main thread.
        if (item->thread() != qApp->thread())
            item->moveToThread(qApp->thread());
        // Only a typed task takes the current profile. Its name is the file name without its last
        // suffix, so /talks/deck.v2.pptx gives deck.v2.
        if (!taskType.isEmpty()) {
            ZomProfileData &profile = item->itemData()->profileData;
            profile.url = m_currentProfileUrl;
            profile.group = m_currentProfileGroup;
            if (m_profileManager)
                m_profileManager->fillProfileData(&profile);
            const QString base = QFileInfo(file).completeBaseName();
            profile.userItem.fileName = base;
            item->itemData()->setValue(QStringLiteral("name"), base);
            profile.values.insert(QStringLiteral("/filename"), base);
            profile.values.insert(QStringLiteral("_filename"), base);
            if (m_profileManager)
                item->setTargetName(m_profileManager->targetName(profile.url));
        }
        item->setUrl(file);
        item->setTaskType(taskType);
        item->setTaskData(taskData);
        item->setMediaType(mediaType);
        // New tasks start checked.
        item->setCheckState(Qt::Checked);
        emit currentItemChanged();
        connectItem(item);
        ++row;
    }
    // quiet suppresses the summary fetch that itemsAdded starts.
    if (!quiet)
        emit itemsAdded();
}

void ZomTaskItemModel::connectItem(ZomTaskItem *item)
{
    // Each task's job, log and status signals reach the model through these slots.
    connect(item, &ZomTaskItem::tpStarted, this, &ZomTaskItemModel::on_tpStarted);
    connect(item, &ZomTaskItem::tpFinished, this, &ZomTaskItemModel::on_tpFinished);
    connect(item, &ZomTaskItem::tpPaused, this, &ZomTaskItemModel::on_tpPaused);
    connect(item, &ZomTaskItem::tpResumed, this, &ZomTaskItemModel::on_tpResumed);
    connect(item, &ZomTaskItem::tpStop, this, &ZomTaskItemModel::on_tpStop);
    connect(item, &ZomTaskItem::tpInfoChanged, this, &ZomTaskItemModel::on_tpInfoChanged);
    connect(item, &ZomTaskItem::logTextReady, this, &ZomTaskItemModel::on_logTextReady);
    connect(item, &ZomTaskItem::statusTextReady, this, &ZomTaskItemModel::on_statusTextReady);
    connect(item, &ZomTaskItem::statusChanged, this, &ZomTaskItemModel::on_statusChanged);
    connect(item, &ZomTaskItem::ciaStaticticCovert, this, &ZomTaskItemModel::on_ciaStaticticCovert);
    connect(item, &ZomTaskItem::PPTConvertFinished, this, &ZomTaskItemModel::on_ConvertsampleFinished);
    connect(item, &ZomTaskItem::PPTConvertErrorProcess, this, &ZomTaskItemModel::on_PPTConvertErrorProcess);
    connect(item, &ZomTaskItem::CiaItemConvertProfile, this, &ZomTaskItemModel::on_CiaItemConvertProfile);
}
