#pragma once
// Turning a page body into text by its character set.

#include "Text.h"

#include <string_view>

namespace quillane {

/// The character set that applies to a body:
///  1. the charset parameter of the Content-Type header;
///  2. for an HTML body (text/html, text/html-sandboxed, application/xhtml+xml)
///     a charset declared in the page's own meta tags (a charset attribute, or
///     an http-equiv Content-Type tag) replaces the header's;
///  3. with no declaration at all: text/xml, text/xml-external-parsed-entity
///     and text/*+xml count as "us-ascii", any other text/* as "ISO-8859-1";
///  otherwise the empty name.
std::string PageCharset(const Bytes& body, std::string_view contentType);

/// Decodes with a character set name: "utf-8" as UTF-8, other known sets
/// through ICU; an empty, unknown or undecodable name turns each byte into the
/// character of the same code.
String DecodeText(const Bytes& body, std::string_view charset);

/// DecodeText(body, PageCharset(body, contentType)).
String DecodePageText(const Bytes& body, std::string_view contentType);

}  // namespace quillane
