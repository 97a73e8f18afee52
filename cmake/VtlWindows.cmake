# The Windows build: only the Windows layer (src/windows) and its tests, without Qt, cross-compiled
# with cmake/mingw-w64-x86_64.cmake. Everything is linked statically, so the programs need no
# MinGW run-time DLLs; the tests run under Wine (tests/windows/wine-run.sh).

set(VTL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wno-unused-parameter)
if(VTL_WERROR)
  list(APPEND VTL_WARNINGS -Werror)
endif()

# Windows 7 is the oldest system served; UTF-8 stdio formats (%lld, %zu) from MinGW's own printf.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                        __USE_MINGW_ANSI_STDIO=1)
add_link_options(-static -static-libgcc -static-libstdc++)

add_subdirectory(src/windows)

if(VTL_BUILD_TESTS)
  enable_testing()
  # GoogleTest from Debian's sources (package googletest), built for Windows here.
  set(VTL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${VTL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_subdirectory(tests/windows)
endif()
