# The Debian package: cpack -G DEB in a Release build makes
# kestran2_<version>_<arch>.deb of what the install rules put under /usr. The
# shared libraries it links come from dpkg-shlibdeps; the window library, which
# it opens by name only when a window opens, is declared here; the archivers of
# the Unpack and Pack lines are suggested.
set(CPACK_PACKAGE_NAME kestran2)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "file-list generator for BBS and FidoNet file areas")
set(CPACK_PACKAGE_DESCRIPTION
    "KESTRAN 2 keeps a database of every file area of a bulletin-board system or
FidoNet node (name, 8.3 alias, size, date, description) and writes the file
lists its users download, in CP866, CP437, UTF-8 or HTML. It has a graphical
configuration editor and a language-file editor.")
set(CPACK_PACKAGE_CONTACT "KESTRAN 2 developers <kestran2@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The sample configuration names the data by its installed path: install with
# the final prefix into a staging directory.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= 2.0.18)")
# The program without its symbol table, as Debian ships programs.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "unzip, zip, p7zip-full, arj, lhasa")
set(CPACK_GENERATOR DEB)
include(CPack)
