#pragma once
// Setting and removing environment variables of the test process, alike on
// both systems (on Windows through the run-time library, which passes the
// change on to the process's own environment block).

#include <cstdlib>
#include <string>

namespace quillane::test {

inline void SetEnv(const char* name, const std::string& value)
{
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

inline void UnsetEnv(const char* name)
{
#ifdef _WIN32
    // An empty value removes the variable there.
    _putenv_s(name, "");
#else
    unsetenv(name);
#endif
}

}  // namespace quillane::test
