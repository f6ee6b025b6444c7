#include "zolibreoffice.h"

#include "zolog.h"
#include "zoplatform.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStandardPaths>

namespace ZoLibreOffice {

namespace {
constexpr int ProbeTimeoutMs = 20000;
}

QString sofficePath()
{
    const QByteArray env = qgetenv("VORPANE_SOFFICE");
    if (!env.isEmpty())
        return QFile::decodeName(env);
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

Probe probe()
{
    static QMutex mutex;
    static QHash<QString, Probe> answers;

    const QString soffice = sofficePath();
    QMutexLocker lock(&mutex);
    if (answers.contains(soffice))
        return answers.value(soffice);

    Probe p;
    if (!soffice.isEmpty() && QFileInfo(soffice).isExecutable()) {
        const ZoPlatform::CaptureResult r =
            ZoPlatform::runCapture({soffice, QStringLiteral("--version")}, ProbeTimeoutMs);
        static const QRegularExpression re(QStringLiteral("LibreOffice\\s+((\\d+)\\.\\d+\\S*)"));
        const QRegularExpressionMatch m = re.match(QString::fromUtf8(r.standardOutput));
        if (r.succeeded() && m.hasMatch() && m.captured(2).toInt() >= 6) {
            p.usable = true;
            p.version = m.captured(1);
            p.programFolder = QFileInfo(QFileInfo(soffice).canonicalFilePath()).absolutePath();
        } else {
            ZO_LOG_POS("ZoLibreOffice::probe");
            writeLog("soffice not usable: %s", ZoPlatform::quoted(soffice).toUtf8().constData());
        }
    } else {
        ZO_LOG_POS("ZoLibreOffice::probe");
        writeLog("soffice not found");
    }
    answers.insert(soffice, p);
    return p;
}

} // namespace ZoLibreOffice
