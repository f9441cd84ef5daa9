#pragma once
// The quick preview: the largest thumbnail of the linked video, without the page.

#include "Controls.h"
#include "Services.h"

#include <functional>

namespace quillane {

/// True when a text change starts a preview: CheckBox4 unchecked and the text's
/// first 8 characters are exactly "https://".
bool StartsAutomaticPreview(StringView link, bool checkBox4Checked);

/// The video id of a link. A link holding "v=": up to 100 characters after the
/// first "v=", nothing cut at later parameters. Otherwise the path forms
/// youtu.be/<id>, /shorts/<id>, /embed/<id>, /live/<id> and /v/<id> give <id>
/// (ending at the next "/", "?", "&" or "#", at most 100 characters); any other
/// link gives its text from the second character on, at most 100.
String VideoIdFromLink(StringView link);

/// "https://" + host + "/vi/" + id + "/maxresdefault.jpg".
String ThumbnailAddress(StringView host, StringView videoId);

/// The work of the window's LoadIMGPreview: fetches the thumbnail of Edit1's
/// link into previm. A failed request ends silently and previm keeps its
/// picture; a body that is not a JPEG raises EJPEGError (code 53) with previm
/// unchanged; an empty 2xx body replaces the picture by the empty one. A click
/// on previm runs it whatever CheckBox4 says, and lets its exceptions leave.
void LoadIMGPreview(MainWindowControls& ui, Services& services);

/// Text changed: when StartsAutomaticPreview, runs `loadIMGPreview` (the
/// window's LoadIMGPreview) with every exception swallowed.
void Edit1Change(MainWindowControls& ui, const std::function<void()>& loadIMGPreview);

}  // namespace quillane
