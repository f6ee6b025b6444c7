/*
 * Gives a widget a title that wins over later title changes, and copies its title and its own icon
 * to its top-level window. It also saves and restores that window's geometry in the preferences,
 * under a key built from the object name. A private filter object, a child of the widget and
 * installed on it, passes each of the widget's events to filterEvent and never consumes one.
 * Restoring runs at most once: restoreFrameGeometryOnce and skipFrameGeometryRestore both set the
 * same flag.
 */
#include "zowidgethelper.h"
#include "zopref.h"

#include <QEvent>
#include <QIcon>
#include <QWidget>

class ZoWidgetHelperFilter : public QObject
{
public:
    ZoWidgetHelperFilter(ZoWidgetHelper *helper, QObject *parent)
        : QObject(parent), m_helper(helper)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_helper->m_self)
            m_helper->filterEvent(event);
        // Returning false lets every event still reach the widget.
        return false;
    }

private:
    ZoWidgetHelper *m_helper;
};

ZoWidgetHelper::ZoWidgetHelper(QWidget *self)
    : m_self(self), m_filter(new ZoWidgetHelperFilter(this, self))
{
    self->installEventFilter(m_filter);
}

ZoWidgetHelper::~ZoWidgetHelper()
{
    // The widget outlives this part of the object while its base class is
    // destroyed, so the filter must not reach back into it.
    delete m_filter;
}

ZoWidgetHelper *ZoWidgetHelper::widgetHelper()
{
    return this;
}

void ZoWidgetHelper::setAllWindowTitle(const QString &title)
{
    // Any non-null title, even an empty one, becomes sticky; only the default null string leaves
    // the title free.
    m_stickyTitle = title;
    m_self->setWindowTitle(title);
    if (m_self->window() != m_self)
        m_self->window()->setWindowTitle(title);
}

void ZoWidgetHelper::filterEvent(QEvent *event)
{
    QWidget *frame = m_self->window();
    switch (event->type()) {
    case QEvent::WindowTitleChange:
        // A form's retranslation writes its design-time title; ours wins.
        if (!m_stickyTitle.isNull() && m_self->windowTitle() != m_stickyTitle) {
            m_self->setWindowTitle(m_stickyTitle);
            return;
        }
        if (frame != m_self)
            frame->setWindowTitle(m_self->windowTitle());
        return;
    case QEvent::WindowIconChange:
        // Only an icon of the widget's own goes up; an inherited one came
        // from the frame.
        if (frame != m_self && m_self->testAttribute(Qt::WA_SetWindowIcon)
            && frame->windowIcon().cacheKey() != m_self->windowIcon().cacheKey())
            frame->setWindowIcon(m_self->windowIcon());
        return;
    default:
        return;
    }
}

QString ZoWidgetHelper::geometryKey() const
{
    const QString name = m_self->objectName();
    // An object named "editor" uses "editor_frame_geometry"; without an object name nothing is
    // saved or restored.
    return name.isEmpty() ? QString() : name + QStringLiteral("_frame_geometry");
}

void ZoWidgetHelper::enableRestoreFrameGeometry(bool pos, bool size, bool state)
{
    m_restorePos = pos;
    m_restoreSize = size;
    m_restoreState = state;
}

void ZoWidgetHelper::saveFrameGeometry(bool pos, bool size, bool state, bool)
{
    const QString key = geometryKey();
    // The whole geometry is stored whenever any flag is true; which parts come back is chosen at
    // restore time by the enable flags.
    if (key.isEmpty() || !(pos || size || state))
        return;
    ZoPref::setValue(key, m_self->window()->saveGeometry());
}

void ZoWidgetHelper::skipFrameGeometryRestore()
{
    m_geometryHandled = true;
}

void ZoWidgetHelper::restoreFrameGeometryOnce()
{
    if (m_geometryHandled)
        return;
    // The flag is set before any check, so a missing key or empty stored value is not retried on a
    // later show.
    m_geometryHandled = true;
    const QString key = geometryKey();
    if (key.isEmpty() || !(m_restorePos || m_restoreSize || m_restoreState))
        return;
    const QByteArray stored = ZoPref::value(key).toByteArray();
    if (stored.isEmpty())
        return;
    QWidget *frame = m_self->window();
    // The values from before the restore put back the parts not enabled: with
    // enableRestoreFrameGeometry(true, false, true), position and state are restored but the size
    // returns to oldSize.
    const QPoint oldPos = frame->pos();
    const QSize oldSize = frame->size();
    const Qt::WindowStates oldState = frame->windowState();
    if (!frame->restoreGeometry(stored))
        return;
    if (!m_restoreSize)
        frame->resize(oldSize);
    if (!m_restorePos)
        frame->move(oldPos);
    if (!m_restoreState)
        frame->setWindowState(oldState);
}
