#pragma once

#include "zomcolumninfo.h"
#include "zomtaskitem.h"
#include "zoclock.h"
#include "zorenderfailure.h"

#include <QAbstractItemModel>
#include <QAbstractProxyModel>
#include <QHash>
#include <QIcon>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QStringList>

#include <functional>

class PPTSummaryThread;
class ZoBalanceThread;
class ZoProfileManager;
class QWidget;

// The task list: one row per presentation task under an invisible root,
// columns addressed by key. Also runs the checked tasks one after another
// and feeds new presentations to the import thread.
class ZomTaskItemModel : public QAbstractItemModel
{
    Q_OBJECT
    Q_PROPERTY(QAbstractProxyModel *proxyModel READ proxyModel WRITE setProxyModel)
public:
    enum { LastColumnRole = 40 };
    static const char *dropMimeType() { return "application/vorpane-item-drop"; }

    explicit ZomTaskItemModel(QObject *parent = nullptr);
    ~ZomTaskItemModel() override;

    // Qt model
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    bool insertRows(int position, int count, const QModelIndex &parent = QModelIndex()) override;
    bool insertColumns(int position, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int position, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeColumns(int position, int count, const QModelIndex &parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Rows and columns
    ZomTaskItem *getItem(const QModelIndex &index) const;
    ZomTaskItem *rootItem() const { return m_rootItem; }
    QModelIndex indexOfItem(ZomTaskItem *item, const QModelIndex &parent = QModelIndex()) const;
    QModelIndex sourceIndex(const QModelIndex &index) const;
    int columnOfKey(const QString &key) const;
    QString keyOfColumn(int column) const;
    void addColumn(const ZomColumnInfo &info);
    void resetColumnLayouts();
    const QList<ZomColumnLayout> &columnLayouts() const { return m_layouts; }
    QString lastColumnKey() const { return m_lastColumnKey; }
    void setLastColumnKey(const QString &key) { m_lastColumnKey = key; }
    int headerCheckState() const { return m_headerCheckState; }
    void setHeaderCheckState(int state);
    void setCheckStateOnly(bool only) { m_checkStateOnly = only; }
    void setCurrentProfile(const QString &url, const QString &group);
    void setProfileManager(ZoProfileManager *manager) { m_profileManager = manager; }
    ZoProfileManager *profileManager() const { return m_profileManager; }
    void addFileItems(const QStringList &files, const QModelIndex &parent = QModelIndex(),
                      const QString &taskType = QStringLiteral("transcode"), const QVariant &taskData = QVariant(),
                      const QString &mediaType = QString(), bool quiet = false);
    void loadSkinIcons();
    void emitDataChanged(const QModelIndex &index);
    void emitChangedSelectItemStatus(ZomTaskItem *item);
    void connectItem(ZomTaskItem *item);
    int checkedCount() const;
    QWidget *parentWidget() const { return m_parentWidget; }
    QAbstractProxyModel *proxyModel() const { return m_proxyModel; }
    void setProxyModel(QAbstractProxyModel *proxy) { m_proxyModel = proxy; }
    void setSelectedIndex(const QModelIndex &index) { m_selectedIndex = index; }

    // Runs
    void start(bool resume, const QModelIndex &parent = QModelIndex());
    void startQuick(bool resume, const QModelIndex &parent = QModelIndex());
    // Checks the output and temporary folders before a run and each task;
    // false, after saying why, when the run cannot go on.
    bool checkOutputFolders();
    // Why a run cannot go on into the folders, or empty: *alert when it is
    // said as an alert, *note the status bar's line for a run it ends.
    QString outputFoldersProblem(bool *alert, QString *note) const;
    void startNext(const QModelIndex &parent = QModelIndex());
    void startNextQuick(const QModelIndex &parent = QModelIndex());
    double overallProgress();
    QString tpProgressText();
    // The time left for the rest of the run (1 - progress) at the rate of the
    // part done since the base in elapsed hundredths; "--:--:--" without a
    // positive rate.
    static QString timeLeftText(qint64 elapsed, double progress, double base);
    void changeConvertBtnStatus(int status);
    int convertButtonState() const { return m_convertButtonState; }
    void setRunStateReady() { m_runStatus = 1; }
    void clearRunProgress();
    void onQuickSampleStarted();
    int runStatus() const { return m_runStatus; }
    int runPhase() const { return m_runPhase; }
    void setRunPhase(int phase) { m_runPhase = phase; }
    QStringList runList() const { return m_runList; }
    int doneCount() const { return m_doneCount; }
    int failedCount() const { return m_failedCount; }
    // The tasks of the last run that ended Failed (or crashed).
    int failedTasks() const { return m_failedTasks; }
    // The status bar's words for the run that has ended.
    QString runEndText() const;
    // The millisecond clock that times a run; tests drive their own.
    void setRunClock(std::function<qint64()> clock) { m_runClock = std::move(clock); }

    // Import
    int importState() const { return m_importState; }
    PPTSummaryThread *importThread() const { return m_importThread; }
    ZoBalanceThread *balanceThread() const { return m_balanceThread; }
    // Stops the import and balance threads within a bounded wait; the
    // destructor calls it.
    void stopThreads();

signals:
    void RehearseStartHideWindow();
    void RehearseEndShowWindow();
    void statusTextReady(QString text, ZomTaskItem *mi);
    void logTextReady(QString text, ZomTaskItem *mi);
    void tpInfoChanged(double);
    void tpStarted();
    void tpFinished();
    void itemsAdded();
    void nameChanged(const QString &text, const QVariant &value);
    void nameRefused(ZomTaskItem *task, const QString &reason);
    void SummaryThreadFinished();
    void setConvertBtnStatus(int nStatus);
    void ciaStaticticCovert(bool bSuccess);
    void currentItemChanged();
    void changedSelectItemStatus(ZomTaskItem *ti);
    void tpItemFinished();
    void itemSummaryFinished(bool bAuto);
    void dragDropState(bool);
    void CiaModelConvertProfile(int);

public slots:
    void on_AllItemsFinished();
    void slotGetItemsSummary();
    void on_ConvertsampleThreadStart();
    void on_itemGetSummaryFinished(const QString &url, const QString &out, int w, int h, int sliderCount,
                                   bool bPPTbuildInTime);
    void on_removeItem(const QString &key);
    void on_RehearseThreadStart();
    void on_RehearseThreadFinish(int code);
    void on_importFailed(const QString &key, const ZoRenderFailure &why);
    void on_deckRead(const QString &key, const QString &deckStamp);

protected slots:
    void on_ShowMainWindow();
    void on_HideMainWindow();
    void on_tpStarted(ZomTaskItem *ti);
    void on_tpFinished(ZomTaskItem *ti);
    void on_tpPaused();
    void on_tpResumed();
    void on_tpStop();
    void on_tpInfoClear();
    void on_tpInfoChanged(ZomTaskItem *ti);
    void on_statusChanged(ZomTaskItem *ti, Zom::TaskFile newState, Zom::TaskFile oldState);
    void on_logTextReady(const QString &text, ZomTaskItem *mi);
    void on_statusTextReady(const QString &text, ZomTaskItem *mi);
    void on_getSummaryFinisished();
    void on_SummaryThreadStart();
    void on_SummaryThreadFinish();
    void on_ConvertsampleFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void on_PPTConvertErrorProcess(int error);
    void On_ReStartSummaryThread();
    void on_SummaryAllItemsFinished();
    void on_ciaStaticticCovert(bool b);
    void on_CiaItemConvertProfile(int n);

private:
    struct RunEntry
    {
        double percent = 0;
        qint64 duration = 0;
        bool failed = false;
    };

    template <typename Start>
    void startWalk(bool resume, const QModelIndex &parent, bool quick, Start startTask);
    template <typename Start>
    void nextWalk(const QModelIndex &parent, Start startTask);
    void endRun();
    QString accessibleText(const QModelIndex &index) const;
    void tellFolderProblem(const QString &problem, bool alert);
    void unqueueWaitingTasks(const QModelIndex &parent);
    void createImportThread();
    void startImportThread();

    ZomTaskItem *m_rootItem = nullptr;
    QMap<QString, ZomColumnInfo> m_columns;
    QString m_lastColumnKey;
    QList<ZomColumnLayout> m_layouts;
    int m_headerCheckState = Qt::Checked;
    bool m_checkStateOnly = false;
    QList<ZomTaskItem *> m_moveItems;
    bool m_deleteOnRemove = true;
    int m_pendingMoveRemovals = 0;
    QString m_currentProfileUrl;
    QString m_currentProfileGroup;
    ZoProfileManager *m_profileManager = nullptr;
    QWidget *m_parentWidget = nullptr;
    QAbstractProxyModel *m_proxyModel = nullptr;
    QPersistentModelIndex m_selectedIndex;

    int m_runStatus = 0;
    int m_runPhase = 0;
    int m_convertButtonState = 0;
    QStringList m_runList;
    QMap<ZomTaskItem *, RunEntry> m_runEntries;
    std::function<qint64()> m_runClock = &ZoClock::monotonicMs;
    qint64 m_runStartMs = -1;
    qint64 m_pauseStartMs = -1;
    double m_progressBase = 0;
    int m_startedCount = 0;
    int m_runningCount = 0;
    int m_pausedCount = 0;
    int m_doneCount = 0;
    int m_failedCount = 0;          // tasks not done: failed, crashed, given up
    int m_failedTasks = 0;          // tasks that failed or crashed
    QString m_runEndNote;           // why the run had to stop before its end
    QString m_currentStatusText;
    double m_lastOverallProgress = 0;
    double m_lastTextProgress = 0;
    QString m_lastText;

    PPTSummaryThread *m_importThread = nullptr;
    ZoBalanceThread *m_balanceThread = nullptr;
    int m_importState = 0;
    int m_importRunsPending = 0;
    QHash<QString, ZoRenderFailure> m_importFailures;    // task key -> why its import failed
    QHash<QString, QString> m_readDecks;         // task key -> the stamp of the deck version its import read
};
