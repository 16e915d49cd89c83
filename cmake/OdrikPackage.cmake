# The Debian package (scripts/package.sh): everything `cmake --install` puts below /usr, with the
# run-time dependencies computed from the programs' linked libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME odrik)
set(CPACK_PACKAGE_VENDOR "The ODRIK developers")
set(CPACK_PACKAGE_CONTACT "The ODRIK developers <odrik@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Download, review and report the trips of an OBD-II trip logger")
set(CPACK_PACKAGE_DESCRIPTION
  "ODRIK is the desktop companion of an OBD-II trip logger: it downloads the recorded trips over USB,
computes each trip's driving statistics, keeps them in a local database and writes reports. It also
sets the logger up. odrik-cli does the same on the command line; odrik-logger-sim simulates a logger.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The device rule takes effect for a logger plugged in after installing without a restart.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
