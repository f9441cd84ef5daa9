#pragma once
// The program builds its paths in Windows form ("C:\Users\<name>\Downloads\",
// "C:\ProgramData\JUB\", ".\", bare names) and stores and compares them so.
// HostPath is the one place that turns them into paths of the host.

#include "Text.h"

#include <functional>
#include <string>

namespace quillane {

/// Where the Windows roots lie. On Windows the system's roots are the Windows
/// paths themselves ("C:\Users\<name>", "C:\ProgramData\").
struct PathRoots {
    /// "C:\Users\<name>\" -> the home folder of account <name>, from the account
    /// database; empty when there is no such account.
    std::function<std::string(const std::string& userName)> userHome;
    /// "C:\ProgramData\" -> the current account's "~/.config/", from the account
    /// database (not the environment). Ends in "/" ("\" on Windows).
    std::function<std::string()> programData;
};

/// The roots in force; tests point them at temporary folders.
PathRoots& CurrentPathRoots();
/// The account database's answer, as set at start.
PathRoots SystemPathRoots();

#ifdef _WIN32
/// The path Windows is asked for: the path itself, unit for unit, while the
/// roots in force answer as the system's (or answer ""). When a test points
/// them elsewhere, "C:\Users\<name>" and "C:\ProgramData" (prefixes compared
/// without regard to case, the same ones HostPath rewrites elsewhere) become
/// the roots' folders, with "/" made "\"; the rest of the path stays as it is.
String RootedPath(const String& windowsPath);
#endif

/// Windows form to host form. On Windows: RootedPath, in UTF-8. Elsewhere:
/// "C:\Users\<name>\rest" -> home(<name>) + "/rest", "C:\ProgramData\rest" ->
/// programData() + "rest" (prefixes compared without regard to case), then
/// every "\" becomes "/". A "C:\Users\" path whose account is unknown maps to a
/// path that does not exist, so every operation on it fails. Relative paths
/// stay relative to the process's current folder.
std::string HostPath(const String& windowsPath);

/// HostPath made absolute against the process's current folder and with "."
/// and ".." steps taken, as a saved file is named to a user; the path not made
/// absolute when the current folder cannot be read. On Windows the path as the
/// program built it, the roots in force not applied.
std::string FullHostPath(const String& windowsPath);

#ifndef _WIN32
/// The folder that holds the entry a host path names: the path up to its last
/// "/", trailing slashes first set aside ("a/b/" names b, held by "a"); "."
/// for a bare name, "/" for the root and the entries right below it.
std::string HostParent(const std::string& hostPath);
#endif

}  // namespace quillane
