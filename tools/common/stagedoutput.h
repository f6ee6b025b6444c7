#pragma once

#include <QString>

// ffmpeg opens and truncates its output before it knows whether the run will
// work. It writes to a hidden name beside the output instead; the output's
// name is given to the work only once the run succeeded, so a failed or
// stopped run leaves a file that was there as it was.
class StagedOutput
{
public:
    explicit StagedOutput(const QString &path);
    ~StagedOutput();
    StagedOutput(const StagedOutput &) = delete;
    StagedOutput &operator=(const StagedOutput &) = delete;

    QString path() const { return m_path; }
    // Where ffmpeg writes; it keeps the output's extension, from which ffmpeg
    // takes the container.
    QString workPath() const { return m_work; }
    qint64 workSize() const;
    // Replaces the output with the work; throws ToolError when it cannot.
    void commit();

private:
    QString m_path;
    QString m_work;
    bool m_committed = false;
};
