# Installation: the program in bin/, the shipped data in share/kestran2/, the
# manual pages in share/man/ and a sample configuration in share/doc/kestran2/.
include(GNUInstallDirs)
install(TARGETS kestran2 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${KESTRAN_DATA_OUTPUTS} DESTINATION ${CMAKE_INSTALL_DATADIR}/kestran2)
# The font's licence travels with the font.
install(FILES ${CMAKE_SOURCE_DIR}/data/font/OFL.txt ${CMAKE_SOURCE_DIR}/data/font/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/font)
install(FILES ${CMAKE_SOURCE_DIR}/doc/kestran2.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/doc/kestran2.cfg.5 DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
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
