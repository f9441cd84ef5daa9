/*
 * Sets up save faults for tests. Protect wraps a WriteProtection guard and copies its reason into
 * `skip` when the guard is not active. FullDisk mounts a 64 KiB tmpfs over the folder, writes the
 * kept file, then fills the rest of the space. Each returns a shared_ptr<void> built by
 * make_shared, so the fault's holder is destroyed correctly when the last owner lets go.
 */
#include "DiskFaults.h"

#include "TempFolder.h"
#include "WriteProtection.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifndef _WIN32
#include <sys/mount.h>
#endif

namespace quillane::test {

#ifndef _WIN32
namespace {

// Unmounts only once `mounted` is set, so a failed mount leaves the folder untouched. MNT_DETACH
// lets the unmount go ahead even while files in it are still open.
struct MountedFileSystem {
    explicit MountedFileSystem(std::string at) : mountPoint(std::move(at)) {}
    ~MountedFileSystem()
    {
        if (mounted) umount2(mountPoint.c_str(), MNT_DETACH);
    }
    std::string mountPoint;
    bool mounted = false;
};

}  // namespace
#endif

std::shared_ptr<void> Protect(const std::string& hostPath, std::string& skip)
{
    auto guard = std::make_shared<WriteProtection>(hostPath);
    if (!guard->Active()) skip = guard->Reason();
    return guard;
}

#ifdef _WIN32

std::shared_ptr<void> FullDisk(const std::string&, const std::string&, const std::string&, std::string& skip)
{
    skip = "Windows mounts no small file system over a folder";
    return nullptr;
}

#else

std::shared_ptr<void> FullDisk(const std::string& hostFolder, const std::string& keptName,
                               const std::string& keptBytes, std::string& skip)
{
    auto disk = std::make_shared<MountedFileSystem>(hostFolder);
    if (mount("quillane-full", hostFolder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) {
        skip = std::string("cannot mount a small file system here: ") + std::strerror(errno);
        // The holder is returned even when the mount fails. Its `mounted` stays false, so its
        // destructor does nothing.
        return disk;
    }
    disk->mounted = true;
    WriteWholeFile(hostFolder + "/" + keptName, keptBytes);
    // Blocks until one no longer fits: flushing each makes the short write show.
    if (FILE* filler = std::fopen((hostFolder + "/filler").c_str(), "wb")) {
        const std::string block(4096, 'f');
        // Stops at the first short write or failed flush, which leaves the file system full while
        // the kept file stays intact.
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }
    return disk;
}

#endif

}  // namespace quillane::test
