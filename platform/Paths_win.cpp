#include "Paths.h"

#include <filesystem>

namespace quillane {

PathRoots SystemPathRoots()
{
    PathRoots roots;
    roots.userHome = [](const std::string& userName) { return "C:\\Users\\" + userName; };
    roots.programData = [] { return std::string("C:\\ProgramData\\"); };
    return roots;
}

std::string HostPath(const String& windowsPath)
{
    return StringToUtf8(RootedPath(windowsPath));
}

std::string FullHostPath(const String& windowsPath)
{
    // From the UTF-16 text itself: a narrow path would be read in the ANSI code
    // page, and titles often hold characters outside it.
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(windowsPath), ec);
    if (ec) return StringToUtf8(windowsPath);
    const std::u8string normal = p.lexically_normal().u8string();
    return std::string(normal.begin(), normal.end());
}

}  // namespace quillane
