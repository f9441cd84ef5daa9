# Builds one include probe of tests/layering and checks how it went.
#   cmake -DBUILD_DIR=<build tree> -DCONFIG=<config> -DTARGET=<probe target> -DHEADER=<included header>
#         -DEXPECT=compiles|not-found -P BuildProbe.cmake
# "not-found" passes only when the build fails because the compiler cannot find HEADER (the wording of
# GCC, Clang and MSVC), so a probe broken in any other way does not pass for a layering that holds.
execute_process(
  COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --config ${CONFIG} --target ${TARGET}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

if(EXPECT STREQUAL "compiles")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TARGET} includes ${HEADER}, which its library may, and does not build:\n${output}")
  endif()
elseif(EXPECT STREQUAL "not-found")
  if(result EQUAL 0)
    message(FATAL_ERROR "${TARGET} includes ${HEADER}, which its library must not reach, and builds")
  endif()
  if(NOT output MATCHES "${HEADER}[^\n]*(No such file|file not found)")
    message(FATAL_ERROR "${TARGET} fails, but not for want of ${HEADER}:\n${output}")
  endif()
else()
  message(FATAL_ERROR "EXPECT is compiles or not-found, not '${EXPECT}'")
endif()
