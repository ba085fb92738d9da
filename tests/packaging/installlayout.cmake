# Installs the build into an empty prefix and checks the layout: the binary, the desktop entry that names
# the icon, the scalable icon and every PNG size, each PNG really of its size.
# cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -DSIZES=16,22,... -P installlayout.cmake

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

set(failures "")
macro(expect_file path)
  if(NOT EXISTS ${PREFIX}/${path} OR IS_DIRECTORY ${PREFIX}/${path})
    list(APPEND failures "missing ${path}")
  endif()
endmacro()

expect_file(bin/kovs)

expect_file(share/applications/kovs.desktop)
if(EXISTS ${PREFIX}/share/applications/kovs.desktop)
  file(STRINGS ${PREFIX}/share/applications/kovs.desktop icon_lines REGEX "^Icon=")
  if(NOT icon_lines STREQUAL "Icon=kovs")
    list(APPEND failures "kovs.desktop names the icon \"${icon_lines}\", not \"Icon=kovs\"")
  endif()
endif()

expect_file(share/icons/hicolor/scalable/apps/kovs.svg)

string(REPLACE "," ";" sizes "${SIZES}")
foreach(size IN LISTS sizes)
  set(png share/icons/hicolor/${size}x${size}/apps/kovs.png)
  expect_file(${png})
  if(EXISTS ${PREFIX}/${png})
    # The PNG signature, then the IHDR chunk: width and height as big-endian 32-bit numbers at byte 16.
    file(READ ${PREFIX}/${png} header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 0 16 signature)
    string(SUBSTRING "${header}" 32 8 width_hex)
    string(SUBSTRING "${header}" 40 8 height_hex)
    math(EXPR width "0x${width_hex}")
    math(EXPR height "0x${height_hex}")
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
      list(APPEND failures "${png} is ${width}x${height}, not ${size}x${size}")
    endif()
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "The installed layout is not complete:\n  ${text}")
endif()
message(STATUS "Installed layout complete under ${PREFIX}")
