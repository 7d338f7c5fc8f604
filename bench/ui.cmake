# The screens: the keyboard wizard's typing path through the main view.
qelmar_add_bench(ui_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/font_measurer_setup.cpp
                 LIBS ui)
