#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <cstring>

// Writes a recording-result file ("1.dat") of 528-byte records: start
// seconds and sound path; extraBytes spoil the record size on purpose.
inline void writeResultFile(const QString &path, const QList<QPair<float, QString>> &entries, int extraBytes = 0)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    for (const auto &e : entries) {
        char record[528] = {};
        const float start = e.first;
        std::memcpy(record + 4, &start, 4);   // little-endian host
        const QByteArray p = e.second.toUtf8();
        std::memcpy(record + 8, p.constData(), size_t(qMin(p.size(), 519)));
        f.write(record, sizeof record);
    }
    f.write(QByteArray(extraBytes, 'x'));
}
