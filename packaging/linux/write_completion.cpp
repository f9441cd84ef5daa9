// write_completion OUTPUT: writes quillane-get's bash completion, made from
// its table of options, to the file OUTPUT. Run by the build on the host.

#include "cli/options/BashCompletion.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_completion OUTPUT\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << quillane::BashCompletionScript();
    out.close();
    if (!out) {
        std::fprintf(stderr, "write_completion: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
