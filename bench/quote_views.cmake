# The quote views: painting the quote grid and taking a page answer.
qelmar_add_bench(quote_grid_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/quote_grid_bench.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/font_measurer_setup.cpp LIBS ui)
