# The market connection against a server flooding it on loopback: lateness of
# a main-thread timer and resident memory growth.
qelmar_add_bench(market_hostile_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/market_hostile_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/hostile_peer.cpp ${CMAKE_CURRENT_LIST_DIR}/resident_memory.cpp
  LIBS core ZLIB::ZLIB)
