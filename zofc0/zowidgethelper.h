#pragma once

#include <QString>

class QWidget;
class QObject;
class QEvent;
class ZoWidgetHelperFilter;

// Shared behaviour of the framework's windows, dialogs and widgets: a title
// that survives later setWindowTitle calls and the top-level frame's
// geometry kept in the preferences.
class ZoWidgetHelper
{
public:
    explicit ZoWidgetHelper(QWidget *self);
    virtual ~ZoWidgetHelper();

    // Sets the title of the widget and of its frame and keeps it.
    void setAllWindowTitle(const QString &title);
    void enableRestoreFrameGeometry(bool pos, bool size, bool state);
    void saveFrameGeometry(bool pos, bool size, bool state, bool reserved);
    ZoWidgetHelper *widgetHelper();

protected:
    // Restores the stored geometry of the frame the first time it is shown.
    void restoreFrameGeometryOnce();
    void skipFrameGeometryRestore();

private:
    friend class ZoWidgetHelperFilter;
    ZoWidgetHelper(const ZoWidgetHelper &) = delete;
    ZoWidgetHelper &operator=(const ZoWidgetHelper &) = delete;

    void filterEvent(QEvent *event);
    QString geometryKey() const;

    QWidget *m_self;
    ZoWidgetHelperFilter *m_filter;
    QString m_stickyTitle;
    bool m_restorePos = true;
    bool m_restoreSize = true;
    bool m_restoreState = true;
    bool m_geometryHandled = false;
};
