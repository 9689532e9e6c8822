# Run by CPack on the files it is about to package: Debian's manual pages are compressed as
# Debian compresses them (best compression, no name or time stamp inside).
file(GLOB_RECURSE manuals "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man[1-9]/*.[1-9]")
foreach(manual ${manuals})
    execute_process(COMMAND gzip -9n "${manual}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
