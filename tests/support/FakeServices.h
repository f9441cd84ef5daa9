#pragma once
// The real platform with the video service played by the HTTPS stand-in, and
// faults that can be switched on one operation at a time.

#include "platform/Errors.h"
#include "retrieval/Services.h"

#include <optional>
#include <string>
#include <vector>

namespace quillane::test {

class FakeServices : public PlatformServices {
public:
    explicit FakeServices(HttpSettings settings, String thumbnailHostName = u"i.ytimg.com")
    {
        httpSettings = std::move(settings);
        thumbnailHost = std::move(thumbnailHostName);
    }

    String userName = u"ann";
    bool userNameFails = false;
    bool saveFails = false;
    std::vector<String> opened;   // what the shell was asked to open
    std::vector<String> deleted;  // what was deleted
    int clientsMade = 0;

    std::unique_ptr<HttpClient> NewHttpClient() override
    {
        ++clientsMade;
        return PlatformServices::NewHttpClient();
    }
    std::unique_ptr<HttpClient> NewHttpClientWith(const std::function<void(HttpSettings&)>& adjust) override
    {
        ++clientsMade;
        return PlatformServices::NewHttpClientWith(adjust);
    }
    String UserName() override
    {
        if (userNameFails) throw EOSError(1317, u"The specified account does not exist.");
        return userName;
    }
    void SaveToFile(const Bytes& bytes, const String& path) override
    {
        if (saveFails) throw EInOutError(kNoSpaceOnDisk);
        PlatformServices::SaveToFile(bytes, path);
    }
    void RemoveFile(const String& path) override
    {
        deleted.push_back(path);
        PlatformServices::RemoveFile(path);
    }
    void ShellOpen(const String& path) override { opened.push_back(path); }
};

}  // namespace quillane::test
