#include "FileErrors.h"

#include "platform/FileSystem.h"
#include "platform/NameLimit.h"
#include "platform/Paths.h"
#include "retrieval/FileNaming.h"

namespace quillane {

namespace {

String Shown(const String& path)
{
    // "." made whole ends in a separator: a folder is named without it.
    std::string shown = FullHostPath(path);
    while (shown.size() > 1 && (shown.back() == '/' || shown.back() == '\\') && shown[shown.size() - 2] != ':')
        shown.pop_back();
    return Utf8ToString(shown);
}

// The folder that holds `path`: "." for a bare name.
String FolderOf(const String& path)
{
    const std::size_t separator = path.find_last_of(u"\\/");
    if (separator == String::npos) return u".";
    if (separator == 0) return path.substr(0, 1);
    return path.substr(0, separator);
}

std::size_t Characters(const std::string& utf8)
{
    std::size_t count = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// Why the folder that holds `path` cannot be used: a level of it is a file,
// or the folder is missing.
String MissingFolder(const String& path)
{
    const String folder = FolderOf(path);
    for (std::size_t end = 1; end <= folder.size(); ++end) {
        if (end < folder.size() && folder[end] != u'\\' && folder[end] != u'/') continue;
        const String level = folder.substr(0, end);
        if (level.back() == u'\\' || level.back() == u'/' || level.back() == u':') continue;
        if (FileExists(level)) return Shown(level) + u" is a file, not a folder";
        if (!DirectoryExists(level)) break;
    }
    return u"the folder " + Shown(folder) + u" does not exist";
}

// A level of the path longer than a folder takes, or else the whole path
// longer than the system takes.
String TooLong(const String& path)
{
    const NameLimit limit = FolderNameLimit(FolderOf(path) + u"\\");
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find_first_of(u"\\/", start);
        if (end == String::npos) end = path.size();
        const std::size_t length = NameLength(StringView(path).substr(start, end - start), limit.unit);
        if (length > limit.size)
            return u"a name in the path is too long for this system (" + IntToStr(static_cast<int>(length)) +
                   (limit.unit == NameLimit::Unit::Utf8Bytes ? u" bytes" : u" characters") + u", at most " +
                   IntToStr(static_cast<int>(limit.size)) + u")";
        start = end + 1;
    }
    return u"the path is too long for this system (" + IntToStr(static_cast<int>(Characters(FullHostPath(path)))) +
           u" characters)";
}

bool OverPathLimit(const String& path)
{
    const NameLimit limit = HostPathLimit();
    return NameLength(Utf8ToString(FullHostPath(path)), limit.unit) > limit.size;
}

}  // namespace

String FileErrorInWords(const EInOutError& e, const String& path)
{
    switch (e.ErrorCode()) {
    case kNameTooLong:
        return TooLong(path);
    case kPathNotFound:
    case kFileNotFound:
        // Windows may answer a path beyond its limit as one it cannot find.
        if (OverPathLimit(path)) return TooLong(path);
        return MissingFolder(path);
    case kAccessDenied:
    case kSharingViolation:
        if (DirectoryExists(path)) return Shown(path) + u" is a folder";
        if (FileExists(path)) return u"the file " + Shown(path) + u" cannot be replaced";
        return u"the folder " + Shown(FolderOf(path)) + u" cannot be written";
    case kNoSpaceOnDisk:
    case kDiskFull:
        return u"the disk that holds " + Shown(FolderOf(path)) + u" is full";
    default:
        // A path beyond the system's limit fails for its length, whatever code
        // the system gives it (Wine answers one over 32767 units with 31).
        if (OverPathLimit(path)) return TooLong(path);
        return e.Message();
    }
}

void InConsoleWords(const String& path, const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const EInOutError& e) {
        throw EInOutError(e.ErrorCode(), FileErrorInWords(e, path));
    }
}

}  // namespace quillane
