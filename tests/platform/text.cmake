# UTF-8 decoding, the widening of Latin-1 pages, and ASCII case folding.
add_executable(platform_text_tests
  TextTest.cpp
  AsciiTest.cpp
  Latin1TextTest.cpp
)
target_link_libraries(platform_text_tests PRIVATE platform GTest::gtest_main)
quillane_discover_tests(platform_text_tests DISCOVERY_TIMEOUT 30)
