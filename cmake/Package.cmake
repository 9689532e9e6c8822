# The Debian package, made by `cpack` from what `cmake --install` installs (scripts/package.sh
# runs it). Its dependencies come from the binaries through dpkg-shlibdeps.
include(GNUInstallDirs)

# Debian's documentation of a package: its copyright and its changelog, compressed as Debian
# compresses them (best compression, no name or time stamp inside).
set(package_doc ${CMAKE_INSTALL_DATADIR}/doc/vantrel)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright DESTINATION ${package_doc})
set(changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/debian/changelog > ${changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
add_custom_target(vantrel_changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} DESTINATION ${package_doc})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VENDOR ZylTools)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-macro file converter, binary to text and back")
# Debian shows the description as it stands: its lines stay within 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Vantrel turns keyboard-macro files from their binary form into an editable\n"
    "text form and back, without losing a byte. One small dialog converts in\n"
    "either direction; the file that is read decides which way the formats go.\n"
    "The command vantrel-convert does the same job for scripts and headless\n"
    "machines.")
set(CPACK_PACKAGE_CONTACT "Vantrel Developers <vantrel@zyltools.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # vantrel_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The control files and the installed files get Debian's permissions, whatever the umask was.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/CompressManuals.cmake)
include(CPack)
