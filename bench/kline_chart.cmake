# The K-line chart: paging older bars in front and the live upkeep of the newest bar.
qelmar_add_bench(kline_chart_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/kline_chart_bench.cpp
          ${CMAKE_CURRENT_LIST_DIR}/font_measurer_setup.cpp
          ${CMAKE_SOURCE_DIR}/tests/kline_calc/BarGenerator.cpp
  LIBS ui)
target_include_directories(kline_chart_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/kline_calc)
