# The browser tests' one npm setup: playwright-core from the lock file of
# tests/web/, installed into `dir` of the build tree (its cache too; it
# downloads no browser), by a target named `target`. Sets `modules` in the
# caller to the node_modules folder.
function(kestrimo_npm_modules target dir modules)
  set(lock ${PROJECT_SOURCE_DIR}/tests/web)
  set(playwright ${dir}/node_modules/playwright-core/package.json)
  add_custom_command(
    OUTPUT ${playwright}
    COMMAND ${CMAKE_COMMAND} -E copy ${lock}/package.json ${lock}/package-lock.json ${dir}
    COMMAND npm ci --no-audit --no-fund --cache ${dir}-cache
    COMMAND ${CMAKE_COMMAND} -E touch ${playwright}
    WORKING_DIRECTORY ${dir}
    DEPENDS ${lock}/package.json ${lock}/package-lock.json
    COMMENT "Installing playwright-core for the browser tests"
    VERBATIM)
  file(MAKE_DIRECTORY ${dir})
  add_custom_target(${target} ALL DEPENDS ${playwright})
  set(${modules} ${dir}/node_modules PARENT_SCOPE)
endfunction()
