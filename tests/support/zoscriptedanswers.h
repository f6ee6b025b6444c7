#pragma once

#include "zodialog.h"

#include <QList>
#include <QString>
#include <QStringList>

// Answers the program's modal dialogs in a test: each expected dialog is
// queued with its answer, every request is recorded, and a dialog that was
// not expected (or differs from the expectation) fails the running test.
// While it exists it is the dialogs' answerer.
class ZoScriptedAnswers
{
public:
    ZoScriptedAnswers();
    ~ZoScriptedAnswers();

    // The next dialog must be of this kind and, when given, carry this text
    // and this title. It is answered afterMs after it opened, the events
    // going on meanwhile as under an open dialog: a person reading it.
    void expect(const QString &kind, const ZoDialogAnswer &answer, const QString &text = QString(),
                const QString &title = QString(), int afterMs = 0);
    // The same, answered by a click on one standard button.
    void expectButton(const QString &kind, int button, const QString &text = QString(),
                      const QString &title = QString(), int afterMs = 0);

    const QList<ZoDialogRequest> &asked() const;
    int pending() const;             // expectations not asked yet
    QStringList failures() const;    // unexpected or differing dialogs
    void clear();

private:
    struct Expectation
    {
        QString kind, text, title;
        ZoDialogAnswer answer;
        int afterMs;
    };

    ZoScriptedAnswers(const ZoScriptedAnswers &) = delete;
    ZoScriptedAnswers &operator=(const ZoScriptedAnswers &) = delete;

    ZoDialogAnswer answer(const ZoDialogRequest &request);
    void fail(const QString &message);

    QList<Expectation> m_queue;
    QList<ZoDialogRequest> m_asked;
    QStringList m_failures;
};
