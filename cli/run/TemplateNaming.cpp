/*
 * Builds the namer that turns a picture into its file path through the output template. The
 * returned function fills the template fields from the plan's channel or listing place. It then
 * asks the template for the path, within the services' folder name limit. Finally it creates the
 * path's folders and reports them to the services.
 */
#include "TemplateNaming.h"

#include "ListingRun.h"

#include "cli/output/FileErrors.h"

#include "platform/FileSystem.h"
#include "retrieval/PictureHeader.h"

namespace quillane {

std::function<String(const PictureToName&)> TemplateNaming(const TemplateNames& output, LinkServices& services)
{
    return [&output, &services](const PictureToName& picture) {
        const LinkPlan& plan = picture.plan;
        const ChannelPlace* channel = plan.channel ? &*plan.channel : nullptr;
        const ListingPlace* place = plan.listing ? &*plan.listing : nullptr;
        // The ids and the kind are ASCII (VideoLink.h, ListingReader.h, PictureHeader.h).
        const String id = channel ? AsciiToString(channel->id) : plan.id ? AsciiToString(*plan.id) : String();
        const String size = SizeFileName(plan, String(picture.pictureLink));
        const String ext = AsciiToString(PictureExtension(picture.picture));
        const String playlistId = place ? AsciiToString(place->id) : String();
        const String playlistIndex = place ? AsciiToString(PaddedIndex(place->index, place->count)) : String();
        const String playlist = place ? Utf8ToString(place->title) : String();
        // A listing that belongs to a channel supplies the channel name and id from its own title
        // and id.
        const bool ofChannel = channel || (place && place->channel);
        const String channelName = channel ? Utf8ToString(channel->title) : ofChannel ? playlist : String();
        const String channelId = channel ? id : ofChannel ? playlistId : String();
        const TemplateFields fields{picture.title, id,           size,        ext,      playlist,
                                    playlistId,    playlistIndex, channelName, channelId};
        const String path = output.output.Path(fields, output.restrictFilenames, picture.folder,
                                               [&services](const String& folder) { return services.FolderNameLimit(folder); });
        const std::size_t lastSeparator = path.find_last_of(u'\\');
        // Folders are made only when the path has a folder part and the template is absolute, no
        // base folder is given, or the base folder already exists; a missing base folder is left
        // for the save to fail on.
        if (lastSeparator != String::npos &&
            (output.output.Absolute() || picture.folder.empty() || DirectoryExists(String(picture.folder))))
            InConsoleWords(path, [&] { services.FoldersMade(CreateFolderPath(path.substr(0, lastSeparator))); });
        return path;
    };
}

}  // namespace quillane
