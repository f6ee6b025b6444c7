#pragma once

// SIGTERM, SIGINT and SIGHUP end an adapter with code 255 after its ffmpeg
// child is killed and its files are cleaned up. The handler only writes to a
// self-pipe; the runner's poll loop watches its read end.
class ToolSignals
{
public:
    static void install();
    static int wakeFd();           // readable once a terminating signal came
    static bool terminating();
};
