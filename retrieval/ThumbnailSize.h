#pragma once
// The sizes the video service's picture host keeps of every video.

#include "platform/Text.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillane {

struct ThumbnailSize {
    const char* name;  // as --size names it; a live picture's is no --size name
    const char* file;  // the host's file name without its extension
    int width;         // 0 for oar, whose shape is the video's own
    int height;
};

/// The --size names, largest first: maxres (1280x720), hq720 (1280x720, kept
/// of newer uploads), sd (640x480), hq (480x360), mq (320x180), default
/// (120x90), then oar (oardefault: a Short's picture, upright as the Short).
const std::vector<ThumbnailSize>& ThumbnailSizes();

/// What the host keeps of a video live now, largest first: maxres_live
/// (maxresdefault_live), sd_live, hq_live, mq_live, default_live.
const std::vector<ThumbnailSize>& LiveThumbnailSizes();

/// The size of that --size name; nothing for another name ("best" included).
std::optional<ThumbnailSize> FindThumbnailSize(std::string_view name);

/// size.file as text; the host's file names are ASCII.
String FileNameText(const ThumbnailSize& size);

enum class PictureFormat { Jpeg, Webp };

/// What a video is to the picture host: a Short has its oar picture, a video
/// live now its _live ones.
enum class VideoKind { Video, Short, Live };

/// The sizes --size best tries, in order: maxres, hq720, sd, hq, mq, default;
/// for a Short oar before them, for a video live now the live sizes before them.
std::vector<ThumbnailSize> BestSizes(VideoKind kind);

/// The sizes --list-thumbnails asks for: every --size name, oar first for a
/// Short; for a video live now the live sizes before them.
std::vector<ThumbnailSize> ListedSizes(VideoKind kind);

struct ThumbnailPicture {
    ThumbnailSize size;
    String link;  // ThumbnailLink's
};

/// "https://" + host + "/vi/" + id + "/" + file + ".jpg", or for WebP
/// "https://" + host + "/vi_webp/" + id + "/" + file + ".webp".
String ThumbnailLink(const String& host, std::string_view id, const ThumbnailSize& size, PictureFormat format);

/// The pictures --size best tries for video `id` of that kind on `host`, in
/// BestSizes' order.
std::vector<ThumbnailPicture> PicturesToTry(const String& host, std::string_view id, VideoKind kind,
                                            PictureFormat format);

}  // namespace quillane
