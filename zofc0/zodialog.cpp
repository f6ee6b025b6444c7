/*
 * Base dialog that sizes itself before it is first shown and can answer exec() without a modal
 * loop. In setVisible, on the step from hidden to shown, it fits the message texts to the screen's
 * free area, fixes the size of a dialog whose sizing is off, then restores the frame geometry.
 * While a process-wide answerer is set, exec() builds a request from dialogRequest and turns the
 * answerer's reply into a result through applyAnswer.
 */
#include "zodialog.h"
#include "zomessagetext.h"
#include "zoscreenfit.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QScreen>

#include <algorithm>

namespace {

constexpr int kNarrowestText = 160;
// Before any window is framed: a usual title bar and border, as Qt's own
// dialog placement assumes.
constexpr QMargins kGuessedDecoration(10, 40, 10, 10);

ZoAnswerer &answerer()
{
    static ZoAnswerer a;
    return a;
}

} // namespace

// A dialog created with MSWindowsFixedSizeDialogHint starts with sizing off and gets a fixed size
// on showing.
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
        fitMessageTexts();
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
    // done() records the result, so exec() returns QDialog::Accepted or Rejected as after a click.
    done(answer.accepted ? QDialog::Accepted : QDialog::Rejected);
    return result();
}

void ZoDialog::setSizingEnabled(bool on)
{
    m_sizingEnabled = on;
    if (on) {
        // Clears the limits that a fixed size left behind, so the dialog can be resized again.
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

QSize ZoDialog::roomOnScreen() const
{
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen *screen = owner ? owner->screen() : this->screen();
    QMargins decoration = ZoScreenFit::decorationOf(this);
    if (decoration.isNull() && owner)
        decoration = ZoScreenFit::decorationOf(owner);
    if (decoration.isNull())
        decoration = kGuessedDecoration;
    // Example: 1920x1040 free on the owner's screen with the guessed frame gives 1900x990.
    return screen->availableGeometry().size().shrunkBy(decoration);
}

// Long lines wrap at a readable width, a wider screen giving more of it.
// A dialog still too wide narrows its texts; one too tall lets its tallest
// text scroll.
void ZoDialog::fitMessageTexts()
{
    const QList<ZoMessageText *> texts = findChildren<ZoMessageText *>();
    if (texts.isEmpty() || !layout())
        return;
    ensurePolished();
    const QSize room = roomOnScreen();
    const auto wanted = [this] {
        // Invalidates first, so that the new text widths and heights take effect in the measured
        // size.
        layout()->invalidate();
        layout()->activate();
        return sizeHint().expandedTo(layout()->totalMinimumSize());
    };
    // Example: room 1900 wide gives 1900 * 2 / 3 = 1266, unless kReadableWidth is larger.
    const int readable = qMax(ZoMessageText::kReadableWidth, room.width() * 2 / 3);
    // Never narrower than the longest word, which cannot wrap.
    const auto narrowest = [](ZoMessageText *text) {
        return qMax(qMin(kNarrowestText, text->naturalWidth()), text->label()->minimumSizeHint().width());
    };
    for (ZoMessageText *text : texts) {
        text->setMaximumTextHeight(QWIDGETSIZE_MAX);
        text->setTextWidth(qMax(narrowest(text), qMin(text->naturalWidth(), readable)));
    }
    QSize size = wanted();
    if (const int tooWide = size.width() - room.width(); tooWide > 0) {
        for (ZoMessageText *text : texts)
            text->setTextWidth(qMax(narrowest(text), text->textWidth() - tooWide));
        size = wanted();
    }
    if (const int tooTall = size.height() - room.height(); tooTall > 0) {
        ZoMessageText *tallest = *std::max_element(texts.begin(), texts.end(), [](auto *a, auto *b) {
            return a->neededHeight() < b->neededHeight();
        });
        const int lines = 3 * tallest->label()->fontMetrics().lineSpacing();
        // A text needing 1200 when the dialog is 300 too tall is capped at 900, but never below
        // three lines.
        tallest->setMaximumTextHeight(qMax(lines, tallest->neededHeight() - tooTall));
        size = wanted();
    }
    // A size a caller fixed keeps the room it added.
    const bool fixed = minimumSize() == maximumSize();
    if (fixed)
        size = size.expandedTo(minimumSize().boundedTo(room));
    if (fixed || !m_sizingEnabled)
        setFixedSize(size);
    else
        resize(size);
}

void ZoDialog::adjustSizeV2()
{
    // Activates the layout first, so that adjustSize or fixSize reads the current size hint.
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
    // retranslate runs before QDialog passes the change on.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}
