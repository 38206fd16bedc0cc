# The screen font: data/font/glyphs.txt -> ${KESTRAN_DATA_OUT}/kestran2.fnt
add_executable(make_font ${CMAKE_SOURCE_DIR}/tools/make_font.cpp)
add_custom_command(
  OUTPUT ${KESTRAN_DATA_OUT}/kestran2.fnt
  COMMAND make_font ${CMAKE_CURRENT_LIST_DIR}/glyphs.txt ${KESTRAN_DATA_OUT}/kestran2.fnt
  DEPENDS make_font ${CMAKE_CURRENT_LIST_DIR}/glyphs.txt
  COMMENT "Building the screen font kestran2.fnt")
list(APPEND KESTRAN_DATA_OUTPUTS ${KESTRAN_DATA_OUT}/kestran2.fnt)
