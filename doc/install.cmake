# Installation: the program in bin/, the shipped data in share/kestran2/, the
# manual pages in share/man/ and a sample configuration in share/doc/kestran2/.
include(GNUInstallDirs)
install(TARGETS kestran2 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${KESTRAN_DATA_OUTPUTS} DESTINATION ${CMAKE_INSTALL_DATADIR}/kestran2)
# The font's licence travels with the font.
install(FILES ${CMAKE_SOURCE_DIR}/data/font/OFL.txt ${CMAKE_SOURCE_DIR}/data/font/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/font)
# The manual pages go in compressed, as man reads them; gzip -n stores no name
# or time stamp, so a page gives the same bytes in every build.
set(KESTRAN_MAN_PAGES "")
foreach(page kestran2.1 kestran2.cfg.5)
  set(compressed ${CMAKE_BINARY_DIR}/doc/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
                     COMMAND sh -c "gzip -9n -c \"$0\" >\"$1\"" ${CMAKE_SOURCE_DIR}/doc/${page} ${compressed}
                     DEPENDS ${CMAKE_SOURCE_DIR}/doc/${page} VERBATIM)
  list(APPEND KESTRAN_MAN_PAGES ${compressed})
endforeach()
add_custom_target(kestran_man_pages ALL DEPENDS ${KESTRAN_MAN_PAGES})
install(FILES ${CMAKE_BINARY_DIR}/doc/kestran2.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/doc/kestran2.cfg.5.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
# The copyright file in the machine-readable form, the font's licence text
# written into it as that form indents it (a blank line as " .").
file(READ ${CMAKE_SOURCE_DIR}/data/font/OFL.txt KESTRAN_FONT_LICENCE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/font/OFL.txt)
string(REGEX REPLACE "\n+$" "" KESTRAN_FONT_LICENCE "${KESTRAN_FONT_LICENCE}")
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" KESTRAN_FONT_LICENCE "${KESTRAN_FONT_LICENCE}")
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" KESTRAN_FONT_LICENCE "${KESTRAN_FONT_LICENCE}")
string(REPLACE "\n" "\n " KESTRAN_FONT_LICENCE " ${KESTRAN_FONT_LICENCE}")
configure_file(${CMAKE_SOURCE_DIR}/doc/copyright.in ${CMAKE_BINARY_DIR}/doc/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The sample names the data by its installed path, which is known only when
# installing (cmake --install --prefix may choose another prefix).
install(CODE "
  set(share \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/kestran2\")
  set(target \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}\")
  file(READ \"${CMAKE_SOURCE_DIR}/doc/kestran2.cfg.in\" sample)
  string(REPLACE \"@KESTRAN_SHARE@\" \"\${share}\" sample \"\${sample}\")
  file(MAKE_DIRECTORY \"\${target}\")
  message(STATUS \"Installing: \${target}/kestran2.cfg\")
  file(WRITE \"\${target}/kestran2.cfg\" \"\${sample}\")
")
