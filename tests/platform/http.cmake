# The HTTP client against the local HTTPS stand-in, and the page-text rules.
add_executable(platform_http_tests
  HttpClientTest.cpp
  PageTextTest.cpp
)
target_link_libraries(platform_http_tests PRIVATE platform testsupport GTest::gtest_main)
target_compile_definitions(platform_http_tests PRIVATE QUILLANE_REALWORLD_DIR="${QUILLANE_REALWORLD_DIR}")
gtest_discover_tests(platform_http_tests DISCOVERY_TIMEOUT 30)
