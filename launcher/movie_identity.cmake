# Build-time script: writes a C++ source naming the movie file by its
# SHA-256, the name a replay gives the movie it was played on.
# cmake -DMOVIE=IN.swf -DOUT=OUT.cpp [-DHEADER=h -DFUNCTION=ns::name] -P movie_identity.cmake
# (by default the launcher's movieIdentity of launcher/movie_array.h).
if(NOT DEFINED FUNCTION)
  set(HEADER launcher/movie_array.h)
  set(FUNCTION kestrimo::launcher::movieIdentity)
endif()
file(SHA256 ${MOVIE} digest)
file(CONFIGURE OUTPUT ${OUT} CONTENT "// Generated at build time from the movie file.
#include \"${HEADER}\"

std::string_view ${FUNCTION}() { return \"sha256:${digest}\"; }
" @ONLY)
