# The main-thread pause of the secure-session key work beside OpenSSL's key
# generation (the simulator's key code). Report only: no flow starts the
# exchange.
if(TARGET core AND TARGET sim)
  qelmar_add_bench(handshake_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/handshake_bench.cpp LIBS core sim)
endif()
