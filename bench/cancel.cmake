# The cancel grid: a confirmed multi-row cancel against tradesim on loopback,
# with and without a busy disk.
if(TARGET ui AND TARGET sim)
  qelmar_add_bench(cancel_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/cancel_bench.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/font_measurer_setup.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/disk_load.cpp LIBS ui sim)
  target_compile_definitions(cancel_bench PRIVATE QELMAR_BENCH_RESOURCE_DIR="${QELMAR_RESOURCE_DIR}")
  add_dependencies(cancel_bench resources images)
endif()
