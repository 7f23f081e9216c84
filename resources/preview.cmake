# The preview window's picture: zolen_render_preview draws a light field with
# the saver's own generator at build time and writes it as embedded JPEG bytes
# into the library zolen_preview_picture, and as preview.jpg beside them.
if(CMAKE_CROSSCOMPILING)
  # The tool runs on the build machine: a native build of it is given.
  set(ZOLEN_RENDER_PREVIEW ${ZOLEN_HOST_TOOLS_DIR}/resources/zolen_render_preview)
else()
  file(GLOB ZOLEN_PREVIEW_TOOL_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/preview/*.cpp)
  add_executable(zolen_render_preview ${ZOLEN_PREVIEW_TOOL_SOURCES})
  target_link_libraries(zolen_render_preview PRIVATE zolen_logic zolen_fake)
  # The tool links the logic, which carries the picture to everything else that
  # links it; the tool alone is left out (see preview/CMakeLists.txt).
  set_target_properties(zolen_render_preview PROPERTIES ZOLEN_RENDERS_PREVIEW ON)
  set(ZOLEN_RENDER_PREVIEW zolen_render_preview)
endif()

set(ZOLEN_PREVIEW_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/preview_picture.cpp)
set(ZOLEN_PREVIEW_JPEG ${CMAKE_CURRENT_BINARY_DIR}/preview.jpg)
add_custom_command(
  OUTPUT ${ZOLEN_PREVIEW_SOURCE} ${ZOLEN_PREVIEW_JPEG}
  COMMAND ${ZOLEN_RENDER_PREVIEW} ${ZOLEN_PREVIEW_SOURCE} ${ZOLEN_PREVIEW_JPEG}
  DEPENDS ${ZOLEN_RENDER_PREVIEW}
  COMMENT "Rendering the preview picture"
  VERBATIM)
add_library(zolen_preview_picture STATIC ${ZOLEN_PREVIEW_SOURCE})
