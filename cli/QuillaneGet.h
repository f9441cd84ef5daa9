#pragma once
// quillane-get as a whole, short of its process: the arguments in, the exit
// status out, every stream and the platform given.

#include "retrieval/Services.h"

#include <cstdio>
#include <string>
#include <vector>

namespace quillane {

/// Runs quillane-get with `arguments` (the program's own, UTF-8, its name
/// left out): a usage error, --help or --version tells its text; else the
/// links of the arguments and batch files (`in` for "-"), each saved as
/// SaveThumbnails saves them, with `services` trusting --ca-file's roots and
/// asking --thumbnail-host for the sizes. The output's results go to `out`,
/// its messages to `err`; a terminal on either shapes them (IsTerminal).
/// Returns the exit status: 0 when every link was saved, 1 when any failed,
/// 2 for a usage error or a file of the arguments that cannot be read
/// ("quillane-get: cannot read NAME: REASON").
int RunQuillaneGet(const std::vector<std::string>& arguments, std::FILE* in, std::FILE* out, std::FILE* err,
                   PlatformServices& services);

}  // namespace quillane
