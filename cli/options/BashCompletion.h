#pragma once
// The bash completion of quillane-get, made from its option rows.

#include <string>

namespace quillane {

/// A script that, sourced, completes the option names, files after the
/// options whose hint is File, the words after those whose hint is Words,
/// and nothing after the others or after "--". A long option's value may
/// follow it after "=" ("--ca-file=FILE").
std::string BashCompletionScript();

}  // namespace quillane
