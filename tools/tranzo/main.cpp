// tranzo: the encoder. Pictures to video (segments or a slide list), the
// merge of video and mixed sound, and the PSP thumbnail, over ffmpeg.
#include "encodejob.h"
#include "encodeoptions.h"
#include "toolmain.h"

int main(int argc, char *argv[])
{
    return runTool(argc, argv, "tranzo", [](const QStringList &args) {
        EncodeOptions options;
        options.parse(args);
        EncodeJob job(options);
        return job.run();
    });
}
