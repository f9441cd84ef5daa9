#pragma once

#include "Text.h"

namespace quillane {

/// The name of the account the process runs as. When the system refuses it,
/// raises EOSError with the system's code and its text for that code.
String WUserName();

}  // namespace quillane
