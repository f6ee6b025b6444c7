#pragma once

#include <QString>
#include <QThread>

#include <atomic>

// Copies one file on a thread of its own: a video copied to another file
// system (a network folder) may take long, and the window must go on
// answering, a Stop included. The target must not exist yet.
class FileCopyThread : public QThread
{
    Q_OBJECT
public:
    FileCopyThread(const QString &from, const QString &to);
    // Stops a copy under way and waits for the thread.
    ~FileCopyThread() override;

    // Whole copy made; read once the thread has finished.
    bool succeeded() const { return m_succeeded; }
    // Why a copy that did not succeed failed, as the system said it ("No
    // space left on device"); empty for a cancelled one.
    QString errorString() const { return m_error; }

protected:
    void run() override;

private:
    const QString m_from;
    const QString m_to;
    std::atomic<bool> m_cancelled{false};
    bool m_succeeded = false;
    QString m_error;
};
