#pragma once
// A video's title as its page writes it.

#include "platform/Text.h"

#include <string_view>

namespace quillane {

/// og:title's value as the page writes it: its character references kept,
/// which the naming rules decode (FileNaming.h, and the console's templates).
/// A title known as plain text, a listing's, is written as a page would
/// write it, so that every title takes the one way to a name.
class PageTitle {
public:
    PageTitle() = default;
    /// As the page wrote it.
    explicit PageTitle(String written) : m_written(std::move(written)) {}
    /// `utf8`, plain text, as a page writes it: each "&" as "&amp;", the one
    /// character that a reference starts with; decoded, it is the text again.
    static PageTitle OfPlainText(std::string_view utf8);

    const String& Written() const noexcept { return m_written; }
    bool operator==(const PageTitle&) const = default;

private:
    String m_written;
};

}  // namespace quillane
