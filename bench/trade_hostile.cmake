# The trade connection against a hostile server on loopback: lateness of a
# main-thread timer, resident memory growth and peak; some shapes show their
# answers in the holdings screen or the buy screen, and report what stays.
qelmar_add_bench(trade_hostile_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/trade_hostile_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/font_measurer_setup.cpp
          ${CMAKE_CURRENT_LIST_DIR}/hostile_peer.cpp ${CMAKE_CURRENT_LIST_DIR}/resident_memory.cpp
  LIBS ui ZLIB::ZLIB)
