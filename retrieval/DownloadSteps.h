#pragma once
// The steps of the Download command over plain values, for any front end to
// compose: fetch the page, choose the pictures, fetch one, claim a name and
// save. They tell what they do to a StepObserver and nothing else; captions,
// progress bars and buttons are the composer's.

#include "PageTitle.h"
#include "Services.h"

#include "platform/Errors.h"
#include "platform/Text.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quillane {

/// The two clients of a run: the page's and the picture's.
enum class ClientRole { page, picture };

/// What the steps report as they go. Every default does nothing.
class StepObserver {
public:
    virtual ~StepObserver() = default;
    /// A client of `role` now exists; it is told gone before it goes.
    virtual void ClientMade(ClientRole /*role*/, HttpClient& /*client*/) {}
    virtual void ClientGone(ClientRole /*role*/) noexcept {}
    /// The picture client's body begins, with its declared length, and has
    /// come to `count` bytes. An exception fails the request that reported it.
    virtual void TransferBegun(HttpClient& /*client*/, std::int64_t /*declared*/) {}
    virtual void TransferMoved(HttpClient& /*client*/, std::int64_t /*count*/) {}
    /// A picture is about to be requested.
    virtual void PictureRequested(const String& /*link*/) {}
};

/// What the page gave.
struct PageFacts {
    /// og:image with its character references decoded: the link requested.
    String thumbnailLink;
    /// og:title, its references kept.
    PageTitle title;
    /// Whether the og:image marker was there at all; without it
    /// thumbnailLink is whatever the cut gave, no link.
    bool imageMarkerFound = false;
};

/// Fetches `link` with a page client of its own, which goes as soon as the
/// request has ended, and cuts og:image and og:title from the body. Raises
/// what the request raises.
PageFacts FetchPage(NetworkServices& services, const String& link, StepObserver& observer);

/// The pictures to try, in order: `sizes` when there are any, else the
/// page's og:image alone.
std::vector<String> ChoosePictures(const PageFacts& page, const std::vector<String>& sizes);

/// The answer saved.
struct PictureAnswer {
    /// The picture requested last: the one answered.
    String link;
    int status = 0;
    Bytes bytes;
    /// Why each candidate before it was passed over: its answer's status line.
    std::vector<String> passedOver;
};

/// Whether a picture's failed request moves on to the next candidate.
using PictureMoveOn = std::function<bool(const EHTTPError&)>;

/// The picture client, from its making to its end, with its transfer events
/// told to the observer.
class PictureFetch {
public:
    PictureFetch(NetworkServices& services, StepObserver& observer);
    ~PictureFetch();
    PictureFetch(const PictureFetch&) = delete;
    PictureFetch& operator=(const PictureFetch&) = delete;

    /// The first of `candidates` answered with a 2xx (one request each, in
    /// order). An answer 404 or 410 moves on to the next, its body never
    /// kept (or whatever failure `moveOn` says, when given); any other
    /// failure raises at once, as does the last one's.
    PictureAnswer Fetch(const std::vector<String>& candidates, const PictureMoveOn& moveOn = nullptr);

private:
    NetworkServices& m_services;
    StepObserver& m_observer;
    std::unique_ptr<HttpClient> m_client;
};

/// A file name chosen and held (DiskServices::ClaimFileName) until the object
/// goes, once the save has ended or failed.
class ClaimedName {
public:
    ClaimedName(DiskServices& services, String name) : m_services(&services), m_name(std::move(name)) {}
    ClaimedName(ClaimedName&& other) noexcept : m_services(other.m_services), m_name(std::move(other.m_name))
    {
        other.m_services = nullptr;
    }
    ClaimedName& operator=(ClaimedName&&) = delete;
    ~ClaimedName()
    {
        if (m_services) m_services->ReleaseFileName(m_name);
    }
    const String& Name() const noexcept { return m_name; }

private:
    DiskServices* m_services;
    String m_name;
};

/// What the window's naming rules are given (FileNaming.h).
struct NameRequest {
    StringView title;
    bool titleNameOption = false;
    bool downloadsOption = false;
    StringView downloadsFolder;
    StringView extension = u".jpg";
};

/// The window's name for the picture: ChooseFile over the target folder (its
/// name limit and FileExistsProbe), a numbered name claimed on disk
/// (DiskServices::ClaimNewFile) and chosen again when another took it since its
/// check.
ClaimedName ClaimWindowName(DiskServices& services, const NameRequest& request);

/// A name of the front end's own, chosen and held as the window's are.
ClaimedName ClaimName(DiskServices& services, const std::function<String()>& choose);

/// The file written.
struct SavedPicture {
    String file;
    std::size_t bytes = 0;
};

/// Writes the picture under the claimed name (DiskServices::SaveToFile).
SavedPicture SavePicture(DiskServices& services, const Bytes& picture, const ClaimedName& name);

}  // namespace quillane
