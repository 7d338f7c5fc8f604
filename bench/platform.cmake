# GB 18030 decoding of trade answers.
qelmar_add_bench(platform_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/platform_bench.cpp LIBS platform)
