# Trade body cipher against OpenSSL's triple DES, and trade answer decoding.
find_package(OpenSSL REQUIRED)
qelmar_add_bench(trade_wire_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/trade_wire_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/font_measurer_setup.cpp
          ${CMAKE_CURRENT_LIST_DIR}/resident_memory.cpp
  LIBS core platform_ui OpenSSL::Crypto ZLIB::ZLIB)
