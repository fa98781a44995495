# area_library(<name> <sources...>): a static library of an area's sources, or an interface
# library while the area has none yet, so that dependents link either way.
function(area_library name)
  if(ARGN)
    add_library(${name} STATIC ${ARGN})
    set(${name}_SCOPE PUBLIC PARENT_SCOPE)
  else()
    add_library(${name} INTERFACE)
    set(${name}_SCOPE INTERFACE PARENT_SCOPE)
  endif()
endfunction()
