#include "Console.h"

#include "Text.h"

#include <io.h>

#include <windows.h>
#include <shellapi.h>

namespace quillane {

std::vector<std::string> ProgramArguments(int, char**)
{
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(StringToUtf8(reinterpret_cast<const char16_t*>(wide[i])));
    LocalFree(wide);
    return arguments;
}

// A process without a console reads 0 as its output code page: it is left so.
Utf8Console::Utf8Console() : m_saved(GetConsoleOutputCP())
{
    if (m_saved != 0) SetConsoleOutputCP(CP_UTF8);
}

Utf8Console::~Utf8Console()
{
    if (m_saved != 0) SetConsoleOutputCP(m_saved);
}

bool IsTerminal(std::FILE* stream)
{
    return _isatty(_fileno(stream)) != 0;
}

}  // namespace quillane
