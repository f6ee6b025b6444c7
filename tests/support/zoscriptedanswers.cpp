/*
 * Installs itself as the dialog answerer while it exists. Tests queue expectations with expect or
 * expectButton, and each dialog the program opens goes through answer, which records it, compares
 * it with the oldest expectation and returns that expectation's answer. Unexpected or differing
 * dialogs are kept in the failures list and also fail the running test.
 */
#include "zoscriptedanswers.h"
#include "zotestenv.h"

#include <QtTest>

namespace {

QString describe(const ZoDialogRequest &request)
{
    return QStringLiteral("%1 \"%2\": \"%3\"").arg(request.kind, request.title, request.text);
}

} // namespace

ZoScriptedAnswers::ZoScriptedAnswers()
{
    // The lambda captures this, so the destructor must clear the answerer again.
    ZoDialog::setAnswerer([this](const ZoDialogRequest &request) { return answer(request); });
}

ZoScriptedAnswers::~ZoScriptedAnswers()
{
    ZoDialog::setAnswerer({});
}

void ZoScriptedAnswers::expect(const QString &kind, const ZoDialogAnswer &answer, const QString &text,
                               const QString &title, int afterMs)
{
    m_queue.append({kind, text, title, answer, afterMs});
}

void ZoScriptedAnswers::expectButton(const QString &kind, int button, const QString &text, const QString &title,
                                     int afterMs)
{
    ZoDialogAnswer answer;
    answer.button = button;
    // Only Ok and Yes accept; QMessageBox::No or Save, for example, give accepted false.
    answer.accepted = button == QMessageBox::Ok || button == QMessageBox::Yes;
    expect(kind, answer, text, title, afterMs);
}

const QList<ZoDialogRequest> &ZoScriptedAnswers::asked() const
{
    return m_asked;
}

int ZoScriptedAnswers::pending() const
{
    return m_queue.size();
}

QStringList ZoScriptedAnswers::failures() const
{
    return m_failures;
}

void ZoScriptedAnswers::clear()
{
    m_queue.clear();
    m_asked.clear();
    m_failures.clear();
}

void ZoScriptedAnswers::fail(const QString &message)
{
    // A dialog that should not have come usually has its cause in the log.
    qInfo("the log before it:\n%s", qPrintable(ZoTestEnv::logTail()));
    m_failures << message;
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

ZoDialogAnswer ZoScriptedAnswers::answer(const ZoDialogRequest &request)
{
    // Recorded before any check, so asked() also lists unexpected and differing dialogs.
    m_asked << request;
    if (m_queue.isEmpty()) {
        fail(QStringLiteral("unexpected dialog ") + describe(request));
        return ZoDialogAnswer();
    }
    // A differing dialog still uses up its expectation and gets its answer, so the expectations
    // after it keep their order.
    const Expectation expected = m_queue.takeFirst();
    // A null text or title matches anything, but an empty non-null one must match exactly.
    if (request.kind != expected.kind || (!expected.text.isNull() && request.text != expected.text)
        || (!expected.title.isNull() && request.title != expected.title)) {
        fail(QStringLiteral("dialog %1 differs from the expected %2")
                 .arg(describe(request), describe({expected.kind, expected.title, expected.text, 0, 0})));
    }
    if (expected.afterMs > 0)
        QTest::qWait(expected.afterMs);
    return expected.answer;
}
