#include "Paths.h"

#ifndef _WIN32
#include <cerrno>
#include <pwd.h>
#include <unistd.h>

#include <vector>
#endif

namespace quillane {

namespace {

#ifndef _WIN32

// The home folder of the account entry found by `lookup`, or "" when there is none.
template <typename Lookup>
std::string HomeFromAccountDatabase(Lookup lookup)
{
    long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<size_t>(hint) : 16384);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        int rc = lookup(&entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || !found || !found->pw_dir) return {};
        return found->pw_dir;
    }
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

bool StartsWithNoCase(StringView text, std::u16string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char16_t a = text[i];
        char16_t b = prefix[i];
        if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - u'a' + u'A');
        if (b >= u'a' && b <= u'z') b = static_cast<char16_t>(b - u'a' + u'A');
        if (a != b) return false;
    }
    return true;
}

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

#endif

}  // namespace quillane
