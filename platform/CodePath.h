#pragma once
// The routines that have a vector path (UTF-8 decoding, the marker searches)
// have it on x86-64 only, where SSE2 is part of the instruction set and needs
// no check at run time; every other build runs their portable code, written
// with the standard library's own searches. A scope can ask for the portable
// code on x86-64 too, so that tests run both paths through the same cases.

/// Defined where the build has the vector code: x86-64, whose SSE2 the
/// routines use (<emmintrin.h>).
#if defined(__x86_64__) || defined(_M_X64)
#define QUILLANE_SSE2 1
#endif

namespace quillane {

enum class CodePath {
    Vector,    // the vector code where the build has it, else the portable code
    Portable,  // the code that builds for every processor
};

/// The path the calling thread's routines take now: Portable in a build
/// without vector code, or while a PortableCodeScope lives on this thread.
CodePath CurrentCodePath() noexcept;

/// The two paths, in the order tests run them.
inline constexpr CodePath kEveryCodePath[] = {CodePath::Vector, CodePath::Portable};

/// Routines called on this thread take `path` while the scope lives; scopes
/// nest, and the innermost wins.
class CodePathScope {
public:
    explicit CodePathScope(CodePath path) noexcept;
    ~CodePathScope();
    CodePathScope(const CodePathScope&) = delete;
    CodePathScope& operator=(const CodePathScope&) = delete;

private:
    CodePath m_outer;
};

}  // namespace quillane
