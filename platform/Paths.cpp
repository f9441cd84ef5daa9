#include "Paths.h"

#include "Ascii.h"

#include <filesystem>

#ifndef _WIN32
#include "AccountDatabase.h"

#include <pwd.h>
#include <unistd.h>
#endif

namespace quillane {

namespace {

#ifndef _WIN32

// The home folder of the account entry found by `lookup`, or "" when there is none.
std::string HomeFromAccountDatabase(const AccountLookup& lookup)
{
    std::string home;
    const int rc = LookUpAccount(lookup, [&](const passwd* found) {
        if (found && found->pw_dir) home = found->pw_dir;
    });
    return rc == 0 ? home : std::string();
}

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Below a regular file nothing can ever be created, so every operation on a
// path of an unknown account fails instead of landing somewhere unintended.
constexpr char kNowhere[] = "/dev/null/unknown-account";

#endif

constexpr std::u16string_view kUsers = u"C:\\Users\\";
constexpr std::u16string_view kProgramData = u"C:\\ProgramData";

// "C:\ProgramData" itself or anything below it; "C:\ProgramDataX" is not.
bool InProgramData(StringView path)
{
    return StartsWithNoCase(path, kProgramData) &&
           (path.size() == kProgramData.size() || path[kProgramData.size()] == u'\\');
}

#ifdef _WIN32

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

#else

std::string Slashed(StringView windowsPath)
{
    std::string host = StringToUtf8(windowsPath);
    for (char& c : host)
        if (c == '\\') c = '/';
    return host;
}

#endif

}  // namespace

PathRoots SystemPathRoots()
{
    PathRoots roots;
#ifdef _WIN32
    roots.userHome = SystemUserHome;
    roots.programData = [] { return kSystemProgramData; };
#else
    roots.userHome = [](const std::string& userName) {
        if (userName.empty()) return std::string();
        return HomeFromAccountDatabase([&](passwd* entry, char* buf, size_t size, passwd** found) {
            return getpwnam_r(userName.c_str(), entry, buf, size, found);
        });
    };
    roots.programData = [] {
        std::string home = HomeFromAccountDatabase([](passwd* entry, char* buf, size_t size, passwd** found) {
            return getpwuid_r(geteuid(), entry, buf, size, found);
        });
        if (home.empty()) return std::string(kNowhere) + "/";
        return WithoutTrailingSlashes(home) + (home == "/" ? ".config/" : "/.config/");
    };
#endif
    return roots;
}

PathRoots& CurrentPathRoots()
{
    static PathRoots roots = SystemPathRoots();
    return roots;
}

#ifdef _WIN32

String RootedPath(const String& windowsPath)
{
    StringView path = windowsPath;
    // The roots' answers are compared with the system's, so a path keeps its
    // every unit (case, separators, even a lone surrogate) unless a test
    // pointed the roots elsewhere; an empty answer means no other place either.
    if (StartsWithNoCase(path, kUsers)) {
        StringView rest = path.substr(kUsers.size());
        size_t end = rest.find(u'\\');
        std::string name = StringToUtf8(rest.substr(0, end));
        std::string home = CurrentPathRoots().userHome ? CurrentPathRoots().userHome(name) : std::string();
        if (home.empty() || home == SystemUserHome(name)) return windowsPath;
        return WindowsRoot(home) + String(end == StringView::npos ? StringView() : rest.substr(end));
    }
    if (InProgramData(path)) {
        std::string root = CurrentPathRoots().programData ? CurrentPathRoots().programData() : std::string();
        if (root.empty() || root == kSystemProgramData) return windowsPath;
        return WindowsRoot(root) + String(path.substr(kProgramData.size()));
    }
    return windowsPath;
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

#else

std::string HostPath(const String& windowsPath)
{
    StringView path = windowsPath;

    if (StartsWithNoCase(path, kUsers)) {
        StringView rest = path.substr(kUsers.size());
        size_t end = rest.find(u'\\');
        std::string name = StringToUtf8(rest.substr(0, end));
        StringView tail = end == StringView::npos ? StringView() : rest.substr(end + 1);
        std::string home = CurrentPathRoots().userHome ? CurrentPathRoots().userHome(name) : std::string();
        if (home.empty()) home = kNowhere;
        home = WithoutTrailingSlashes(home);
        if (end == StringView::npos) return home;
        return (home == "/" ? std::string() : home) + "/" + Slashed(tail);
    }

    if (InProgramData(path)) {
        std::string root = CurrentPathRoots().programData ? CurrentPathRoots().programData() : std::string();
        if (root.empty()) root = std::string(kNowhere) + "/";
        if (root.back() != '/') root += '/';
        StringView tail = path.size() == kProgramData.size() ? StringView() : path.substr(kProgramData.size() + 1);
        return root + Slashed(tail);
    }

    return Slashed(path);
}

std::string FullHostPath(const String& windowsPath)
{
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(HostPath(windowsPath), ec);
    return ec ? HostPath(windowsPath) : p.lexically_normal().string();
}

std::string HostParent(const std::string& hostPath)
{
    std::string path = WithoutTrailingSlashes(hostPath);
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}
#endif

}  // namespace quillane
