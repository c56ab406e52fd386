# The Windows tools build with the program's own cross toolchain, plus the folder their static libraries
# are installed into. QUILLMERE_TOOLS_PREFIX names it; it is read from the environment so that CMake's
# own test projects see it too.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/mingw-w64-x86_64.cmake)

list(APPEND CMAKE_FIND_ROOT_PATH $ENV{QUILLMERE_TOOLS_PREFIX})
# Static archives only: a found import library would make a tool need a DLL beside it.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
# Nothing of these builds runs while building; they need no Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR "")
