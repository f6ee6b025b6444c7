/*
 * Keeps the usage counters as one preference text of the form a0=..&a1=..&...&a12=... The text is
 * written after each increment and parsed back by load.
 */
#include "mainusagecounters.h"

#include "zolog.h"
#include "zopref.h"
#include "zoproductinfo.h"

#include <QStringList>

namespace {
const QString kKey = QStringLiteral("TansforSuccessItem");
}

MainUsageCounters::MainUsageCounters(bool pptUsable)
    : m_pptUsable(pptUsable)
{
    std::fill(std::begin(m_values), std::end(m_values), 0);
    // Exactly one of the two view counters starts at 1, chosen by pptUsable.
    m_values[ListView] = pptUsable ? 0 : 1;
    m_values[ThumbnailView] = pptUsable ? 1 : 0;
}

void MainUsageCounters::increment(int counter)
{
    ++m_values[counter];
    save();
}

QString MainUsageCounters::text() const
{
    QStringList parts;
    for (int i = 0; i < Count; ++i)
        parts << QStringLiteral("a%1=%2").arg(i).arg(m_values[i]);
    parts << QStringLiteral("a12=%1").arg(m_pptUsable ? 1 : 0);
    return parts.join(QLatin1Char('&'));
}

void MainUsageCounters::save() const
{
    ZoPref::setValue(kKey, text());
}

void MainUsageCounters::load()
{
    const QString stored = ZoPref::value(kKey, QString()).toString();
    if (!stored.isEmpty()) {
        for (const QString &raw : stored.split(QLatin1Char('&'))) {
            const QString part = raw.trimmed();
            if (part.isEmpty())
                continue;
            const QStringList pair = part.split(QLatin1Char('='));
            bool known = false;
            // A part without "=" names no counter.
            if (pair.size() >= 2 && pair.first().startsWith(QLatin1Char('a'))) {
                bool isNumber = false;
                const int index = pair.first().mid(1).toInt(&isNumber);
                // The round trip back to "a%1" refuses forms such as "a03" or "a+3". Indexes past
                // a11, a12 among them, are logged as unknown.
                if (isNumber && index >= 0 && index < Count && pair.first() == QStringLiteral("a%1").arg(index)) {
                    m_values[index] = pair.at(1).toInt();   // not a number: 0
                    known = true;
                }
            }
            if (!known) {
                ZO_LOG_POS("MainWindow::initCiaStaticticFromReg");
                writeLog("%s", "other info");
            }
        }
        // Counters absent from the text keep their constructor values, and the raw text is sent
        // with a leading '&'.
        ZoProductInfo::sendCIACollect(QLatin1Char('&') + stored);
    }
    m_loaded = true;
}
