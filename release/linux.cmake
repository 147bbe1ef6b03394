# The Linux release, a Debian package. Where a Debian system looks for each: the program on the
# PATH, the entry in the desktop's menu, the icon in the theme every desktop falls back on, and
# the copyright note.
add_dependencies(velquor velquor_icon)
install(TARGETS velquor RUNTIME DESTINATION bin)
install(FILES linux/velquor.desktop DESTINATION share/applications)
foreach(side 16 32 48)
  install(FILES ${VELQUOR_ICON_DIR}/velquor-${side}.png
          DESTINATION share/icons/hicolor/${side}x${side}/apps RENAME velquor.png)
endforeach()
configure_file(linux/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION share/doc/velquor)
# The manual page and the changelog go compressed, as Debian keeps them; gzip -n leaves the
# time and name out, so the bytes depend on the text alone.
configure_file(linux/velquor.6.in ${CMAKE_CURRENT_BINARY_DIR}/velquor.6 @ONLY)
find_program(VELQUOR_GZIP gzip REQUIRED)
set(compressed)
foreach(source ${CMAKE_CURRENT_BINARY_DIR}/velquor.6 ${CMAKE_CURRENT_SOURCE_DIR}/linux/changelog)
  cmake_path(GET source FILENAME name)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz
    COMMAND ${VELQUOR_GZIP} -9n -c ${source} > ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz
    DEPENDS ${source} VERBATIM)
  list(APPEND compressed ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
endforeach()
add_custom_target(velquor_documents ALL DEPENDS ${compressed})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/velquor.6.gz DESTINATION share/man/man6)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION share/doc/velquor)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELQUOR_GROUP} <release@velquor.example.org>")
# The libraries the program links (SDL2 and what it needs), found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Debian's own form: a synopsis without an article, lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "demoscene intro: raster bars, logo, scroller, tracker music")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Full screen at 320 x 240: an undulating band of dark-blue raster bars, the\n"
  "group's logo, a bouncing bitmap-font scroller and a small badge, over a\n"
  "four-channel tracker module that loops. Space shows the frame rate, Escape\n"
  "ends it.")
