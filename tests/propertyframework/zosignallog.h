#pragma once

#include <QMetaMethod>
#include <QObject>
#include <QStringList>
#include <QVector>

class ZoProperty;

// Records every signal of the watched objects in the order they come, as
// texts like "valueChanged(p,3)": a property argument reads as its name, a
// value in a short fixed form (see format).
class ZoSignalLog : public QObject
{
public:
    explicit ZoSignalLog(QObject *parent = nullptr);

    // Watches every signal the object declares beyond QObject's own; the
    // prefix goes before each of its entries ("int." for a sub-manager).
    void watch(const QObject *sender, const QString &prefix = QString());

    QStringList entries() const { return m_entries; }
    // The entries so far, then forgets them.
    QStringList take();
    void clear() { m_entries.clear(); }
    // Puts an event of the test itself between the signals.
    void note(const QString &entry) { m_entries.append(entry); }

    static QString format(const QVariant &value);

    int qt_metacall(QMetaObject::Call call, int id, void **arguments) override;

private:
    void record(int source, void **arguments);

    struct Source
    {
        QString prefix;
        QMetaMethod signal;
    };
    QVector<Source> m_sources;
    QStringList m_entries;
};
