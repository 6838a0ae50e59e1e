# Debian package of the installed program, built with `cpack -G DEB`.
