# Trade answer framing, and the login and heartbeat builds with the request log.
qelmar_add_bench(tradeconn_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tradeconn_bench.cpp
  LIBS core)
target_compile_definitions(tradeconn_bench PRIVATE QELMAR_BENCH_RESOURCES="${CMAKE_SOURCE_DIR}/resources")
