# SPDX-License-Identifier: MIT
# Shared helpers of the build.

# Links `target` as one of the project's shared libraries: exports exactly what the version
# script lists, nothing of the libraries it embeds.
function(orbexa_shared_library_exports target map)
  if(WIN32)
    orbexa_windows_dll(${target} ${map})
    return()
  endif()
  target_link_options(${target} PRIVATE "-Wl,--version-script=${map}" "-Wl,-Bsymbolic"
                      "-Wl,--exclude-libs,ALL")
  if(NOT ORBEXA_SANITIZE)
    target_link_options(${target} PRIVATE "-Wl,-z,defs")
  endif()
  orbexa_static_cxx_runtime(${target})
  # Versioned names: libORBEXA03.so.1 and so on (the Windows DLLs keep their module names).
  # In the build tree each library finds the other beside itself, and nothing else: a copy of
  # a library looks for its table library beside itself only. Installed, it has that run path
  # only where the system's loader would not find it (ORBEXA_INSTALL_RUNPATH).
  set_target_properties(${target} PROPERTIES LINK_DEPENDS ${map}
                        VERSION ${PROJECT_VERSION} SOVERSION ${ORBEXA_SOVERSION})
  orbexa_install_runpath(${target} "$ORIGIN")
endfunction()

# The ABI version of the four libraries, the number in their file names (libLEDRIX03.so.1):
# raised when an export goes or changes its meaning, or a record's layout changes.
set(ORBEXA_SOVERSION 1)

# orbexa_install_runpath(target runpath): `target` finds the project's libraries through
# `runpath` (relative to itself, $ORIGIN) in the build tree, and where installed when
# ORBEXA_INSTALL_RUNPATH is on; orbexa_strip_installed_runpaths removes it from the installed
# files otherwise. The build tree's run path is the install one, never one that the install
# rewrites: CMake pads such a run path with an empty entry, which makes the loader search the
# working directory for every library.
function(orbexa_install_runpath target runpath)
  set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "${runpath}")
endfunction()

# Without ORBEXA_INSTALL_RUNPATH, the last install step removes the run path of every program
# and library installed, whatever the components installed. Called once, after every part.
function(orbexa_strip_installed_runpaths)
  if(ORBEXA_INSTALL_RUNPATH)
    return()
  endif()
  install(CODE [[
    foreach(f IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
      set(f "$ENV{DESTDIR}${f}")  # the manifest names the files without DESTDIR
      if(NOT IS_SYMLINK "${f}" AND EXISTS "${f}" AND NOT IS_DIRECTORY "${f}")
        file(READ "${f}" magic LIMIT 4 HEX)
        if(magic STREQUAL "7f454c46")
          file(RPATH_REMOVE FILE "${f}")
        endif()
      endif()
    endforeach()
  ]] ALL_COMPONENTS)
endfunction()

# Links the C++ runtime (libstdc++, libgcc) into `target` instead of loading the system's
# shared copies at start: loading and relocating those costs a short command more time than its
# own work. GCC's runtime library exception allows it. A shared library keeps its copy private
# (--exclude-libs,ALL and its version script); what crosses between the program and the
# libraries is plain data and the libraries' own classes, and the libraries throw nothing.
# Not in the sanitizer builds, whose runtimes replace the allocation and unwinding calls, nor
# in a distribution's build (ORBEXA_SHARED_CXX_RUNTIME), which links the system's runtime.
if(ORBEXA_SANITIZE OR ORBEXA_SANITIZE_THREAD OR ORBEXA_SHARED_CXX_RUNTIME)
  set(ORBEXA_STATIC_CXX_RUNTIME OFF)
else()
  set(ORBEXA_STATIC_CXX_RUNTIME ON)
endif()
function(orbexa_static_cxx_runtime target)
  if(ORBEXA_STATIC_CXX_RUNTIME)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

# Windows: the module-definition file beside the version script carries the exports with their
# ordinals, and the DLL is named like its module (upper case, no prefix). The import library is
# made from the same file with every entry bound by ordinal, as the libraries bind each other.
function(orbexa_windows_dll target map)
  string(REGEX REPLACE "\\.map$" ".def" def "${map}")
  get_filename_component(module ${def} NAME_WE)
  string(TOUPPER ${module} module)
  target_sources(${target} PRIVATE ${def})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${module} SUFFIX ".DLL"
                        LINK_DEPENDS ${def})
  file(STRINGS ${def} lines)
  set(import_def "LIBRARY ${module}.DLL\nEXPORTS\n")
  foreach(line ${lines})
    if(line MATCHES "^[ \t]+([^ \t;]+)[ \t]+@([0-9]+)")
      string(APPEND import_def "  ${CMAKE_MATCH_1} @${CMAKE_MATCH_2} NONAME\n")
    endif()
  endforeach()
  set(import_def_file ${CMAKE_CURRENT_BINARY_DIR}/${module}.imports.def)
  file(WRITE ${import_def_file} "${import_def}")
  # The module's resources: its version record (with the module description) and, for edition
  # 01 of the table library, its string table.
  string(REGEX MATCH "^([A-Z]+)0([0-9])$" unused ${module})
  string(TOLOWER ${CMAKE_MATCH_1} family)
  orbexa_windows_resources(${target} ${CMAKE_SOURCE_DIR}/platform/win32/resources/${family}.rc
                           DEFINES ${CMAKE_MATCH_1}_EDITION=${CMAKE_MATCH_2}
                                   ORBEXA_MODULE_NAME=\"${module}\")
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_DLLTOOL} --input-def ${import_def_file}
                             --dllname ${module}.DLL --output-lib $<TARGET_LINKER_FILE:${target}>
                     VERBATIM)
endfunction()

# orbexa_windows_resources(target script [DEFINES names...]): compiles a resource script with
# windres into the target.
function(orbexa_windows_resources target script)
  cmake_parse_arguments(R "" "" "DEFINES" ${ARGN})
  get_filename_component(stem ${script} NAME_WE)
  set(object ${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}.res.o)
  set(flags "")
  foreach(d ${R_DEFINES})
    list(APPEND flags -D${d})
  endforeach()
  add_custom_command(OUTPUT ${object}
                     COMMAND ${CMAKE_RC_COMPILER} ${flags} -c 1252 -O coff -i ${script} -o ${object}
                     DEPENDS ${script} VERBATIM)
  set_source_files_properties(${object} PROPERTIES EXTERNAL_OBJECT ON GENERATED ON)
  target_sources(${target} PRIVATE ${object})
endfunction()

# orbexa_no_gcc12_string_restrict(files...): GCC 12 at -O3 (the Release build) warns with
# -Wrestrict inside std::string's own code when a test builds a text as "literal" +
# std::to_string(i): a false positive of that compiler, inlined from the standard library, which
# would fail a build with warnings as errors. Turns that one warning off, for GCC 12 only, in
# the named sources of the calling directory.
function(orbexa_no_gcc12_string_restrict)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -Wno-restrict)
  endif()
endfunction()

# orbexa_test(NAME name SOURCES files... [LIBS targets...] [LABELS labels...])
# A GoogleTest program registered with CTest, one CTest case per test.
function(orbexa_test)
  if(NOT ORBEXA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  # Where the sources (fixtures) and the build (libraries, programs) are.
  target_compile_definitions(${T_NAME} PRIVATE ORBEXA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                             ORBEXA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                       PROPERTIES TIMEOUT ${T_TIMEOUT})
  # The labels are set on the discovered tests by a script of their own, read after the
  # discovery's: passed through gtest_discover_tests, a list of labels is flattened into
  # property names ("LABELS houses oracle") and `ctest -L oracle` would select nothing.
  if(T_LABELS)
    set(labels_script ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_labels.cmake)
    file(WRITE ${labels_script}
         "foreach(t IN LISTS ${T_NAME}_TESTS)\n"
         "  set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${T_LABELS}\")\n"
         "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_script})
  endif()
endfunction()
