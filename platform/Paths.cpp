#include "Paths.h"

#include "Ascii.h"

namespace quillane {

namespace {

constexpr std::u16string_view kUsers = u"C:\\Users\\";
constexpr std::u16string_view kProgramData = u"C:\\ProgramData";

// What Windows itself answers for the roots.
std::string SystemUserHome(const std::string& userName)
{
    return "C:\\Users\\" + userName;
}

const std::string kSystemProgramData = "C:\\ProgramData\\";

// A root of the tests' own, in Windows form, without a final separator.
String WindowsRoot(const std::string& root)
{
    String path = Utf8ToString(root);
    for (char16_t& c : path)
        if (c == u'/') c = u'\\';
    while (path.size() > 1 && path.back() == u'\\') path.pop_back();
    return path;
}

}  // namespace

PathRoots& CurrentPathRoots()
{
    static PathRoots roots = SystemPathRoots();
    return roots;
}

RootedParts SplitAtRoot(StringView windowsPath)
{
    if (StartsWithNoCase(windowsPath, kUsers)) {
        const StringView rest = windowsPath.substr(kUsers.size());
        const size_t end = rest.find(u'\\');
        return {RootedParts::Root::UserHome, StringToUtf8(rest.substr(0, end)),
                end == StringView::npos ? StringView() : rest.substr(end)};
    }
    // "C:\ProgramData" itself or anything below it; "C:\ProgramDataX" is not.
    if (StartsWithNoCase(windowsPath, kProgramData) &&
        (windowsPath.size() == kProgramData.size() || windowsPath[kProgramData.size()] == u'\\'))
        return {RootedParts::Root::ProgramData, std::string(), windowsPath.substr(kProgramData.size())};
    return {RootedParts::Root::None, std::string(), windowsPath};
}

String RootedPath(const String& windowsPath)
{
    // The roots' answers are compared with the system's, so a path keeps its
    // every unit (case, separators, even a lone surrogate) unless a test
    // pointed the roots elsewhere; an empty answer means no other place either.
    const PathRoots& roots = CurrentPathRoots();
    const RootedParts parts = SplitAtRoot(windowsPath);
    std::string root;
    switch (parts.root) {
    case RootedParts::Root::UserHome:
        root = roots.userHome ? roots.userHome(parts.userName) : std::string();
        if (root.empty() || root == SystemUserHome(parts.userName)) return windowsPath;
        break;
    case RootedParts::Root::ProgramData:
        root = roots.programData ? roots.programData() : std::string();
        if (root.empty() || root == kSystemProgramData) return windowsPath;
        break;
    case RootedParts::Root::None: return windowsPath;
    }
    return WindowsRoot(root) + String(parts.rest);
}

std::string HostParent(const std::string& hostPath)
{
    std::string path = hostPath;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace quillane
