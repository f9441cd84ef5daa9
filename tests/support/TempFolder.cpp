/*
 * Makes uniquely named temporary folders and removes them with everything inside. SandboxedRoots
 * copies the global path roots, replaces them with lambdas that lead into its own temporary
 * folder, and moves the current folder there. Its destructor restores both. Host paths are UTF-8
 * strings, converted through FsPath and HostString before any filesystem call. WaitForFile blocks
 * on the system's change notices for the file's folder.
 */
#include "TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include <cwchar>
#include <random>

#include <windows.h>
#else
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace quillane::test {

fs::path FsPath(const std::string& hostPath)
{
#ifdef _WIN32
    // Building from a u8string makes the bytes read as UTF-8.
    return fs::path(std::u8string(hostPath.begin(), hostPath.end()));
#else
    return fs::path(hostPath);
#endif
}

std::string HostString(const fs::path& path)
{
#ifdef _WIN32
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
#else
    return path.string();
#endif
}

#ifdef _WIN32

TempFolder::TempFolder()
{
    wchar_t shortTemp[MAX_PATH + 1], temp[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH + 1, shortTemp);
    // GetTempPathW returns the length without the terminator, or a larger required size when the
    // buffer is too small; both zero and over MAX_PATH are failures.
    if (length == 0 || length > MAX_PATH) throw std::runtime_error("GetTempPathW failed");
    // The folder's own names, not their 8.3 forms, as programs print them.
    length = GetLongPathNameW(shortTemp, temp, MAX_PATH + 1);
    // If the long form cannot be had, the short form is copied and its length used.
    if (length == 0 || length > MAX_PATH) length = static_cast<DWORD>(std::wcslen(std::wcscpy(temp, shortTemp)));
    std::random_device entropy;
    // Up to 100 random eight-hex-digit names. The temporary path ends in a separator, so the name
    // is simply appended. Only a name collision retries; any other error stops at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t name[32];
        std::swprintf(name, std::size(name), L"quillane-test-%08x", static_cast<unsigned>(entropy()));
        const std::wstring candidate = std::wstring(temp, length) + name;
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            m_path = HostString(fs::path(candidate));
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    throw std::runtime_error("cannot make a temporary folder");
}

#else

TempFolder::TempFolder()
{
    // mkdtemp replaces the six X's in place, which works because data() gives writable storage.
    std::string pattern = (fs::temp_directory_path() / "quillane-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

#endif

TempFolder::~TempFolder()
{
    // Every step takes an error code, so the destructor never throws; the permission walk stops at
    // its first error.
    const fs::path root = FsPath(m_path);
    std::error_code ec;
    // Tests may leave read-only files and folders behind; give the owner its
    // rights back first (on Windows: clear the read-only attribute).
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
}

// m_root is declared first, so the folder exists before the current roots are saved and replaced.
SandboxedRoots::SandboxedRoots() : m_saved(CurrentPathRoots())
{
    fs::create_directories(FsPath(m_root / "users"));
    fs::create_directories(FsPath(ProgramData()));
    fs::create_directories(FsPath(CurrentFolder()));
    // The lambdas capture copies of both strings. userHome makes <root>/users/<name> on each call
    // and returns it without a trailing slash, while programData keeps its trailing slash.
    std::string usersRoot = m_root / "users";
    std::string programData = ProgramData() + "/";
    CurrentPathRoots().userHome = [usersRoot](const std::string& name) {
        fs::create_directories(FsPath(usersRoot + "/" + name));
        return usersRoot + "/" + name;
    };
    CurrentPathRoots().programData = [programData] { return programData; };
    // The old folder is saved only after the roots are set; a throw before this point leaves the
    // new roots in place.
    m_savedCwd = fs::current_path();
    fs::current_path(FsPath(CurrentFolder()));
}

SandboxedRoots::~SandboxedRoots()
{
    std::error_code ec;
    // This runs before the members' destructors, so the process leaves the folder before m_root
    // deletes it.
    fs::current_path(m_savedCwd, ec);
    CurrentPathRoots() = m_saved;
}

std::string ReadWholeFile(const std::string& hostPath)
{
    std::ifstream in(FsPath(hostPath), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + hostPath);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteWholeFile(const std::string& hostPath, const std::string& bytes)
{
    std::ofstream out(FsPath(hostPath), std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + hostPath);
    out << bytes;
}

bool HostFileExists(const std::string& hostPath)
{
    std::error_code ec;
    // Folders and errors both count as not existing.
    return fs::is_regular_file(FsPath(hostPath), ec);
}

void WaitForFile(const std::string& hostPath)
{
    // The watch is set before the first look, so that no change falls between.
    const fs::path folder = FsPath(hostPath).parent_path();
#ifdef _WIN32
    // Only the folder itself is watched, not its subfolders.
    HANDLE change = FindFirstChangeNotificationW(folder.c_str(), FALSE,
                                                 FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE);
    if (change == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot watch " + HostString(folder));
    while (!HostFileExists(hostPath)) {
        WaitForSingleObject(change, INFINITE);
        // Re-arms the notice before the next check.
        FindNextChangeNotification(change);
    }
    FindCloseChangeNotification(change);
#else
    const int watch = inotify_init1(IN_CLOEXEC);
    // IN_MOVED_TO reports a file renamed into place; IN_CLOSE_WRITE reports one written directly.
    if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
        if (watch >= 0) close(watch);
        throw std::runtime_error("cannot watch " + folder.string());
    }
    char events[4096];
    while (!HostFileExists(hostPath)) {
        // Events are read only to wake the loop, and their contents are discarded. An interrupted
        // read retries; any other read error returns without the file.
        if (read(watch, events, sizeof events) < 0 && errno != EINTR) break;
    }
    close(watch);
#endif
}

}  // namespace quillane::test
