# The HTTP client against the local HTTPS stand-in, and the page-text rules.
add_executable(platform_http_tests
  HttpClientTest.cpp
  ConnectionCacheTest.cpp
  PageTextTest.cpp
)
target_link_libraries(platform_http_tests PRIVATE platform testsupport ICU::uc GTest::gtest_main)
quillane_discover_tests(platform_http_tests EXCEPT "DefaultPorts/*" DISCOVERY_TIMEOUT 30)
# Ports 80 and 443 are one each for the whole machine: their rows take turns.
quillane_discover_tests(platform_http_tests ONLY "DefaultPorts/*" DISCOVERY_TIMEOUT 30
  PROPERTIES RESOURCE_LOCK loopback_default_ports)

# Loading libcurl on the first request: the loader, the version check and the
# program's table. The library path of one test holds a "libcurl.so.4" that is
# zlib, for requests made when the library is no libcurl.
if(NOT WIN32)
  add_executable(platform_curl_tests CurlLibraryTest.cpp)
  target_link_libraries(platform_curl_tests PRIVATE platform GTest::gtest_main)
  target_include_directories(platform_curl_tests SYSTEM PRIVATE ${CURL_INCLUDE_DIRS})
  if(NOT QUILLANE_LINK_CURL)
    set(not_curl_dir ${CMAKE_CURRENT_BINARY_DIR}/not-curl)
    file(MAKE_DIRECTORY ${not_curl_dir})
    list(GET ZLIB_LIBRARIES 0 zlib)
    file(CREATE_LINK ${zlib} ${not_curl_dir}/libcurl.so.4 SYMBOLIC)
    target_compile_definitions(platform_curl_tests PRIVATE QUILLANE_NOT_CURL_DIR="${not_curl_dir}")
  endif()
  gtest_discover_tests(platform_curl_tests DISCOVERY_TIMEOUT 30)
endif()
