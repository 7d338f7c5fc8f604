# Saving the two stock-code lists to the broker cache (every start-up and
# every code-list reload).
qelmar_add_bench(state_cache_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/state_cache_bench.cpp LIBS state)
target_compile_definitions(state_cache_bench PRIVATE QELMAR_BENCH_FOLDER="${CMAKE_CURRENT_BINARY_DIR}/state_cache_data")
