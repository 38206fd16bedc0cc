# Shipped data files: each data/<subject>/rules.cmake builds its generator from
# tools/ and appends the files it makes (in ${KESTRAN_DATA_OUT}) to KESTRAN_DATA_OUTPUTS.
set(KESTRAN_DATA_OUT ${CMAKE_BINARY_DIR}/data)
set(KESTRAN_DATA_OUTPUTS "")
# C++ sources made from data files, compiled into the program.
set(KESTRAN_GENERATED_SOURCES "")
file(MAKE_DIRECTORY ${KESTRAN_DATA_OUT})
file(GLOB KESTRAN_DATA_RULES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*/rules.cmake)
foreach(rules ${KESTRAN_DATA_RULES})
  include(${rules})
endforeach()
add_custom_target(kestran_data ALL DEPENDS ${KESTRAN_DATA_OUTPUTS})
