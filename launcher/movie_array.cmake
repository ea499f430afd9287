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
set(KESTRIMO_MOVIE_IDENTITY_CPP ${CMAKE_CURRENT_BINARY_DIR}/movie_identity.cpp)
add_custom_command(
  OUTPUT ${KESTRIMO_MOVIE_IDENTITY_CPP}
  COMMAND ${CMAKE_COMMAND} -DMOVIE=${KESTRIMO_MOVIE_FILE} -DOUT=${KESTRIMO_MOVIE_IDENTITY_CPP}
    -P ${CMAKE_CURRENT_LIST_DIR}/movie_identity.cmake
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/movie_identity.cmake ${KESTRIMO_MOVIE_FILE} kestrimo_movie
  COMMENT "Naming the movie by its digest"
  VERBATIM)
add_library(kestrimo_movie_array STATIC ${KESTRIMO_MOVIE_ARRAY_CPP} ${KESTRIMO_MOVIE_IDENTITY_CPP})
target_compile_options(kestrimo_movie_array PRIVATE -O0)
