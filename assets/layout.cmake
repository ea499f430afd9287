# The timelines' structure (ids, depths, names, places, frame counts), plain
# data without Qt: the builder draws into it and the tests read it, in the
# native build and in the web build alike.
set(_layout ${CMAKE_CURRENT_LIST_DIR})
add_library(kestrimo_movie_layout STATIC
  ${_layout}/timeline.cpp
  ${_layout}/layouts.cpp
  ${_layout}/shell/layout.cpp
  ${_layout}/shell/screens_layout.cpp
  ${_layout}/shell/hud_layout.cpp
  ${_layout}/fight/layout.cpp
  ${_layout}/fight/effects_layout.cpp
  ${_layout}/opponents/layout.cpp)
target_link_libraries(kestrimo_movie_layout PUBLIC kestrimo_swf)
# Placements are written with designated initializers that leave the rest at
# their defaults on purpose.
target_compile_options(kestrimo_movie_layout PRIVATE -Wno-missing-field-initializers)
