# Installs the build into a scratch prefix and checks that the programs, the desktop entry, the
# MIME package, the metainfo, the icons (the program's and its file type's) and the manual pages
# land where freedesktop and man look for them, each icon in the folder of its own size.
# Usage: cmake -DBUILD_DIR=... -DSTAGE=... -P InstallLayout.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${STAGE}/usr"
    OUTPUT_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

foreach(program vantrel vantrel-convert)
    if(NOT EXISTS "${STAGE}/usr/bin/${program}")
        message(FATAL_ERROR "missing usr/bin/${program}")
    endif()
endforeach()

set(entry "${STAGE}/usr/share/applications/com.zyltools.vantrel.desktop")
if(NOT EXISTS "${entry}")
    message(FATAL_ERROR "missing the desktop entry")
endif()
file(STRINGS "${entry}" lines)
foreach(line "[Desktop Entry]" "Type=Application" "Exec=vantrel %f" "Icon=vantrel"
        "MimeType=application/x-zyltools-macro;")
    if(NOT line IN_LIST lines)
        message(FATAL_ERROR "the desktop entry lacks '${line}'")
    endif()
endforeach()

foreach(icon apps/vantrel mimetypes/application-x-zyltools-macro)
    foreach(size 16 32 48 64 128 256)
        set(file "${STAGE}/usr/share/icons/hicolor/${size}x${size}/${icon}.png")
        if(NOT EXISTS "${file}")
            message(FATAL_ERROR "missing the ${size}x${size} ${icon}.png")
        endif()
        # The PNG's width: the first field of its IHDR chunk, big-endian, at byte 16.
        file(READ "${file}" width OFFSET 16 LIMIT 4 HEX)
        math(EXPR width "0x${width}")
        if(NOT width EQUAL size)
            message(FATAL_ERROR "the ${size}x${size} folder holds a ${width}-pixel ${icon}.png")
        endif()
    endforeach()
endforeach()
foreach(file mime/packages/vantrel.xml metainfo/com.zyltools.vantrel.metainfo.xml
        icons/hicolor/scalable/apps/vantrel.svg
        icons/hicolor/scalable/mimetypes/application-x-zyltools-macro.svg man/man1/vantrel.1 man/man1/vantrel-convert.1)
    if(NOT EXISTS "${STAGE}/usr/share/${file}")
        message(FATAL_ERROR "missing usr/share/${file}")
    endif()
endforeach()
file(REMOVE_RECURSE "${STAGE}")
