#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace fs = std::filesystem;

namespace quillane::test {

TempFolder::TempFolder()
{
    std::string pattern = (fs::temp_directory_path() / "quillane-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // Tests may leave read-only folders behind; give the owner its rights back first.
    for (auto it = fs::recursive_directory_iterator(m_path, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

SandboxedRoots::SandboxedRoots() : m_saved(CurrentPathRoots())
{
    fs::create_directories(m_root / "users");
    fs::create_directories(ProgramData());
    fs::create_directories(CurrentFolder());
    std::string usersRoot = m_root / "users";
    std::string programData = ProgramData() + "/";
    CurrentPathRoots().userHome = [usersRoot](const std::string& name) {
        fs::create_directories(usersRoot + "/" + name);
        return usersRoot + "/" + name;
    };
    CurrentPathRoots().programData = [programData] { return programData; };
    m_savedCwd = fs::current_path().string();
    fs::current_path(CurrentFolder());
}

SandboxedRoots::~SandboxedRoots()
{
    std::error_code ec;
    fs::current_path(m_savedCwd, ec);
    CurrentPathRoots() = m_saved;
}

std::string ReadWholeFile(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + hostPath);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteWholeFile(const std::string& hostPath, const std::string& bytes)
{
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + hostPath);
    out << bytes;
}

bool HostFileExists(const std::string& hostPath)
{
    std::error_code ec;
    return fs::is_regular_file(hostPath, ec);
}

}  // namespace quillane::test
