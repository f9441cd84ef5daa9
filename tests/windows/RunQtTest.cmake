# Runs a Qt Test program with its report written to a file, prints the report,
# and fails when the program does. Under Wine a Qt Test program's output to a
# pipe is lost, while its exit code comes through.
#   cmake -DPROGRAM=... -DREPORT=name.txt [-DEMULATOR=...] [-DPLATFORM=offscreen] -P RunQtTest.cmake
# REPORT is relative to the working folder, so that the program needs no path
# of the build machine. A program with windows is given its platform on the
# command line: Wine passes no variable whose name starts with QT_ on to
# Windows programs, so QT_QPA_PLATFORM would not reach it.
file(REMOVE "${REPORT}")
set(platform_args "")
if(PLATFORM)
  set(platform_args -platform "${PLATFORM}")
endif()
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" ${platform_args} -o "${REPORT},txt" RESULT_VARIABLE status)
if(EXISTS "${REPORT}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E cat "${REPORT}")
else()
  message("no report from ${PROGRAM}")
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${status}")
endif()
