/*
 * Keeps the chosen profile as a url and group pair next to QComboBox's own index, which only
 * counts rows under the current root group. setCurrentItem and the item-based slot move the root,
 * the view and the index together, and m_blocked keeps the int slot from announcing the changes
 * they cause. saveSettings stores the pair in preferences, also on destruction, and
 * restoreSettings reads it back with fallbacks to the product's start profile and then the AVI
 * profile. When a popup direction is set, showPopup sizes and places the popup container itself
 * instead of leaving that to QComboBox.
 */
#include "zoprofilecombobox.h"

#include "zo.h"
#include "zogroupitemview.h"
#include "zopref.h"
#include "zoproductinfo.h"
#include "zoprofilelistview.h"
#include "zoprofilemodel.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>

const QString ZoProfileComboBox::UserGroup = QStringLiteral("User Defined");

namespace {

const QString kGroupKey = QStringLiteral("last_profile_group");
const QString kUrlKey = QStringLiteral("last_profile_url");
const QString kAviProfile = QStringLiteral("profiles/avi.format.xml");

} // namespace

ZoProfileComboBox::ZoProfileComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setObjectName(QStringLiteral("profileComboBox"));
    setAccessibleName(tr("Profile"));
    // With the filter on itself, eventFilter can swallow arrow keys, paging keys and the wheel for
    // this widget.
    installEventFilter(this);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            QOverload<int>::of(&ZoProfileComboBox::slotCurrentIndexChanged));
}

ZoProfileComboBox::~ZoProfileComboBox()
{
    // Destroying the selector stores the current choice.
    saveSettings();
}

QString ZoProfileComboBox::startProfile()
{
    static const QMap<QString, QString> table{
        {QStringLiteral("H.264_MPEG4-AVC"), QStringLiteral("profiles/mpeg4h264.format.xml")},
        {QStringLiteral("H.264_MPEG4-MP4"), QStringLiteral("profiles/mpeg4h264.format.xml")},
        {QStringLiteral("iPod - H.264 Video"), QStringLiteral("profiles/ipod_h264.format.xml")},
        {QStringLiteral("iPhone - H.264 Video"), QStringLiteral("profiles/iphone_h264.format.xml")},
        {QStringLiteral("WMV - Windows Media Video"), QStringLiteral("profiles/wmv.format.xml")},
        {QStringLiteral("Audio-Video Interleaved"), kAviProfile}};
    // A product default that is missing or not in the table falls back to the AVI profile.
    // Example: "iPod - H.264 Video" maps to profiles/ipod_h264.format.xml.
    return table.value(ZoProductInfo::productInfo(QStringLiteral("profile_default")), kAviProfile);
}

QModelIndex ZoProfileComboBox::groupIndex(const QString &group) const
{
    const QAbstractItemModel *m = model();
    // This is a linear search of the top-level rows by their key; a null model or an unknown group
    // gives an invalid index.
    for (int row = 0; m && row < m->rowCount(); ++row) {
        const QModelIndex index = m->index(row, 0);
        if (index.data(ZoProfileModel::KeyRole).toString() == group)
            return index;
    }
    return QModelIndex();
}

void ZoProfileComboBox::setCurrentItem(const QString &profileUrl, const QString &profileGroup)
{
    const QModelIndex group = groupIndex(profileGroup);
    if (!group.isValid())
        return;
    // The root is set first because QComboBox's index refers to rows under the root.
    setRootModelIndex(group);
    QModelIndex child;
    for (int row = 0; row < model()->rowCount(group); ++row) {
        const QModelIndex index = model()->index(row, 0, group);
        if (index.data(ZoProfileModel::KeyRole).toString() == profileUrl) {
            child = index;
            break;
        }
    }
    if (!child.isValid())
        return;
    m_group = profileGroup;
    m_url = profileUrl;
    // m_blocked stops setCurrentIndex below from announcing the change a second time through
    // slotCurrentIndexChanged(int).
    m_blocked = true;
    // The group popup reacts to a change only: make sure it sees one.
    if (qobject_cast<ZoGroupItemView *>(view()))
        view()->setCurrentIndex(QModelIndex());
    view()->setCurrentIndex(child);
    setCurrentIndex(child.row());
    m_blocked = false;
}

void ZoProfileComboBox::slotCurrentIndexChanged(int)
{
    if (m_blocked)
        return;
    const QModelIndex current = view()->currentIndex();
    if (!current.isValid())
        return;
    // The group comes from the parent row; a top-level entry has no parent and is only logged.
    if (current.parent().isValid())
        m_group = current.parent().data(ZoProfileModel::KeyRole).toString();
    else
        qDebug().noquote() << QStringLiteral("The profile [") + current.data().toString() + QStringLiteral("] has no group?");
    // A row with children is a group, not a profile, so nothing is announced for it, although
    // m_group may already have changed.
    if (model()->hasChildren(current))
        return;
    m_url = current.data(ZoProfileModel::KeyRole).toString();
    emit currentProfileChanged(m_url, m_group);
}

void ZoProfileComboBox::slotCurrentIndexChanged(const QStandardItem *si)
{
    hidePopup();
    // A null item or a top-level item is a group, not a profile, and is ignored.
    if (!si || !si->parent())
        return;
    setRootModelIndex(si->parent()->index());
    // The index changes while blocked, so only the emit at the end announces the choice.
    m_blocked = true;
    setCurrentIndex(si->row());
    m_blocked = false;
    view()->setCurrentIndex(si->index());
    m_group = si->parent()->data(ZoProfileModel::KeyRole).toString();
    m_url = si->data(ZoProfileModel::KeyRole).toString();
    emit currentProfileChanged(m_url, m_group);
}

void ZoProfileComboBox::selectProfile(const QString &url, const QString &group)
{
    // A url equal to the current one is ignored, even when the group differs.
    if (url == m_url)
        return;
    setCurrentItem(url, group);
    emit currentProfileChanged(url, group);
    // An empty m_names means setRootGroup has not run or found no group; the all-profiles group
    // then becomes the root and fills the map.
    if (m_names.isEmpty())
        setRootGroup(ZoProfileModel::AllProfilesKey);
}

void ZoProfileComboBox::setRootGroup(const QString &name)
{
    // The map is cleared first, so an unknown group leaves it empty, which callers test for.
    m_names.clear();
    const QModelIndex group = groupIndex(name);
    if (!group.isValid())
        return;
    setRootModelIndex(group);
    for (int row = 0; row < model()->rowCount(group); ++row) {
        const QModelIndex child = model()->index(row, 0, group);
        // The map is keyed by url, so names come out in url order, and a repeated url keeps the
        // last name.
        m_names.insert(child.data(ZoProfileModel::KeyRole).toString(), child.data().toString());
    }
}

void ZoProfileComboBox::updateUserProfile(const QString &url, bool added)
{
    m_url = url;
    m_group = UserGroup;
    // The pair is already updated, even when no model is present; a model of another type is still
    // regrouped, just not updated.
    auto *profiles = qobject_cast<ZoProfileModel *>(model());
    if (!model())
        return;
    if (profiles)
        profiles->updateProfile(url, added);
    setRootGroup(UserGroup);
    // With no user profiles left, the selection falls back to the start profile.
    if (m_names.isEmpty()) {
        selectStartProfile();
        return;
    }
    // After a removal, the user profile whose url sorts first becomes current; after an addition,
    // the added url does.
    if (!added)
        m_url = m_names.firstKey();
    setCurrentItem(m_url, UserGroup);
    if (auto *groups = qobject_cast<ZoGroupItemView *>(view()))
        groups->groupRowChanged(3);
    emit currentProfileChanged(m_url, UserGroup);
}

// The last user profile is gone: back to the remembered or the start profile.
void ZoProfileComboBox::selectStartProfile()
{
    // The remembered url is relative to the program folder; with none remembered, the start
    // profile is used.
    const QString relative = ZoPref::value(kUrlKey, startProfile()).toString();
    QString path = ZoPref::appDir() + QLatin1Char('/') + relative;
    // A profile that could not be read is as good as missing.
    const auto *profiles = qobject_cast<ZoProfileModel *>(model());
    if (!QFile::exists(QDir::toNativeSeparators(path)) || (profiles && !profiles->hasProfile(path)))
        path = ZoPref::appDir() + QLatin1Char('/') + kAviProfile;
    // The fallback always selects the profile in the "video" group.
    selectProfile(path, QStringLiteral("video"));
}

void ZoProfileComboBox::restoreSettings()
{
    QString group = ZoPref::value(kGroupKey).toString();
    const QString relative = ZoPref::value(kUrlKey).toString();
    // A user profile resolves against the app data folder, any other against the program folder.
    // Example: group "User Defined" with "user/a.format.xml" gives the app data path plus
    // /user/a.format.xml.
    QString path = (group == UserGroup ? Zo::appDataPath() : ZoPref::appDir()) + QLatin1Char('/') + relative;
    // An empty or missing remembered file switches to the start profile in "video", then to AVI if
    // that file is missing too.
    if (relative.isEmpty() || !QFile::exists(path)) {
        group = QStringLiteral("video");
        path = ZoPref::appDir() + QLatin1Char('/') + startProfile();
        if (!QFile::exists(path))
            path = ZoPref::appDir() + QLatin1Char('/') + kAviProfile;
    }
    selectProfile(path, group);
}

void ZoProfileComboBox::setLanguage(const QString &language)
{
    if (language == m_language)
        return;
    m_language = language;
    if (auto *profiles = qobject_cast<ZoProfileModel *>(model())) {
        profiles->setLanguage(language);
        // The model relabels its rows for the language, and the stored pair is then selected
        // again.
        setCurrentItem(m_url, m_group);
    }
}

void ZoProfileComboBox::saveSettings()
{
    // The group is always stored, the url only once one is chosen.
    ZoPref::setValue(kGroupKey, m_group);
    if (m_url.isEmpty())
        return;
    const QString marker = m_group == UserGroup ? QStringLiteral("/user/") : QStringLiteral("/profiles/");
    const int at = m_url.lastIndexOf(marker);
    // Only the part from the marker folder on is stored. Example: ".../appdata/user/a.format.xml"
    // with "/user/" gives "user/a.format.xml", which restoreSettings joins back to its base
    // folder. A url without the marker is stored whole.
    ZoPref::setValue(kUrlKey, at < 0 ? m_url : m_url.mid(at + 1));
}

void ZoProfileComboBox::setMinViewWidth(int value)
{
    m_minViewWidth = value;
    // The popup container is the view's parent widget; without one, the value is only stored.
    if (view() && view()->parentWidget())
        view()->parentWidget()->setMinimumSize(value, 0);
}

void ZoProfileComboBox::setMaxViewWidth(int value)
{
    m_maxViewWidth = value;
    if (view() && view()->parentWidget())
        view()->parentWidget()->setMaximumSize(value, m_maxViewHeight);
}

void ZoProfileComboBox::setMaxViewHeight(int value)
{
    m_maxViewHeight = value;
}

void ZoProfileComboBox::setPopupDirection(const QString &value)
{
    m_popupDirection = value;
}

QRect ZoProfileComboBox::popupRect(int contentHeight) const
{
    // The popup is 10 px taller than its content, capped by the maximum. Example: content 300 with
    // a maximum of 250 gives 250.
    const int h = qMin(contentHeight + 10, m_maxViewHeight);
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    const QRect screenRect = screen()->geometry();
    QRect rect(topLeft.x(), 0, width(), h);
    if (m_popupDirection.compare(QLatin1String("up"), Qt::CaseInsensitive) == 0) {
        // An upward popup ends at the selector's top and is cut off at the top of the screen.
        rect.moveBottom(topLeft.y());
        if (rect.top() < screenRect.top())
            rect.setTop(screenRect.top());
    } else {
        // A downward popup starts one pixel above the selector's bottom edge and is cut off at the
        // bottom of the screen.
        rect.moveTop(topLeft.y() + height() - 1);
        if (rect.bottom() > screenRect.bottom())
            rect.setBottom(screenRect.bottom());
    }
    const QScrollBar *bar = view()->horizontalScrollBar();
    const Qt::ScrollBarPolicy policy = view()->horizontalScrollBarPolicy();
    // Room for the horizontal scroll bar is added only when the bar may show and has a range to
    // scroll.
    if ((policy == Qt::ScrollBarAsNeeded || policy == Qt::ScrollBarAlwaysOn) && bar->minimum() < bar->maximum())
        rect.setBottom(rect.bottom() + bar->height());
    // The popup is at least 451 px wide, however narrow the selector is.
    if (rect.width() < 451)
        rect.setWidth(451);
    return rect;
}

void ZoProfileComboBox::showPopup()
{
    // With the root cleared, the popup shows every group and its profiles.
    setRootModelIndex(QModelIndex());
    auto *list = qobject_cast<ZoProfileListView *>(view());
    if (list)
        list->expandAll();
    const bool placed = m_popupDirection.compare(QLatin1String("up"), Qt::CaseInsensitive) == 0
        || m_popupDirection.compare(QLatin1String("down"), Qt::CaseInsensitive) == 0;
    // Without a direction of "up" or "down", QComboBox places the popup as usual.
    if (!placed) {
        QComboBox::showPopup();
        return;
    }
    int contentHeight = 0;
    if (list) {
        contentHeight = list->popupHeight();
    } else if (auto *groups = qobject_cast<ZoGroupItemView *>(view())) {
        // The group popup is moved to the current choice before its height is measured.
        setCurrentItem(m_url, m_group);
        contentHeight = groups->popupHeight();
    }
    QRect rect = popupRect(contentHeight);
    if (auto *groups = qobject_cast<ZoGroupItemView *>(view()))
        rect.setWidth(qBound(rect.width(), groups->popupWidth(), screen()->geometry().width()));
    QWidget *container = view()->parentWidget();
    container->setGeometry(rect);
    const bool updates = container->updatesEnabled();
    // Painting is held back while the container is shown and scrolled, then done once with update.
    container->setUpdatesEnabled(false);
    container->raise();
    container->show();
    view()->setFocus(Qt::OtherFocusReason);
    view()->scrollTo(view()->currentIndex(), QAbstractItemView::EnsureVisible);
    container->setUpdatesEnabled(updates);
    container->update();
}

void ZoProfileComboBox::focusInEvent(QFocusEvent *event)
{
    // Focus from a shortcut opens the popup instead of leaving focus on the selector.
    if (event->reason() == Qt::ShortcutFocusReason && event->type() == QEvent::FocusIn) {
        clearFocus();
        showPopup();
    }
    QComboBox::focusInEvent(event);
}

bool ZoProfileComboBox::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == this) {
        if (type == QEvent::KeyPress && hasFocus()) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // These keys would step QComboBox to a neighbouring row under the root without the
            // popup, so they are swallowed.
            if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)
                return true;
        }
        if (type == QEvent::Wheel)
            return true;
    } else if (view() && watched == view()->viewport()
               && (type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick)) {
        const QModelIndex index = view()->indexAt(static_cast<QMouseEvent *>(event)->pos());
        // Release and double click on a group row are swallowed, so a group is never picked as a
        // profile.
        if (index.isValid() && model()->hasChildren(index))
            return true;
    } else if (watched == view() && type == QEvent::KeyPress) {
        // Key presses on the group popup go to its own filter.
        if (auto *groups = qobject_cast<ZoGroupItemView *>(view()))
            return groups->eventFilter(watched, event);
    }
    return QComboBox::eventFilter(watched, event);
}
