#pragma once
// The console as a command-line program sees it: its arguments, the code page
// its output is shown in, and whether a stream is a terminal.

#include <cstdio>
#include <string>
#include <vector>

namespace quillane {

/// The arguments after the program's name, in UTF-8. On Windows they are taken
/// from the UTF-16 command line, since `argv` is in the ANSI code page and has
/// lost every character outside it; elsewhere they are `argv` as it is.
std::vector<std::string> ProgramArguments(int argc, char** argv);

/// While it lives, the console shows what is printed as UTF-8, and gets its
/// own code page back when it goes. Does nothing outside Windows, whose
/// terminals take the bytes as they come, nor without a console.
class Utf8Console {
public:
    Utf8Console();
    ~Utf8Console();
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    unsigned m_saved = 0;
};

/// True when the stream is a terminal (a console on Windows), false for a
/// file, a pipe or a closed stream.
bool IsTerminal(std::FILE* stream);

}  // namespace quillane
