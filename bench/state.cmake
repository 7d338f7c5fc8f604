# Quote snapshot copies and the bounds-checked field reader.
qelmar_add_bench(state_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/state_bench.cpp LIBS state)
