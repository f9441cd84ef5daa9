#pragma once
// Pages of the video service as a desktop browser receives them, written for
// the tests: what the real pages have that matters to reading them, made the
// same on every call.

#include "HttpsStandIn.h"

#include <chrono>
#include <string>

namespace quillane::test {

/// The title the watch page's og:title holds, as text: its apostrophe is
/// U+2019 (right single quotation mark), sent as raw UTF-8 bytes.
inline constexpr char16_t kWatchPageTitle[] = u"Harbour Ferry at Dawn - It\u2019s Calm";

/// The path of the picture the watch page's og:image names, below its origin.
inline constexpr char kWatchPagePicture[] = "/vi/Hf7_dAwn2Qc/maxresdefault.jpg";

/// A watch page of about a megabyte, to be served as
/// "text/html; charset=utf-8":
///  - no meta charset anywhere: only the Content-Type header says UTF-8, and
///    the head's two http-equiv tags declare something else (X-UA-Compatible,
///    origin-trial);
///  - the head opens with over half a megabyte of ASCII script (comparisons
///    with '<', and meta tags built in strings with escaped quotes, so that
///    the og markers appear there, escaped, before the real ones);
///  - then the title, the name, og and twitter tags: og:title holds
///    kWatchPageTitle, og:image `pictureOrigin` + kWatchPagePicture;
///  - a body of script data about other videos, with raw UTF-8 letters of two,
///    three and four bytes (U+1F6A2 among them) and their thumbnails on the
///    same picture host.
/// `pictureOrigin` is the scheme and host of every picture link, without a
/// trailing slash (the video service's own is "https://i.ytimg.com").
std::string WatchPage(const std::string& pictureOrigin);

/// The page some visitors get instead of the watch page: a small consent form
/// in German (raw UTF-8 umlauts), no Open Graph tags at all.
std::string ConsentPage();

/// Serves video `id` on `on`: /watch?v=ID, a small page whose og:title is
/// `title` and whose og:image is /vi/ID/maxresdefault.jpg there, which
/// answers `picture` (a JPEG) after `pictureDelay`.
void ServeVideo(HttpsStandIn& on, const std::string& id, const std::string& title, const std::string& picture,
                std::chrono::milliseconds pictureDelay = {});

}  // namespace quillane::test
