#include "Services.h"

#include "platform/FileSystem.h"
#include "platform/ShellOpen.h"
#include "platform/UserName.h"

namespace quillane {

std::unique_ptr<HttpClient> PlatformServices::NewHttpClient()
{
    return std::make_unique<HttpClient>(httpSettings);
}

String PlatformServices::UserName()
{
    return WUserName();
}

bool PlatformServices::FileExists(const String& path)
{
    return quillane::FileExists(path);
}

void PlatformServices::SaveToFile(const Bytes& bytes, const String& path)
{
    SaveBytesToFile(bytes, path);
}

JpegPicture PlatformServices::LoadPictureFromFile(const String& path)
{
    return quillane::LoadPictureFromFile(path);
}

void PlatformServices::RemoveFile(const String& path)
{
    quillane::RemoveFile(path);
}

void PlatformServices::ShellOpen(const String& path)
{
    quillane::ShellOpen(path);
}

}  // namespace quillane
