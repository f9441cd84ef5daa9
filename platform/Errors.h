#pragma once
// The failure types of the program. Every failure is an exception of one of
// these types; the window layer reports them through the default report.

#include "Text.h"

#include <exception>
#include <stdexcept>
#include <string>

namespace quillane {

/// Base of all of the program's exceptions. The message is UTF-16 text;
/// what() returns it in UTF-8. An exception may wrap an inner one, whose
/// text the default report prefers (see InnermostMessage).
class Exception : public std::exception {
public:
    explicit Exception(String message, std::exception_ptr inner = nullptr);
    const String& Message() const noexcept { return m_message; }
    std::exception_ptr Inner() const noexcept { return m_inner; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    String m_message;
    std::string m_utf8;
    std::exception_ptr m_inner;
};

/// The silent exception: the default report shows nothing for it.
class EAbort : public Exception {
public:
    EAbort() : Exception(u"Operation aborted") {}
};

/// Input/output failure of a file or folder operation. Code is the Windows
/// error code (host errors are mapped, see WindowsCodeFromErrno), named in
/// InOutErrorCode where the program raises it; the message comes from
/// InOutErrorMessage.
class EInOutError : public Exception {
public:
    explicit EInOutError(int code);
    /// The same failure told in other words than InOutErrorMessage's.
    EInOutError(int code, String message) : Exception(std::move(message)), m_code(code) {}
    int ErrorCode() const noexcept { return m_code; }

private:
    int m_code;
};

/// "'%s' is not a valid integer value" and other conversion failures.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

/// A refused system call; the message is the system's text for the code.
class EOSError : public Exception {
public:
    EOSError(unsigned code, String message) : Exception(std::move(message)), m_code(code) {}
    unsigned ErrorCode() const noexcept { return m_code; }

private:
    unsigned m_code;
};

/// A failed HTTP request: the status line as received for a status outside
/// 2xx, else a description of the transport failure. Never shown to the user
/// by the Download command or the preview.
class EHTTPError : public Exception {
public:
    explicit EHTTPError(String message, int status = 0, bool connectionLost = false, std::string retryAfter = {},
                        std::string body = {})
        : Exception(std::move(message)), m_status(status), m_connectionLost(connectionLost),
          m_retryAfter(std::move(retryAfter)), m_body(std::move(body))
    {
    }
    /// The status of the final answer, or 0 when none arrived.
    int Status() const noexcept { return m_status; }
    /// The connection was refused, reset, or closed before the answer ended:
    /// a fault that may pass on a later try.
    bool ConnectionLost() const noexcept { return m_connectionLost; }
    /// The Retry-After header of an answer outside 2xx, as received; empty
    /// when it had none.
    const std::string& RetryAfter() const noexcept { return m_retryAfter; }
    /// The body of an answer outside 2xx received whole, its bytes as they
    /// came, cut after the first kMaxErrorBodyBytes (HttpClient.h); empty
    /// when it had none, and for every other failure: a redirect's body is
    /// never kept, nor part of a body that failed to arrive or passed the
    /// client's ceiling.
    const std::string& Body() const noexcept { return m_body; }

private:
    int m_status;
    bool m_connectionLost;
    std::string m_retryAfter;
    std::string m_body;
};

/// A picture that cannot be read: "JPEG error #%d" with libjpeg's message code
/// (53 for data that does not begin with FF D8), or another text for pictures
/// refused for their size or kind.
class EJPEGError : public Exception {
public:
    explicit EJPEGError(int code);
    EJPEGError(int code, String message) : Exception(std::move(message)), m_code(code) {}
    int Code() const noexcept { return m_code; }

private:
    int m_code;
};

/// The codes of EInOutError that the program raises or maps to, by name:
/// Windows error codes, and the run-time library's own (100 to 106). Other
/// codes a Windows call fails with are passed on as they are.
enum InOutErrorCode : int {
    kFileNotFound = 2,          // ERROR_FILE_NOT_FOUND
    kPathNotFound = 3,          // ERROR_PATH_NOT_FOUND, shown as "Invalid filename"
    kTooManyOpenFiles = 4,      // ERROR_TOO_MANY_OPEN_FILES
    kAccessDenied = 5,          // ERROR_ACCESS_DENIED
    kDeviceFailure = 31,        // ERROR_GEN_FAILURE
    kSharingViolation = 32,     // ERROR_SHARING_VIOLATION
    kReadBeyondEnd = 100,
    kDiskFull = 101,
    kFileNotOpen = 103,
    kNotOpenForInput = 104,
    kNotOpenForOutput = 105,
    kInvalidNumericInput = 106,
    kNoSpaceOnDisk = 112,       // ERROR_DISK_FULL
    kAlreadyExists = 183,       // ERROR_ALREADY_EXISTS
    kNameTooLong = 206,         // ERROR_FILENAME_EXCED_RANGE
};

/// The message table of input/output errors: kFileNotFound "File not found",
/// kPathNotFound "Invalid filename", kTooManyOpenFiles "Too many open files",
/// kAccessDenied "File access denied", kReadBeyondEnd "Read beyond end of
/// file", kDiskFull "Disk full", kInvalidNumericInput "Invalid numeric input",
/// any other "I/O error %d".
String InOutErrorMessage(int code);

/// Maps a host errno onto the Windows code the messages expect: ENOENT
/// kFileNotFound (kPathNotFound when pathMissingFolder), ENOTDIR kPathNotFound,
/// EMFILE/ENFILE kTooManyOpenFiles, EACCES/EPERM/EROFS/EISDIR kAccessDenied,
/// EBUSY/ETXTBSY kSharingViolation, ENOSPC kNoSpaceOnDisk, EEXIST
/// kAlreadyExists, ENAMETOOLONG kNameTooLong, others kDeviceFailure.
int WindowsCodeFromErrno(int err, bool pathMissingFolder = false);

/// The text the default report shows for an exception: the innermost non-empty
/// message of a chain of wrapped exceptions; for exceptions not of our types,
/// what() in UTF-8. Returns an empty text for EAbort (which is not reported).
String InnermostMessage(const std::exception& e);

}  // namespace quillane
