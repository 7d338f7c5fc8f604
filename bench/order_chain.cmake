# The order form's security chain against an in-process tradesim: the sixth
# digit typed to the maximum quantity shown, with and without a busy disk.
if(TARGET sim)
  qelmar_add_bench(order_chain_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/order_chain_bench.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/font_measurer_setup.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/bench_resources.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/disk_load.cpp LIBS ui sim)
  target_compile_definitions(order_chain_bench PRIVATE QELMAR_BENCH_RESOURCE_DIR="${QELMAR_RESOURCE_DIR}")
  add_dependencies(order_chain_bench resources images)
endif()
