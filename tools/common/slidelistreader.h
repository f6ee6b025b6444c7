#pragma once

#include <QList>
#include <QMap>
#include <QString>

// The one-step run's slide list: <Main><File fullpath=".." timedelay=".." .../></Main>.
class SlideListReader
{
public:
    struct Picture
    {
        QString path;
        QString delay;     // seconds, as written
        double start = 0;  // sum of the earlier delays
    };

    // Throws ToolError(3) when the list is missing, unreadable or empty.
    void read(const QString &path);

    QList<Picture> pictures() const { return m_pictures; }
    double total() const { return m_total; }
    // Framing attributes of the first File element (size, aspect, crop*, pad*).
    QString framing(const QString &name) const { return m_framing.value(name); }

private:
    QList<Picture> m_pictures;
    QMap<QString, QString> m_framing;
    double m_total = 0;
};
