#pragma once
// quillane-get's runs of a channel's own pictures, read from its page:
// --size avatar and --size banner save one as it was uploaded,
// --list-thumbnails tells their sizes.

#include "LinkPlan.h"
#include "LinkServices.h"

#include "cli/output/LinkReport.h"

#include "retrieval/ChannelPicture.h"
#include "retrieval/DownloadOutcome.h"
#include "retrieval/ListingLink.h"

#include <optional>
#include <string>
#include <vector>

namespace quillane {

/// Why `link` cannot run with --size avatar or banner, in words; nothing for
/// the link of a channel (ListingOfLink): "--size avatar takes a channel's
/// link: LINK is a video's", "... LINK is a playlist's", "--size avatar
/// takes a channel's link (its page, or its videos, shorts or streams tab),
/// not LINK".
std::optional<std::string> ChannelLinkRefusal(const std::string& link, ChannelPictureKind kind);

/// Makes `plan` (of a channel's link, ChannelPlace's kind set) the plan of
/// `channel`'s picture: its page read (ReadChannel), the page's link, name
/// and id put in, then its pictures chosen (ChooseChannelPicture,
/// PlanChannelPicture). Throws Exception with the page's failure, or for a
/// page that names no picture of the kind, its name and id already in the
/// plan: "the channel's page names no avatar" ("...no banner: the channel
/// has none, or shows it in a form this version does not read"), "the
/// channel's page names its avatar on no picture host known here".
void ReadChannelPlan(LinkPlan& plan, const ListingLink& channel, const std::string& pageHost,
                     NetworkServices& services);

/// The words of a channel's picture saved other than as uploaded, or
/// nothing when it was saved as uploaded: "the avatar as uploaded was
/// refused (HTTP/1.1 403 Forbidden): saved the largest size its page names,
/// 900x900"; "the avatar's link names its size in no form known here: saved
/// the largest size its page names, 900x900" (the pixels left out where the
/// page gives none).
std::optional<std::string> ChannelPictureNotice(const ChannelPlace& channel, const DownloadOutcome& outcome,
                                                const std::vector<std::string>& passedOver);

/// --list-thumbnails of a channel's link: its page read, then for the avatar
/// and the banner each the picture as uploaded, asked for (its status,
/// bytes and pixels from its header), marked "(as uploaded)", and the sizes
/// the page names, not asked for (their pixels the page's), largest first;
/// "  banner   none on the page" for a kind it names none of. As text
/// (ThumbnailLines) or with `json` one object (ThumbnailJson). A page that
/// cannot be read, or a picture as uploaded that could not be asked (no
/// answer, or one outside 2xx and 4xx), fails the link.
LinkReport ListChannelPictures(const std::string& link, const ListingLink& channel, bool json,
                               const std::string& pageHost, LinkServices& services);

}  // namespace quillane
