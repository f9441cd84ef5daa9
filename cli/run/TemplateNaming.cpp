#include "TemplateNaming.h"

#include "ListingRun.h"

#include "cli/output/FileErrors.h"

#include "platform/FileSystem.h"
#include "retrieval/PictureHeader.h"

namespace quillane {

std::function<String(const PictureToName&)> TemplateNaming(const LinkPlan& plan, const TemplateNames& output,
                                                           LinkServices& services)
{
    return [&plan, &output, &services](const PictureToName& picture) {
        // The id and the kind are ASCII (VideoLink.h, PictureHeader.h).
        const String id = plan.id ? AsciiToString(*plan.id) : String();
        const String size = SizeFileName(plan, String(picture.pictureLink));
        const String ext = AsciiToString(PictureExtension(picture.picture));
        const ListingPlace* place = plan.listing ? &*plan.listing : nullptr;
        const String playlistId = place ? AsciiToString(place->id) : String();
        const String playlistIndex = place ? AsciiToString(PaddedIndex(place->index, place->count)) : String();
        const String playlist = place ? Utf8ToString(place->title) : String();
        const String path = output.output.Path({picture.title, id, size, ext, playlist, playlistId, playlistIndex},
                                               output.restrictFilenames,
                                                  picture.folder,
                                                  [&services](const String& folder) { return services.FolderNameLimit(folder); });
        const std::size_t lastSeparator = path.find_last_of(u'\\');
        if (lastSeparator != String::npos &&
            (output.output.Absolute() || picture.folder.empty() || DirectoryExists(String(picture.folder))))
            InConsoleWords(path, [&] { services.FoldersMade(CreateFolderPath(path.substr(0, lastSeparator))); });
        return path;
    };
}

}  // namespace quillane
