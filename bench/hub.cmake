# Keyboard search and code-list pages of the data hub.
qelmar_add_bench(hub_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/hub_bench.cpp LIBS core)
