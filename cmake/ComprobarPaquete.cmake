# Read by cpack before it packs. Without dpkg-shlibdeps CPack only notes it and writes a
# .deb that declares none of the libraries its binaries need, which installs and then
# fails to start: that is an error here.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(ZNM_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT ZNM_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "No se encuentra dpkg-shlibdeps (paquete dpkg-dev): sin él el paquete no declararía "
                        "las bibliotecas que usan sus programas. Instálelo con scripts/setup test.")
  endif()
endif()
