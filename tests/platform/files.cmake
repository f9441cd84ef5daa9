# Paths, files, text files, conversions, user name, shell open and JPEG.
add_executable(platform_files_tests
  ErrorsTest.cpp
  PathsTest_${os}.cpp
  FileSystemTest.cpp FileSystemTest.h
  TextFileTest.cpp FullDevice.h FullDevice_${os}.cpp
  ConvertTest.cpp
  UserNameTest_${os}.cpp
  ShellOpenTest_${os}.cpp RecordingOpener.h
  JpegPictureTest.cpp AddressSpaceCap.h AddressSpaceCap_${os}.cpp
)
# The file system's cases that only a system other than Windows can set up.
if(NOT WIN32)
  target_sources(platform_files_tests PRIVATE FileSystemTest_unix.cpp)
endif()
# libjpeg's compressor makes the test pictures.
target_link_libraries(platform_files_tests PRIVATE platform testsupport GTest::gtest_main JPEG::JPEG)
if(CMAKE_CROSSCOMPILING_EMULATOR)
  # The script that ShellOpenExecute opens gets a console, for which Wine starts
  # its desktop program; that program takes over the open descriptors of the
  # one that asked for it, ctest's output pipe among them, and lives while any
  # program of the prefix runs. In a prefix of its own it ends with the case.
  quillane_discover_tests(platform_files_tests EXCEPT "ShellOpenExecute.*" DISCOVERY_TIMEOUT 60)
  quillane_discover_tests(platform_files_tests ONLY "ShellOpenExecute.*" DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QUILLANE_WINEPREFIX=${CMAKE_CURRENT_BINARY_DIR}/wineprefix-shell-open")
else()
  quillane_discover_tests(platform_files_tests DISCOVERY_TIMEOUT 60)
endif()

# The local month at fixed instants: the link sends the program's calls of
# time() to the test's clock (GNU ld on ELF; MinGW's time() is inline).
if(NOT WIN32)
  add_executable(platform_date_tests LocalDateTest.cpp)
  target_link_libraries(platform_date_tests PRIVATE platform GTest::gtest_main)
  target_link_options(platform_date_tests PRIVATE -Wl,--wrap=time)
  quillane_discover_tests(platform_date_tests DISCOVERY_TIMEOUT 30)
endif()
