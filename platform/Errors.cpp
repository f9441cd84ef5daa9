/*
 * Implements the exception types' constructors and the texts the default report shows. EInOutError
 * and EJPEGError build their messages from the code; WindowsCodeFromErrno maps host errno values
 * onto the Windows codes that InOutErrorMessage names, and InnermostMessage walks a chain of
 * wrapped exceptions to find the text to show.
 */
#include "Errors.h"

#include <cerrno>

namespace quillane {

Exception::Exception(String message, std::exception_ptr inner)
    : m_message(std::move(message)), m_utf8(StringToUtf8(m_message)), m_inner(std::move(inner))
{
}

EInOutError::EInOutError(int code) : Exception(InOutErrorMessage(code)), m_code(code) {}

EJPEGError::EJPEGError(int code) : Exception(u"JPEG error #" + IntToStr(code)), m_code(code) {}

String InOutErrorMessage(int code)
{
    switch (code) {
    case kFileNotFound: return u"File not found";
    case kPathNotFound: return u"Invalid filename";
    case kTooManyOpenFiles: return u"Too many open files";
    case kAccessDenied: return u"File access denied";
    case kReadBeyondEnd: return u"Read beyond end of file";
    case kDiskFull: return u"Disk full";
    case kInvalidNumericInput: return u"Invalid numeric input";
    default: return u"I/O error " + IntToStr(code);
    }
}

int WindowsCodeFromErrno(int err, bool pathMissingFolder)
{
    switch (err) {
    // ENOENT alone cannot tell a missing file from a missing folder, so the caller says which.
    case ENOENT: return pathMissingFolder ? kPathNotFound : kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return kAccessDenied;
    case EBUSY:
    case ETXTBSY: return kSharingViolation;
    case ENOSPC: return kNoSpaceOnDisk;
    case EEXIST: return kAlreadyExists;
    case ENAMETOOLONG: return kNameTooLong;
    default: return kDeviceFailure;
    }
}

namespace {

// The message of the innermost exception whose message is not empty, walking
// the chain of wrapped exceptions; empty when none has one (or `p` is null).
String Innermost(std::exception_ptr p)
{
    if (!p) return {};
    try {
        // Rethrowing is the only way to look at what an exception_ptr holds; a foreign exception
        // ends the walk with its what().
        std::rethrow_exception(p);
    } catch (const Exception& e) {
        String inner = Innermost(e.Inner());
        return inner.empty() ? e.Message() : inner;
    } catch (const std::exception& e) {
        return Utf8ToString(e.what());
    } catch (...) {
        return {};
    }
}

}  // namespace

String InnermostMessage(const std::exception& e)
{
    if (dynamic_cast<const EAbort*>(&e)) return {};
    if (const auto* ours = dynamic_cast<const Exception*>(&e)) {
        String inner = Innermost(ours->Inner());
        return inner.empty() ? ours->Message() : inner;
    }
    return Utf8ToString(e.what());
}

}  // namespace quillane
