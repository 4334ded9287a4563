# A Qt layer: the same shape as a core layer, with moc run over its headers.
function(znm_qt_layer name)
  znm_layer(${name} ${ARGN})
  get_target_property(kind ${name} TYPE)
  if(NOT kind STREQUAL "INTERFACE_LIBRARY")
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()
