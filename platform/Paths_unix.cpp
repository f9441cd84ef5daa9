/*
 * Maps Windows-form paths to host paths. The user-home and ProgramData roots come from
 * CurrentPathRoots, whose system defaults SystemPathRoots builds from the account database:
 * getpwnam_r for a named account, and getpwuid_r for the effective user's home plus ".config/".
 * HostPath splits a path at its root, puts the root's folder in its place and turns backslashes
 * into slashes. An empty answer falls back to kNowhere. FullHostPath makes that result absolute
 * and normal.
 */
#include "Paths.h"

#include "AccountDatabase.h"

#include <filesystem>

#include <pwd.h>
#include <unistd.h>

namespace quillane {

namespace {

// The home folder of the account entry found by `lookup`, or "" when there is none.
std::string HomeFromAccountDatabase(const AccountLookup& lookup)
{
    std::string home;
    const int rc = LookUpAccount(lookup, [&](const passwd* found) {
        if (found && found->pw_dir) home = found->pw_dir;
    });
    // Whatever the callback stored is returned only when LookUpAccount reports 0, so a failed
    // lookup reads as no account.
    return rc == 0 ? home : std::string();
}

// A lone "/" is kept so the root stays the root: "/home/a//" gives "/home/a", "/" gives "/".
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

}  // namespace

PathRoots SystemPathRoots()
{
    PathRoots roots;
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
        // "/home/a/" gives "/home/a/.config/"; a home of "/" gives "/" + ".config/" = "/.config/"
        // rather than "//.config/".
        return WithoutTrailingSlashes(home) + (home == "/" ? ".config/" : "/.config/");
    };
    return roots;
}

std::string HostPath(const String& windowsPath)
{
    const PathRoots& roots = CurrentPathRoots();
    const RootedParts parts = SplitAtRoot(windowsPath);
    switch (parts.root) {
    case RootedParts::Root::UserHome: {
        std::string home = roots.userHome ? roots.userHome(parts.userName) : std::string();
        home = WithoutTrailingSlashes(home.empty() ? kNowhere : home);
        if (parts.rest.empty()) return home;
        // parts.rest begins with the separator.
        return (home == "/" ? std::string() : home) + Slashed(parts.rest);
    }
    case RootedParts::Root::ProgramData: {
        std::string root = roots.programData ? roots.programData() : std::string();
        if (root.empty()) root = std::string(kNowhere) + "/";
        // A root set by a test may lack the final "/", and the tail is joined as one more step.
        if (root.back() != '/') root += '/';
        return root + Slashed(parts.rest.empty() ? parts.rest : parts.rest.substr(1));
    }
    case RootedParts::Root::None: break;
    }
    // Paths below neither root only have their backslashes turned into slashes.
    return Slashed(windowsPath);
}

std::string FullHostPath(const String& windowsPath)
{
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(HostPath(windowsPath), ec);
    // When absolute fails, for instance on an unreadable current folder, the host path is returned
    // relative.
    return ec ? HostPath(windowsPath) : p.lexically_normal().string();
}

}  // namespace quillane
