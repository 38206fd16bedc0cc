# The pictures: the mouse cursor shapes, the scroll-arrow image pack, the desktop
# wallpaper and the program's icon, each built from its text-art source here.
add_executable(make_pictures ${CMAKE_SOURCE_DIR}/tools/make_pictures.cpp)
foreach(picture "cursor;cursors.txt;kestran2.cur" "pack;arrows.txt;kestran2.pak"
                "paper;wallpaper.txt;desktop.bmp" "icon;icon.txt;kestran2.ico")
  list(GET picture 0 kind)
  list(GET picture 1 source)
  list(GET picture 2 output)
  add_custom_command(
    OUTPUT ${KESTRAN_DATA_OUT}/${output}
    COMMAND make_pictures ${kind} ${CMAKE_CURRENT_LIST_DIR}/${source} ${KESTRAN_DATA_OUT}/${output}
    DEPENDS make_pictures ${CMAKE_CURRENT_LIST_DIR}/${source}
    COMMENT "Building the picture ${output}")
  list(APPEND KESTRAN_DATA_OUTPUTS ${KESTRAN_DATA_OUT}/${output})
endforeach()
