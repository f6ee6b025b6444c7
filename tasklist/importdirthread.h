#pragma once

#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>

class ZomTaskItemView;

// Collects the presentations of dropped or chosen files and folders (one
// folder level deep) and adds them to the view's task model one at a time,
// reporting progress with the elapsed and remaining time.
class ImportDirThread : public QThread
{
    Q_OBJECT
public:
    ImportDirThread();
    ~ImportDirThread() override;

    // The case-sensitive name test of a single path.
    static bool isPresentationName(const QString &path);
    // The folder that holds a file: the part between the last two "/".
    static QString parentFolderName(const QString &path);
    // The three lines of the progress text after count of total files.
    static QString progressText(const QString &folder, int count, qint64 elapsedHundredths, double ratio);

    void scanFolders(const QStringList &paths);
    void importFiles();

    ZomTaskItemView *view = nullptr;
    QStringList paths;
    QStringList files;
    // Presentations and folders whose names cannot be carried, to be told.
    QStringList foreign;
    bool flagA = true;
    bool flagB = true;

public slots:
    void cancel();

signals:
    void progressChanged(int percent, const QString &text);

protected:
    void run() override;

private:
    // Shared with the additions still queued on the GUI thread.
    std::shared_ptr<std::atomic<bool>> m_cancelled;
};
