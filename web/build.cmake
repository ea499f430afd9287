# The web build, configured with emcmake (scripts/web.sh): the player core,
# the game and their suites compiled to WebAssembly with Debian's Emscripten,
# and the page in web/. No Qt: the launcher, the QPainter drawing and the
# builder stay native, and the movie is the one the native build made
# (KESTRIMO_NATIVE_BUILD), so both builds play the same bytes; the page's
# tests also use the native tool and portal from there.
#
# zlib and mpg123 come from KESTRIMO_WEB_DEPS, built by web/deps.sh from
# Debian's source packages.

set(KESTRIMO_WEB_DEPS "" CACHE PATH "zlib and mpg123 built for wasm (web/deps.sh): a folder with lib/ and include/")
set(KESTRIMO_NATIVE_BUILD "" CACHE PATH "The native build tree (build/): its movie, and its tool for the tests")
if(NOT EXISTS "${KESTRIMO_WEB_DEPS}/lib/libmpg123.a" OR NOT EXISTS "${KESTRIMO_WEB_DEPS}/lib/libz.a")
  message(FATAL_ERROR "KESTRIMO_WEB_DEPS (${KESTRIMO_WEB_DEPS}) holds no wasm zlib and mpg123: run web/deps.sh")
endif()
set(KESTRIMO_MOVIE_FILE ${KESTRIMO_NATIVE_BUILD}/assets/tavrun.swf)
set(KESTRIMO_MOVIE_TOOL ${KESTRIMO_NATIVE_BUILD}/tools/kestrimo-movie/kestrimo-movie)
set(KESTRIMO_PORTAL_PROGRAM ${KESTRIMO_NATIVE_BUILD}/portal/kestrimo-portal)
if(NOT EXISTS "${KESTRIMO_MOVIE_FILE}" OR NOT EXISTS "${KESTRIMO_MOVIE_TOOL}")
  message(FATAL_ERROR "KESTRIMO_NATIVE_BUILD (${KESTRIMO_NATIVE_BUILD}) holds no built movie and tool: build it first")
endif()

# Wasm's own exceptions: a smaller module and faster ticks than exceptions
# emulated in JavaScript; every current browser and Node 20 have them.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)

foreach(lib ZLIB::ZLIB PkgConfig::MPG123 mp3lame)
  add_library(${lib} STATIC IMPORTED GLOBAL)
  set_target_properties(${lib} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${KESTRIMO_WEB_DEPS}/include")
endforeach()
set_target_properties(ZLIB::ZLIB PROPERTIES IMPORTED_LOCATION "${KESTRIMO_WEB_DEPS}/lib/libz.a")
set_target_properties(PkgConfig::MPG123 PROPERTIES IMPORTED_LOCATION "${KESTRIMO_WEB_DEPS}/lib/libmpg123.a")
# LAME: for the sound tests' MP3 fixtures only.
set_target_properties(mp3lame PROPERTIES IMPORTED_LOCATION "${KESTRIMO_WEB_DEPS}/lib/libmp3lame.a")

# The movie is built natively; tests that depend on it have nothing to wait for.
add_custom_target(kestrimo_movie)

set(GTEST_SOURCE_DIR /usr/src/googletest/googletest CACHE PATH "GoogleTest's sources (Debian's libgtest-dev)")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

foreach(dir game/player/swf game/player/services game/player game/player/render game playback)
  add_subdirectory(${dir})
endforeach()
include(assets/layout.cmake)
add_subdirectory(web)

# The suites of the plain C++ (format, player core, game, case folders) run
# under Node (CMAKE_CROSSCOMPILING_EMULATOR) and read the files of the
# checkout and of the native build by their real paths.
add_link_options(-sNODERAWFS=1 -sEXIT_RUNTIME=1)
foreach(dir hostile player/swf player/services player/core player/render game playback cases web)
  add_subdirectory(tests/${dir})
endforeach()
