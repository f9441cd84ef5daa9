#pragma once
// libjpeg's error manager, the one every libjpeg object is made with: the
// program's decoder and the tests' encoder alike. Only for files that link
// libjpeg themselves; the rest of the program sees JpegPicture.h.
//
// libjpeg is C, and its fatal errors must not return to it. No exception may
// pass its frames either: error_exit jumps back to the GuardJpeg call that
// began the step, GuardJpeg hands the message code back, and the caller
// raises it once GuardJpeg has returned.

#include <csetjmp>
#include <cstdio>  // jpeglib.h names FILE without including its header
#include <type_traits>

#include <jpeglib.h>
#include <jerror.h>

namespace quillane {

/// The error manager of one libjpeg object. Set `cinfo.err = errors.Install()`
/// before jpeg_create_compress or jpeg_create_decompress, and make every call
/// into libjpeg for that object inside GuardJpeg with the same errors.
/// Nothing libjpeg has to say is printed. Warnings (damaged data) are
/// tolerated and each counted in pub.num_warnings; that the data ran out
/// (JWRN_JPEG_EOF) is noted in ranOut.
struct JpegErrors {
    jpeg_error_mgr pub;  // first: libjpeg hands back its address as cinfo->err
    std::jmp_buf jump;
    /// The message code of the fatal error that ended the last guarded step.
    int code = 0;
    /// The data ran out: libjpeg goes on over a fake end marker.
    bool ranOut = false;
    /// When set, the data running out ends the guarded step as a fatal error
    /// with code JWRN_JPEG_EOF.
    bool stopWhenRunOut = false;

    /// Fills pub with libjpeg's defaults and this manager's handlers; returns
    /// &pub, for cinfo.err.
    jpeg_error_mgr* Install();
};

static_assert(std::is_standard_layout_v<JpegErrors>, "cinfo->err must point at a JpegErrors");

/// Runs `step`, which calls into libjpeg for an object made with `errors`.
/// True when the step ran to its end; false when libjpeg ended it with a fatal
/// error, whose message code is then in errors.code. libjpeg leaves the step
/// through longjmp: the step may hold only trivially destructible locals
/// (no destructor is skipped) and must not throw.
template <class Step>
bool GuardJpeg(JpegErrors& errors, Step&& step)
{
    if (setjmp(errors.jump)) return false;
    step();
    return true;
}

extern "C" {

inline void QuillaneJpegErrorExit(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    errors->code = cinfo->err->msg_code;
    std::longjmp(errors->jump, 1);
}

// The library's own handler would look at the first warning of a picture only.
inline void QuillaneJpegEmitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0) return;  // trace messages
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    ++cinfo->err->num_warnings;
    if (cinfo->err->msg_code != JWRN_JPEG_EOF) return;
    errors->ranOut = true;
    if (errors->stopWhenRunOut) {
        errors->code = JWRN_JPEG_EOF;
        std::longjmp(errors->jump, 1);
    }
}

inline void QuillaneJpegOutputMessage(j_common_ptr) {}

}  // extern "C"

inline jpeg_error_mgr* JpegErrors::Install()
{
    jpeg_std_error(&pub);
    pub.error_exit = QuillaneJpegErrorExit;
    pub.emit_message = QuillaneJpegEmitMessage;
    pub.output_message = QuillaneJpegOutputMessage;
    return &pub;
}

}  // namespace quillane
