# What `cmake --install` puts in place and what `cpack -G DEB` packs: the program and the
# host program with their manual pages, the bash completion, the desktop entry, the
# plug-in library and the program's PDF module in their private folder, the plug-in's
# public header, and the package's copyright and changelog.
set(znm_empaque ${PROJECT_SOURCE_DIR}/packaging)
set(znm_doc ${CMAKE_INSTALL_DATADIR}/doc/znmrplns)

# Manual pages and the changelog go compressed, as Debian keeps them: gzip at its best
# and without the name and time of the source, so two builds give the same bytes.
set(znm_comprimidos)
foreach(znm_archivo znmrplns.1 znmrplns-host.1 changelog)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/packaging/${znm_archivo}.gz
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/packaging
                     COMMAND gzip -9 -n -c ${znm_empaque}/${znm_archivo} > ${CMAKE_CURRENT_BINARY_DIR}/packaging/${znm_archivo}.gz
                     DEPENDS ${znm_empaque}/${znm_archivo} VERBATIM)
  list(APPEND znm_comprimidos ${CMAKE_CURRENT_BINARY_DIR}/packaging/${znm_archivo}.gz)
endforeach()
add_custom_target(znm_comprimidos ALL DEPENDS ${znm_comprimidos})

install(TARGETS znmrplns znmrplns-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/znmrplns.1.gz ${CMAKE_CURRENT_BINARY_DIR}/packaging/znmrplns-host.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${znm_empaque}/znmrplns.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME znmrplns)
install(FILES ${znm_empaque}/znmrplns.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(TARGETS CNmRplns LIBRARY DESTINATION ${ZNM_CARPETA_MODULO})
install(TARGETS znmrplns-pdf LIBRARY DESTINATION ${ZNM_CARPETA_MODULO})
install(FILES ${PROJECT_SOURCE_DIR}/include/CNmRplns.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${znm_empaque}/copyright ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${znm_doc})

# The package target makes the .deb, as `cpack -G DEB` does.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME znmrplns)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Reporte Planilla de Nómina: la planilla de nómina desde SQLite o PostgreSQL")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${znm_empaque}/descripcion)
set(CPACK_PACKAGE_CONTACT "Equipo de ZNmRplns <znmrplns@example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries come from the binaries' own links; what is only opened at run time
# (the fonts of the PDF and of the windows) the scan cannot see.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion, qt6-translations-l10n")
# Read by cpack itself: a package without its library dependencies is refused, and the
# binaries ship stripped, their debug information in znmrplns-dbgsym beside the .deb.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/ComprobarPaquete.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/SimbolosDepuracion.cmake)
include(CPack)
