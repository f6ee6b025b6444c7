// pixweave: the video mixer. The show's segments with the videos that were
// embedded in the slides drawn over them, then encoded like tranzo does.
#include "cmdfilereader.h"
#include "encodejob.h"
#include "encodeoptions.h"
#include "toolerror.h"
#include "toolmain.h"

int main(int argc, char *argv[])
{
    return runTool(argc, argv, "pixweave", [](const QStringList &args) {
        if (args.isEmpty())
            throw ToolError(ToolExit::Usage, QStringLiteral("usage: pixweave <cmd.txt>"));
        CmdFileReader commands;
        commands.read(args.first());
        EncodeOptions options;
        options.parse(commands.optionTokens() + args.mid(1));
        EncodeJob job(options);
        job.setEmbeddedVideos(commands.videos());
        return job.run();
    });
}
