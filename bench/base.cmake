# Profile store: a cached read from a large section, and the whole rewrite
# of a write. Code pages: a 64-byte conversion beside raw iconv.
qelmar_add_bench(base_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/base_bench.cpp LIBS nuvbase)
set_target_properties(base_bench PROPERTIES AUTOMOC OFF)
target_compile_definitions(base_bench PRIVATE QELMAR_BENCH_FOLDER="${CMAKE_CURRENT_BINARY_DIR}/base_data")
