# The query grid: one page answer through the reader to the table's first paint.
qelmar_add_bench(trade_grid_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/trade_grid_bench.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/font_measurer_setup.cpp LIBS ui)
