# The movie array: the builder's tavrun.swf turned into a linked constant.
# Expects the assets folder to have defined KESTRIMO_MOVIE_FILE (the built
# movie's path) and the target kestrimo_movie (the step that writes it).
add_executable(embed_movie ${CMAKE_CURRENT_LIST_DIR}/embed_movie.cpp)

set(KESTRIMO_MOVIE_ARRAY_CPP ${CMAKE_CURRENT_BINARY_DIR}/movie_array.cpp)
add_custom_command(
  OUTPUT ${KESTRIMO_MOVIE_ARRAY_CPP}
  COMMAND embed_movie ${KESTRIMO_MOVIE_FILE} ${KESTRIMO_MOVIE_ARRAY_CPP}
  DEPENDS embed_movie ${KESTRIMO_MOVIE_FILE} kestrimo_movie
  COMMENT "Embedding the movie array"
  VERBATIM)
add_library(kestrimo_movie_array STATIC ${KESTRIMO_MOVIE_ARRAY_CPP})
target_compile_options(kestrimo_movie_array PRIVATE -O0)
