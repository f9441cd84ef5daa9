/*
 * Counts the names that stat() finds and reports as regular files; names it cannot stat count as
 * not files.
 */
#include "Floors.h"

#include <sys/stat.h>

namespace quillane::bench {

int StatEach(const std::vector<std::string>& names)
{
    int files = 0;
    for (const std::string& name : names) {
        struct stat st {};
        if (stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ++files;
    }
    return files;
}

}  // namespace quillane::bench
