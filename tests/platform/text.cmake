# UTF-8 decoding, and the widening of Latin-1 pages.
add_executable(platform_text_tests
  TextTest.cpp
  Latin1TextTest.cpp
)
target_link_libraries(platform_text_tests PRIVATE platform GTest::gtest_main)
quillane_discover_tests(platform_text_tests DISCOVERY_TIMEOUT 30)
