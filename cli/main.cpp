// quillane-get: the Download command for scripts and machines without a desktop.

#include "QuillaneGet.h"

#include "cli/output/ExitGate.h"

#include "platform/Console.h"

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace quillane;
    [[maybe_unused]] const Utf8Console console;
    // Before any other thread: the run's jobs, and the signals' own.
    EndOnInterrupt();
    PlatformServices services;
    return RunQuillaneGet(ProgramArguments(argc, argv), stdin, stdout, stderr, services);
}
