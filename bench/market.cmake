# The market answer readers of the data hub on answers made by the simulator.
qelmar_add_bench(hq_readers SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/market_bench.cpp LIBS core sim)
