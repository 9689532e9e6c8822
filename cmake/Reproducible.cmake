# The same sources build the same bytes wherever the tree lies and whenever it is built: the
# compiled files name the source folder ".", and the Windows linker writes no time stamp into the
# programs. (Time stamps of our own come from SOURCE_DATE_EPOCH where a tool writes one.)
include(CheckCXXCompilerFlag)

set(prefix_map -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
check_cxx_compiler_flag(${prefix_map} vantrel_compiler_has_file_prefix_map)
if(vantrel_compiler_has_file_prefix_map)
    add_compile_options(${prefix_map})
endif()
if(WIN32)
    add_link_options(LINKER:--no-insert-timestamp)
endif()
