# Run by cpack after the files are staged and before the .deb is made: every ELF file is
# stripped, and its debug information goes into znmrplns-dbgsym, beside the .deb, under
# /usr/lib/debug/.build-id as Debian lays it out, where gdb finds it. (CPack's own
# debug package writes the build machine's paths into its md5sums.)
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

function(znm_ejecutar)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE lResultado OUTPUT_VARIABLE lSalida ERROR_VARIABLE lError
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT lResultado EQUAL 0)
    list(JOIN ARGN " " lOrden)
    message(FATAL_ERROR "Falló «${lOrden}»: ${lError}")
  endif()
  set(znm_salida "${lSalida}" PARENT_SCOPE)
endfunction()

set(lRaiz ${CPACK_TEMPORARY_DIRECTORY})
set(lPaquete ${CPACK_PACKAGE_NAME}-dbgsym)
set(lDepuracion ${CPACK_TOPLEVEL_DIRECTORY}/${lPaquete})
file(REMOVE_RECURSE ${lDepuracion})
znm_ejecutar(dpkg --print-architecture)
set(lArquitectura ${znm_salida})

set(lIds)
file(GLOB_RECURSE lArchivos LIST_DIRECTORIES false ${lRaiz}/*)
foreach(lArchivo IN LISTS lArchivos)
  if(IS_SYMLINK ${lArchivo})
    continue()
  endif()
  file(READ ${lArchivo} lMagia LIMIT 4 HEX)
  if(NOT lMagia STREQUAL "7f454c46")
    continue()
  endif()
  znm_ejecutar(readelf -n ${lArchivo})
  if(NOT znm_salida MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
    message(FATAL_ERROR "«${lArchivo}» no tiene identificador de compilación (build-id)")
  endif()
  set(lDestino ${lDepuracion}/usr/lib/debug/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug)
  list(APPEND lIds ${CMAKE_MATCH_1}${CMAKE_MATCH_2})
  get_filename_component(lCarpeta ${lDestino} DIRECTORY)
  file(MAKE_DIRECTORY ${lCarpeta})
  znm_ejecutar(objcopy --only-keep-debug --compress-debug-sections ${lArchivo} ${lDestino})
  file(CHMOD ${lDestino} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  znm_ejecutar(objcopy --strip-unneeded --remove-section=.comment --add-gnu-debuglink=${lDestino} ${lArchivo})
endforeach()

# The documentation is the main package's, as Debian's debug packages have it.
file(MAKE_DIRECTORY ${lDepuracion}/usr/share/doc ${lDepuracion}/DEBIAN)
file(CREATE_LINK ${CPACK_PACKAGE_NAME} ${lDepuracion}/usr/share/doc/${lPaquete} SYMBOLIC)

set(lSumas)
set(lTamano 0)
file(GLOB_RECURSE lDepurados LIST_DIRECTORIES false RELATIVE ${lDepuracion} ${lDepuracion}/usr/lib/*)
foreach(lArchivo IN LISTS lDepurados)
  file(MD5 ${lDepuracion}/${lArchivo} lSuma)
  string(APPEND lSumas "${lSuma}  ${lArchivo}\n")
  file(SIZE ${lDepuracion}/${lArchivo} lBytes)
  math(EXPR lTamano "${lTamano} + (${lBytes} + 1023) / 1024")
endforeach()
file(WRITE ${lDepuracion}/DEBIAN/md5sums "${lSumas}")
list(JOIN lIds " " lIds)
file(WRITE ${lDepuracion}/DEBIAN/control "Package: ${lPaquete}
Version: ${CPACK_PACKAGE_VERSION}
Auto-Built-Package: debug-symbols
Architecture: ${lArquitectura}
Maintainer: ${CPACK_PACKAGE_CONTACT}
Installed-Size: ${lTamano}
Depends: ${CPACK_PACKAGE_NAME} (= ${CPACK_PACKAGE_VERSION})
Section: debug
Priority: optional
Description: símbolos de depuración de ${CPACK_PACKAGE_NAME}
Build-Ids: ${lIds}
")
znm_ejecutar(dpkg-deb --root-owner-group -Zxz --build ${lDepuracion}
             ${CPACK_PACKAGE_DIRECTORY}/${lPaquete}_${CPACK_PACKAGE_VERSION}_${lArquitectura}.ddeb)
