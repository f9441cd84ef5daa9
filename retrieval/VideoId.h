#pragma once
// What the video service's ids and hosts look like.

#include <string_view>

namespace quillane {

/// Exactly 11 characters, each of A-Z a-z 0-9 "-" "_".
bool IsVideoId(std::string_view text);

/// The hosts of the service's pages: youtube.com, www.youtube.com,
/// m.youtube.com and music.youtube.com, in lower case as SplitLink gives
/// them (no final ".").
bool IsServiceHost(std::string_view host);

}  // namespace quillane
