# Indicator engine: every average and indicator over a chart's bars.
qelmar_add_bench(kline_calc_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/kline_calc_bench.cpp
          ${CMAKE_SOURCE_DIR}/tests/kline_calc/BarGenerator.cpp
  LIBS kline_calc)
target_include_directories(kline_calc_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/kline_calc)
set_target_properties(kline_calc_bench PROPERTIES AUTOMOC OFF)
