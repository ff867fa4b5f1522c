# Shared helpers of the build.

# Links `target` as one of the project's shared libraries: exports exactly what the version
# script lists, nothing of the libraries it embeds.
function(orbexa_shared_library_exports target map)
  target_link_options(${target} PRIVATE "-Wl,--version-script=${map}" "-Wl,-Bsymbolic"
                      "-Wl,--exclude-libs,ALL")
  if(NOT ORBEXA_SANITIZE)
    target_link_options(${target} PRIVATE "-Wl,-z,defs")
  endif()
  # Each library finds the other beside itself, in the build tree as where installed.
  set_target_properties(${target} PROPERTIES LINK_DEPENDS ${map} BUILD_RPATH "$ORIGIN"
                        INSTALL_RPATH "$ORIGIN")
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
                       PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
endfunction()
