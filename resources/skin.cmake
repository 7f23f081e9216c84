# The settings dialog's pictures: zolen_skin_tool draws them at build time and
# writes them as embedded bytes into the library zolen_skin.
if(CMAKE_CROSSCOMPILING)
  # The tool runs on the build machine: a native build of it is given.
  set(ZOLEN_SKIN_TOOL ${ZOLEN_HOST_TOOLS_DIR}/resources/zolen_skin_tool)
else()
  file(GLOB ZOLEN_SKIN_TOOL_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/skin/*.cpp)
  add_executable(zolen_skin_tool ${ZOLEN_SKIN_TOOL_SOURCES})
  target_link_libraries(zolen_skin_tool PRIVATE zolen_platform)
  set(ZOLEN_SKIN_TOOL zolen_skin_tool)
endif()

set(ZOLEN_SKIN_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/skin_data.cpp)
add_custom_command(
  OUTPUT ${ZOLEN_SKIN_SOURCE}
  COMMAND ${ZOLEN_SKIN_TOOL} ${ZOLEN_SKIN_SOURCE} ${CMAKE_CURRENT_BINARY_DIR}/skin_preview
  DEPENDS ${ZOLEN_SKIN_TOOL}
  COMMENT "Drawing the settings dialog's pictures"
  VERBATIM)
add_library(zolen_skin STATIC ${ZOLEN_SKIN_SOURCE})
