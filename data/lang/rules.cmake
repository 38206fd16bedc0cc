# The language files: english.lng from the built-in English texts of
# src/core/console/message_ids.h, data/lang/<language>.txt -> ${KESTRAN_DATA_OUT}/<language>.lng
# for the translations.
add_executable(make_lang ${CMAKE_SOURCE_DIR}/tools/make_lang.cpp
               ${CMAKE_SOURCE_DIR}/src/platform/codepage.cpp)
target_include_directories(make_lang PRIVATE ${CMAKE_SOURCE_DIR}/src)
add_custom_command(
  OUTPUT ${KESTRAN_DATA_OUT}/english.lng
  COMMAND make_lang - ${KESTRAN_DATA_OUT}/english.lng
  DEPENDS make_lang ${CMAKE_SOURCE_DIR}/src/core/console/message_ids.h
  COMMENT "Building the language file english.lng")
list(APPEND KESTRAN_DATA_OUTPUTS ${KESTRAN_DATA_OUT}/english.lng)
foreach(language russian)
  add_custom_command(
    OUTPUT ${KESTRAN_DATA_OUT}/${language}.lng
    COMMAND make_lang ${CMAKE_CURRENT_LIST_DIR}/${language}.txt ${KESTRAN_DATA_OUT}/${language}.lng
    DEPENDS make_lang ${CMAKE_CURRENT_LIST_DIR}/${language}.txt
            ${CMAKE_SOURCE_DIR}/src/core/console/message_ids.h
    COMMENT "Building the language file ${language}.lng")
  list(APPEND KESTRAN_DATA_OUTPUTS ${KESTRAN_DATA_OUT}/${language}.lng)
endforeach()
