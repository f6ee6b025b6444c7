// sonmerge: the audio mixer. Music, narration and slide sounds laid onto a
// silent track as long as the show, over ffmpeg.
#include "audiomixjob.h"
#include "toolmain.h"

int main(int argc, char *argv[])
{
    return runTool(argc, argv, "sonmerge", [](const QStringList &args) {
        AudioMixJob job;
        job.parse(args);
        return job.run();
    });
}
