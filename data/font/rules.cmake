# The screen font: data/font/glyphs.txt -> ${KESTRAN_DATA_OUT}/kestran2.fnt, and the
# same font as a C++ source that the program carries as its built-in font.
add_executable(make_font ${CMAKE_SOURCE_DIR}/tools/make_font.cpp)
set(KESTRAN_BUILT_IN_FONT_SOURCE ${CMAKE_BINARY_DIR}/generated/built_in_font.cpp)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated)
add_custom_command(
  OUTPUT ${KESTRAN_DATA_OUT}/kestran2.fnt ${KESTRAN_BUILT_IN_FONT_SOURCE}
  COMMAND make_font ${CMAKE_CURRENT_LIST_DIR}/glyphs.txt ${KESTRAN_DATA_OUT}/kestran2.fnt
          ${KESTRAN_BUILT_IN_FONT_SOURCE}
  DEPENDS make_font ${CMAKE_CURRENT_LIST_DIR}/glyphs.txt
  COMMENT "Building the screen font kestran2.fnt and the built-in font")
list(APPEND KESTRAN_DATA_OUTPUTS ${KESTRAN_DATA_OUT}/kestran2.fnt)
list(APPEND KESTRAN_GENERATED_SOURCES ${KESTRAN_BUILT_IN_FONT_SOURCE})
