# Desktop integration files, install rules, and the Debian and RPM packages.
#
#   cmake --install build/release --prefix <dir>     the program, entry, metainfo, icons, manual, docs
#   cpack --config build/release/CPackConfig.cmake    the .deb and the .rpm (-G DEB or -G RPM for one)
#
# Every name in the generated files comes from the build constants set in the top CMakeLists.txt.
include(GNUInstallDirs)
find_program(GZIP gzip REQUIRED)

set(ORVEL_PACKAGE_SUMMARY "${ORVEL_PRODUCT_NAME} para Linux" CACHE STRING
    "One-line summary where a package format needs one (the package synopsis, the desktop entry's comment)")
set(ORVEL_PACKAGE_CONTACT "contato@${ORVEL_SERVICE_DOMAIN}" CACHE STRING "Maintainer's e-mail address")
set(ORVEL_RELEASE_DATE "2026-12-20" CACHE STRING "Release date of this version (YYYY-MM-DD), for the metainfo")
set(ORVEL_PACKAGE_RELEASE "1" CACHE STRING
    "Revision of the packaging of this version (the Debian revision and the RPM release)")
string(REGEX REPLACE "\\.[^.]+$" "" _maker_domain "${ORVEL_APP_ID}")
set(ORVEL_DEVELOPER_ID "${_maker_domain}" CACHE STRING "AppStream developer id (the maker's reverse domain)")

# What the Linux edition is, for the package and the software centres. The identity record's own
# description names the other editions' systems, so it is not used here. Paragraphs, in the
# interface's language (Brazilian Portuguese); the metainfo carries the English ones as a
# translation.
set(ORVEL_LINUX_DESCRIPTION
  "O ${ORVEL_PRODUCT_NAME} para Linux é o programa de computador do serviço ${ORVEL_PRODUCT_NAME}: abre o serviço numa janela própria, com o seu ícone no menu de aplicativos e na barra de tarefas, sem as barras e abas de um navegador."
  "Os endereços de fora do serviço abrem no navegador padrão, e os links de e-mail, telefone e WhatsApp nos programas do sistema. Os arquivos baixados vão para a pasta de downloads sem substituir nenhum arquivo existente, e os documentos que o serviço envia para impressão abrem no diálogo de impressão do sistema."
  "O programa lembra o tamanho e a posição das janelas e avisa quando há uma versão nova. É preciso ter uma conta no serviço e acesso à internet.")
set(ORVEL_LINUX_DESCRIPTION_EN
  "${ORVEL_PRODUCT_NAME} for Linux is the desktop program of the ${ORVEL_PRODUCT_NAME} service: it opens the service in a window of its own, with its icon in the application menu and the task bar, without the bars and tabs of a web browser."
  "Addresses outside the service open in the default web browser, and e-mail, telephone and WhatsApp links in the system's programs. Downloaded files go to the download folder without replacing any existing file, and documents that the service sends for printing open in the system's print dialog."
  "The program remembers the size and position of its windows and tells when a newer version is out. It needs an account with the service and internet access.")

get_target_property(ORVEL_EXECUTABLE orvel-lumatra OUTPUT_NAME)
if(NOT ORVEL_EXECUTABLE)
  set(ORVEL_EXECUTABLE orvel-lumatra)
endif()
string(SUBSTRING "${ORVEL_RELEASE_DATE}" 0 4 ORVEL_COPYRIGHT_YEAR)
set(ORVEL_DEB_VERSION "${ORVEL_VERSION}-${ORVEL_PACKAGE_RELEASE}")

# The release date as RFC 2822 (Debian changelog) and as the RPM changelog's "Sun Dec 20 2026".
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -d "${ORVEL_RELEASE_DATE} 12:00" "+%a, %d %b %Y %H:%M:%S +0000"
                OUTPUT_VARIABLE ORVEL_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -d "${ORVEL_RELEASE_DATE} 12:00" "+%a %b %d %Y"
                OUTPUT_VARIABLE ORVEL_RELEASE_DATE_RPM OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

set(_meta_paragraphs "")
foreach(pt en IN ZIP_LISTS ORVEL_LINUX_DESCRIPTION ORVEL_LINUX_DESCRIPTION_EN)
  string(APPEND _meta_paragraphs "    <p>${pt}</p>\n    <p xml:lang=\"en\">${en}</p>\n")
endforeach()
string(STRIP "${_meta_paragraphs}" ORVEL_METAINFO_DESCRIPTION)
set(ORVEL_METAINFO_DESCRIPTION "    ${ORVEL_METAINFO_DESCRIPTION}")
# The package description: paragraphs wrapped at 79 columns (Debian's limit for its lines),
# separated by empty lines.
set(ORVEL_LINUX_DESCRIPTION_TEXT "")
foreach(paragraph IN LISTS ORVEL_LINUX_DESCRIPTION)
  string(REPLACE " " ";" words "${paragraph}")
  set(line "")
  set(lines "")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" len)
    if(line AND len GREATER 79)
      list(APPEND lines "${line}")
      set(line "${word}")
    elseif(line)
      string(APPEND line " ${word}")
    else()
      set(line "${word}")
    endif()
  endforeach()
  list(APPEND lines "${line}")
  list(JOIN lines "\n" wrapped)
  if(ORVEL_LINUX_DESCRIPTION_TEXT)
    string(APPEND ORVEL_LINUX_DESCRIPTION_TEXT "\n\n")
  endif()
  string(APPEND ORVEL_LINUX_DESCRIPTION_TEXT "${wrapped}")
endforeach()

set(ORVEL_DATA_GEN "${CMAKE_CURRENT_BINARY_DIR}/data")
configure_file(data/app.desktop.in "${ORVEL_DATA_GEN}/${ORVEL_APP_ID}.desktop" @ONLY)
configure_file(data/app.metainfo.xml.in "${ORVEL_DATA_GEN}/${ORVEL_APP_ID}.metainfo.xml" @ONLY)
configure_file(data/copyright.in "${ORVEL_DATA_GEN}/copyright" @ONLY)
configure_file(data/changelog.Debian.in "${ORVEL_DATA_GEN}/changelog.Debian" @ONLY)
configure_file(data/orvel-lumatra.1.in "${ORVEL_DATA_GEN}/${ORVEL_EXECUTABLE}.1" @ONLY)
configure_file(data/lintian-overrides.in "${ORVEL_DATA_GEN}/lintian-overrides" @ONLY)
configure_file(data/rpm-changelog.in "${ORVEL_DATA_GEN}/rpm-changelog" @ONLY)

# Manual page and changelog are shipped compressed, without a time stamp in the gzip header, so
# that two builds give the same bytes.
set(_gz "")
foreach(name IN ITEMS "${ORVEL_EXECUTABLE}.1" changelog.Debian)
  add_custom_command(
    OUTPUT "${ORVEL_DATA_GEN}/${name}.gz"
    COMMAND ${GZIP} -9 -n -c "${ORVEL_DATA_GEN}/${name}" > "${ORVEL_DATA_GEN}/${name}.gz"
    DEPENDS "${ORVEL_DATA_GEN}/${name}"
    COMMENT "Compressing ${name}")
  list(APPEND _gz "${ORVEL_DATA_GEN}/${name}.gz")
endforeach()

add_custom_target(orvel_desktop_files ALL DEPENDS ${ORVEL_ICON_FILES} ${_gz})

install(FILES "${ORVEL_DATA_GEN}/${ORVEL_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${ORVEL_DATA_GEN}/${ORVEL_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(DIRECTORY "${ORVEL_HICOLOR}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
install(FILES "${ORVEL_DATA_GEN}/${ORVEL_EXECUTABLE}.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${ORVEL_DATA_GEN}/copyright" "${ORVEL_DATA_GEN}/changelog.Debian.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${ORVEL_PACKAGE_NAME}")
install(FILES "${ORVEL_DATA_GEN}/lintian-overrides" DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides"
        RENAME "${ORVEL_PACKAGE_NAME}")

# ---- Packages: one set of install rules, a .deb and an .rpm ---------------------------------
set(CPACK_GENERATOR "DEB;RPM")
set(CPACK_PACKAGE_NAME "${ORVEL_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${ORVEL_VERSION}")
set(CPACK_PACKAGE_VENDOR "${ORVEL_PACKAGE_AUTHORS}")
set(CPACK_PACKAGE_CONTACT "${ORVEL_PACKAGE_AUTHORS} <${ORVEL_PACKAGE_CONTACT}>")
set(CPACK_PACKAGE_HOMEPAGE_URL "${ORVEL_SERVICE_BASE_URL}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${ORVEL_PACKAGE_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION "${ORVEL_LINUX_DESCRIPTION_TEXT}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

# What the service's pages use beyond what the libraries need to load: the GStreamer plugins
# that play H.264, AAC, MP3, Opus and VP9 (good: VP9, Opus, MP3; bad: the parsers and Opus/AAC
# helpers; libav: H.264 and AAC); the Brazilian Portuguese dictionary, which the engine's spell
# checker (enchant-2, hunspell provider) reads from /usr/share/hunspell; a notification server
# (web notifications go to org.freedesktop.Notifications on the session bus; GNOME Shell, Plasma,
# Xfce and others provide one); the print preview of GTK's print dialog, which runs evince. The
# dialog itself and its print backends come with GTK (libgtk-3-0, libcups2); a printer needs a
# CUPS server, which is the system's choice: suggested only. The session bus already comes with
# the libraries' own dependencies (dconf). A location that a page was allowed to read comes from
# the geoclue service; without it the grant fails.
set(ORVEL_DEB_RECOMMENDS
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav hunspell-pt-br
  notification-daemon evince geoclue-2.0)
set(ORVEL_DEB_SUGGESTS cups-daemon)
# The same on Fedora, under its names.
set(ORVEL_RPM_RECOMMENDS
  gstreamer1-plugins-good gstreamer1-plugins-bad-free gstreamer1-plugin-libav hunspell-pt
  desktop-notification-daemon evince geoclue2)
set(ORVEL_RPM_SUGGESTS cups)

# Debian: library dependencies come from the binary itself (dpkg-shlibdeps); the service is
# reached over HTTPS only, so the system's certificate authorities are needed too.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE "${ORVEL_PACKAGE_RELEASE}")
set(CPACK_DEBIAN_PACKAGE_SECTION "web")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program runs its page processes in the engine's sandbox, which needs bubblewrap and
# xdg-dbus-proxy (the engine's library depends on them too; the program would not start its
# pages without them). libsecret-1-0 reaches the desktop's Secret Service, where the service's
# passwords are kept (dpkg-shlibdeps finds it too; named here as the feature's own dependency).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ca-certificates, bubblewrap, xdg-dbus-proxy, libsecret-1-0")
list(JOIN ORVEL_DEB_RECOMMENDS ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)
list(JOIN ORVEL_DEB_SUGGESTS ", " CPACK_DEBIAN_PACKAGE_SUGGESTS)

# RPM: library dependencies come from rpmbuild's automatic requirements (by soname, which
# Fedora resolves to its own packages).
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE "${ORVEL_PACKAGE_RELEASE}")
set(CPACK_RPM_PACKAGE_LICENSE "LicenseRef-proprietary")
set(CPACK_RPM_PACKAGE_GROUP "Applications/Internet")
set(CPACK_RPM_PACKAGE_URL "${ORVEL_SERVICE_BASE_URL}")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${ORVEL_LINUX_DESCRIPTION_TEXT}")
set(CPACK_PACKAGE_RELOCATABLE OFF)  # files go to /usr, nowhere else
set(CPACK_RPM_PACKAGE_REQUIRES "ca-certificates, bubblewrap, xdg-dbus-proxy")
# CPack has no variable for "Recommends:", and it drops "Suggests:" when the rpm it finds does
# not answer a bare `rpm --suggests` (Debian's does not); its extra spec lines land in the spec's
# preamble, where rpmbuild reads them as tags. No /usr/lib/.build-id links: they would clash with
# a debug package of another build.
list(JOIN ORVEL_RPM_RECOMMENDS ", " _rpm_recommends)
list(JOIN ORVEL_RPM_SUGGESTS ", " _rpm_suggests)
set(CPACK_RPM_SPEC_MORE_DEFINE
    "%define _build_id_links none\nPackager: ${CPACK_PACKAGE_CONTACT}\nRecommends: ${_rpm_recommends}\nSuggests: ${_rpm_suggests}")
set(CPACK_RPM_CHANGELOG_FILE "${ORVEL_DATA_GEN}/rpm-changelog")
# Folders that the system's own packages own; the package lists only its files in them.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
  /usr/share/applications /usr/share/metainfo /usr/share/man /usr/share/man/man1
  /usr/share/icons /usr/share/icons/hicolor)
foreach(dir IN ITEMS ${ORVEL_ICON_SIZES} scalable symbolic)
  if(dir MATCHES "^[0-9]+$")
    set(dir "${dir}x${dir}")
  endif()
  list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
       "/usr/share/icons/hicolor/${dir}" "/usr/share/icons/hicolor/${dir}/apps")
endforeach()
# The licence is marked as such; the Debian changelog has the spec's %changelog as its RPM twin,
# and lintian's overrides mean nothing there.
set(CPACK_RPM_USER_FILELIST
  "%license /usr/share/doc/${ORVEL_PACKAGE_NAME}/copyright"
  "%exclude /usr/share/doc/${ORVEL_PACKAGE_NAME}/changelog.Debian.gz"
  "%exclude /usr/share/lintian/overrides/${ORVEL_PACKAGE_NAME}")
list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/lintian /usr/share/lintian/overrides)
include(CPack)
