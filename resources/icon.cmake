# The Windows program's icon: the Linux icon's artwork (packaging/zolen.svg)
# rasterised by rsvg-convert at every size Windows shows, packed into Zolen.ico
# by zolen_icon_tool.
set(ZOLEN_ICON_SIZES 16 24 32 48 256)
if(CMAKE_CROSSCOMPILING)
  set(ZOLEN_ICON_TOOL ${ZOLEN_HOST_TOOLS_DIR}/resources/zolen_icon_tool)
else()
  pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
  add_executable(zolen_icon_tool icon/icon_tool.cpp icon/icon_file.cpp)
  target_link_libraries(zolen_icon_tool PRIVATE PkgConfig::PNG)
  set(ZOLEN_ICON_TOOL zolen_icon_tool)
endif()

if(WIN32)
  find_program(ZOLEN_RSVG_CONVERT rsvg-convert REQUIRED)
  set(ZOLEN_ICON_ARTWORK ${CMAKE_SOURCE_DIR}/packaging/zolen.svg)
  set(ZOLEN_ICON_PICTURES)
  foreach(size ${ZOLEN_ICON_SIZES})
    set(picture ${CMAKE_CURRENT_BINARY_DIR}/icon/zolen_${size}.png)
    add_custom_command(
      OUTPUT ${picture}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icon
      COMMAND ${ZOLEN_RSVG_CONVERT} --width ${size} --height ${size} --output ${picture} ${ZOLEN_ICON_ARTWORK}
      DEPENDS ${ZOLEN_ICON_ARTWORK}
      VERBATIM)
    list(APPEND ZOLEN_ICON_PICTURES ${picture})
  endforeach()
  add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/Zolen.ico
    COMMAND ${ZOLEN_ICON_TOOL} ${CMAKE_CURRENT_BINARY_DIR}/Zolen.ico ${ZOLEN_ICON_PICTURES}
    DEPENDS ${ZOLEN_ICON_PICTURES}
    COMMENT "Packing the program's icon"
    VERBATIM)
  add_custom_target(zolen_icon DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/Zolen.ico)
endif()
