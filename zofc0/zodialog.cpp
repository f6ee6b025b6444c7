#include "zodialog.h"

#include <QEvent>
#include <QLayout>

namespace {

ZoAnswerer &answerer()
{
    static ZoAnswerer a;
    return a;
}

} // namespace

ZoDialog::ZoDialog(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), ZoWidgetHelper(this),
      m_sizingEnabled(!flags.testFlag(Qt::MSWindowsFixedSizeDialogHint))
{
}

void ZoDialog::setAnswerer(ZoAnswerer a)
{
    answerer() = std::move(a);
}

int ZoDialog::exec()
{
    if (answerer()) {
        // Copied: the answerer may replace itself while it answers.
        const ZoAnswerer ask = answerer();
        return applyAnswer(ask(dialogRequest()));
    }
    return QDialog::exec();
}

void ZoDialog::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        fixSize();
        restoreFrameGeometryOnce();
    }
    QDialog::setVisible(visible);
}

ZoDialogRequest ZoDialog::dialogRequest() const
{
    ZoDialogRequest request;
    request.kind = QString::fromLatin1(metaObject()->className());
    request.title = windowTitle();
    return request;
}

int ZoDialog::applyAnswer(const ZoDialogAnswer &answer)
{
    done(answer.accepted ? QDialog::Accepted : QDialog::Rejected);
    return result();
}

void ZoDialog::setSizingEnabled(bool on)
{
    m_sizingEnabled = on;
    if (on) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void ZoDialog::fixSize()
{
    if (m_sizingEnabled)
        return;
    ensurePolished();
    if (layout())
        layout()->activate();
    setFixedSize(sizeHint());
}

void ZoDialog::adjustSizeV2()
{
    if (layout())
        layout()->activate();
    if (m_sizingEnabled)
        adjustSize();
    else
        fixSize();
}

void ZoDialog::updateUiState()
{
}

void ZoDialog::retranslate()
{
}

void ZoDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}
