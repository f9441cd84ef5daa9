/*
 * Arguments come straight from argv, and the terminal check from isatty; the console needs no code
 * page change.
 */
#include "Console.h"

#include <unistd.h>

namespace quillane {

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

Utf8Console::Utf8Console() = default;

Utf8Console::~Utf8Console() = default;

bool IsTerminal(std::FILE* stream)
{
    return isatty(fileno(stream)) != 0;
}

}  // namespace quillane
