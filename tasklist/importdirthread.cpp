/*
 * Builds the list of presentation files to import from the given paths and adds them to the view's
 * model one by one on the GUI thread. Folders are listed one level deep. Names the listing cannot
 * carry go to foreign instead. The worker blocks on a semaphore until each queued addition has
 * run, then emits progress. A cancel flag shared with the queued calls makes both the waiting loop
 * and the pending additions stop.
 */
#include "importdirthread.h"

#include "zoforeignnames.h"
#include "zomtaskitemmodel.h"
#include "zomtaskitemview.h"
#include "zotexts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QRegExpValidator>
#include <QSemaphore>

#include <memory>

ImportDirThread::ImportDirThread()
    : m_cancelled(std::make_shared<std::atomic<bool>>(false))
{
}

ImportDirThread::~ImportDirThread() = default;

bool ImportDirThread::isPresentationName(const QString &path)
{
    // The pattern must match the whole string for the validator to return Acceptable, and it is
    // case-sensitive, so "talk.PPTX" is rejected.
    static const QRegExp pattern(QStringLiteral("(.*)\\.(ppt|pptx|pptm|pot|potx|potm|pps|ppsx|ppsm)$"),
                                 Qt::CaseSensitive, QRegExp::RegExp);
    const QRegExpValidator validator(pattern);
    QString text = path;
    int pos = 0;
    return validator.validate(text, pos) == QValidator::Acceptable;
}

QString ImportDirThread::parentFolderName(const QString &path)
{
    // Example: "/a/b/c.pptx" gives i=5, j=2 and the result "b". "c.pptx", "/c.pptx" and "a/c.pptx"
    // all return an empty string.
    const int i = path.lastIndexOf(QLatin1Char('/'));
    if (i < 1)
        return QString();
    const int j = path.lastIndexOf(QLatin1Char('/'), i - 1);
    if (j < 0)
        return QString();
    return path.mid(j + 1, i - j - 1);
}

QString ImportDirThread::progressText(const QString &folder, int count, qint64 elapsedHundredths, double ratio)
{
    // Extrapolates from the share done. Worked example: 3000 hundredths elapsed at ratio 0.25
    // gives 12000 - 3000 = 9000 remaining. ratio is never 0 here, since importFiles calls this
    // only after a file completes.
    const qint64 remain = qint64(elapsedHundredths / ratio - elapsedHundredths);
    return QStringLiteral("Importing folder %1...\n\n").arg(folder)
           + QStringLiteral("%1 files completed.\t").arg(count)
           + QStringLiteral("Elapsed: %1,\tRemain: %2")
                 .arg(formatTimeText(elapsedHundredths, true), formatTimeText(remain, true));
}

void ImportDirThread::run()
{
    // Clears a cancel left over from an earlier run, so that run cannot stop this one.
    if (!view)
        return;
    *m_cancelled = false;
    emit progressChanged(0, QStringLiteral("%1\n%2").arg(0).arg(tr("Calculating...")));
    if (paths.isEmpty())
        return;
    scanFolders(paths);
    importFiles();
}

void ImportDirThread::scanFolders(const QStringList &paths)
{
    static const QStringList patterns{QStringLiteral("*.pptx"), QStringLiteral("*.pptm"), QStringLiteral("*.ppt"),
                                      QStringLiteral("*.potx"), QStringLiteral("*.potm"), QStringLiteral("*.pot"),
                                      QStringLiteral("*.pps"),  QStringLiteral("*.ppsx"), QStringLiteral("*.ppsm")};
    files.clear();
    foreign.clear();
    for (const QString &path : paths) {
        const QFileInfo info(path);
        bool foreignFolder = false;
        if (info.isDir()) {
            const QDir dir(path);
            // Unreadable folders are skipped without any report.
            if (!dir.isReadable())
                continue;
            const QFileInfoList entries = dir.entryInfoList(patterns);
            for (const QFileInfo &entry : entries)
                files.append(entry.absoluteFilePath());
            // Qt's listing leaves them out.
            foreign << ZoForeignNames::foreignEntries(path, patterns);
        } else if (ZoForeignNames::standsForForeignName(path, &foreignFolder)) {
            // A foreign folder is recorded as a whole; a foreign file is recorded only if it is a
            // presentation.
            if (foreignFolder || isPresentationName(path))
                foreign << path;
        } else if (isPresentationName(path)) {
            files.append(path);
        }
    }
}

void ImportDirThread::importFiles()
{
    const int total = files.size();
    // QPointer turns into null if the model is destroyed, so neither this thread nor a queued call
    // uses a deleted model.
    QPointer<ZomTaskItemModel> model = view ? view->itemModel() : nullptr;
    if (!model || total == 0)
        return;
    QElapsedTimer clock;
    clock.start();
    int count = 0;
    for (const QString &file : qAsConst(files)) {
        if (*m_cancelled)
            break;
        // The model lives on the GUI thread: each file is added there, and
        // the wait for it ends early when the import is cancelled.
        auto added = std::make_shared<QSemaphore>();
        // The lambda holds its own copies of the semaphore, the path and the cancel flag, so they
        // stay alive if this thread returns before the call runs.
        QMetaObject::invokeMethod(
            model.data(),
            [model, file, added, cancelled = m_cancelled] {
                if (model && !*cancelled)
                    model->addFileItems(QStringList{file}, QModelIndex(), QStringLiteral("transcode"), QVariant(),
                                        QStringLiteral("ppt"), true);
                // Released even when the addition was skipped, so the wait below always ends.
                added->release();
            },
            Qt::QueuedConnection);
        // Polls every 100 ms so a cancel ends the wait without waiting for the GUI thread.
        while (!added->tryAcquire(1, 100)) {
            if (*m_cancelled)
                return;
        }
        ++count;
        const double ratio = double(count) / total;
        // QElapsedTimer gives milliseconds; dividing by 10 gives the hundredths that progressText
        // expects.
        const qint64 elapsed = clock.elapsed() / 10;
        emit progressChanged(int(ratio * 100), progressText(parentFolderName(file), count, elapsed, ratio));
    }
}

void ImportDirThread::cancel()
{
    *m_cancelled = true;
}
