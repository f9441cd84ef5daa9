#pragma once
// The sizes the video service's picture host keeps of every video.

#include "platform/Text.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillane {

struct ThumbnailSize {
    const char* name;  // as --size names it
    const char* file;  // the host's file name without its extension
    int width;
    int height;
};

/// Largest first: maxres (1280x720), sd (640x480), hq (480x360), mq
/// (320x180), default (120x90).
const std::vector<ThumbnailSize>& ThumbnailSizes();

/// The size of that --size name; nothing for another name ("best" included).
std::optional<ThumbnailSize> FindThumbnailSize(std::string_view name);

/// size.file as text; the host's file names are ASCII.
String FileNameText(const ThumbnailSize& size);

enum class PictureFormat { Jpeg, Webp };

/// "https://" + host + "/vi/" + id + "/" + file + ".jpg", or for WebP
/// "https://" + host + "/vi_webp/" + id + "/" + file + ".webp".
String ThumbnailLink(const String& host, std::string_view id, const ThumbnailSize& size, PictureFormat format);

}  // namespace quillane
