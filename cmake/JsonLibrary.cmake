# nlohmann-json, header-only, for the targets that read JSON. A cross build
# names the folder that holds its nlohmann/ headers alone
# (QUILLANE_JSON_INCLUDE_DIR): its package file would put the host's whole
# include folder before the cross compiler's own.
set(QUILLANE_JSON_INCLUDE_DIR "" CACHE PATH "Folder holding nlohmann/json.hpp, instead of the nlohmann_json package")

# quillane_link_json(<target>): the target reads JSON.
function(quillane_link_json target)
  if(QUILLANE_JSON_INCLUDE_DIR)
    target_include_directories(${target} SYSTEM PRIVATE ${QUILLANE_JSON_INCLUDE_DIR})
  else()
    find_package(nlohmann_json 3.11 REQUIRED)
    target_link_libraries(${target} PRIVATE nlohmann_json::nlohmann_json)
  endif()
endfunction()
