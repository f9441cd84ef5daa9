# Paths, files, text files, conversions, user name, shell open, date and JPEG.
add_executable(platform_files_tests
  ErrorsTest.cpp
  PathsTest.cpp
  FileSystemTest.cpp
  TextFileTest.cpp
  ConvertTest.cpp
  UserNameTest.cpp
  ShellOpenTest.cpp
  LocalDateTest.cpp
  JpegPictureTest.cpp
)
# libjpeg's compressor makes the test pictures.
target_link_libraries(platform_files_tests PRIVATE platform testsupport GTest::gtest_main JPEG::JPEG)
quillane_discover_tests(platform_files_tests DISCOVERY_TIMEOUT 60)
