#pragma once
// The streams of text files (TextFile.h), one source per system
// (TextFile_<system>.cpp). Not for use outside platform/.

#include "Text.h"

#include <cstdio>

namespace quillane {

/// Opens a file as a binary stream, for reading or for writing (created, or
/// cut to zero length); other programs may read it meanwhile, but not write
/// it. Raises EInOutError with the code Windows gives: a missing folder
/// kPathNotFound, a folder kAccessDenied.
std::FILE* OpenFileStream(const String& path, bool writing);

/// Forgets the cause of an earlier stream failure, so that the next one's can
/// be read.
void ClearStreamFailure();
/// The Windows code of the stream failure just now.
int StreamFailureCode();
/// The same for a failed write, given the errno it left: a write that came up
/// short without a cause is the classic kDiskFull.
int StreamWriteFailureCode(int err);

}  // namespace quillane
