# The Debian package: the game, tovix-sim and the service, the menu entry, the icon drawn by
# the game's own artwork, the copyright and the changelog. `scripts/package` builds it.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Debian keeps games in /usr/games; the tools beside them in /usr/bin.
install(TARGETS tovix RUNTIME DESTINATION games)
install(TARGETS tovix-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The table's commands of tovix-sim, which finds them at ../libexec/tovix beside itself.
install(TARGETS tovix-sim-table RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/tovix)
if(TARGET tovix-service)
  install(TARGETS tovix-service RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES package/tovix-service@.service DESTINATION lib/systemd/system)
endif()

set(TOVIX_ICON ${CMAKE_CURRENT_BINARY_DIR}/package/tovix.png)
set(TOVIX_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/package/changelog.gz)
add_custom_command(OUTPUT ${TOVIX_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/package
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:tovix-sim> icon --size 256 --out ${TOVIX_ICON}
  DEPENDS tovix-sim tovix-sim-table
  COMMENT "Drawing the program icon"
  VERBATIM)
add_custom_command(OUTPUT ${TOVIX_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/package
  COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/package/changelog ${TOVIX_CHANGELOG}
  DEPENDS ${PROJECT_SOURCE_DIR}/package/changelog
  VERBATIM)
add_custom_target(package_files ALL DEPENDS ${TOVIX_ICON} ${TOVIX_CHANGELOG})

install(FILES package/tovix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TOVIX_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES package/copyright ${TOVIX_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "tovix developers <dev@tovix.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "baccarat training game with a Korean interface")
set(CPACK_PACKAGE_DESCRIPTION
  "A single-player punto banco table: an eight-deck shoe is cut and burnt,\ncoups are dealt by the third-card rules on a betting countdown, seven bet\nboxes are paid and the main road, the six-row road and three derived roads\nare drawn. The package also holds tovix-sim, the engine without a window,\nand tovix-service, the game's web service.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-nanum")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tovix.example.org/")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/deb)
include(CPack)
