#include "toolmain.h"

#include "toolerror.h"
#include "toolio.h"
#include "toolsignals.h"

#include <QCoreApplication>

int runTool(int argc, char **argv, const char *name, const std::function<int(const QStringList &)> &body)
{
    ToolSignals::install();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(name));
    try {
        return body(QCoreApplication::arguments().mid(1));
    } catch (const ToolError &e) {
        if (!e.message().isEmpty())
            ToolIo::warn(e.message());
        return e.code();
    }
}
