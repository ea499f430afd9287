# Build-time script: writes a C++ source carrying the migrations of one
# store, in the order of their numbers (NNN_what.sql).
# cmake -DSTORE=sqlite -DDIR=schema/sqlite -DOUT=OUT.cpp -P embed_schema.cmake
file(GLOB files RELATIVE ${DIR} ${DIR}/*.sql)
list(SORT files)
set(body "")
foreach(f ${files})
  string(REGEX MATCH "^([0-9]+)_" _ ${f})
  if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "${f}: a migration's name starts with its number")
  endif()
  math(EXPR version "${CMAKE_MATCH_1}")
  file(READ ${DIR}/${f} sql)
  string(APPEND body "        {${version}, \"${f}\", R\"migration(${sql})migration\"},\n")
endforeach()
file(CONFIGURE OUTPUT ${OUT} CONTENT "// Generated at build time from portal/schema/${STORE}/.
#include \"portal/migrations.h\"

const std::vector<kestrimo::portal::Migration>& kestrimo::portal::${STORE}Migrations() {
    static const std::vector<Migration> all = {
${body}    };
    return all;
}
" @ONLY)
