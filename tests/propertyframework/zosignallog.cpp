/*
 * Logs each signal of the watched objects as one line of text, in the order the signals are
 * emitted, and does it without moc. watch connects every signal of a sender to a method id of this
 * object, and the overridden qt_metacall turns each call on such an id into one entry. The id is
 * an index into m_sources, and the ids of all watches share one growing range. record renders each
 * argument through format, which gives a value a fixed text, so tests can compare entries as plain
 * strings.
 */
#include "zosignallog.h"

#include <QColor>
#include <QCursor>
#include <QDate>
#include <QFont>
#include <QKeySequence>
#include <QLocale>
#include <QPointF>
#include <QRectF>
#include <QRegExp>
#include <QSizePolicy>
#include <QVariant>

#include "zoproperty.h"

ZoSignalLog::ZoSignalLog(QObject *parent) : QObject(parent)
{
}

void ZoSignalLog::watch(const QObject *sender, const QString &prefix)
{
    const QMetaObject *meta = sender->metaObject();
    // Starting at QObject's method count skips destroyed and the other inherited QObject signals,
    // so only signals declared below QObject are logged.
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        // Each connection gets a method id of its own beyond QObject's methods.
        const int slot = QObject::staticMetaObject.methodCount() + m_sources.size();
        m_sources.append({prefix, method});
        // A direct connection writes the entry during the emit itself, so entries come in the
        // order the signals were emitted.
        QMetaObject::connect(sender, i, this, slot, Qt::DirectConnection);
    }
}

QStringList ZoSignalLog::take()
{
    // A copy is returned and the list is emptied, so two takes in a row never return the same
    // entry twice.
    const QStringList entries = m_entries;
    m_entries.clear();
    return entries;
}

int ZoSignalLog::qt_metacall(QMetaObject::Call call, int id, void **arguments)
{
    // QObject::qt_metacall handles the ids that belong to QObject itself and returns the id less
    // QObject's method count, or a negative value once it has handled the call. What remains is
    // the index that watch gave the connection in m_sources.
    id = QObject::qt_metacall(call, id, arguments);
    if (id < 0 || call != QMetaObject::InvokeMetaMethod)
        return id;
    // An id past the known sources is ignored, yet the call is still reported as handled by
    // returning -1.
    if (id < m_sources.size())
        record(id, arguments);
    return -1;
}

void ZoSignalLog::record(int source, void **arguments)
{
    const Source &s = m_sources.at(source);
    QStringList texts;
    const QList<QByteArray> types = s.signal.parameterTypes();
    for (int i = 0; i < types.size(); ++i) {
        // arguments[0] is the slot for the return value, so the signal's parameter i is at i + 1.
        void *argument = arguments[i + 1];
        // The match is on the normalized type name text. A property pointer is shown by its name,
        // and a null one as "null", with no meta type lookup.
        if (types.at(i) == "ZoProperty*") {
            const ZoProperty *property = *static_cast<ZoProperty **>(argument);
            texts.append(property ? property->propertyName() : QStringLiteral("null"));
            continue;
        }
        // A type unknown to the meta type system cannot be wrapped in a QVariant, so its entry is
        // just the type name.
        const int type = QMetaType::type(types.at(i).constData());
        texts.append(type == QMetaType::UnknownType ? QString::fromLatin1(types.at(i))
                                                    : format(QVariant(type, argument)));
    }
    // For example, prefix "int." with signal valueChanged, a property named p and the int 3 gives
    // "int.valueChanged(p,3)".
    m_entries.append(s.prefix + QString::fromLatin1(s.signal.name()) + QLatin1Char('(')
                     + texts.join(QLatin1Char(',')) + QLatin1Char(')'));
}

namespace {
QString number(double v)
{
    // Fifteen significant digits in 'g' form drop trailing zeros, so 0.5 reads "0.5" and 3.0 reads
    // "3".
    return QString::number(v, 'g', 15);
}
} // namespace

QString ZoSignalLog::format(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
        return number(value.toDouble());
    case QMetaType::QStringList:
        return QLatin1Char('[') + value.toStringList().join(QLatin1Char(',')) + QLatin1Char(']');
    case QMetaType::QPoint:
    // Integer and floating points share one form through toPointF, so QPoint(1,2) and
    // QPointF(1.0,2.0) both read "(1,2)".
    case QMetaType::QPointF: {
        const QPointF p = value.toPointF();
        return QStringLiteral("(%1,%2)").arg(number(p.x()), number(p.y()));
    }
    case QMetaType::QSize:
    case QMetaType::QSizeF: {
        const QSizeF s = value.toSizeF();
        return QStringLiteral("%1x%2").arg(number(s.width()), number(s.height()));
    }
    case QMetaType::QRect:
    case QMetaType::QRectF: {
        // An integer rect goes through QRectF(toRect()), so QRect(1,2,3,4) and the equal QRectF
        // both read "(1,2 3x4)".
        const QRectF r = value.userType() == QMetaType::QRect ? QRectF(value.toRect()) : value.toRectF();
        return QStringLiteral("(%1,%2 %3x%4)")
            .arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()));
    }
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        // Milliseconds are kept, so two times that differ only below a second still give different
        // entries.
        return value.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QColor: {
        const QColor c = value.value<QColor>();
        // HexArgb keeps the alpha channel, giving "#AARRGGBB". An invalid color has no name and
        // reads "invalid".
        return c.isValid() ? c.name(QColor::HexArgb) : QStringLiteral("invalid");
    }
    case QMetaType::QFont:
        return value.value<QFont>().toString();
    case QMetaType::QLocale:
        return value.toLocale().name();
    case QMetaType::QKeySequence:
        return value.value<QKeySequence>().toString(QKeySequence::PortableText);
    case QMetaType::QSizePolicy: {
        const QSizePolicy p = value.value<QSizePolicy>();
        return QStringLiteral("(%1,%2,%3,%4)")
            .arg(p.horizontalPolicy())
            .arg(p.verticalPolicy())
            .arg(p.horizontalStretch())
            .arg(p.verticalStretch());
    }
    case QMetaType::QCursor:
        return QStringLiteral("shape%1").arg(value.value<QCursor>().shape());
    case QMetaType::QRegExp:
        return value.toRegExp().pattern();
    default:
        // Any other type uses QVariant's string conversion where one exists. Otherwise only the
        // type name is shown, so such an entry tells the type but not the value.
        return value.canConvert<QString>() ? value.toString() : QString::fromLatin1(value.typeName());
    }
}
