# What the game installs, and the Debian package made of it: `cpack -G DEB`
# in the build folder (or the `package` target) writes
# package/kestrimo_<version>_<arch>.deb with the program, stripped, its
# desktop entry, icons, AppStream metainfo, manual page, copyright and
# changelog. `cmake --install` puts the same files in place. Only the game's
# own component goes into the package, whatever else the project installs.
include(GNUInstallDirs)
set(kestrimo_package ${CMAKE_CURRENT_LIST_DIR})
set(kestrimo_app_id org.kestrimo.Kestrimo)

# A game's program goes to games/, as Debian keeps them (on the users' PATH).
install(TARGETS kestrimo RUNTIME DESTINATION games COMPONENT game)
install(FILES ${kestrimo_package}/${kestrimo_app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  COMPONENT game)
install(FILES ${kestrimo_package}/${kestrimo_app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
  COMPONENT game)
install(DIRECTORY ${KESTRIMO_ICONS}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor COMPONENT game)

# The manual page and the changelog, gzipped as Debian wants them: at the
# most compression, with no name or time in the header, so that two builds
# of the same sources give the same bytes.
set(kestrimo_docs ${CMAKE_CURRENT_BINARY_DIR}/docs)
foreach(doc kestrimo.6 changelog)
  add_custom_command(
    OUTPUT ${kestrimo_docs}/${doc}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${kestrimo_docs}
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${kestrimo_package}/${doc} ${kestrimo_docs}/${doc}.gz
    DEPENDS ${kestrimo_package}/${doc}
    VERBATIM)
  list(APPEND kestrimo_doc_files ${kestrimo_docs}/${doc}.gz)
endforeach()
add_custom_target(kestrimo_docs ALL DEPENDS ${kestrimo_doc_files})
install(FILES ${kestrimo_docs}/kestrimo.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${kestrimo_package}/copyright ${kestrimo_docs}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrimo COMPONENT game)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrimo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Kestrimo authors")
set(CPACK_PACKAGE_CONTACT "Kestrimo maintainers <maintainers@users.noreply.c-seed-7e965baa.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "boxing game for one player")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Box your way past four opponents, each harder than the last, with two\n"
  "punches, a guard, a sway to either side and a super attack. Every game is\n"
  "recorded and can be watched again from the records window; keys and game\n"
  "controller buttons can be rebound.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};game;/")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links, found by dpkg-shlibdeps; SDL is opened
# only when there are pads to read, and the menu's lettering is Droid Sans
# Fallback's.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-droid-fallback")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-2.0-0")
include(CPack)
