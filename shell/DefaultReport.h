#pragma once
// The default report of an exception that leaves an event handler.

#include <QString>

#include <exception>
#include <optional>

namespace quillane {

/// The application title from the program file's path: the name without its
/// folder ("/" and "\" both separate), cut at its first ".", every character
/// after the first in lower case ("Quillane.exe" -> "Quillane",
/// "QUILLANE.EXE" -> "Quillane", "quillane" -> "quillane").
QString ApplicationTitle(const QString& programPath);

/// The title of this program, from its own file.
QString ApplicationTitle();

/// The text the report shows, or nothing for EAbort, which is silent. The
/// innermost non-empty text of a chain of wrapped exceptions; "." appended when
/// the text is not empty and its last character is above "." (U+002E), so "abc"
/// gives "abc." while "abc." and "abc!" stay, and an empty text stays empty.
std::optional<QString> DefaultReportText(const std::exception& e);

/// Shows the report of `failure`: nothing for EAbort, otherwise a message box
/// with the stop icon and one OK button, captioned with the application title
/// and owned by the active window. Returns when the box has closed.
void ReportException(std::exception_ptr failure);

}  // namespace quillane
