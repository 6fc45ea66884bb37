# Desktop integration files, install rules and the Debian package.
#
#   cmake --install build/release --prefix <dir>     bin/, the desktop entry, the metainfo, icons
#   cpack --config build/release/CPackConfig.cmake    the .deb (needs dpkg-dev and file)
#
# Every name in the generated files comes from the build constants set in the top CMakeLists.txt.
include(GNUInstallDirs)

set(ORVEL_PACKAGE_SUMMARY "${ORVEL_PRODUCT_NAME} para Linux" CACHE STRING
    "One-line summary where a package format needs one (the .deb synopsis, the desktop entry's comment)")
set(ORVEL_PACKAGE_CONTACT "contato@${ORVEL_SERVICE_DOMAIN}" CACHE STRING "Maintainer's e-mail address")
set(ORVEL_RELEASE_DATE "2026-12-20" CACHE STRING "Release date of this version (YYYY-MM-DD), for the metainfo")

get_target_property(ORVEL_EXECUTABLE orvel-lumatra OUTPUT_NAME)
if(NOT ORVEL_EXECUTABLE)
  set(ORVEL_EXECUTABLE orvel-lumatra)
endif()

set(ORVEL_DATA_GEN "${CMAKE_CURRENT_BINARY_DIR}/data")
configure_file(data/app.desktop.in "${ORVEL_DATA_GEN}/${ORVEL_APP_ID}.desktop" @ONLY)
configure_file(data/app.metainfo.xml.in "${ORVEL_DATA_GEN}/${ORVEL_APP_ID}.metainfo.xml" @ONLY)

install(FILES "${ORVEL_DATA_GEN}/${ORVEL_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${ORVEL_DATA_GEN}/${ORVEL_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# The application icons, named after the application identifier in the hicolor theme.
foreach(pair IN ITEMS "32x32.png=32x32" "128x128.png=128x128" "128x128@2x.png=256x256")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 size)
  install(FILES "icons/${source}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps"
          RENAME "${ORVEL_APP_ID}.png")
endforeach()

# ---- Debian package -------------------------------------------------------------------------
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "${ORVEL_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${ORVEL_VERSION}")
set(CPACK_PACKAGE_VENDOR "${ORVEL_PACKAGE_AUTHORS}")
set(CPACK_PACKAGE_CONTACT "${ORVEL_PACKAGE_AUTHORS} <${ORVEL_PACKAGE_CONTACT}>")
set(CPACK_PACKAGE_HOMEPAGE_URL "${ORVEL_SERVICE_BASE_URL}")
# A .deb's description is a synopsis line followed by the long text: the Linux summary, then the
# identity's own description.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${ORVEL_PACKAGE_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION "${ORVEL_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "web")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# Library dependencies come from the binary itself (dpkg-shlibdeps); the service is reached over
# HTTPS only, so the system's certificate authorities are needed too.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ca-certificates")
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
