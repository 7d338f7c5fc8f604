# Digests, big numbers, RSA and the curves beside OpenSSL (libcrypto is
# linked into the benchmarks only, as the yardstick).
find_package(OpenSSL REQUIRED)
qelmar_add_bench(security_digest_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/security_digest_bench.cpp
  LIBS nuvsecurity OpenSSL::Crypto)
qelmar_add_bench(security_type0_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/security_type0_bench.cpp
  LIBS nuvsecurity OpenSSL::Crypto)
qelmar_add_bench(security_bignum_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/security_bignum_bench.cpp
  LIBS nuvsecurity OpenSSL::Crypto)
qelmar_add_bench(security_pk_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/security_pk_bench.cpp
  LIBS nuvsecurity OpenSSL::Crypto)
