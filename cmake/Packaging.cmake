# Debian package of the installed program, built with `cpack -G DEB` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvilane)
set(CPACK_PACKAGE_VERSION "${ORVILANE_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Orvilane developers")
set(CPACK_PACKAGE_CONTACT "Orvilane developers <${ORVILANE_AUTHOR_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Orvilane writes the address of every bookmark of a browser's bookmark file into its visible title, "
    "can strip the date information, and shows the result in an HTML view, from where it is printed, "
    "saved or copied as plain text.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ORVILANE_HOME_PAGE}")
# The libraries the program links come from dpkg-shlibdeps; what Qt loads at run time it cannot see:
# the window system plugins, the SVG support behind the icons, and the fonts the windows are drawn in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6svg6 (>= 6.4), qt6-qpa-plugins (>= 6.4), fonts-liberation")

include(CPack)
