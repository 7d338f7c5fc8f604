# Query answers turned into grid rows.
qelmar_add_bench(queries_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/queries_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/font_measurer_setup.cpp LIBS core platform_ui sim)
