# UTF-8 decoding, the widening of Latin-1 pages, ASCII case folding, the
# ASCII form of host names, and JSON text.
add_executable(platform_text_tests
  TextTest.cpp
  HostNameTest.cpp
  AsciiTest.cpp
  Latin1TextTest.cpp
  JsonTextTest.cpp
)
target_link_libraries(platform_text_tests PRIVATE platform GTest::gtest_main)
quillane_discover_tests(platform_text_tests DISCOVERY_TIMEOUT 30)
