#pragma once

#include "encodejob.h"

#include <QList>
#include <QString>
#include <QStringList>

// cmd.txt: the player's "-i" segment lines and "-ifo" video lines, then
// "-options" followed by the converter's encoder options.
class CmdFileReader
{
public:
    // Throws ToolError(3) when the file cannot be read or a line is no UTF-8.
    void read(const QString &path);

    QStringList optionTokens() const { return m_options; }
    QList<EmbeddedVideo> videos() const { return m_videos; }

private:
    void readVideoLine(const QStringList &tokens);
    // The word of a line read with U+FFFD in it: the name to tell.
    static QString foreignToken(const QStringList &tokens);

    QStringList m_options;
    QList<EmbeddedVideo> m_videos;
};
