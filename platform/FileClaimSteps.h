#pragma once
// The system steps of a FileClaim (FileSystem.h), one source per system
// (FileSystem_<system>.cpp). Not for use outside platform/.

#include "FileSystem.h"
#include "Text.h"

#include <optional>

namespace quillane {

using FileClaimIdentity = FileClaim::Identity;

/// CreateNewFile makes an empty file only when no entry of that name exists,
/// returning none when one does (raising any other failure), and tells which
/// file it made; IdentityOf tells which file lies at a path now, none when no
/// file is there.
std::optional<FileClaimIdentity> CreateNewFile(const String& path);
std::optional<FileClaimIdentity> IdentityOf(const String& path);

}  // namespace quillane
