#include "CodePath.h"

namespace quillane {

namespace {

#ifdef QUILLANE_SSE2
constexpr CodePath kBuildPath = CodePath::Vector;
#else
constexpr CodePath kBuildPath = CodePath::Portable;
#endif

// A thread's own choice: a test that asks for the portable code changes
// nothing for the threads it talks to (the HTTPS stand-in's, for one).
thread_local CodePath t_path = kBuildPath;

}  // namespace

CodePath CurrentCodePath() noexcept
{
    return t_path;
}

CodePathScope::CodePathScope(CodePath path) noexcept : m_outer(t_path)
{
    t_path = kBuildPath == CodePath::Portable ? CodePath::Portable : path;
}

CodePathScope::~CodePathScope()
{
    t_path = m_outer;
}

}  // namespace quillane
