# The tables' cells: drawing figures that fit their cells and figures fitted to them.
qelmar_add_bench(cell_text_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/cell_text_bench.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/font_measurer_setup.cpp LIBS ui)
# The quote views: painting the quote grid and taking a page answer.
qelmar_add_bench(quote_grid_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/quote_grid_bench.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/font_measurer_setup.cpp LIBS ui)
# The minute chart's paint with a moving cross-hair, its live upkeep, and the status bar's index answer.
qelmar_add_bench(minute_chart_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/minute_chart_bench.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/font_measurer_setup.cpp LIBS ui)
# The stock screen: a full-load answer and a refresh answer, each until painted.
qelmar_add_bench(stock_screen_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/stock_screen_bench.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/font_measurer_setup.cpp LIBS ui sim)
# The company-data screen at the wire's bound: the longest turn of the loop after each step.
qelmar_add_bench(company_data_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/company_data_bench.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/font_measurer_setup.cpp LIBS ui sim)
