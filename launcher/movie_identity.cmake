# Build-time script: writes a C++ source naming the movie file by its
# SHA-256, the name a replay gives the movie it was played on.
# cmake -DMOVIE=IN.swf -DOUT=OUT.cpp -P movie_identity.cmake
file(SHA256 ${MOVIE} digest)
file(CONFIGURE OUTPUT ${OUT} CONTENT "// Generated at build time from the movie file.
#include \"launcher/movie_array.h\"

std::string_view kestrimo::launcher::movieIdentity() { return \"sha256:${digest}\"; }
" @ONLY)
