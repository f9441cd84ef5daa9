#include "Paths.h"

#include "Ascii.h"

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
    roots.userHome = [](const std::string& userName) { return "C:\\Users\\" + userName; };
    roots.programData = [] { return std::string("C:\\ProgramData\\"); };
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

std::string HostPath(const String& windowsPath)
{
#ifdef _WIN32
    return StringToUtf8(windowsPath);
#else
    static constexpr std::u16string_view kUsers = u"C:\\Users\\";
    static constexpr std::u16string_view kProgramData = u"C:\\ProgramData";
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

    // "C:\ProgramData" itself or anything below it; "C:\ProgramDataX" is not.
    if (StartsWithNoCase(path, kProgramData) &&
        (path.size() == kProgramData.size() || path[kProgramData.size()] == u'\\')) {
        std::string root = CurrentPathRoots().programData ? CurrentPathRoots().programData() : std::string();
        if (root.empty()) root = std::string(kNowhere) + "/";
        if (root.back() != '/') root += '/';
        StringView tail = path.size() == kProgramData.size() ? StringView() : path.substr(kProgramData.size() + 1);
        return root + Slashed(tail);
    }

    return Slashed(path);
#endif
}

#ifndef _WIN32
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
