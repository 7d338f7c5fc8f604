# cmake -DTARGET_NAME=<name> -DLIBS=<a,b,...> -P check_sim_links.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../tools/sim/SimIndependence.cmake)
string(REPLACE "," ";" libs "${LIBS}")
sim_check_independence(${TARGET_NAME} "${libs}")
