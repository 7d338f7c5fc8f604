# The application's launch and the memory after the market start-up.
if(TARGET qelmar_app AND TARGET sim)
  qelmar_add_bench(app_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_resources.cpp
                   LIBS qelmar_app sim)
  target_compile_definitions(app_bench PRIVATE QELMAR_BENCH_RESOURCE_DIR="${QELMAR_RESOURCE_DIR}")
  add_dependencies(app_bench resources images)
endif()
