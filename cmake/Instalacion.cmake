# What `cmake --install` puts in place and what `cpack -G DEB` packs: the program, its
# manual page and bash completion, and the host program, the plug-in library with its
# public header and the desktop entry.
include(GNUInstallDirs)

install(TARGETS znmrplns RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/znmrplns.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/znmrplns.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME znmrplns)

install(TARGETS znmrplns-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/znmrplns.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(TARGETS CNmRplns LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/CNmRplns.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(CPACK_PACKAGE_NAME znmrplns)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Reporte Planilla de Nómina: la planilla de nómina desde SQLite o PostgreSQL")
set(CPACK_PACKAGE_CONTACT "ZNmRplns <znmrplns@localhost>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries come from the binaries' own links; what is only opened at run time
# (the fonts of the PDF and of the windows) the scan cannot see.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
