# The Windows build's settings: the host tools that run at build time, the
# header-only JSON library from the host, and the C library's POSIX time
# functions (gmtime_r, localtime_r).
if(NOT DRAVIK_HOST_BUILD)
  message(FATAL_ERROR "DRAVIK_HOST_BUILD must name a Linux build folder with fontconv, make_logo "
                      "and dravik-uirc built (make windows does this)")
endif()
foreach(tool fontconv make_logo)
  add_executable(${tool} IMPORTED GLOBAL)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${DRAVIK_HOST_BUILD}/tools/${tool})
endforeach()
add_executable(host-dravik-uirc IMPORTED GLOBAL)
set_target_properties(host-dravik-uirc PROPERTIES IMPORTED_LOCATION
                                                  ${DRAVIK_HOST_BUILD}/bin/dravik-uirc)
set(DRAVIK_UIRC_TOOL host-dravik-uirc)

# Only the JSON headers, not the rest of the host's include folder.
set(DRAVIK_JSON_INCLUDE ${CMAKE_BINARY_DIR}/host-json)
file(MAKE_DIRECTORY ${DRAVIK_JSON_INCLUDE})
file(CREATE_LINK /usr/include/nlohmann ${DRAVIK_JSON_INCLUDE}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${DRAVIK_JSON_INCLUDE})

add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS=200112L)

# Every program, the tests too, carries one manifest (cmake/windows): UTF-8
# as its code page, so that the narrow paths of the C and C++ libraries are
# the UTF-8 the programs use everywhere and a folder named in any language
# opens; and aware of the display's DPI.
enable_language(RC)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -I${CMAKE_SOURCE_DIR}/cmake/windows")
set(DRAVIK_PROGRAM_RESOURCES ${CMAKE_SOURCE_DIR}/cmake/windows/programs.rc)

# GCC 12 warns falsely of overlapping copies inside std::string when
# optimising (its bug 105329); the warning stays on in the Linux build.
add_compile_options(-Wno-restrict)

# The manuals as plain text beside the programs (docs/NAME.txt, as the help
# names them), made by the host's scdoc and groff, with the fonts' notices.
find_program(SCDOC scdoc REQUIRED)
find_program(GROFF groff REQUIRED)
set(DRAVIK_WINDOWS_DOCS ${CMAKE_BINARY_DIR}/bin/docs/FONTS.txt)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/bin/docs/FONTS.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/FONTS
          ${CMAKE_BINARY_DIR}/bin/docs/FONTS.txt
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/FONTS
  VERBATIM)
foreach(page dravik.1 dravik-sig.5 dravik-convert.1 dravik-uirc.1)
  get_filename_component(name ${page} NAME_WLE)
  set(out ${CMAKE_BINARY_DIR}/bin/docs/${name}.txt)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin/docs
    COMMAND sh -c "\"$0\" < \"$1\" | \"$2\" -man -Tutf8 -P-cbou > \"$3\"" ${SCDOC}
            ${CMAKE_SOURCE_DIR}/docs/man/${page}.scd ${GROFF} ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/${page}.scd
    COMMENT "Writing the manual ${name}.txt"
    VERBATIM)
  list(APPEND DRAVIK_WINDOWS_DOCS ${out})
endforeach()
add_custom_target(dravik_windows_docs ALL DEPENDS ${DRAVIK_WINDOWS_DOCS})
