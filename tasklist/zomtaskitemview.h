#pragma once

#include <QItemSelection>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTreeView>

class ImportDirThread;
class ZoItemSummaryDelegate;
class ZoNameReason;
class ZoProfileManager;
class ZoSkin;
class ZomMessageBox;
class ZomTaskItem;
class ZomTaskItemDelegate;
class ZomTaskItemModel;
class ZomTaskStatusDelegate;
struct ProfileUserItem;
struct ZomTaskItemData;

// The widget through which the user works on the task list: the list view
// ("listItemView", one row per task under a header) or the thumbnail view
// ("iconItemView", one card per task). It starts, continues and stops runs,
// adds and removes tasks, records a presentation and shows the getting-
// started picture while the list is empty.
class ZomTaskItemView : public QTreeView
{
    Q_OBJECT
    Q_PROPERTY(QString gettingStart READ gettingStart WRITE setGettingStart)
public:
    explicit ZomTaskItemView(QWidget *parent = nullptr, bool thumbnailMode = false);
    ~ZomTaskItemView() override;

    ZomTaskItemModel *itemModel() const;
    bool isThumbnailMode() const { return thumbnailMode; }
    // The card of a row of the view's model in the thumbnail view; null
    // before the card is made and in the list view.
    QWidget *cardOfRow(int row) const;
    void setProfileManager(ZoProfileManager *manager) { profileManager = manager; }
    ZoProfileManager *profileManagerPtr() const { return profileManager; }

    // Commands of the main window.
    void startTp(bool resume);
    void startQuickTp(bool resume);
    bool prepareCheckedItems(bool askReconvert);
    void removeSelected();
    void resetSelectedDoneItems();
    void rehearse();
    void showProperties();
    void retranslate();
    void pauseTp();
    void stopTp();
    void removeItems(const QModelIndex &index);
    void checkAll();
    void uncheckAll();
    void setCurrentItem(ZomTaskItem *item);
    void setCurrentItemValue(const QString &key, const QVariant &value);
    void renameCurrentItem();
    using QTreeView::edit;
    // Says, under where the name was typed, why it was refused: the task's
    // name cell, or its card's name field.
    void showNameRefusal(ZomTaskItem *task, const QString &reason);
    void showNameRefusal(QWidget *field, const QString &reason);
    void hideNameRefusal();

    // Adding presentations.
    void addFiles(QWidget *dialogOwner, const QModelIndex &parent, const QString &taskType, const QVariant &taskData);
    // The presentations among the chosen files become tasks, as the file
    // dialog's choice does; returns those taken. Those whose names cannot
    // be carried are named in a message instead.
    QStringList addChosenFiles(const QStringList &chosen, const QModelIndex &parent, const QString &taskType,
                               const QVariant &taskData);
    void importDir(const QStringList &paths, int flagA, int flagB);
    static QString fileDialogFilter();
    static QString fileDialogSelectedFilter();

    // Columns, header and grid.
    void initColumns();
    void setModel(QAbstractItemModel *model) override;
    void resizeColumns(bool clamp);
    void fitNameColumn();
    void saveHeaderState();
    void setGridMode(int mode);
    void setHeaderCheckState(int state);
    void headerCheckUpdate(int state);
    ZomTaskItemDelegate *taskItemDelegate() const { return itemDelegate; }
    ZomTaskStatusDelegate *taskStatusDelegate() const { return statusDelegate; }
    ZoItemSummaryDelegate *taskSummaryDelegate() const { return summaryDelegate; }

    // The getting-started picture of an empty list.
    QString gettingStart() const { return m_gettingStart; }
    void setGettingStart(const QString &path) { m_gettingStart = path; }
    void loadGettingStartedImage();
    const QImage *gettingStartedPicture() const { return gettingStartedImage; }
    QList<QRect> hotAreaList() const { return hotAreas; }
    int hotAreaAt(const QPoint &p) const { return hotAreaAt(hotAreas, p); }
    static int hotAreaAt(const QList<QRect> &areas, const QPoint &p);
    // Groups of four numbers x, y, w, h; a trailing incomplete group is ignored.
    static QList<QRect> parseHotAreas(const QString &text);
    QPoint gettingStartedImageOrigin() const;
    QPoint mapToGettingStartedImage(const QPoint &point) const;

    // The notice shown when a conversion starts; null until first shown.
    ZomMessageBox *notice() const { return noticeBox; }

signals:
    void currentItemChanged();
    void currentItemChanged(const QModelIndex &current, const QModelIndex &previous);
    void putProfileData(const QList<ZomTaskItemData *> &data, bool readIni);
    void selectionItemChanged(int count);
    void mouseHitImage(int index);
    void mouseMoveImage(int index);
    void headerCheck(int isAllChecked);
    void doublClickPlay();
    void syncComboxProfile(const QString &profile, const QString &group);
    void hasNoItem(bool);
    void ciaInfoSelect(int);

public slots:
    void slotSkinChanged(ZoSkin *newSkin);
    void slotImportDirFinished();
    void slotRefreshLastColumnKey();
    void slotMouseHitImage(int index);
    void slotMouseMoveImage(int index);
    void slotRowsChanged();
    void getPersistentEditor();
    void slotDatachanged(const QModelIndex &idxbegin, const QModelIndex &idxend);
    void checkSwitch(int logicalIndex);
    void on_dragDropState(bool bDragDrop);

    // The settings panel's edits and the selector's choice reach the
    // selected tasks (the root's record when none is selected).
    void slotProfileUserItem(const ProfileUserItem &item, bool bChange, int selectNum);
    void slotProfileUserItem(const ProfileUserItem &item, bool bChange);
    void slotProfileUserItemEx(const ProfileUserItem &item, bool bChange);
    void on_FileNameChange(const QString &file);
    void applyProfileToSelected(const QString &url, const QString &group);

protected slots:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    // A row is painted again as a whole: its cells follow its state (Output
    // Size). A check box's change is told to a screen reader.
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QVector<int> &roles = QVector<int>()) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool focusNextPrevChild(bool next) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    ZomTaskItem *taskAt(const QModelIndex &index) const;
    QModelIndex toSource(const QModelIndex &index) const;
    QList<ZomTaskItem *> allTasks() const;
    // Space checks or unchecks the current row's task, whatever cell of the
    // row is current; false when its check box cannot be changed now.
    bool toggleCurrentCheck();
    QList<ZomTaskItem *> selectedTasks(bool rootWhenNone) const;
    void writeUserItem(ZomTaskItem *task, const ProfileUserItem &item, int selectNum, bool withTimeMode, bool bChange);
    bool waitUntilIdle(ZomTaskItem *task);
    void showConvertingNotice();
    void updateAdFrameVisibility();
    // One message naming the files whose names cannot be carried.

    bool dragDropAllowed = false;
    int lastWidthDelta = 0;
    bool viewShrank = false;
    int nameColumnWidth = 0;
    ZoProfileManager *profileManager = nullptr;
    int summaryColumn = -1;
    bool thumbnailMode;
    bool pressedOnRow = false;
    ZomTaskItemDelegate *itemDelegate = nullptr;
    ZomTaskStatusDelegate *statusDelegate = nullptr;
    ZoItemSummaryDelegate *summaryDelegate = nullptr;
    bool firstImportPending = true;
    QImage *gettingStartedImage;
    QString m_gettingStart;
    QString loadedImagePath;
    QList<QRect> hotAreas;
    ZomMessageBox *noticeBox = nullptr;
    ZoNameReason *nameReason = nullptr;
    QStringList noticeTexts;
    QStringList rapidConvertTexts;
    QList<QPointer<ImportDirThread>> importThreads;
};
