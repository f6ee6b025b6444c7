#include "toolmain.h"

#include "toolerror.h"
#include "toolio.h"
#include "toolsignals.h"
#include "tooltext.h"

#include <QCoreApplication>
#include <QFile>

int runTool(int argc, char **argv, const char *name, const std::function<int(const QStringList &)> &body)
{
    ToolSignals::install();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(name));
    try {
        // Every word is a name or an option: one that cannot be carried fails the run
        // before anything is read or written under another name.
        for (int i = 1; i < argc; ++i) {
            if (!ToolText::carriesName(argv[i]))
                throw ToolError(ToolExit::Usage, ToolText::foreignName(QFile::decodeName(argv[i])));
        }
        return body(QCoreApplication::arguments().mid(1));
    } catch (const ToolError &e) {
        if (!e.message().isEmpty())
            ToolIo::warn(e.message());
        return e.code();
    }
}
