# The Debian package: the game, tovix-sim and the service, the menu entry, the AppStream
# metainfo, the icons drawn by the game's own artwork, the manual pages, the copyright and the
# changelog. `scripts/package` builds it.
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

# The icon at each size the desktops look for, and scalable, all drawn by the game's artwork.
set(TOVIX_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(TOVIX_ICONS)
foreach(size IN LISTS TOVIX_ICON_SIZES ITEMS scalable)
  if(size STREQUAL "scalable")
    set(icon ${CMAKE_CURRENT_BINARY_DIR}/package/icons/scalable/tovix.svg)
    set(pixels 256)
  else()
    set(icon ${CMAKE_CURRENT_BINARY_DIR}/package/icons/${size}x${size}/tovix.png)
    set(pixels ${size})
  endif()
  get_filename_component(icon_folder ${icon} DIRECTORY)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_folder}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:tovix-sim> icon --size ${pixels} --out ${icon}
    DEPENDS tovix-sim tovix-sim-table
    COMMENT "Drawing the program icon (${size})"
    VERBATIM)
  list(APPEND TOVIX_ICONS ${icon})
  if(size STREQUAL "scalable")
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  else()
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endif()
endforeach()

# The changelog and the manual pages, compressed as Debian's policy asks.
set(TOVIX_GZIPPED)
foreach(page changelog man/tovix.6 man/tovix-sim.1 man/tovix-service.1)
  set(gzipped ${CMAKE_CURRENT_BINARY_DIR}/package/${page}.gz)
  get_filename_component(gzipped_folder ${gzipped} DIRECTORY)
  add_custom_command(OUTPUT ${gzipped}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gzipped_folder}
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/package/${page} ${gzipped}
    DEPENDS ${PROJECT_SOURCE_DIR}/package/${page}
    VERBATIM)
  list(APPEND TOVIX_GZIPPED ${gzipped})
endforeach()
add_custom_target(package_files ALL DEPENDS ${TOVIX_ICONS} ${TOVIX_GZIPPED})

set(TOVIX_PACKAGE_OUT ${CMAKE_CURRENT_BINARY_DIR}/package)
install(FILES package/tovix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES package/org.example.tovix.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${TOVIX_PACKAGE_OUT}/man/tovix.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${TOVIX_PACKAGE_OUT}/man/tovix-sim.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET tovix-service)
  install(FILES ${TOVIX_PACKAGE_OUT}/man/tovix-service.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES package/copyright ${TOVIX_PACKAGE_OUT}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES package/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tovix)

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
